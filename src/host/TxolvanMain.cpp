#include "host/TxolvanMain.h"

#include <chrono>

#include "client/diagram/DiagramFile.h"
#include "client/model/InterlockingFile.h"
#include "host/SimulatieBestand.h"

namespace xolvan {

// A screen read from the simulation file, waiting for the whole file to load.
struct TxolvanMain::StagedScreen {
  std::int32_t nummer = 0;
  std::string naam;
  std::unique_ptr<TvGleisplan> gleisplan;
};

std::uint32_t SteadyWallClock::Milliseconds() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

TxolvanMain::TxolvanMain(HostPorts ports)
    : vragen_(ports.gebruiker),
      gebruiker_(vragen_),
      view_(ports.view),
      klok_(ports.klok),
      geluid_(ports.geluid),
      opnamePump_(ports.pump != nullptr ? *ports.pump : headlessPump_),
      comm_(ports.logPath),
      geenSimulatieSend_(comm_),
      geenSimulatieRead_(geenSimulatieSend_),
      client_(comm_, opnamePump_, gebruiker_, geluid_) {
  WireChannel();
  opnamePump_.Opgenomen = [this] { return ExecuteNestedEvents(); };
  vragen_.Opgenomen = [this] { return RecordedAnswer(); };
  vragen_.Gegeven = [this](bool antwoord) {
    Noteer(OpnameSoort::Antwoord, antwoord ? "ja" : "nee");
  };
  client_.Procesplan().OpPlanToegevoegd = [this](const std::string& bestand,
                                                 const ProcesplanFrame& frame) {
    const std::size_t count = opname_.bestanden.size();
    NoteFile(kOpnameProcesplan, bestand);
    if (opname_.bestanden.size() == count) return;
    if (Gestart) {
      // Loaded by its event in a replay, at the step it was added.
      opname_.bestanden.back().later = true;
      PlayerAction();
      Noteer(OpnameSoort::Procesplan, bestand);
    } else {
      planFrames_.push_back(&frame);
    }
  };
  client_.OnHandeling = [this](const Handeling& handeling) { NoteAction(handeling); };
  belGeluid_ = geluid_.LoadSound("snd_tele");
  ResetClock();
  view_.ShowPanel(Paneel::Openen, true);
  Enable(Actie::SimOpenen, true);
}

TxolvanMain::~TxolvanMain() = default;

void TxolvanMain::WireChannel() {
  comm_.OnServerReceive = [this](const std::string& m) {
    if (OnKanaalBericht) OnKanaalBericht(true, m);
    if (OpnameTeltBericht(m)) ++serverBerichten_;
    if (server_) {
      server_->ReadMsg(m);
    } else {
      geenSimulatieRead_.ReadMsg(m);
    }
  };
  comm_.OnClientReceive = [this](const std::string& m) {
    if (OnKanaalBericht) OnKanaalBericht(false, m);
    client_.ReadMsg(m);
  };
  comm_.OnLogFailure = [this](const std::string& tekst) { AddMessage(tekst); };
  client_.OnMelding = [this](const std::string& tekst) { AddMessage(tekst); };
  client_.GameStarted = [this] { return Gestart; };
  client_.OnCallsChanged = [this] {
    TelefoonGewijzigd = true;
    ApplyDeferredUpdates();
  };
}

void TxolvanMain::SetShownScreen(const TTablist* scherm) {
  huidigScherm_ = scherm;
  client_.SetShownScreen(scherm);
}

void TxolvanMain::AddMessage(const std::string& tekst) {
  if (onbeheerd_) return;
  berichten_.Add(tekst);
  view_.MessagesChanged(berichten_);
}

void TxolvanMain::Enable(Actie actie, bool enabled) {
  enabled_[static_cast<std::size_t>(actie)] = enabled;
  view_.SetActionEnabled(actie, enabled);
}

void TxolvanMain::Check(Actie actie, bool checked) {
  checked_[static_cast<std::size_t>(actie)] = checked;
  view_.SetActionChecked(actie, checked);
}

// ---- Program start

namespace {

// Switches are written "/L". Absolute file names begin with "/" too on this platform, so a
// switch is a "/" and a word without further "/" or ".".
bool IsSwitch(const std::string& argument) {
  return argument.size() >= 2 && argument[0] == '/' &&
         argument.find_first_of("/.", 1) == std::string::npos;
}

}  // namespace

void TxolvanMain::Start(const std::vector<std::string>& arguments) {
  bool fileSeen = false;
  for (const std::string& argument : arguments) {
    if (IsSwitch(argument)) {
      if (argument == "/L" || argument == "/l") {
        try {
          comm_.SetLog(true);
        } catch (const EInOutError& e) {
          gebruiker_.ShowError("Fout", e.what());
        }
      }
      continue;
    }
    if (fileSeen) continue;
    fileSeen = true;
    LoadSimulation(argument);
  }
}

// ---- Simulation file and load sequence

void TxolvanMain::OpenSimulationCommand(std::optional<std::string> path) {
  if (client_.Sender().Waiting()) return;
  const bool wasRunning = Running();
  if (wasRunning) PauseCommand();
  if (SpelBezig && !gebruiker_.AskYesNo("Simulatie openen",
                                        "Weet u zeker dat u de simulatie wilt beëindigen?")) {
    if (wasRunning) PauseCommand();
    return;
  }
  if (!path) path = view_.ChooseFileToOpen("Simulatie openen", ".xvs");
  if (path) PlayerAction();
  // A simulation that does not load leaves the current one, and its game, as they were.
  if (!path || !LoadSimulation(*path)) {
    if (wasRunning) PauseCommand();
  }
}

bool TxolvanMain::LoadSimulation(const std::string& path) {
  auto server = std::make_unique<TpServer>(comm_);
  auto model = std::make_unique<TvCore>();
  std::vector<StagedScreen> screens;
  SimulationSectionReaders readers;
  readers.interlocking = [&](RecordReader& f, int versie) {
    ReadInterlockingSection(*model, f, versie);
  };
  readers.screen = [&](const ScreenHeader& header, RecordReader& f) {
    StagedScreen& screen = screens.emplace_back();
    screen.nummer = header.nummer;
    screen.naam = header.naam;
    screen.gleisplan = std::make_unique<TvGleisplan>(*model);
    TvGleisplan& g = *screen.gleisplan;
    g.SetShowPointPositions(header.details);
    g.SetShowSeinen(header.details);
    g.SetShowSeinWisselNummers(header.details);
    g.SetShowInactieveRichtingen(false);
    g.SetOnbekendeWisselsKnipperen(false);
    g.SetMaxX(header.breedte - 1);
    g.SetMaxY(header.hoogte - 1);
    ReadDiagramSection(g, f);
  };
  readers.afterLoad = [&](int versie) {
    MarkAnnouncementTracks(*model, versie);
    MarkEndSignals(*model);
  };

  gebruiker_.SetBusy(true);
  SimulationLoadResult result;
  try {
    result = LoadSimulationFile(path, server->Core(), readers);
  } catch (const std::exception& e) {
    // A damaged size or count can ask for more than memory holds; that is a bad file too.
    result = {false, e.what(), "Fout", 0};
  }
  gebruiker_.SetBusy(false);
  if (!result.ok) {
    gebruiker_.ShowError(result.titel, result.melding);
    return false;
  }
  simulatieBestand_ = path;
  InstallWorld(std::move(server), std::move(model), screens);
  ClearRecord(false);
  NoteFile(kOpnameSimulatie, path);
  return true;
}

void TxolvanMain::InstallWorld(std::unique_ptr<TpServer> server, std::unique_ptr<TvCore> model,
                               std::vector<StagedScreen>& screens) {
  FreeScreens();
  ScenarioRegels.clear();
  ScenarioToegepast = false;
  client_.Procesplan().Wissen();
  ResetHostState();
  DisableGameActions();
  ShowPausedControls();

  // The old world goes only after nothing refers to it any more.
  std::unique_ptr<TpServer> oldServer = std::move(server_);
  server_ = std::move(server);
  tijdweg_.Wissen();
  std::unique_ptr<TvCore> oldModel = client_.Install(std::move(model));
  for (StagedScreen& staged : screens) {
    TTablist& scherm = client_.Logica().SchermToevoegen(staged.nummer, staged.naam);
    scherm.Gleisplan = std::move(staged.gleisplan);
  }
  oldModel.reset();
  oldServer.reset();

  const TpCore& core = server_->Core();
  view_.SetTitle(core.SimNaam + " " + core.SimVersie, core.SimNaam);
  SchermenGewijzigd = true;
  TreinnrPosWissen = true;
  InvoerGewijzigd = true;
  ApplyDeferredUpdates();
  Enable(Actie::SGOpenen, true);
  Enable(Actie::ScenOpen, true);
  ShowStartPanel();
}

void TxolvanMain::FreeScreens() {
  for (const TTablist& scherm : client_.Logica().Schermen()) view_.ShowScreen(scherm, false);
  zichtbaar_.clear();
  SetShownScreen(nullptr);
  client_.Logica().SchermenWissen();
}

void TxolvanMain::ResetHostState() {
  Gepauzeerd = true;
  stapTimerAan_ = true;
  KlokGezet = false;
  SpelBezig = false;
  Gestart = false;
  InTick = false;
  Stoppen = false;
  InkomendeOproep = false;
  ResetClock();
  Enable(Actie::SGOpenen, false);
}

void TxolvanMain::EnableGameActions() {
  for (Actie a :
       {Actie::SGSave, Actie::DienstOpen, Actie::DienstSave, Actie::DienstEdit, Actie::GetScore,
        Actie::ToonToolsAction, Actie::LaatProcesplanZien, Actie::PauzeAction}) {
    Enable(a, true);
  }
}

void TxolvanMain::DisableGameActions() {
  for (Actie a : {Actie::SGSave, Actie::DienstOpen, Actie::DienstSave, Actie::DienstEdit,
                  Actie::AbortGame, Actie::GetScore, Actie::ToonToolsAction,
                  Actie::LaatProcesplanZien, Actie::PauzeAction, Actie::TelefoonShow}) {
    Enable(a, false);
  }
}

void TxolvanMain::ShowStartPanel() {
  view_.ShowPanel(Paneel::Pauze, false);
  view_.ShowPanel(Paneel::Openen, false);
  view_.ShowPanel(Paneel::Start, true);
}

void TxolvanMain::ApplyDeferredUpdates() {
  if (SchermenGewijzigd) {
    SchermenGewijzigd = false;
    tabs_.clear();
    for (const TTablist& scherm : client_.Logica().Schermen()) tabs_.push_back(scherm.Naam);
    if (tabs_.empty()) {
      gekozenTab_ = -1;
    } else if (gekozenTab_ < 0 || gekozenTab_ >= static_cast<int>(tabs_.size())) {
      gekozenTab_ = 0;
    }
    view_.SetTabs(tabs_, gekozenTab_);
    SelectScreenFromTab();
  }
  if (TreinnrPosWissen) {
    TreinnrPosWissen = false;
    for (TTablist& scherm : client_.Logica().Schermen()) {
      scherm.Gleisplan->SetLaatAlleTreinnrPosZien(false);
      scherm.Gleisplan->RepaintAll();
    }
  }
  if (InvoerGewijzigd) {
    InvoerGewijzigd = false;
    Enable(Actie::RijwegVoerin, !invoer_.empty());
    Enable(Actie::RijwegHo, !invoer_.empty());
  }
  if (KeuzeGewijzigd) {
    KeuzeGewijzigd = false;
    view_.RefreshPopupMenu();
  }
  if (TelefoonGewijzigd) {
    TelefoonGewijzigd = false;
    InkomendeOproep = client_.Telefoon().CallsWaiting();
    client_.Telefoon().Verversen();
  }
}

void TxolvanMain::SelectTab(int index) {
  if (index < 0 || index >= static_cast<int>(tabs_.size())) return;
  gekozenTab_ = index;
  view_.SetTabs(tabs_, gekozenTab_);
  SelectScreenFromTab();
}

void TxolvanMain::SelectScreenFromTab() {
  if (gekozenTab_ < 0) return;
  const std::string& caption = tabs_[static_cast<std::size_t>(gekozenTab_)];
  if (huidigScherm_ != nullptr && huidigScherm_->Naam == caption) return;
  zichtbaar_.clear();
  // Screens that share a name are shown together; the last of them becomes the current one.
  for (const TTablist& scherm : client_.Logica().Schermen()) {
    if (scherm.Naam == caption) {
      SetShownScreen(&scherm);
      zichtbaar_.push_back(&scherm);
    }
  }
  for (const TTablist& scherm : client_.Logica().Schermen()) {
    view_.ShowScreen(scherm, scherm.Naam == caption);
  }
}

// ---- Command line and other commands

void TxolvanMain::SetInvoer(const std::string& text) {
  invoer_ = text;
  InvoerGewijzigd = true;
  ApplyDeferredUpdates();
}

void TxolvanMain::ClearCommandLine() {
  invoer_.clear();
  view_.SetCommandLine(invoer_);
  InvoerGewijzigd = true;
  ApplyDeferredUpdates();
}

void TxolvanMain::RouteKeyCommand(const std::string& letters) {
  if (invoer_.empty() || !server_) return;
  std::string text = invoer_;
  if (text[0] != ' ') text.insert(0, " ");
  const std::string command = letters + text;
  PlayerAction();
  Noteer(OpnameSoort::Opdracht, command);
  ClearCommandLine();
  client_.Logica().VoerCommandoUit(command);
}

void TxolvanMain::ExecuteCommandLine() {
  if (!server_) return;
  const std::string text = invoer_;
  PlayerAction();
  if (!text.empty()) Noteer(OpnameSoort::Opdracht, text);
  ClearCommandLine();
  if (text == "VrijeBaanModusAan") {
    server_->Core().ZonderStoringen = true;
  } else {
    client_.Logica().VoerCommandoUit(text);
  }
}

std::string TxolvanMain::SendRaw(const std::string& command) {
  PlayerAction();
  if (!command.empty()) Noteer(OpnameSoort::Bericht, command);
  try {
    client_.Sender().Send(command);
  } catch (const EVCommandRefused& e) {
    return std::string("err:") + e.what();
  }
  return "ok";
}

void TxolvanMain::TelefoonCommand() {
  client_.Telefoon().Tonen();
  TelefoonGewijzigd = true;
  ApplyDeferredUpdates();
}

void TxolvanMain::ScoreCommand() {
  client_.Sender().SendScore();
}

void TxolvanMain::BroadcastCommand() {
  // The same message as a raw one in the record.
  PlayerAction();
  Noteer(OpnameSoort::Bericht, "bc");
  client_.Sender().SendBroadcast();
}

void TxolvanMain::ToggleProcessPlanWindow() {
  const bool shown = !checked_[static_cast<std::size_t>(Actie::LaatProcesplanZien)];
  Check(Actie::LaatProcesplanZien, shown);
  view_.ShowProcessPlanWindow(shown);
}

void TxolvanMain::ProcessPlanWindowClosed() {
  Check(Actie::LaatProcesplanZien, false);
}

void TxolvanMain::ToggleToolsPanel() {
  const bool shown = !checked_[static_cast<std::size_t>(Actie::ToonToolsAction)];
  Check(Actie::ToonToolsAction, shown);
  view_.ShowPanel(Paneel::Tools, shown);
}

void TxolvanMain::SelectionChanged() {
  KeuzeGewijzigd = true;
  ApplyDeferredUpdates();
}

}  // namespace xolvan
