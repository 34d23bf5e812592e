/*
 * Implements the in-memory settings. Each setter normalises what it stores (absolute paths, no
 * repeats, no refused zoom), so each getter can return the stored value unchanged.
 */
#include "ui/Instellingen.h"

#include <QFileInfo>

#include "ui/Zoom.h"

namespace xolvan {

QString Instellingen::Folder(const QString& kind) const {
  const auto found = folders_.find(kind);
  // The folder may have gone since it was chosen.
  if (found == folders_.end() || !QFileInfo(found->second).isDir()) return {};
  return found->second;
}

void Instellingen::SetFolderOf(const QString& kind, const QString& file) {
  folders_[kind] = QFileInfo(file).absolutePath();
}

QStringList Instellingen::Recent() const {
  return recent_;
}

// An existing entry moves to the front instead of appearing twice. The list is then cut to
// kRecentCount, so a sixth distinct file drops the oldest one.
void Instellingen::AddRecent(const QString& file) {
  const QString path = QFileInfo(file).absoluteFilePath();
  recent_.removeAll(path);
  recent_.push_front(path);
  if (recent_.size() > kRecentCount) recent_.resize(kRecentCount);
}

// Removes only exact matches, so the text must be the absolute path as stored by AddRecent.
void Instellingen::RemoveRecent(const QString& file) {
  recent_.removeAll(file);
}

std::optional<double> Instellingen::Zoom(const QString& simulation) const {
  const auto found = zoom_.find(simulation);
  if (found == zoom_.end()) return std::nullopt;
  return found->second;
}

void Instellingen::SetZoom(const QString& simulation, double scale) {
  // A scale that ValidZoom refuses is dropped without notice, and any earlier zoom stays.
  if (ValidZoom(scale)) zoom_[simulation] = scale;
}

QStringList Instellingen::Plans(const QString& simulation) const {
  const auto found = plans_.find(simulation);
  return found != plans_.end() ? found->second : QStringList();
}

// Drops empty names and repeats and keeps the first order. An empty result still replaces the
// earlier list.
void Instellingen::SetPlans(const QString& simulation, const QStringList& files) {
  QStringList kept;
  for (const QString& file : files) {
    if (!file.isEmpty() && !kept.contains(file)) kept.push_back(file);
  }
  plans_[simulation] = kept;
}

}  // namespace xolvan
