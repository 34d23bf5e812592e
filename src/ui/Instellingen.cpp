#include "ui/Instellingen.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "ui/Zoom.h"

namespace xolvan {

namespace {

// A simulation's name may hold anything, also the separators of the store's keys.
QString SimulationGroup(const QString& simulation) {
  return QStringLiteral("simulatie/") + QString::fromLatin1(QUrl::toPercentEncoding(simulation));
}

QString FolderKey(const QString& extension) {
  return QStringLiteral("mappen/") + QString::fromLatin1(QUrl::toPercentEncoding(extension));
}

// The stored list of file names, without empty entries and doubles.
QStringList FileList(const QVariant& value) {
  QStringList files;
  for (const QString& file : value.toStringList()) {
    if (!file.isEmpty() && !files.contains(file)) files.push_back(file);
  }
  return files;
}

}  // namespace

Instellingen::Instellingen() : store_(std::make_unique<QSettings>()) {}

Instellingen::Instellingen(const QString& path)
    : store_(std::make_unique<QSettings>(path, QSettings::IniFormat)) {}

QByteArray Instellingen::WindowGeometry() const {
  const QVariant value = store_->value(QStringLiteral("venster/geometrie"));
  return value.typeId() == QMetaType::QByteArray ? value.toByteArray() : QByteArray();
}

bool Instellingen::FullScreen() const {
  return store_->value(QStringLiteral("venster/volledigScherm")).toString() ==
         QStringLiteral("true");
}

void Instellingen::SetWindow(const QByteArray& geometry, bool fullScreen) {
  store_->setValue(QStringLiteral("venster/geometrie"), geometry);
  store_->setValue(QStringLiteral("venster/volledigScherm"), fullScreen);
}

std::optional<int> Instellingen::Speed() const {
  bool ok = false;
  const int speed = store_->value(QStringLiteral("snelheid")).toString().toInt(&ok);
  if (!ok || speed < 1 || speed > 10) return std::nullopt;
  return speed;
}

void Instellingen::SetSpeed(int speed) {
  store_->setValue(QStringLiteral("snelheid"), speed);
}

bool Instellingen::ToolsShown() const {
  return store_->value(QStringLiteral("hulpmiddelen")).toString() == QStringLiteral("true");
}

void Instellingen::SetToolsShown(bool shown) {
  store_->setValue(QStringLiteral("hulpmiddelen"), shown);
}

QString Instellingen::Folder(const QString& extension) const {
  const QString folder = store_->value(FolderKey(extension)).toString();
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) return {};
  return folder;
}

void Instellingen::SetFolderOf(const QString& extension, const QString& file) {
  store_->setValue(FolderKey(extension), QFileInfo(file).absolutePath());
}

QStringList Instellingen::Recent() const {
  QStringList files = FileList(store_->value(QStringLiteral("recent")));
  if (files.size() > kRecentCount) files.resize(kRecentCount);
  return files;
}

void Instellingen::AddRecent(const QString& file) {
  const QString path = QFileInfo(file).absoluteFilePath();
  QStringList files = Recent();
  files.removeAll(path);
  files.push_front(path);
  if (files.size() > kRecentCount) files.resize(kRecentCount);
  store_->setValue(QStringLiteral("recent"), files);
}

void Instellingen::RemoveRecent(const QString& file) {
  QStringList files = Recent();
  files.removeAll(file);
  store_->setValue(QStringLiteral("recent"), files);
}

std::optional<double> Instellingen::Zoom(const QString& simulation) const {
  bool ok = false;
  const double scale =
      store_->value(SimulationGroup(simulation) + QStringLiteral("/zoom")).toString().toDouble(&ok);
  if (!ok || !ValidZoom(scale)) return std::nullopt;
  return scale;
}

void Instellingen::SetZoom(const QString& simulation, double scale) {
  store_->setValue(SimulationGroup(simulation) + QStringLiteral("/zoom"), scale);
}

QStringList Instellingen::Plans(const QString& simulation) const {
  return FileList(store_->value(SimulationGroup(simulation) + QStringLiteral("/procesplannen")));
}

void Instellingen::SetPlans(const QString& simulation, const QStringList& files) {
  store_->setValue(SimulationGroup(simulation) + QStringLiteral("/procesplannen"), files);
}

}  // namespace xolvan
