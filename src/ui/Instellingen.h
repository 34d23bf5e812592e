#pragma once
// What the desktop program remembers between runs, in one QSettings store: the main window's
// place and full-screen state, the speed, whether the tool panel is shown, the last folder of each
// kind of file dialog, the recent simulations, and per simulation its zoom and the process plans
// added in its last game. Every value read back is checked; one that does not fit is ignored.
// Tests hand in a store of their own, so they never touch the user's.

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace xolvan {

class Instellingen {
 public:
  // The user's own settings of the program.
  Instellingen();
  // The settings in the file at `path` (an ini file).
  explicit Instellingen(const QString& path);

  static constexpr int kRecentCount = 5;

  QByteArray WindowGeometry() const;
  bool FullScreen() const;
  void SetWindow(const QByteArray& geometry, bool fullScreen);

  std::optional<int> Speed() const;  // 1 to 10
  void SetSpeed(int speed);
  bool ToolsShown() const;
  void SetToolsShown(bool shown);

  // The folder of the last file chosen for files with this extension (".xvs", ".xvo", ...);
  // empty when none was remembered or it no longer exists.
  QString Folder(const QString& extension) const;
  void SetFolderOf(const QString& extension, const QString& file);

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
  std::unique_ptr<QSettings> store_;
};

}  // namespace xolvan
