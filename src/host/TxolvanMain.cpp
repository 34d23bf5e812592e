/*
 * Builds the host and connects its parts. The constructor wires the channel, the record's hooks
 * into the pump and the questions, and the process-plan additions. Start reads the arguments and
 * opens the first file through Execute. LoadSimulation reads a file into a new server and model
 * with staged screens; InstallWorld swaps them in only after clearing the state that still refers
 * to the old ones. The command-line helpers keep the route actions enabled only while there is
 * input.
 */
#include "host/TxolvanMain.h"

#include <algorithm>
#include <chrono>

#include "client/diagram/DiagramFile.h"
#include "client/model/InterlockingFile.h"
#include "host/SimulatieBestand.h"

namespace xolvan {

// A screen read from the simulation file, waiting for the whole file to load.
struct TxolvanMain::StagedScreen {
  // Number and name go to SchermToevoegen; the diagram is built against the new model and moved
  // into its screen only once that model is installed.
  std::int32_t nummer = 0;
  std::string naam;
  std::unique_ptr<TvGleisplan> gleisplan;
};

// The 64-bit millisecond count is cut to 32 bits, so the value wraps about every 49.7 days.
std::uint32_t SteadyWallClock::Milliseconds() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

// Member order in the header matters here. gebruiker_ binds to vragen_, so every question passes
// through the record. opnamePump_ falls back to headlessPump_, which is declared earlier and
// therefore already built.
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
      client_(comm_, opnamePump_, gebruiker_, geluid_),
      acties_(view_),
      bel_(view_, geluid_),
      schermen_(view_, client_) {
  WireChannel();
  opnamePump_.Opgenomen = [this] { return ExecuteNestedEvents(); };
  vragen_.Opgenomen = [this] { return RecordedAnswer(); };
  vragen_.Gegeven = [this](bool antwoord) {
    // Each answer given is noted as "ja" or "nee" so a replay can give it again.
    opname_.Note(OpnameSoort::Antwoord, antwoord ? "ja" : "nee");
  };
  client_.Procesplan().OpPlanToegevoegd = [this](const std::string& bestand,
                                                 const ProcesplanFrame& frame) {
    // When NoteFile declines the file, nothing more is noted for it.
    if (!opname_.NoteFile(kOpnameProcesplan, bestand)) return;
    // Once the game has started, the addition counts as a player action and an event at the
    // current step. Before the start, only the plan's frame is kept with the file.
    if (Gestart()) {
      // Loaded by its event in a replay, at the step it was added.
      opname_.MarkLastFileLater();
      PlayerAction();
      opname_.Note(OpnameSoort::Procesplan, bestand);
    } else {
      opname_.NotePlanFrame(frame);
    }
  };
  client_.OnHandeling = [this](const Handeling& handeling) { NoteAction(handeling); };
  ResetClock();
  view_.ShowPanel(Paneel::Openen, true);
  acties_.Enable(Actie::SimOpenen, true);
}

TxolvanMain::~TxolvanMain() = default;

void TxolvanMain::WireChannel() {
  comm_.OnServerReceive = [this](const std::string& m) {
    // The observer sees every message before delivery. Messages to the server are noted in the
    // record, then read by the loaded server or, before any load, by the placeholder reader.
    if (OnKanaalBericht) OnKanaalBericht(true, m);
    opname_.MessageSent(m);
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
  comm_.OnLogFailure = [this](const std::string& tekst) {
    // Nothing is shown while the railway runs unattended; the player hears it when it ends.
    if (Unattended()) {
      // Only the latest deferred message is kept; a second one overwrites the first.
      uitgesteldeMelding_ = tekst;
    } else {
      AddMessage(tekst);
    }
  };
  client_.OnMelding = [this](const std::string& tekst) { AddMessage(tekst); };
  client_.GameStarted = [this] { return Gestart(); };
  client_.OnCallsChanged = [this] { RefreshTelephone(); };
}

bool TxolvanMain::Unattended() const {
  // PreRun counts anywhere in the activity stack, not only as the innermost activity.
  return std::find(activities_.begin(), activities_.end(), GameState::PreRun) != activities_.end();
}

void TxolvanMain::AddMessage(const std::string& tekst) {
  // Messages arriving while unattended are dropped, unlike log failures, which are deferred.
  if (Unattended()) return;
  berichten_.Add(tekst);
  view_.MessagesChanged(berichten_);
}

void TxolvanMain::RefreshTelephone() {
  bel_.SetCallsWaiting(client_.Telefoon().CallsWaiting());
  client_.Telefoon().Verversen();
}

// ---- Program start

namespace {

// Switches are written "/L". Absolute file names begin with "/" too on this platform, so a
// switch is a "/" and a word without further "/" or ".".
bool IsSwitch(const std::string& argument) {
  // "/L" is a switch. "/" fails the size check, and "/home/a.sim" or "/x.sim" fail because a "/"
  // or "." follows the first character.
  return argument.size() >= 2 && argument[0] == '/' &&
         argument.find_first_of("/.", 1) == std::string::npos;
}

}  // namespace

void TxolvanMain::Start(const std::vector<std::string>& arguments) {
  bool fileSeen = false;
  for (const std::string& argument : arguments) {
    // Unknown switches are skipped wherever they stand. Only the first non-switch argument opens a
    // simulation; later ones are ignored.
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
    Execute(CommandoSoort::SimulatieOpenen, argument, CommandoBron::Programma);
  }
}

// ---- Simulation file and load sequence

bool TxolvanMain::LoadSimulation(const std::string& path) {
  // The new server and model are built beside the current ones. On failure they die with this
  // function and the current world stays as it was.
  auto server = std::make_unique<TpServer>(comm_);
  auto model = std::make_unique<TvCore>();
  std::vector<StagedScreen> screens;
  SimulationSectionReaders readers;
  // The readers capture locals by reference, so they are valid only during LoadSimulationFile.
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
    // The maxima are last indices: a width of 80 gives MaxX 79.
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
  // On failure simulatieBestand_ keeps the previous path.
  if (!result.ok) {
    gebruiker_.ShowError(result.titel, result.melding);
    return false;
  }
  simulatieBestand_ = path;
  InstallWorld(std::move(server), std::move(model), screens);
  // The record is cleared first, so the simulation file is the first thing noted in it.
  opname_.Clear(false);
  opname_.NoteFile(kOpnameSimulatie, path);
  return true;
}

void TxolvanMain::InstallWorld(std::unique_ptr<TpServer> server, std::unique_ptr<TvCore> model,
                               std::vector<StagedScreen>& screens) {
  // Screens, conversation, scenario and plans are cleared before the swap because they refer to
  // the old model.
  schermen_.Release();
  client_.GesprekLoslaten();
  scenario_.Clear();
  client_.Procesplan().Wissen();
  ResetHostState();
  acties_.DisableGame();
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
  // Taken right after the load, before any timetable is read, so ending a game can return to this
  // mark.
  zonderDienstregeling_ = core.TimetableMarkNow();
  view_.SetTitle(core.SimNaam + " " + core.SimVersie, core.SimNaam);
  schermen_.Refresh();
  ShowAllTrainNumbers(false);
  RefreshCommandLineActions();
  acties_.Enable(Actie::SGOpenen, true);
  acties_.Enable(Actie::ScenOpen, true);
  ShowStartPanel();
}

void TxolvanMain::ResetHostState() {
  SetPhase(GameState::Loaded);
  klokGezet_ = false;
  inTick_ = false;
  bel_.SetCallsWaiting(false);
  ResetClock();
  // SGOpenen stays off until InstallWorld enables it again after a successful load.
  acties_.Enable(Actie::SGOpenen, false);
}

void TxolvanMain::ShowStartPanel() {
  view_.ShowPanel(Paneel::Pauze, false);
  view_.ShowPanel(Paneel::Openen, false);
  view_.ShowPanel(Paneel::Start, true);
}

void TxolvanMain::ShowAllTrainNumbers(bool show) {
  for (TTablist& scherm : client_.Logica().Schermen()) {
    scherm.Gleisplan->SetLaatAlleTreinnrPosZien(show);
    scherm.Gleisplan->RepaintAll();
  }
}

// ---- Command line and other commands

void TxolvanMain::RefreshCommandLineActions() {
  // Both route actions follow the same rule: enabled exactly when invoer_ is non-empty.
  acties_.Enable(Actie::RijwegVoerin, !invoer_.empty());
  acties_.Enable(Actie::RijwegHo, !invoer_.empty());
}

void TxolvanMain::SetInvoer(const std::string& text) {
  invoer_ = text;
  RefreshCommandLineActions();
}

void TxolvanMain::ClearCommandLine() {
  invoer_.clear();
  view_.SetCommandLine(invoer_);
  RefreshCommandLineActions();
}

void TxolvanMain::ExecuteCommandLine(const std::string& text) {
  ClearCommandLine();
  // This is an exact, case-sensitive match. It changes the server core directly and is not passed
  // to the route logic.
  if (text == "VrijeBaanModusAan") {
    server_->Core().ZonderStoringen = true;
  } else {
    client_.Logica().VoerCommandoUit(text);
  }
}

std::string TxolvanMain::SendRaw(const std::string& command) {
  try {
    // Only a refused command is turned into "err:" plus its reason; any other exception leaves
    // this method.
    client_.Sender().Send(command);
  } catch (const EVCommandRefused& e) {
    return std::string("err:") + e.what();
  }
  return "ok";
}

}  // namespace xolvan
