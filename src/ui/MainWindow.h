#pragma once
// The main window of the desktop program: the control panel (message area, clock, command line,
// buttons), the tab row of screens with their scrolling diagrams, the floating panels, the menus
// and the track popup menu. It implements the host's view port and forwards every user action to
// the host (TxolvanMain), which decides; the window only shows the state the host reports.
//
// Two timers drive the game: the step timer (100 ms) and the blink timer (300 ms). After every
// host call the window flushes the diagrams, so cells that the call marked dirty are painted.

#include <QMainWindow>
#include <QPointF>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/HostPorts.h"

class QAction;

namespace xolvan {

class DiagramWidget;
class Gebruiker;
class Instellingen;
class SoundPort;
class TxolvanMain;

// Ports the window would otherwise make itself (tests hand in recorders).
struct UiPorts {
  Gebruiker* gebruiker = nullptr;
  SoundPort* geluid = nullptr;
  WallClock* klok = nullptr;
  // What is remembered while the program runs; none: nothing is.
  Instellingen* instellingen = nullptr;
};

struct Handeling;

class MainWindow : public QMainWindow, public HostView {
 public:
  explicit MainWindow(UiPorts ports = {});
  ~MainWindow() override;

  // The program's arguments: switches and the first simulation file.
  void Start(const std::vector<std::string>& arguments);
  TxolvanMain& Host() { return *host_; }
  // The diagram of the current screen, or null.
  DiagramWidget* CurrentDiagram() const;
  // Paints the cells that the last host calls marked dirty, on every screen.
  void FlushDiagrams();
  // An action by the name the host and the menus use ("RijwegNormaal", "PauzeAction", ...).
  QAction* Action(const QString& name) const;

  // ---- HostView
  void SetActionEnabled(Actie actie, bool enabled) override;
  void SetActionChecked(Actie actie, bool checked) override;
  void ShowPanel(Paneel paneel, bool visible) override;
  void SetClockLabel(const std::string& text) override;
  void SetTitle(const std::string& caption, const std::string& applicationTitle) override;
  void MessagesChanged(const MessageArea& berichten) override;
  void SetCommandLine(const std::string& text) override;
  void SetTabs(const std::vector<std::string>& captions, int selected) override;
  void ShowScreen(const TTablist& scherm, bool visible) override;
  void SetTelephoneFlash(bool white) override;
  void RefreshPopupMenu() override;
  void ShowProcessPlanWindow(bool visible) override;
  void ShowPlainMessage(const std::string& title, const std::string& text) override;
  std::optional<std::string> ChooseFileToOpen(const std::string& title,
                                              const std::string& extension) override;
  std::optional<std::string> ChooseFileToSave(const std::string& title,
                                              const std::string& extension) override;
  bool ShowScenarioWindow(ScenarioKeuze& keuze) override;
  void ShowTimetableEditor(TpCore& core) override;
  void ProcessPendingInput() override;
  std::optional<ClockValue> ChooseStartTime(ClockValue start, ClockValue stop) override;
  void ShowProgress(const std::string& text, int percent) override;
  void HideProgress() override;
  void GameStarted() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Runs a user's action on the host; an error no one handled is shown, and the cells the action
  // changed are painted.
  void RunGuarded(const std::function<void()>& work);
  // An action of the diagram's pop-up menu, through the host's door.
  void Handel(const Handeling& handeling);
  // The pause, open and start panels in the middle of the area below the control panel.
  void CentrePanels();

  // ---- The "Beeld" menu: one scale for every screen of the simulation.
  void SetZoom(double scale, QPointF anchor);
  void ZoomStep(bool in, QPointF anchor);
  void FitToWindow();

  // ---- What is remembered while the program runs.
  QString SimulationKey() const;
  // Where a file dialog for this extension starts; `otherwise` when nothing was remembered.
  QString StartFolder(bool saving, const std::string& extension, const QString& otherwise) const;
  void Remember(bool saving, const std::string& extension, const QString& file);
  void RefreshRecentMenu();
  void OpenRecent(const QString& file);
  void PlanAdded(const QString& file);
  void OfferLastPlans();

  struct Parts;
  std::unique_ptr<Parts> p_;
  std::unique_ptr<TxolvanMain> host_;
};

}  // namespace xolvan
