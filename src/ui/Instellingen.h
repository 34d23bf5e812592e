#pragma once
// What the desktop program remembers while it runs: the last folder of each kind of file dialog,
// the recent simulations, and per simulation its zoom and the process plans added in its last
// game. It keeps no files: everything is held in memory and is gone when the program ends.

#include <QString>
#include <QStringList>
#include <map>
#include <optional>

namespace xolvan {

class Instellingen {
 public:
  static constexpr int kRecentCount = 5;

  // The folder of the last file chosen for files of this kind ("openen.xvs", "opslaan.xvo", ...);
  // empty when none was remembered or it no longer exists.
  QString Folder(const QString& kind) const;
  void SetFolderOf(const QString& kind, const QString& file);

  // Most recent first, at most kRecentCount.
  QStringList Recent() const;
  void AddRecent(const QString& file);
  void RemoveRecent(const QString& file);

  // Per simulation, by its name.
  std::optional<double> Zoom(const QString& simulation) const;
  void SetZoom(const QString& simulation, double scale);
  QStringList Plans(const QString& simulation) const;
  void SetPlans(const QString& simulation, const QStringList& files);

 private:
  std::map<QString, QString> folders_;
  QStringList recent_;
  std::map<QString, double> zoom_;
  std::map<QString, QStringList> plans_;
};

}  // namespace xolvan
