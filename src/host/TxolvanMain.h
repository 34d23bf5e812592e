#pragma once
// The host: owns one loaded simulation with both halves and runs the game. Toolkit-free; the
// desktop program and the console are thin shells that implement the ports (HostPorts.h,
// base/Ports.h) and hand every action to the one door, Execute (Commando.h).
//
// The host owns the channel and the two halves on it. The client (TvClient: the interlocking model,
// the route logic with its screens, the event log and the window logic) lives as long as the host;
// one simulation file makes a server (TpServer: the world with its step and engines) and a model
// for the client. LoadSimulation builds both beside the current ones and only replaces those when
// the whole file loaded.
//
// Data flow of a game: the step timer ("tik", every 100 ms) turns wall-clock time into
// simulation steps; each step runs the core step, the train engine, the communication engine and
// the technician. The server's events reach the client's reader inside a step or a command, and
// the client hands them to the route logic, the process plans, the diagram and the windows. Every
// simulated second the host runs the client's per-second work. Saved games are written section by
// section by the subsystem that owns each section; loading a damaged one puts the previous game
// back.
//
// The door checks each command against the game's state and the table of GameState.h, notes it in
// the record when the record keeps it, and hands it to its handler (xolvanDeur.cpp). A command
// that names no file asks for one through the ports; one that names it asks nothing. The handlers
// share the work of the parts below: the load sequence (TxolvanMain.cpp), the main loop and the
// lifecycle of a game (xolvanLoop.cpp), saved games and timetable files (xolvanSpel.cpp), the
// record and its replay (xolvanOpname.cpp), the start at a later time (PreRun.cpp); the window's
// actions (ActionStates.h), the screens' tabs (ScreenTabs.h) and the telephone's bell
// (TelephoneBell.h) are classes of their own.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Ports.h"
#include "base/TStringComm.h"
#include "base/xolpTijd.h"
#include "base/xolvMisc.h"
#include "client/TvClient.h"
#include "graph/TijdwegDiagram.h"
#include "host/ActionStates.h"
#include "host/Commando.h"
#include "host/GameState.h"
#include "host/HostPorts.h"
#include "host/Opname.h"
#include "host/PreRun.h"
#include "host/Recorder.h"
#include "host/Replay.h"
#include "host/Scenario.h"
#include "host/ScenarioKeuze.h"
#include "host/ScreenTabs.h"
#include "host/TelephoneBell.h"
#include "server/TpServer.h"
#include "server/comm/TpReadMsg.h"
#include "server/comm/TpSendMsg.h"

namespace xolvan {

class TpCore;

struct HostPorts {
  Gebruiker& gebruiker;
  HostView& view;
  WallClock& klok;
  SoundPort& geluid;
  // The waiting loop of a command runs one event of the user interface per round; none: headless.
  EventPump* pump = nullptr;
  // Where the message log goes when it is switched on ("/L").
  std::string logPath = "log.txt";
};

class TxolvanMain {
 public:
  explicit TxolvanMain(HostPorts ports);
  ~TxolvanMain();
  TxolvanMain(const TxolvanMain&) = delete;
  TxolvanMain& operator=(const TxolvanMain&) = delete;

  // ---- The program around the host: its settings and what it hears.
  // Every message on the channel, towards the server (true) or the client, as it is delivered.
  std::function<void(bool naarServer, const std::string& bericht)> OnKanaalBericht;
  // A fixed seed for the random generator at the start of a game (else the system clock).
  std::optional<std::uint64_t> Seed;
  // The console showed the clock or the summary; a replay shows it again at the same step.
  std::function<void(OpnameSoort soort)> OnOpnameMarkering;
  // Whether replayed commands are shown in the message area (the console prints no such lines).
  bool AfspelenInBerichten = true;
  // Every command that passed the door and ran, as it began (the random player's script).
  std::function<void(const Commando& commando)> OnCommando;

  // Program start: switches ("/L" message log) and the first file argument.
  void Start(const std::vector<std::string>& arguments);

  // ---- The one door. Every action that changes the game comes through here: it is checked
  // against the state (GameState.h), noted in the record when the record keeps it, and run.
  // A command that is not allowed now does nothing; the player's own hears why in the message
  // area. Commands that ask (a file, a start time, a confirmation) ask through the ports.
  Outcome Execute(const Commando& commando);
  Outcome Execute(CommandoSoort soort, std::string tekst = {},
                  CommandoBron bron = CommandoBron::Speler) {
    return Execute(Commando{soort, std::move(tekst), bron});
  }

  // ---- What the shells and tests may read.
  // The state the door checks commands against.
  GameState State() const;
  // The phase of the game, below whatever activity runs on top of it.
  GameState Phase() const { return phase_; }
  bool Gestart() const { return IsStarted(phase_); }
  bool Gepauzeerd() const { return !IsRunning(phase_); }
  bool SpelBezig() const { return IsGameInProgress(phase_); }
  // False from a step error that stopped the simulation until the next game or simulation.
  bool StepTimerEnabled() const { return phase_ != GameState::Stopped; }
  int Speed() const { return snelheid_; }
  // The time the game was started at with "start UU:MM:SS"; empty for a game that started at the
  // timetable's start or was loaded.
  std::optional<ClockValue> StartTime() const { return startTijd_; }
  bool Replaying() const { return afspelen_.Active(); }
  // The record so far, ended at the current step.
  Opname HuidigeOpname() const;
  const std::string& Invoer() const { return invoer_; }
  const TTablist* HuidigScherm() const { return schermen_.Current(); }
  bool ActionEnabled(Actie actie) const { return acties_.Enabled(actie); }
  bool ActionChecked(Actie actie) const { return acties_.Checked(actie); }
  bool InkomendeOproep() const { return bel_.CallsWaiting(); }
  std::uint64_t StepCount() const { return stappen_; }
  // The wall-clock millisecond up to which the step timer has run steps.
  std::uint32_t LastTickMark() const { return laatsteTick_; }
  // The command lines of the scenario of the coming or current game.
  const std::vector<std::string>& ScenarioRegels() const { return scenario_.Regels(); }
  // The loaded simulation; null before the first successful load.
  const TpCore* Core() const { return server_ ? &server_->Core() : nullptr; }
  // The loaded simulation's folder, where its other files are looked for; empty before the first
  // successful load.
  std::string SimulationFolder() const;
  // The loaded simulation's file as it was given; empty before the first successful load.
  const std::string& SimulationFile() const { return simulatieBestand_; }
  const TpServer* Server() const { return server_.get(); }
  const TvCore* Model() const { return client_.Model(); }
  const TRijwegLogica& Logica() const { return client_.Logica(); }
  // The trains' actual paths, recorded every simulated second of the loaded simulation.
  // (It derives the lines of the area when they are first asked for.)
  TijdwegDiagram& Tijdweg() { return tijdweg_; }
  const MessageArea& Berichten() const { return berichten_; }

  // The windows of the signal box act through their own logic, which reports every action that
  // changes the game as a Handeling (client/windows/Handeling.h); the record notes it there.
  ProcesplanVenster& Procesplan() { return client_.Procesplan(); }
  TelefoonVenster& Telefoon() { return client_.Telefoon(); }
  GesprekVenster& Gesprek() { return client_.Gesprek(); }
  TreinStatusVenster& TreinStatus() { return client_.TreinStatus(); }
  PrestatieVenster& Prestatie() { return client_.Prestatie(); }
  // The channel, for tests that play the server's part.
  TStringComm& Kanaal() { return comm_; }

 private:
  // The unit tests of the host's own parts (the careful signaller, the routes along a train's
  // path) reach the client through this probe; nothing of the program does.
  friend struct HostProbe;
  struct StagedScreen;
  struct Snapshot;
  // An activity runs on top of the game's phase for as long as it lives.
  class ActivityScope {
   public:
    ActivityScope(TxolvanMain& host, GameState activity) : host_(host) {
      host_.activities_.push_back(activity);
    }
    ~ActivityScope() { host_.activities_.pop_back(); }
    ActivityScope(const ActivityScope&) = delete;
    ActivityScope& operator=(const ActivityScope&) = delete;

   private:
    TxolvanMain& host_;
  };
  using Handler = Outcome (TxolvanMain::*)(const Commando&);
  static const std::array<Handler, static_cast<std::size_t>(CommandoSoort::Count)> kHandlers;

  // ---- The handlers of the door, one per kind (xolvanDeur.cpp).
  Outcome DoSimulatieOpenen(const Commando& c);
  Outcome DoScenarioKiezen(const Commando& c);
  Outcome DoScenarioBestand(const Commando& c);
  Outcome DoDienstregelingOpenen(const Commando& c);
  Outcome DoDienstregelingOpslaan(const Commando& c);
  Outcome DoDienstregelingBewerken(const Commando& c);
  Outcome DoDienstregelingEerst(const Commando& c);
  Outcome DoStartMetDienstregeling(const Commando& c);
  Outcome DoStart(const Commando& c);
  Outcome DoPauze(const Commando& c);
  Outcome DoSnelheid(const Commando& c);
  Outcome DoDoorspoelen(const Commando& c);
  Outcome DoAfbreken(const Commando& c);
  Outcome DoOpslaan(const Commando& c);
  Outcome DoLaden(const Commando& c);
  Outcome DoOpnameOpslaan(const Commando& c);
  Outcome DoAfspelen(const Commando& c);
  Outcome DoOpdracht(const Commando& c);
  Outcome DoToets(const Commando& c);
  Outcome DoInvoer(const Commando& c);
  Outcome DoHerstel(const Commando& c);
  Outcome DoBericht(const Commando& c);
  Outcome DoTelefoon(const Commando& c);
  Outcome DoScore(const Commando& c);
  Outcome DoProcesplan(const Commando& c);
  Outcome DoHandeling(const Commando& c);
  Outcome DoDienstregeling(const Commando& c);
  Outcome DoProcesplanVenster(const Commando& c);
  Outcome DoProcesplanVensterDicht(const Commando& c);
  Outcome DoGereedschap(const Commando& c);
  Outcome DoTab(const Commando& c);
  Outcome DoKeuze(const Commando& c);
  Outcome DoMarkering(const Commando& c);
  Outcome DoStappen(const Commando& c);
  Outcome DoTot(const Commando& c);
  Outcome DoTik(const Commando& c);
  Outcome DoKnipper(const Commando& c);
  Outcome DoAfsluiten(const Commando& c);
  Outcome RefuseSecondTimetable(const Commando& c);
  // The file the command names, or else the one the player picks in the dialog.
  std::optional<std::string> FileToOpen(const Commando& c, const std::string& titel,
                                        const std::string& extensie);
  // Likewise for saving; a running game waits while the player picks (`resume`: set it going
  // again afterwards; a cancelled dialog has done so already).
  std::optional<std::string> FileToSave(const Commando& c, const std::string& titel,
                                        const std::string& extensie, bool& resume);
  // The file a command that ends the game names, or else the one the player chooses after
  // confirming the end (nothing: not confirmed or cancelled, and the game goes on as it was).
  std::optional<std::string> ChooseFileEndingGame(const Commando& c, const std::string& vraag,
                                                  const std::string& titel,
                                                  const std::string& extensie, bool& resume);
  // Runs a modal window of the host: the state is Dialog while it is open.
  template <typename Work>
  auto InDialog(Work&& work);

  // ---- Simulation file and load sequence (TxolvanMain.cpp).
  bool LoadSimulation(const std::string& path);
  void WireChannel();
  void InstallWorld(std::unique_ptr<TpServer> server, std::unique_ptr<TvCore> model,
                    std::vector<StagedScreen>& screens);
  void ResetHostState();
  void ShowStartPanel();
  // Every train number position shown on every screen, or only those with a train.
  void ShowAllTrainNumbers(bool show);
  // The railway runs without the player: nothing is shown or heard but message boxes.
  bool Unattended() const;
  void AddMessage(const std::string& tekst);
  void RefreshTelephone();
  void RefreshCommandLineActions();
  void SetInvoer(const std::string& text);
  void ClearCommandLine();
  void ExecuteCommandLine(const std::string& text);
  std::string SendRaw(const std::string& command);

  // ---- Main loop and lifecycle (xolvanLoop.cpp).
  void SimulationStep();
  void StopSimulation();
  void StartGame();
  void PrepareGame();
  void TogglePause();
  void SetPhase(GameState phase);
  // Running or paused, as the replay is or is not under way.
  GameState RunningPhase() const;
  // A step may run: the game runs and nothing stopped it.
  bool MayStep() const;
  void StepTimerEvent();
  void BlinkTimerEvent();
  int RunSteps(int count);
  int RunUntil(ClockValue tijd);
  // Starts the game with the loaded timetable at `tijd` (PreRun.h); false (nothing started) when
  // the time lies outside the timetable.
  bool StartAt(ClockValue tijd);
  // Runs the started game up to `tijd` without the player (PreRun.h).
  void RunUnattended(ClockValue tijd);
  void PerSecondWork(ClockValue old);
  void ShowPausedControls();
  void ResetGame();
  void EndGame();
  void ResetClock();
  bool AnyTrainRunning() const;
  // Runs a handler of the toolkit; an error no one else handled is shown.
  template <typename Work>
  void Guarded(Work&& work);
  // Fast-forward, noted in the record, for at most `limit` steps.
  void RecordedFastForward(std::uint64_t limit);
  // Fast-forward for at most `limit` steps; returns the steps it ran.
  std::uint64_t FastForwardSteps(std::uint64_t limit);
  // Asks before a command ends the game in progress; true to go on. A running game is paused
  // while the question is open; `resume` then tells whether to set it going again afterwards.
  bool ConfirmEndOfGame(const std::string& titel, bool& resume);
  void Resume(bool resume);

  // ---- Scenarios.
  bool ChooseScenario(const std::string& naam);
  void ApplyScenario(bool withHostCommands);
  // The reason in Dutch when the host's command of the scenario line could not be carried out.
  std::optional<std::string> ExecuteHostScenarioLine(const std::string& regel);
  bool LoadScenarioFile(const std::string& path, std::string& fout);
  void UseScenario(const ScenarioKeuze& keuze);

  // ---- Saved games and timetable files (xolvanSpel.cpp).
  void WriteGame(RecordWriter& f) const;
  void ReadGameBody(RecordReader& f, int versie);
  void RestoreGame(const Snapshot& snapshot);
  void StartLoadedGame();
  bool SaveGame(const std::string& path);
  // Loads and starts the saved game.
  bool OpenSavedGame(const std::string& path);
  bool LoadSavedGame(const std::string& path);
  bool LoadTimetable(const std::string& path);
  // A timetable file was read into the simulation for the coming or current game.
  bool TimetableRead() const;
  bool SaveTimetable(const std::string& path);

  // ---- The record and its replay (xolvanOpname.cpp): the host's side of them, which runs
  // commands and steps; what was noted and what is due are the Recorder's and the Replay's.
  // The door notes the commands the record keeps, as they come in.
  void NoteCommand(const Commando& commando);
  // An action of the player: the player takes over from a replay.
  void PlayerAction();
  // An action in a window of the signal box, noted when the player took it.
  void NoteAction(const Handeling& handeling);
  bool NextEventDue(bool inWait) const;
  void ExecuteDueEvents();
  // Takes the replay's next event and runs it as part of the replay.
  void ExecuteNextEvent();
  // The events the record placed within the wait of the message just sent; true when any ran.
  bool ExecuteNestedEvents();
  // The events that fell within a replayed fast-forward, at their steps inside it.
  void ExecuteEventsInFastForward();
  void ExecuteEvent(const OpnameGebeurtenis& g);
  // A batch of the step timer that began at event `index` and step `begin` is done: kept only
  // when a replay could not run it as steps of their own.
  void BatchDone(std::size_t index, std::uint64_t begin, ClockValue old);
  // Runs the recorded batch of `count` steps as the step timer ran it.
  void ReplayBatch(std::uint64_t count);
  // The seed for a start: the next one of a replay, else the fixed one or one from the clock.
  std::uint64_t NextSeed();
  std::optional<bool> RecordedAnswer();
  void ReplayMessage(const std::string& tekst);
  std::optional<std::string> LoadRecordFiles(const Opname& opname, const std::string& opnameMap);
  // Checks and loads the record's files and starts the replay; its first events run at once.
  // The Dutch reason when the record cannot be replayed (nothing was loaded then).
  std::optional<std::string> BeginReplay(const Opname& opname, const std::string& opnameMap);
  // Runs the replay to its end, step after step, without a timer (the console).
  void RunReplay();
  // Runs up to `count` steps of the replay: each as a batch of one, except the batches the record
  // notes, and the record's events at their steps. Returns the number of steps run.
  int ReplaySteps(int count);
  bool SaveRecord(const std::string& path);
  // The timetable editor on the game's timetable: a change made in it is noted in the record as
  // the whole timetable (xolvanDienstBewerken.cpp).
  void ShowRecordedTimetableEditor();
  std::vector<std::uint8_t> SavedTimetable() const;
  void NoteTimetableAfterLoad();
  bool ReplayTimetable(const std::string& tekst);

  // Shows the text in an error box titled "Fout"; always false, for refusing returns.
  bool Refuse(const std::string& text);
  // The timetable reader's warning about items that cannot run, in a "Let op" box (empty: none).
  void ShowTimetableWarning(const std::string& text);

  // Every question goes through the record: answers are noted, and a replay gives them again.
  OpnameVragen vragen_;
  Gebruiker& gebruiker_;
  HostView& view_;
  WallClock& klok_;
  // Muted while the railway runs unattended.
  MutableSound geluid_;
  HeadlessPump headlessPump_;
  OpnamePump opnamePump_;
  TStringComm comm_;
  // The server's end of the channel before the first simulation is loaded.
  TpSendMsg geenSimulatieSend_;
  TpReadMsg geenSimulatieRead_;
  std::unique_ptr<TpServer> server_;
  std::string simulatieBestand_;
  MessageArea berichten_;
  TvClient client_;
  TijdwegDiagram tijdweg_;
  ActionStates acties_;
  TelephoneBell bel_;
  ScreenTabs schermen_;

  // The phase of the game; the activities that run on top of it (fast-forward, the unattended
  // run, a modal window), innermost last.
  GameState phase_ = GameState::NoSimulation;
  std::vector<GameState> activities_;
  // The clock was set for the coming start: a saved game was loaded.
  bool klokGezet_ = false;
  // A step timer event runs; one nested within a command's wait runs no steps of its own.
  bool inTick_ = false;
  std::uint32_t laatsteTick_ = 0;
  // The timetable lists of the simulation as it loaded, without a timetable: a game that ends
  // takes its timetable with it.
  TimetableMark zonderDienstregeling_;
  // The scenario of the coming or current game.
  Scenario scenario_;
  // A message the log could not take while the railway ran unattended, told once it ends.
  std::string uitgesteldeMelding_;
  std::optional<ClockValue> startTijd_;
  int snelheid_ = 1;
  std::uint64_t stappen_ = 0;
  std::string invoer_;

  Recorder opname_{[this] { return stappen_; }, [this] { return client_.Sender().Waiting(); }};
  Replay afspelen_;
  // SimClock before the latest step, to tell where in a batch its second changed.
  ClockValue klokVoorStap_ = 0;
  // Fast-forward runs: a step timer event within it is noted whatever it did.
  bool inDoorspoelen_ = false;
};

template <typename Work>
auto TxolvanMain::InDialog(Work&& work) {
  ActivityScope dialog(*this, GameState::Dialog);
  return work();
}

}  // namespace xolvan
