/*
 * Builds the simulator's main window and serves as the host's view. The constructor creates every
 * QAction, the menus, the control panel, the tab row, the floating panels and the timers, then the
 * TxolvanMain host and the operator windows that bind themselves to its logic. User actions and
 * timer ticks reach host_->Execute through RunGuarded, which shows any uncaught std::exception and
 * then flushes the diagrams. The host calls back through the view methods to enable actions, show
 * panels, set tabs and show screens. Parts holds the widgets and shared state, and each entry of
 * screens pairs a host screen with its scroll area and DiagramWidget. Folders, recent files, zoom
 * and plans are kept only when an Instellingen was passed in.
 */
#include "ui/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSplitter>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <array>
#include <cmath>
#include <map>

#include "client/diagram/DiagramKeuze.h"
#include "host/CellTip.h"
#include "host/TxolvanMain.h"
#include "ui/BedieningWindow.h"
#include "ui/CellFont.h"
#include "ui/DiagramWidget.h"
#include "ui/Dialogs.h"
#include "ui/DienstregelingEditor.h"
#include "ui/GesprekWindow.h"
#include "ui/InstalledFiles.h"
#include "ui/Instellingen.h"
#include "ui/PrestatieWindow.h"
#include "ui/ProcesplanWindow.h"
#include "ui/QtPorts.h"
#include "ui/StartTijdDialog.h"
#include "ui/TelefoonWindow.h"
#include "ui/TijdwegWindow.h"
#include "ui/TreinStatusWindow.h"
#include "ui/TreinenlijstWindow.h"
#include "ui/WindowPlacement.h"
#include "ui/Zoom.h"

namespace xolvan {

namespace {

// Fixed height of the top control panel. CentrePanels also uses it so that floating panels are
// centred in the space below the panel.
constexpr int kControlPanelHeight = 81;

// The folder of the sample area that comes with the program, where the open dialog starts.
QString BundledAreasFolder() {
  // SampleFolder gives an empty text when no sample lies beside the program; the working directory
  // is used then.
  const QString folder = SampleFolder(QApplication::applicationDirPath());
  return folder.isEmpty() ? QDir::currentPath() : folder;
}

// Builds a file-dialog filter from an extension. For example, ".xvo" gives "Opgeslagen spellen
// (*.xvo)", and an extension missing from the table is labelled "Bestanden".
QString FileFilter(const std::string& extension) {
  static const std::map<std::string, QString> names = {
      {".xvs", QStringLiteral("Simulaties")},
      {".xvo", QStringLiteral("Opgeslagen spellen")},
      {".xvd", QStringLiteral("Dienstregelingen")},
      {".xvr", QStringLiteral("Opnamen")},
  };
  const auto found = names.find(extension);
  const QString name = found != names.end() ? found->second : QStringLiteral("Bestanden");
  return name + QStringLiteral(" (*") + ToQt(extension) + QStringLiteral(")");
}

}  // namespace

// The screen's viewport and its diagram.
struct ScreenView {
  // The host's screen this view shows, compared by address to find the current view.
  const TTablist* scherm = nullptr;
  // The plan the diagram was built on. SetTabs compares it so that a screen whose Gleisplan was
  // replaced gets a new view.
  const TvGleisplan* gleisplan = nullptr;
  // Holds the diagram as its widget, so deleting the viewport also deletes the diagram.
  QScrollArea* viewport = nullptr;
  DiagramWidget* diagram = nullptr;
};

// Keeps every widget pointer and the shared state out of the header. The widgets belong to Qt's
// parent tree; only the unique_ptr members and the timers belong to Parts itself.
struct MainWindow::Parts {
  // Set only when the caller passed no port of its own; gebruiker then points at it.
  std::unique_ptr<QtGebruiker> ownGebruiker;
  std::unique_ptr<QtSound> ownGeluid;
  SteadyWallClock ownKlok;
  QtEventPump pump;
  Gebruiker* gebruiker = nullptr;

  // One canvas shared by every DiagramWidget this window makes.
  std::shared_ptr<CellCanvas> canvas = MakeCellCanvas();
  // The latest choice made by a press on a diagram. The popup actions and the click handler read
  // it, and SetTabs clears it whenever a view is dropped.
  DiagramKeuze keuze;
  std::vector<ScreenView> screens;
  // The screen shown now, or null. Paging, zoom and CurrentDiagram find its view by this address.
  const TTablist* current = nullptr;
  TijdwegWindow* tijdweg = nullptr;
  TreinenlijstWindow* treinenlijst = nullptr;
  BedieningWindow* bediening = nullptr;

  QWidget* central = nullptr;
  QWidget* bedienPanel = nullptr;
  QPlainTextEdit* msgMemo = nullptr;
  QLabel* tijdLabel = nullptr;
  QLineEdit* invoerEdit = nullptr;
  QPushButton* voerInBut = nullptr;
  QPushButton* cancelBut = nullptr;
  QPushButton* telBtn = nullptr;
  QTabBar* schermenTab = nullptr;
  QWidget* screenArea = nullptr;
  QGridLayout* screenLayout = nullptr;
  // Indexed by Paneel and filled by the panel helper in the constructor.
  std::array<QFrame*, 4> panels{};
  QPushButton* laadButton = nullptr;
  QSlider* speedTrack = nullptr;
  QMenu* spoorPopup = nullptr;
  ProcesplanWindow* procesplan = nullptr;  // made when first shown; owned by the window
  QTimer tijdTimer;
  QTimer blinkTimer;
  std::unique_ptr<ProgressWindow> voortgang;

  Instellingen* instellingen = nullptr;
  WindowPlacement* placement = nullptr;  // owned by the window
  // The scale the player chose for the simulation's screens; none: the pixel density's.
  std::optional<double> zoom;
  QMenu* recentMenu = nullptr;
  // The process plans added in this game, offered again in the next one.
  QStringList gamePlans;

  // Indexed by Actie, so the host can enable or check an action by its enum value. Entries for an
  // Actie that was never registered stay null, and Host then gives null.
  std::array<QAction*, static_cast<std::size_t>(Actie::Count)> hostActions{};
  std::map<QString, QAction*> actions;

  QAction* Host(Actie actie) const { return hostActions[static_cast<std::size_t>(actie)]; }
};

// Each port left null is replaced by one that the window owns, so the host always gets a full set.
MainWindow::MainWindow(UiPorts ports) : p_(std::make_unique<Parts>()) {
  Parts& p = *p_;
  if (ports.gebruiker == nullptr) {
    p.ownGebruiker = std::make_unique<QtGebruiker>(this);
    ports.gebruiker = p.ownGebruiker.get();
  }
  if (ports.geluid == nullptr) {
    p.ownGeluid = std::make_unique<QtSound>();
    ports.geluid = p.ownGeluid.get();
  }
  if (ports.klok == nullptr) ports.klok = &p.ownKlok;
  p.gebruiker = ports.gebruiker;
  p.instellingen = ports.instellingen;
  setFont(CellFont());
  p.placement = new WindowPlacement(*this);
  // Filters the events of every object in the application, not only this window's.
  qApp->installEventFilter(p.placement);

  // Runs a user's action on the host; an error no one handled is shown, and the cells the action
  // changed are painted.
  auto guard = [this](auto work) { return [this, work] { RunGuarded(work); }; };
  // Every action is registered by object name, so Action(name) can find it later for menus,
  // buttons and popup state.
  auto makeAction = [&](const QString& name, const QString& caption, const QKeySequence& key,
                        auto work) {
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    if (!key.isEmpty()) action->setShortcut(key);
    connect(action, &QAction::triggered, this, guard(work));
    addAction(action);  // keys work also while the menu bar is hidden
    p_->actions[name] = action;
    return action;
  };
  // Host actions start disabled; only the host turns them on, through SetActionEnabled.
  auto hostAction = [&](Actie actie, const QString& name, const QString& caption,
                        const QKeySequence& key, auto work) {
    QAction* action = makeAction(name, caption, key, work);
    action->setEnabled(false);
    p_->hostActions[static_cast<std::size_t>(actie)] = action;
    return action;
  };
  // Sends the given letters as a Toets command; F1 to F4 use it for the route modes.
  auto route = [this](const char* letters) {
    return [this, letters] { host_->Execute(CommandoSoort::Toets, letters); };
  };

  hostAction(Actie::SimOpenen, "SimOpenen", "Simulatie &openen...", QKeySequence("Ctrl+O"),
             [this] { host_->Execute(CommandoSoort::SimulatieOpenen); });
  hostAction(Actie::ScenOpen, "ScenOpen", "S&cenario openen...", {},
             [this] { host_->Execute(CommandoSoort::ScenarioKiezen); });
  // Only asks the window to close; closeEvent then lets the host decide whether it may.
  makeAction("Afsluiten", "Afsluiten", QKeySequence("Alt+F4"), [this] { close(); });
  hostAction(Actie::SGOpenen, "SGOpenen", "Opgeslagen stand openen...", {},
             [this] { host_->Execute(CommandoSoort::Laden); });
  hostAction(Actie::SGSave, "SGSave", "Huidige stand opslaan a&ls...", QKeySequence("Ctrl+S"),
             [this] { host_->Execute(CommandoSoort::Opslaan); });
  hostAction(Actie::AbortGame, "AbortGame", "Simulatie afbreken", {},
             [this] { host_->Execute(CommandoSoort::Afbreken); });
  makeAction("OpnameOpslaan", "Opname opslaan...", {},
             [this] { host_->Execute(CommandoSoort::OpnameOpslaan); });
  makeAction("OpnameAfspelen", "Opname afspelen...", {},
             [this] { host_->Execute(CommandoSoort::Afspelen); });
  hostAction(Actie::PauzeAction, "PauzeAction", "Pauze", QKeySequence("P"), [this] {
    host_->Execute(CommandoSoort::Pauze);
  })->setCheckable(true);
  hostAction(Actie::DienstOpen, "DienstOpen", "&Openen...", {},
             [this] { host_->Execute(CommandoSoort::DienstregelingOpenen); });
  hostAction(Actie::DienstSave, "DienstSave", "Opslaan a&ls...", {},
             [this] { host_->Execute(CommandoSoort::DienstregelingOpslaan); });
  hostAction(Actie::DienstEdit, "DienstEdit", "&Bewerken...", {},
             [this] { host_->Execute(CommandoSoort::DienstregelingBewerken); });
  makeAction("StartMetDienstAction", "Start met dienstregeling", {},
             [this] { host_->Execute(CommandoSoort::StartMetDienstregeling); });
  makeAction("EerstDienstBewerkenAction", "Dienstregeling bewerken", {},
             [this] { host_->Execute(CommandoSoort::DienstregelingEerst); });
  hostAction(Actie::DoorspoelAction, "DoorspoelAction", "Tijdversnelling", {},
             [this] { host_->Execute(CommandoSoort::Doorspoelen); });
  hostAction(Actie::RijwegNormaal, "RijwegNormaal", "Normale rijweg", QKeySequence(Qt::Key_F1),
             route("n"));
  hostAction(Actie::RijwegROZ, "RijwegROZ", "Rijweg naar bezet spoor", QKeySequence(Qt::Key_F2),
             route("roz"));
  hostAction(Actie::RijwegAuto, "RijwegAuto", "Rijweg met automatische seinen",
             QKeySequence(Qt::Key_F3), route("a"));
  // Cancelling stays possible while paused.
  makeAction("RijwegCancel", "Rijweg herroepen", QKeySequence(Qt::Key_F4), route("h"));
  // Sends the command line's present text as an Opdracht.
  hostAction(Actie::RijwegVoerin, "RijwegVoerin", "RijwegVoerin", {},
             [this] { host_->Execute(CommandoSoort::Opdracht, host_->Invoer()); });
  hostAction(Actie::RijwegHo, "RijwegHo", "Herstel", {},
             [this] { host_->Execute(CommandoSoort::Herstel); });
  hostAction(Actie::LaatProcesplanZien, "LaatProcesplanZien", "Toon Procesplan Rijwegen",
             QKeySequence(Qt::Key_F9), [this] { host_->Execute(CommandoSoort::ProcesplanVenster); })
      ->setCheckable(true);
  hostAction(Actie::GetScore, "GetScore", "Prestatie-beoordeling", QKeySequence(Qt::Key_F5),
             [this] { host_->Execute(CommandoSoort::Score); });
  hostAction(Actie::ToonToolsAction, "ToonToolsAction", "Hulpmiddelen tonen",
             QKeySequence(Qt::Key_F8), [this] { host_->Execute(CommandoSoort::Gereedschap); })
      ->setCheckable(true);
  // The diagram is brought up to date before it is shown; the same window is reused each time.
  makeAction("TijdwegAction", "Tijdwegdiagram", {}, [this] {
    p_->tijdweg->Bijwerken();
    p_->tijdweg->show();
    p_->tijdweg->raise();
  });
  makeAction("TreinenlijstAction", "Treinenlijst", {}, [this] {
    p_->treinenlijst->show();
    p_->treinenlijst->raise();
  });
  hostAction(Actie::TelefoonShow, "TelefoonShow", "Telefoon", {},
             [this] { host_->Execute(CommandoSoort::Telefoon); });
  makeAction("Broadcast", "Verzend broadcast", {},
             [this] { host_->Execute(CommandoSoort::Bericht, "bc"); });
  // In full screen the tab row and the menu bar are hidden. The keys keep working because every
  // action was also added to the window.
  QAction* fullscreen =
      makeAction("fullscreenAction", "Volledig scherm", QKeySequence(Qt::Key_F11), [this] {
        const bool full = Action("fullscreenAction")->isChecked();
        p_->schermenTab->setVisible(!full);
        menuBar()->setVisible(!full);
        if (full) {
          showFullScreen();
        } else {
          showNormal();
          showMaximized();
        }
      });
  fullscreen->setCheckable(true);
  makeAction("BedieningAction", "&Bediening", {}, [this] {
    p_->bediening->Bijwerken(host_->Model());
    p_->bediening->show();
    p_->bediening->raise();
  });
  makeAction("Info", "&Info", {}, [this] { ShowAboutDialog(this); });
  makeAction("Inzoomen", "Inzoomen", {}, [this] { ZoomStep(true, {}); })
      ->setShortcuts(
          {QKeySequence(QStringLiteral("Ctrl++")), QKeySequence(QStringLiteral("Ctrl+="))});
  makeAction("Uitzoomen", "Uitzoomen", QKeySequence(QStringLiteral("Ctrl+-")),
             [this] { ZoomStep(false, {}); });
  makeAction("Passend", "Passend", QKeySequence(QStringLiteral("Ctrl+0")),
             [this] { FitToWindow(); });

  // ---- Pages: the horizontal scroll bar first, then the neighbouring tab.
  auto page = [this](bool next) {
    // Pages within the current screen first, by 80% of the view's width. For example, with width
    // 1000, step 800, maximum 1500 and value 1000, the next page sets 1500; at 1500 the next page
    // moves one tab on. At the first or last tab nothing happens.
    return [this, next] {
      const auto found =
          std::find_if(p_->screens.begin(), p_->screens.end(),
                       [this](const ScreenView& s) { return s.scherm == p_->current; });
      if (found == p_->screens.end()) return;
      QScrollBar* bar = found->viewport->horizontalScrollBar();
      const int step = found->viewport->viewport()->width() * 8 / 10;
      const int last = bar->maximum();  // the scroll range minus the client width
      const bool shown = bar->isVisible();
      if (next && shown && bar->value() < last) {
        bar->setValue(bar->value() < last - step ? bar->value() + step : last);
      } else if (!next && shown && bar->value() > 0) {
        bar->setValue(step < bar->value() ? bar->value() - step : 0);
      } else {
        const int tab = p_->schermenTab->currentIndex() + (next ? 1 : -1);
        if (tab >= 0 && tab < p_->schermenTab->count())
          host_->Execute(CommandoSoort::Tab, std::to_string(tab));
      }
    };
  };
  makeAction("VorigePaginaAction", "Vorige pagina", QKeySequence(Qt::Key_PageUp), page(false));
  makeAction("VolgendePaginaAction", "Volgende pagina", QKeySequence(Qt::Key_PageDown), page(true));

  // ---- Track popup menu.
  p.spoorPopup = new QMenu(this);
  // Taken off the window again, so these actions appear only in the track popup; they have no key.
  auto popupAction = [&](const QString& name, const QString& caption, auto work) {
    QAction* action = makeAction(name, caption, {}, work);
    removeAction(action);
    p_->spoorPopup->addAction(action);
    return action;
  };
  popupAction("TreinStatus", "Treinstatus", [this] {
    // Each popup action returns when the chosen item it needs is absent.
    if (p_->keuze.GekozenTreinnrPositie == nullptr) return;
    host_->TreinStatus().Openen(p_->keuze.GekozenTreinnrPositie->Treinnummer);
  });
  popupAction("TreinInterpose", "Treinnummer wijzigen...", [this] {
    TvMeetpunt* meetpunt = p_->keuze.GekozenTreinnrPositie;
    if (meetpunt == nullptr) return;
    const std::optional<QString> nummer =
        AskText(this, QStringLiteral("Treinnummer wijzigen"), QStringLiteral("Nieuw treinnummer:"),
                ToQt(meetpunt->Treinnummer));
    if (nummer) {
      Handel(
          {.soort = HandelingSoort::Treinnummer, .naam = meetpunt->Naam, .tekst = FromQt(*nummer)});
    }
  });
  popupAction("TreinBellen", "Trein bellen...", [this] {
    TvMeetpunt* meetpunt = p_->keuze.GekozenTreinnrPositie;
    // Calling needs a train number, so an empty number returns here.
    if (meetpunt == nullptr || meetpunt->Treinnummer.empty()) return;
    host_->Gesprek().Call(TvMessageWie{"t", meetpunt->Treinnummer});
  });
  p.spoorPopup->addSeparator();
  popupAction("WisselSwitch", "Wissel omzetten", [this] {
    if (p_->keuze.GekozenWissel == nullptr) return;
    Handel({.soort = HandelingSoort::Wissel, .naam = p_->keuze.GekozenWissel->Naam});
  });
  popupAction("WisselBedienVerh", "Verhinder bediening wissel", [this] {
    TvWissel* wissel = p_->keuze.GekozenWissel;
    // Blocking control needs the switch's group, so a switch without one is left alone. The new
    // value is the opposite of the group's present flag, and Keuze is run again afterwards.
    if (wissel == nullptr || wissel->Groep == nullptr) return;
    Handel({.soort = HandelingSoort::Bediening,
            .naam = wissel->Naam,
            .aan = !wissel->Groep->BedieningVerhinderd});
    host_->Execute(CommandoSoort::Keuze);
  })->setCheckable(true);
  popupAction("WisselRijwegVerh", "Verhinder rijweg over wissel", [this] {
    TvWissel* wissel = p_->keuze.GekozenWissel;
    if (wissel == nullptr) return;
    Handel(
        {.soort = HandelingSoort::Rijweg, .naam = wissel->Naam, .aan = !wissel->RijwegVerhinderd});
    host_->Execute(CommandoSoort::Keuze);
  })->setCheckable(true);

  // ---- Menus.
  auto menu = [&](const QString& title, std::initializer_list<const char*> items) -> QMenu* {
    // An empty name in the list adds a separator.
    QMenu* m = menuBar()->addMenu(title);
    for (const char* item : items) {
      if (QString(item).isEmpty()) {
        m->addSeparator();
      } else {
        m->addAction(Action(item));
      }
    }
    return m;
  };
  QMenu* bestand = menu("&Bestand", {"SimOpenen", "ScenOpen", "Afsluiten"});
  // Placed before "Scenario openen" and filled from the settings at once.
  p.recentMenu = new QMenu(QStringLiteral("Recente simulaties"), bestand);
  bestand->insertMenu(Action("ScenOpen"), p.recentMenu);
  RefreshRecentMenu();
  menu("&Simulatie",
       {"SGOpenen", "SGSave", "AbortGame", "PauzeAction", "", "OpnameOpslaan", "OpnameAfspelen"});
  menu("&Dienstregeling", {"DienstOpen", "DienstSave", "DienstEdit"});
  menu("&Rijweg",
       {"RijwegNormaal", "RijwegROZ", "RijwegAuto", "RijwegCancel", "", "LaatProcesplanZien"});
  menu("B&eeld", {"Inzoomen", "Uitzoomen", "Passend"});
  menu("&Hulpmiddelen", {"GetScore", "ToonToolsAction", "TijdwegAction", "TreinenlijstAction"});
  menu("&Help", {"BedieningAction", "Info"});

  // ---- Control panel.
  p.central = new QWidget(this);
  setCentralWidget(p.central);
  auto* column = new QVBoxLayout(p.central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  p.bedienPanel = new QWidget(p.central);
  // Fixed so that CentrePanels can subtract a known height.
  p.bedienPanel->setFixedHeight(kControlPanelHeight);
  auto* panelRow = new QHBoxLayout(p.bedienPanel);
  panelRow->setContentsMargins(2, 2, 2, 2);
  auto* splitter = new QSplitter(Qt::Horizontal, p.bedienPanel);
  p.msgMemo = new QPlainTextEdit(splitter);
  p.msgMemo->setReadOnly(true);
  p.msgMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  auto* statPanel = new QWidget(splitter);
  auto* stat = new QGridLayout(statPanel);
  stat->setContentsMargins(4, 0, 0, 0);
  p.tijdLabel = new QLabel(QStringLiteral("00:00"), statPanel);
  p.invoerEdit = new QLineEdit(statPanel);
  p.invoerEdit->setEnabled(false);
  p.invoerEdit->setMinimumWidth(200);
  p.voerInBut = new QPushButton(QStringLiteral("Voer in"), statPanel);
  p.cancelBut = new QPushButton(QStringLiteral("Herstel"), statPanel);
  p.telBtn = new QPushButton(QStringLiteral("Telefoon"), statPanel);
  // NoFocus keeps a click on these buttons from taking focus. All three start disabled until the
  // host enables their actions.
  for (QPushButton* b : {p.voerInBut, p.cancelBut, p.telBtn}) {
    b->setEnabled(false);
    b->setFocusPolicy(Qt::NoFocus);
  }
  stat->addWidget(p.tijdLabel, 0, 0);
  stat->addWidget(p.telBtn, 0, 2);
  stat->addWidget(p.invoerEdit, 1, 0);
  stat->addWidget(p.voerInBut, 1, 1);
  stat->addWidget(p.cancelBut, 1, 2);
  splitter->addWidget(p.msgMemo);
  splitter->addWidget(statPanel);
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 1);
  panelRow->addWidget(splitter);
  column->addWidget(p.bedienPanel);

  connect(p.voerInBut, &QPushButton::clicked, Action("RijwegVoerin"), &QAction::trigger);
  connect(p.cancelBut, &QPushButton::clicked, Action("RijwegHo"), &QAction::trigger);
  connect(p.telBtn, &QPushButton::clicked, Action("TelefoonShow"), &QAction::trigger);
  // textEdited fires only for the user's own edits, not for setText, so SetCommandLine does not
  // echo back to the host.
  connect(p.invoerEdit, &QLineEdit::textEdited, this,
          guard([this] { host_->Execute(CommandoSoort::Invoer, FromQt(p_->invoerEdit->text())); }));
  // Enter and Esc in the command line: "Voer in" and "Herstel".
  connect(p.invoerEdit, &QLineEdit::returnPressed, this, [this] {
    if (Action("RijwegVoerin")->isEnabled()) Action("RijwegVoerin")->trigger();
  });
  // Lets eventFilter catch Esc before the line edit handles it.
  p.invoerEdit->installEventFilter(this);

  // ---- Tab row and the screens' viewports.
  p.schermenTab = new QTabBar(p.central);
  // The tab row takes no focus, and only the host's Tab command changes the screen.
  p.schermenTab->setShape(QTabBar::RoundedNorth);
  p.schermenTab->setDrawBase(false);
  p.schermenTab->setExpanding(false);
  p.schermenTab->setFocusPolicy(Qt::NoFocus);
  column->addWidget(p.schermenTab);
  p.screenArea = new QWidget(p.central);
  // The area behind the screens is black; new viewports copy this palette.
  p.screenArea->setAutoFillBackground(true);
  QPalette black = p.screenArea->palette();
  black.setColor(QPalette::Window, Qt::black);
  p.screenArea->setPalette(black);
  p.screenLayout = new QGridLayout(p.screenArea);
  p.screenLayout->setContentsMargins(0, 0, 0, 0);
  // The tool panel is a strip beside the screens, so it never covers a diagram.
  auto* screenRow = new QHBoxLayout;
  screenRow->setSpacing(0);
  screenRow->addWidget(p.screenArea, 1);
  column->addLayout(screenRow, 1);
  // A click goes to the host as a Tab command with the index as text.
  connect(p.schermenTab, &QTabBar::tabBarClicked, this, [this](int index) {
    RunGuarded([this, index] { host_->Execute(CommandoSoort::Tab, std::to_string(index)); });
  });

  // ---- Floating panels.
  auto panel = [&](Paneel which) {
    // Panels float over the central widget, hidden until the host shows them with ShowPanel.
    auto* frame = new QFrame(p.central);
    frame->setFrameShape(QFrame::Panel);
    frame->setFrameShadow(QFrame::Raised);
    frame->setAutoFillBackground(true);
    frame->hide();
    p_->panels[static_cast<std::size_t>(which)] = frame;
    return frame;
  };
  auto button = [&](QWidget* parent, const QString& caption, QAction* action) {
    auto* b = new QPushButton(caption, parent);
    b->setMinimumHeight(36);
    connect(b, &QPushButton::clicked, action, &QAction::trigger);
    return b;
  };
  {
    QFrame* pauze = panel(Paneel::Pauze);
    auto* layout = new QVBoxLayout(pauze);
    auto* label = new QLabel(QStringLiteral("PAUZE"), pauze);
    QFont big = label->font();
    big.setPixelSize(48);
    big.setBold(true);
    big.setFamily(QStringLiteral("Sans Serif"));
    label->setFont(big);
    label->setStyleSheet(QStringLiteral("color: red"));
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    // Fixed sizes let CentrePanels centre each panel by its own width and height.
    pauze->setFixedSize(260, 100);
  }
  {
    QFrame* openen = panel(Paneel::Openen);
    auto* layout = new QVBoxLayout(openen);
    p.laadButton = button(openen, QStringLiteral("Simulatie laden"), Action("SimOpenen"));
    layout->addWidget(p.laadButton);
    openen->setFixedSize(300, 80);
  }
  {
    QFrame* start = panel(Paneel::Start);
    auto* layout = new QVBoxLayout(start);
    layout->addWidget(
        button(start, QStringLiteral("Start met dienstregeling"), Action("StartMetDienstAction")));
    layout->addWidget(button(start, QStringLiteral("Scenario kiezen"), Action("ScenOpen")));
    layout->addWidget(button(start, QStringLiteral("Opgeslagen stand laden"), Action("SGOpenen")));
    layout->addWidget(button(start, QStringLiteral("Dienstregeling bewerken"),
                             Action("EerstDienstBewerkenAction")));
    start->setFixedSize(320, 200);
  }
  {
    // The tool panel is put in the screen row's layout, so it is not one of the panels that
    // CentrePanels moves.
    QFrame* tools = panel(Paneel::Tools);
    auto* layout = new QVBoxLayout(tools);
    layout->addWidget(button(tools, QStringLiteral("Verzend broadcast"), Action("Broadcast")));
    layout->addWidget(new QLabel(QStringLiteral("Simulatiesnelheid:"), tools));
    auto* speedRow = new QHBoxLayout;
    p.speedTrack = new QSlider(Qt::Horizontal, tools);
    // Values 1 to 10 match the 1x and 10x labels, and every change sends the value as a Snelheid
    // command.
    p.speedTrack->setRange(1, 10);
    p.speedTrack->setValue(1);
    p.speedTrack->setTickPosition(QSlider::TicksBelow);
    p.speedTrack->setPageStep(1);
    speedRow->addWidget(new QLabel(QStringLiteral("1x"), tools));
    speedRow->addWidget(p.speedTrack, 1);
    speedRow->addWidget(new QLabel(QStringLiteral("10x"), tools));
    layout->addLayout(speedRow);
    auto* doorspoel = new QPushButton(QStringLiteral("Tijdversnelling"), tools);
    // Follows DoorspoelAction's enabled state, which the host sets.
    doorspoel->setEnabled(false);
    connect(doorspoel, &QPushButton::clicked, Action("DoorspoelAction"), &QAction::trigger);
    connect(Action("DoorspoelAction"), &QAction::enabledChanged, doorspoel,
            &QPushButton::setEnabled);
    layout->addWidget(doorspoel);
    tools->setFixedSize(300, 150);
    screenRow->addWidget(tools, 0, Qt::AlignTop);
    connect(p.speedTrack, &QSlider::valueChanged, this,
            [this](int value) { host_->Execute(CommandoSoort::Snelheid, std::to_string(value)); });
  }

  // ---- Timers.
  p.tijdTimer.setParent(this);
  // Ticks every 100 ms and blinks every 300 ms. Both are sent as commands from the Programma
  // source.
  p.tijdTimer.setObjectName(QStringLiteral("tijdTimer"));
  p.tijdTimer.setInterval(100);
  p.blinkTimer.setInterval(300);
  // The timer keeps running after a step error: the host ignores its events until a new game.
  connect(&p.tijdTimer, &QTimer::timeout, this,
          guard([this] { host_->Execute(CommandoSoort::Tik, {}, CommandoBron::Programma); }));
  connect(&p.blinkTimer, &QTimer::timeout, this,
          guard([this] { host_->Execute(CommandoSoort::Knipper, {}, CommandoBron::Programma); }));

  // Made after all widgets, so that any view call from the host finds them in place. The host gets
  // this window as its view.
  host_ = std::make_unique<TxolvanMain>(
      HostPorts{*ports.gebruiker, *this, *ports.klok, *ports.geluid, &p.pump, "log.txt"});
  // The operator windows bind themselves to their logic in the host; the window owns them.
  const Runner run = [this](const std::function<void()>& work) { RunGuarded(work); };
  // Parented to this window, which owns them; the host's logic reaches them through the hooks they
  // bind.
  new TelefoonWindow(host_->Telefoon(), run, this);
  new GesprekWindow(host_->Gesprek(), run, this);
  new TreinStatusWindow(host_->TreinStatus(), this);
  new PrestatieWindow(host_->Prestatie(), this);
  p.tijdweg = new TijdwegWindow(*host_, this);
  p.treinenlijst = new TreinenlijstWindow(*host_, this);
  // Opening a train's status from the list runs under the guard, so an error there is shown.
  p.treinenlijst->OpenStatus = [this](const std::string& treinnummer) {
    RunGuarded([this, treinnummer] { host_->TreinStatus().Openen(treinnummer); });
  };
  p.bediening = new BedieningWindow(this);
  // The timers start only once the host exists, because every tick calls it.
  p.tijdTimer.start();
  p.blinkTimer.start();
  setWindowTitle(QStringLiteral("Xolvan"));
  resize(1024, 700);
}

MainWindow::~MainWindow() {
  // The timers stop first, so no tick reaches a host that is being torn down.
  p_->tijdTimer.stop();
  p_->blinkTimer.stop();
  // The diagrams show the host's screens: they go first.
  for (ScreenView& s : p_->screens) delete s.viewport;
  p_->screens.clear();
  host_.reset();
}

// Catches only std::exception and shows its text. Diagrams are flushed even after an error, so
// partial changes are still painted.
void MainWindow::RunGuarded(const std::function<void()>& work) {
  try {
    work();
  } catch (const std::exception& e) {
    p_->gebruiker->ShowError("Fout", e.what());
  }
  FlushDiagrams();
}

// Focus goes to the load button before the host starts, so Enter can open a simulation at once.
void MainWindow::Start(const std::vector<std::string>& arguments) {
  p_->laadButton->setFocus();
  try {
    host_->Start(arguments);
  } catch (const std::exception& e) {
    p_->gebruiker->ShowError("Fout", e.what());
  }
  FlushDiagrams();
}

// Gives null for a name that was never registered.
QAction* MainWindow::Action(const QString& name) const {
  const auto found = p_->actions.find(name);
  return found != p_->actions.end() ? found->second : nullptr;
}

DiagramWidget* MainWindow::CurrentDiagram() const {
  for (const ScreenView& s : p_->screens) {
    if (s.scherm == p_->current) return s.diagram;
  }
  return nullptr;
}

// Called after every guarded action and before processEvents, so each change made by the host is
// painted.
void MainWindow::FlushDiagrams() {
  for (ScreenView& s : p_->screens) s.diagram->Flush();
}

// ---- HostView

void MainWindow::SetActionEnabled(Actie actie, bool enabled) {
  // Invoer has no QAction and maps to the command line's enabled state. The three host actions
  // with buttons also pass their state to the button.
  Parts& p = *p_;
  if (actie == Actie::Invoer) {
    p.invoerEdit->setEnabled(enabled);
    return;
  }
  if (QAction* action = p.Host(actie)) action->setEnabled(enabled);
  if (actie == Actie::RijwegVoerin) p.voerInBut->setEnabled(enabled);
  if (actie == Actie::RijwegHo) p.cancelBut->setEnabled(enabled);
  if (actie == Actie::TelefoonShow) p.telBtn->setEnabled(enabled);
}

void MainWindow::SetActionChecked(Actie actie, bool checked) {
  if (QAction* action = p_->Host(actie)) action->setChecked(checked);
}

// A shown panel is raised above the viewports and all panels are centred again.
void MainWindow::ShowPanel(Paneel paneel, bool visible) {
  QFrame* frame = p_->panels[static_cast<std::size_t>(paneel)];
  frame->setVisible(visible);
  if (visible) {
    frame->raise();
    CentrePanels();
  }
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  CentrePanels();
}

// Centres the three floating panels below the control panel. For example, with central 1024 by 619
// and the pause panel 260 by 100: x = 512 - 130 = 382 and y = 81 + 269 - 50 = 300.
void MainWindow::CentrePanels() {
  Parts& p = *p_;
  const int width = p.central->width();
  const int height = p.central->height();
  for (Paneel which : {Paneel::Pauze, Paneel::Openen, Paneel::Start}) {
    QFrame* frame = p.panels[static_cast<std::size_t>(which)];
    frame->move(width / 2 - frame->width() / 2,
                kControlPanelHeight + (height - kControlPanelHeight) / 2 - frame->height() / 2);
  }
}

void MainWindow::SetClockLabel(const std::string& text) {
  p_->tijdLabel->setText(ToQt(text));
}

void MainWindow::SetTitle(const std::string& caption, const std::string& applicationTitle) {
  // A new simulation was loaded: its scale, first among the recent ones. Its screens get their
  // views, at this scale, when the tab row follows.
  Parts& p = *p_;
  setWindowTitle(ToQt(caption));
  QGuiApplication::setApplicationDisplayName(ToQt(applicationTitle));
  // Reset first, so a simulation with no stored scale falls back to the pixel density's scale.
  p.zoom.reset();
  if (p.instellingen != nullptr) {
    p.zoom = p.instellingen->Zoom(SimulationKey());
    p.instellingen->AddRecent(ToQt(host_->SimulationFile()));
    RefreshRecentMenu();
  }
}

// Replaces the whole text, then moves the cursor to the end so the newest message is visible.
void MainWindow::MessagesChanged(const MessageArea& berichten) {
  p_->msgMemo->setPlainText(ToQt(berichten.Text()));
  p_->msgMemo->moveCursor(QTextCursor::End);
  p_->msgMemo->ensureCursorVisible();
}

void MainWindow::SetCommandLine(const std::string& text) {
  p_->invoerEdit->setText(ToQt(text));
}

// A view is kept when both its screen and its plan still match. It is moved into kept and its
// viewport is nulled in the old list, so the cleanup loop below skips it. Any old entry left with
// a viewport is deleted, current is cleared if it pointed there, and keuze is cleared because it
// may refer to the dropped plan.
void MainWindow::SetTabs(const std::vector<std::string>& captions, int selected) {
  Parts& p = *p_;
  // The screens may be new: drop the views of screens that went, make views for new ones.
  std::vector<ScreenView> kept;
  for (const TTablist& scherm : host_->Logica().Schermen()) {
    const auto found = std::find_if(p.screens.begin(), p.screens.end(), [&](const ScreenView& s) {
      return s.scherm == &scherm && s.gleisplan == scherm.Gleisplan.get();
    });
    if (found != p.screens.end()) {
      kept.push_back(*found);
      found->viewport = nullptr;
      continue;
    }
    ScreenView view;
    view.scherm = &scherm;
    view.gleisplan = scherm.Gleisplan.get();
    view.viewport = new QScrollArea(p.screenArea);
    view.viewport->setFrameShape(QFrame::NoFrame);
    view.viewport->setAlignment(Qt::AlignCenter);
    view.viewport->setBackgroundRole(QPalette::Window);
    view.viewport->setPalette(p.screenArea->palette());
    // Wheel events on the viewport go to eventFilter, which turns them into paging or zoom.
    view.viewport->viewport()->installEventFilter(this);
    // Shares the window's canvas and takes the present zoom; none means the pixel density's scale.
    view.diagram = new DiagramWidget(*scherm.Gleisplan, p.canvas);
    view.diagram->SetZoom(p.zoom);
    view.diagram->Popup = p.spoorPopup;
    DiagramWidget* diagram = view.diagram;
    // Stores what lies under the press and runs Keuze, so the popup state and the host follow the
    // choice.
    view.diagram->OnPress = [this, diagram](std::int32_t x, std::int32_t y) {
      p_->keuze.Press(diagram->Plan(), x, y);
      host_->Execute(CommandoSoort::Keuze);
    };
    // A chosen name is added to the command line, with the cursor at its end, and sent as Invoer.
    // Otherwise a clicked train opens its status window.
    view.diagram->OnClick = [this] {
      RunGuarded([this] {
        const std::string naam = p_->keuze.ClickName(host_->Gepauzeerd());
        if (!naam.empty()) {
          const std::string text = AppendName(host_->Invoer(), naam);
          p_->invoerEdit->setText(ToQt(text));
          p_->invoerEdit->end(false);
          host_->Execute(CommandoSoort::Invoer, text);
        } else if (!p_->keuze.ClickTrain().empty()) {
          host_->TreinStatus().Openen(p_->keuze.ClickTrain());
        }
      });
    };
    view.diagram->TipText = [this, diagram](std::int32_t x, std::int32_t y) {
      return ToQt(CellTip(diagram->Plan(), x, y, host_->Core()));
    };
    view.viewport->setWidget(view.diagram);
    // Each viewport lies in the same grid cell, hidden until ShowScreen shows and raises it.
    view.viewport->hide();
    p.screenLayout->addWidget(view.viewport, 0, 0);
    kept.push_back(view);
  }
  for (ScreenView& old : p.screens) {
    if (old.viewport == nullptr) continue;
    if (old.scherm == p.current) p.current = nullptr;
    delete old.viewport;
    p.keuze.Clear();
  }
  p.screens = std::move(kept);

  // Keeps the tab bar's signals quiet while its tabs are rewritten.
  const QSignalBlocker block(p.schermenTab);
  // Removes surplus tabs from the end, renames the existing ones and adds the missing ones. For
  // example, 3 tabs and 2 captions drop the third tab and rename two.
  while (p.schermenTab->count() > static_cast<int>(captions.size())) {
    p.schermenTab->removeTab(p.schermenTab->count() - 1);
  }
  for (std::size_t i = 0; i < captions.size(); ++i) {
    const int index = static_cast<int>(i);
    if (index < p.schermenTab->count()) {
      p.schermenTab->setTabText(index, ToQt(captions[i]));
    } else {
      p.schermenTab->addTab(ToQt(captions[i]));
    }
  }
  // A negative selection leaves the current tab as it is.
  if (selected >= 0) p.schermenTab->setCurrentIndex(selected);
}

void MainWindow::ShowScreen(const TTablist& scherm, bool visible) {
  for (ScreenView& s : p_->screens) {
    if (s.scherm != &scherm) continue;
    if (visible) {
      // The host redraws only the current screen: one that comes back paints everything anew.
      s.diagram->RenderAll();
      s.viewport->show();
      s.viewport->raise();
      p_->current = &scherm;
    } else {
      s.viewport->hide();
      if (p_->current == &scherm) p_->current = nullptr;
    }
  }
  // Panels that are showing are raised again above the viewport that was just raised.
  for (QFrame* frame : p_->panels) {
    if (frame->isVisible()) frame->raise();
  }
}

void MainWindow::SetTelephoneFlash(bool white) {
  // White letters alone hardly show on a light button: the button turns red with them.
  p_->telBtn->setStyleSheet(white ? QStringLiteral("color: white; background-color: rgb(200, 0, 0)")
                                  : QString());
}

// Train entries show when a train-number position is chosen. Status and calling need a number,
// while renumbering also works on an empty position. Switch entries show for a chosen switch, and
// their checks mirror the switch's flags.
void MainWindow::RefreshPopupMenu() {
  const DiagramKeuze& k = p_->keuze;
  const bool position = k.GekozenTreinnrPositie != nullptr;
  const bool number = position && !k.GekozenTreinnrPositie->Treinnummer.empty();
  for (const char* name : {"TreinStatus", "TreinInterpose", "TreinBellen"}) {
    Action(name)->setVisible(position);
  }
  Action("TreinStatus")->setEnabled(number);
  Action("TreinInterpose")->setEnabled(position);
  Action("TreinBellen")->setEnabled(number);

  TvWissel* wissel = k.GekozenWissel;
  for (const char* name : {"WisselSwitch", "WisselBedienVerh", "WisselRijwegVerh"}) {
    Action(name)->setVisible(wissel != nullptr);
  }
  Action("WisselSwitch")
      ->setEnabled(wissel != nullptr && host_->Logica().KanWisselOmleggen(*wissel));
  Action("WisselBedienVerh")->setEnabled(wissel != nullptr);
  Action("WisselBedienVerh")
      ->setChecked(wissel != nullptr && wissel->Groep != nullptr &&
                   wissel->Groep->BedieningVerhinderd);
  Action("WisselRijwegVerh")->setEnabled(wissel != nullptr);
  Action("WisselRijwegVerh")->setChecked(wissel != nullptr && wissel->RijwegVerhinderd);
}

// Made on first use, with its hooks bound then and centred once; later calls only show or hide it.
void MainWindow::ShowProcessPlanWindow(bool visible) {
  Parts& p = *p_;
  if (p.procesplan == nullptr) {
    p.procesplan = new ProcesplanWindow(
        host_->Procesplan(), *p.gebruiker,
        [this](const std::function<void()>& work) { RunGuarded(work); }, this);
    p.procesplan->OnClosed = [this] { host_->Execute(CommandoSoort::ProcesplanVensterDicht); };
    // Process plans start in the loaded simulation's folder, or the working directory, unless a
    // remembered folder exists.
    p.procesplan->StartFolder = [this] {
      return StartFolder(
          false, ".xvp",
          host_->Core() != nullptr ? ToQt(host_->SimulationFolder()) : QDir::currentPath());
    };
    p.procesplan->OnPlanAdded = [this](const QString& file) { PlanAdded(file); };
    p.placement->Centre(*p.procesplan);
  }
  if (visible) {
    p.procesplan->showMaximized();
    p.procesplan->raise();
    p.procesplan->activateWindow();
  } else {
    p.procesplan->hide();
  }
}

void MainWindow::ShowPlainMessage(const std::string& title, const std::string& text) {
  QString body = ToQt(text);
  // Windows line ends become plain newlines, so the box shows no stray characters.
  body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QMessageBox box(QMessageBox::NoIcon, ToQt(title), body, QMessageBox::Ok, this);
  const NormalCursor pointer;
  box.exec();
}

std::optional<std::string> MainWindow::ChooseFileToOpen(const std::string& title,
                                                        const std::string& extension) {
  // Simulations start in the bundled sample area, and so do all files while no simulation is
  // loaded; the remaining files start in the simulation's folder. Any remembered folder still goes
  // first.
  const QString folder = extension == ".xvs" || host_->Core() == nullptr
                             ? BundledAreasFolder()
                             : ToQt(host_->SimulationFolder());
  const QString path = QFileDialog::getOpenFileName(
      this, ToQt(title), StartFolder(false, extension, folder), FileFilter(extension));
  if (path.isEmpty()) return std::nullopt;
  Remember(false, extension, path);
  return FromQt(path);
}

std::optional<std::string> MainWindow::ChooseFileToSave(const std::string& title,
                                                        const std::string& extension) {
  const QString folder =
      StartFolder(true, extension,
                  host_->Core() != nullptr ? ToQt(host_->SimulationFolder()) : QDir::currentPath());
  QFileDialog dialog(this, ToQt(title), folder, FileFilter(extension));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // The dialog adds the extension itself, so its question before overwriting concerns the file
  // that will be written. A native dialog asks about the name as typed, before Qt adds it.
  dialog.setDefaultSuffix(ToQt(extension).mid(1));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // Cancelling, or accepting with no file selected, gives nullopt and remembers nothing.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  Remember(true, extension, dialog.selectedFiles().front());
  return FromQt(dialog.selectedFiles().front());
}

bool MainWindow::ShowScenarioWindow(ScenarioKeuze& keuze) {
  return ShowScenarioDialog(this, keuze);
}

void MainWindow::ShowTimetableEditor(TpCore& core) {
  ShowDienstregelingEditor(this, core, *p_->gebruiker);
}

void MainWindow::ProcessPendingInput() {
  // Paints first, then lets Qt handle waiting events while the host is busy.
  FlushDiagrams();
  QCoreApplication::processEvents();
}

std::optional<ClockValue> MainWindow::ChooseStartTime(ClockValue start, ClockValue stop) {
  return AskStartTime(this, *p_->gebruiker, start, stop);
}

void MainWindow::ShowProgress(const std::string& text, int percent) {
  // Made on first use. HideProgress destroys it, so the next progress gets a new window.
  if (!p_->voortgang) p_->voortgang = std::make_unique<ProgressWindow>(this);
  p_->voortgang->Show(text, percent);
}

void MainWindow::HideProgress() {
  p_->voortgang.reset();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // When the host throws, close stays true and the window closes anyway; the tick timer stops
  // before accepting.
  bool close = true;
  try {
    close = host_->Execute(CommandoSoort::Afsluiten).done;
  } catch (const std::exception& e) {
    p_->gebruiker->ShowError("Fout", e.what());
  }
  if (close) {
    p_->tijdTimer.stop();
    event->accept();
  } else {
    event->ignore();
  }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // Esc in the command line triggers Herstel when it is enabled and is swallowed either way.
  if (watched == p_->invoerEdit && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    if (Action("RijwegHo")->isEnabled()) Action("RijwegHo")->trigger();
    return true;
  }
  // Any wheel event reaching this filter, whether from a screen's viewport or the command line, is
  // consumed.
  if (event->type() == QEvent::Wheel) {
    // Turning the wheel towards the user shows the next page; the wheel never scrolls by itself.
    const auto* wheel = static_cast<QWheelEvent*>(event);
    const int delta = wheel->angleDelta().y();
    // With Ctrl the wheel zooms, around the point under the mouse.
    if ((wheel->modifiers() & Qt::ControlModifier) != 0) {
      // A positive delta zooms in; a zero delta does nothing.
      if (delta != 0) ZoomStep(delta > 0, wheel->position());
      return true;
    }
    if (delta < 0) Action("VolgendePaginaAction")->trigger();
    if (delta > 0) Action("VorigePaginaAction")->trigger();
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::GameStarted() {
  // Each game starts with an empty list, so only the plans added in this game are stored for the
  // next one.
  p_->gamePlans.clear();
  // Asked once the command that started the game has finished (a later start runs the railway
  // up to its time first).
  if (p_->instellingen != nullptr && !p_->instellingen->Plans(SimulationKey()).isEmpty()) {
    QTimer::singleShot(0, this, [this] { RunGuarded([this] { OfferLastPlans(); }); });
  }
}

// ---- The "Beeld" menu

void MainWindow::SetZoom(double scale, QPointF anchor) {
  // For example, with the anchor at (400, 300) in the view and scale 2, a diagram point of (1000,
  // 700) gives a tile pixel of (500, 350). At scale 3 the scroll bars go to 1500 - 400 = 1100 and
  // 1050 - 300 = 750. Every screen takes the new scale, and the settings store it.
  Parts& p = *p_;
  const auto current = std::find_if(p.screens.begin(), p.screens.end(),
                                    [&p](const ScreenView& s) { return s.scherm == p.current; });
  if (current == p.screens.end() || !ValidZoom(scale)) return;
  QScrollArea* area = current->viewport;
  DiagramWidget* diagram = current->diagram;
  // The diagram's point under the anchor (the middle of the view unless given) stays there.
  if (anchor.isNull()) anchor = QRectF(area->viewport()->rect()).center();
  // Taken before the scale changes, because it divides by the old scale.
  const QPointF tilePixel = diagram->mapFrom(area->viewport(), anchor) / diagram->Scale();
  p.zoom = scale;
  for (ScreenView& s : p.screens) s.diagram->SetZoom(scale);
  if (p.instellingen != nullptr) p.instellingen->SetZoom(SimulationKey(), scale);
  area->horizontalScrollBar()->setValue(
      static_cast<int>(std::lround(tilePixel.x() * scale - anchor.x())));
  area->verticalScrollBar()->setValue(
      static_cast<int>(std::lround(tilePixel.y() * scale - anchor.y())));
}

void MainWindow::ZoomStep(bool in, QPointF anchor) {
  // Does nothing while no screen is shown.
  const DiagramWidget* diagram = CurrentDiagram();
  if (diagram == nullptr) return;
  SetZoom(in ? ZoomIn(diagram->Scale()) : ZoomOut(diagram->Scale()), anchor);
}

void MainWindow::FitToWindow() {
  for (const ScreenView& s : p_->screens) {
    if (s.scherm != p_->current) continue;
    const QSize image = s.diagram->ImageSize();
    // maximumViewportSize is the space without scroll bars, so the fitted diagram needs none.
    const QSize area = s.viewport->maximumViewportSize();
    SetZoom(xolvan::FitZoom(image.width(), image.height(), area.width(), area.height()), {});
  }
}

// ---- What is remembered while the program runs

QString MainWindow::SimulationKey() const {
  // Settings are stored under the loaded simulation's name.
  return host_->Core() != nullptr ? ToQt(host_->Core()->SimNaam) : QString();
}

QString MainWindow::StartFolder(bool saving, const std::string& extension,
                                const QString& otherwise) const {
  // Without settings the caller's fallback folder is used. Opening a saved game tries
  // "opslaan.xvo" first, then "openen.xvo", then the fallback.
  if (p_->instellingen == nullptr) return otherwise;
  const QString ext = ToQt(extension);
  QString folder;
  // A saved game is looked for where the last one was saved.
  if (!saving && extension == ".xvo")
    folder = p_->instellingen->Folder(QStringLiteral("opslaan") + ext);
  if (folder.isEmpty()) {
    folder = p_->instellingen->Folder(
        (saving ? QStringLiteral("opslaan") : QStringLiteral("openen")) + ext);
  }
  return folder.isEmpty() ? otherwise : folder;
}

void MainWindow::Remember(bool saving, const std::string& extension, const QString& file) {
  if (p_->instellingen == nullptr) return;
  // The kind is the dialog's direction plus the extension, for example "openen.xvs".
  p_->instellingen->SetFolderOf(
      (saving ? QStringLiteral("opslaan") : QStringLiteral("openen")) + ToQt(extension), file);
}

void MainWindow::RefreshRecentMenu() {
  // Entries are labelled "&1 path" to "&5 path", so a digit picks one. The menu is disabled when
  // the list is empty.
  QMenu* menu = p_->recentMenu;
  // Later, not now: the menu may be rebuilt from one of its own entries.
  for (QAction* old : menu->actions()) {
    menu->removeAction(old);
    old->deleteLater();
  }
  const QStringList files =
      p_->instellingen != nullptr ? p_->instellingen->Recent() : QStringList();
  for (qsizetype i = 0; i < files.size(); ++i) {
    const QString file = files[i];
    auto* action =
        new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(file)), menu);
    connect(action, &QAction::triggered, this,
            [this, file] { RunGuarded([this, file] { OpenRecent(file); }); });
    menu->addAction(action);
  }
  menu->setEnabled(!files.isEmpty());
}

void MainWindow::OpenRecent(const QString& file) {
  // A file that has gone is removed from the list, the menu is rebuilt and the player is told; it
  // is not opened.
  if (!QFileInfo(file).isFile()) {
    if (p_->instellingen != nullptr) p_->instellingen->RemoveRecent(file);
    RefreshRecentMenu();
    p_->gebruiker->ShowError("Fout", "Het bestand " + FromQt(QDir::toNativeSeparators(file)) +
                                         " bestaat niet meer. Het is uit de lijst met recente "
                                         "simulaties gehaald.");
    return;
  }
  host_->Execute(CommandoSoort::SimulatieOpenen, FromQt(file));
}

void MainWindow::PlanAdded(const QString& file) {
  // Stores the absolute path only once, then saves the whole list for this simulation, replacing
  // the list of the previous game.
  Parts& p = *p_;
  Remember(false, ".xvp", file);
  const QString path = QFileInfo(file).absoluteFilePath();
  if (!p.gamePlans.contains(path)) p.gamePlans.push_back(path);
  if (p.instellingen != nullptr) p.instellingen->SetPlans(SimulationKey(), p.gamePlans);
}

void MainWindow::OfferLastPlans() {
  Parts& p = *p_;
  // Offers only plans whose files still exist, and only while a game is going on.
  if (p.instellingen == nullptr || host_->Core() == nullptr || !host_->SpelBezig()) return;
  QStringList present;
  std::string list;
  for (const QString& file : p.instellingen->Plans(SimulationKey())) {
    if (!QFileInfo(file).isFile()) continue;
    present.push_back(file);
    list += "\n" + FromQt(QFileInfo(file).fileName());
  }
  if (present.isEmpty()) return;
  // The game waits while the player answers.
  const bool running = host_->Gestart() && !host_->Gepauzeerd();
  // Pauses only a game that is running, and resumes it only if it is still started and paused
  // after the question.
  if (running) host_->Execute(CommandoSoort::Pauze);
  if (p.gebruiker->AskYesNo("Procesplannen",
                            "In het vorige spel met deze simulatie waren deze procesplannen "
                            "toegevoegd:\n" +
                                list + "\n\nWilt u ze weer toevoegen?")) {
    for (const QString& file : present) {
      // Only plans that the host accepted are recorded for the next game.
      if (host_->Execute(CommandoSoort::Procesplan, FromQt(file))) PlanAdded(file);
    }
  }
  if (running && host_->Gestart() && host_->Gepauzeerd()) host_->Execute(CommandoSoort::Pauze);
}

void MainWindow::Handel(const Handeling& handeling) {
  // Every popup action reaches the host as a Handeling command with the text made from the
  // Handeling.
  host_->Execute(CommandoSoort::Handeling, HandelingTekst(handeling));
}

}  // namespace xolvan
