#pragma once
// The host: owns one loaded simulation with both halves and runs the game. Toolkit-free; the
// desktop program and the console are thin shells that implement the ports (HostPorts.h,
// base/Ports.h) and call the operations below.
//
// The host owns the channel and the two halves on it. The client (TvClient: the interlocking model,
// the route logic with its screens, the event log and the window logic) lives as long as the host;
// one simulation file makes a server (TpServer: the world with its step and engines) and a model
// for the client. LoadSimulation builds both beside the current ones and only replaces those when
// the whole file loaded.
//
// Data flow of a game: the step timer (StepTimerEvent, every 100 ms) turns wall-clock time into
// simulation steps; each step runs the core step, the train engine, the communication engine and
// the technician. The server's events reach the client's reader inside a step or a command, and
// the client hands them to the route logic, the process plans, the diagram and the windows. Every
// simulated second the host runs the client's per-second work. Saved games are written section by
// section by the subsystem that owns each section; loading a damaged one puts the previous game
// back.
//
// The ...Command operations are the handlers of the window's actions: they ask questions and file
// names through the ports. The operations that take a path are the same work without dialogs, for
// the console and tests.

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
#include "host/HostPorts.h"
#include "host/Opname.h"
#include "host/PreRun.h"
#include "host/ScenarioKeuze.h"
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

  // Every message on the channel, towards the server (true) or the client, as it is delivered.
  std::function<void(bool naarServer, const std::string& bericht)> OnKanaalBericht;
  // A fixed seed for the random generator at the start of a game (else the system clock).
  std::optional<std::uint64_t> Seed;

  // ---- Program start: switches ("/L" message log) and the first file argument.
  void Start(const std::vector<std::string>& arguments);

  // ---- Simulation file and load sequence.
  // The commands that replace or drop the world (opening a simulation, a saved game or a
  // timetable, scenarios, abort), fast-forward and saving a game do nothing while a command waits
  // for its reply: a click handled inside that wait would pull the world from under the waiting
  // command, run steps inside it, or save a world half-way through a step.
  // `path`: the file chosen already (a recent simulation); none asks for it.
  void OpenSimulationCommand(std::optional<std::string> path = std::nullopt);
  // True when the file loaded; otherwise its message was shown and the previous simulation, with
  // its game, is as it was.
  bool LoadSimulation(const std::string& path);
  void ApplyDeferredUpdates();
  // The tab row: the user selected tab `index`.
  void SelectTab(int index);

  // ---- Main loop and lifecycle.
  void StepTimerEvent();
  void BlinkTimerEvent();
  void PauseCommand();
  void FastForwardCommand();
  void AbortCommand();
  // Runs up to `count` steps as the step timer would, with the per-second work; only while a game
  // runs. Returns the number of steps run (fewer when the game is paused or stopped meanwhile).
  int RunSteps(int count);
  // Runs steps until SimClock reaches `tijd` (or the game pauses or stops).
  int RunUntil(ClockValue tijd);
  // The speed bar, 1 to 10.
  void SetSpeed(int snelheid);
  int Speed() const { return snelheid_; }
  // Closing the window: asks while a game is in progress; true when the window may close.
  bool CloseQuery();

  // ---- Saved games.
  bool SaveGameCommand();
  void OpenSavedGameCommand();
  bool SaveGame(const std::string& path);
  // Loads and starts the saved game, without asking (the console's load).
  bool OpenSavedGame(const std::string& path);
  bool LoadSavedGame(const std::string& path);

  // ---- Timetable files.
  bool LoadTimetableCommand();
  void SaveTimetableCommand();
  void EditTimetableCommand();
  void StartWithTimetableCommand();
  void EditTimetableFirstCommand();
  bool LoadTimetable(const std::string& path);
  bool SaveTimetable(const std::string& path);
  bool StartWithTimetable(const std::string& path);

  // ---- Starting at a later time (PreRun.h).
  // Starts the game with the loaded timetable at `tijd`, from the timetable's start to its stop
  // time: the railway runs unattended up to that time and the game is handed over paused. False
  // (nothing started) when a game has started or the time lies outside the timetable.
  bool StartAt(ClockValue tijd);
  // The time the game was started at with StartAt; empty for a game that started at the
  // timetable's start or was loaded.
  std::optional<ClockValue> StartTime() const { return startTijd_; }

  // ---- Scenarios.
  void ChooseScenarioCommand();
  // Chooses the scenario of that name ("Standaard": none) as if picked in the window and
  // confirmed; false when the folder holds no fitting scenario of that name.
  bool ChooseScenario(const std::string& naam);
  void ApplyScenario(bool withHostCommands);
  bool ExecuteHostScenarioLine(const std::string& regel);
  // Reads a scenario file's command lines for the coming game; false with the reason when the
  // file cannot be read or is not for this simulation.
  bool LoadScenarioFile(const std::string& path, std::string& fout);
  void UseScenario(const ScenarioKeuze& keuze);

  // ---- The record of the game and its replay (Opname.h).
  // The record so far, ended at the current step.
  Opname HuidigeOpname() const;
  bool SaveRecordCommand();
  bool SaveRecord(const std::string& path);
  // Asks for a record and replays it in the window, at the speed of the speed bar.
  void ReplayCommand();
  // Checks and loads the record's files and starts the replay; its first events run at once.
  // The Dutch reason when the record cannot be replayed (nothing was loaded then).
  std::optional<std::string> BeginReplay(const Opname& opname, const std::string& opnameMap);
  // Runs the replay to its end, step after step, without a timer (the console).
  void RunReplay();
  // Runs up to `count` steps of the replay: each as a batch of one, except the batches the record
  // notes, and the record's events at their steps. Returns the number of steps run.
  int ReplaySteps(int count);
  bool Replaying() const { return afspelen_.has_value(); }
  void StopReplay();
  // The console showed the clock or the summary; a replay shows it again at the same step.
  void NoteMarker(OpnameSoort soort);
  std::function<void(OpnameSoort soort)> OnOpnameMarkering;
  // Whether replayed commands are shown in the message area (the console prints no such lines).
  bool AfspelenInBerichten = true;

  // ---- Command line and other commands.
  void SetInvoer(const std::string& text);  // the user edited the command line
  const std::string& Invoer() const { return invoer_; }
  // F1 to F4: the key's letters ("n", "roz", "a", "h") in front of the command line's text.
  void RouteKeyCommand(const std::string& letters);
  void ExecuteCommandLine();  // "Voer in"
  void ClearCommandLine();    // "Herstel"
  // A raw client command; returns "ok" or the server's refusal as "err:" and the reason.
  std::string SendRaw(const std::string& command);
  void TelefoonCommand();
  void ScoreCommand();
  void BroadcastCommand();
  void ToggleProcessPlanWindow();
  void ProcessPlanWindowClosed();  // the user closed the window
  void ToggleToolsPanel();
  // The selection on a diagram changed.
  void SelectionChanged();

  // ---- State, for the shells and tests.
  bool Gepauzeerd = true;
  bool Gestart = false;
  bool SpelBezig = false;
  bool KlokGezet = false;
  bool ScenarioToegepast = false;
  bool Stoppen = false;
  bool InTick = false;
  std::uint32_t LaatsteTick = 0;
  int BelTeller = 0;
  bool InkomendeOproep = false;
  bool SchermenGewijzigd = false;
  bool TreinnrPosWissen = false;
  bool InvoerGewijzigd = false;
  bool TelefoonGewijzigd = false;
  bool KeuzeGewijzigd = false;
  std::string ScenarioFout;
  std::vector<std::string> ScenarioRegels;

  const TTablist* HuidigScherm() const { return huidigScherm_; }
  // False from a step error that stopped the simulation until the next game or simulation.
  bool StepTimerEnabled() const { return stapTimerAan_; }
  bool ActionEnabled(Actie actie) const { return enabled_[static_cast<std::size_t>(actie)]; }
  std::uint64_t StepCount() const { return stappen_; }

  // The loaded simulation; null before the first successful load.
  TpCore* Core() const { return server_ ? &server_->Core() : nullptr; }
  // The loaded simulation's folder, where its other files are looked for; empty before the first
  // successful load.
  std::string SimulationFolder() const;
  // The loaded simulation's file as it was given; empty before the first successful load.
  const std::string& SimulationFile() const { return simulatieBestand_; }
  const TpServer* Server() const { return server_.get(); }
  TvCore* Model() const { return client_.Model(); }
  TvClient& Client() { return client_; }
  TRijwegLogica& Logica() { return client_.Logica(); }
  ProcesplanVenster& Procesplan() { return client_.Procesplan(); }
  TelefoonVenster& Telefoon() { return client_.Telefoon(); }
  GesprekVenster& Gesprek() { return client_.Gesprek(); }
  TreinStatusVenster& TreinStatus() { return client_.TreinStatus(); }
  PrestatieVenster& Prestatie() { return client_.Prestatie(); }
  // The trains' actual paths, recorded every simulated second of the loaded simulation.
  TijdwegDiagram& Tijdweg() { return tijdweg_; }
  const MessageArea& Berichten() const { return berichten_; }
  TStringComm& Kanaal() { return comm_; }

 private:
  struct StagedScreen;
  struct Snapshot;

  void WireChannel();
  void SetShownScreen(const TTablist* scherm);
  void InstallWorld(std::unique_ptr<TpServer> server, std::unique_ptr<TvCore> model,
                    std::vector<StagedScreen>& screens);
  void FreeScreens();
  void ResetHostState();
  void EnableGameActions();
  void DisableGameActions();
  void Enable(Actie actie, bool enabled);
  void Check(Actie actie, bool checked);
  void SelectScreenFromTab();
  void AddMessage(const std::string& tekst);

  void SimulationStep();
  void StopSimulation();
  void StartGame();
  // Runs the started game up to `tijd` without the player (PreRun.h).
  void RunUnattended(ClockValue tijd);
  void PerSecondWork(ClockValue old);
  void ShowPausedControls();
  void ResetGame();
  void ResetClock();
  void ShowStartPanel();
  bool Running() const { return Gestart && !Gepauzeerd; }
  bool AnyTrainRunning() const;
  // Runs a handler of the toolkit; an error no one else handled is shown.
  template <typename Work>
  void Guarded(Work&& work);

  void WriteGame(RecordWriter& f) const;
  void ReadGameBody(RecordReader& f, int versie);
  void RestoreGame(const Snapshot& snapshot);
  void StartLoadedGame();
  // The record: steps since the simulation was loaded; an event of the player at this step.
  std::uint64_t OpnameStap() const { return stappen_ - opnameBasis_; }
  void Noteer(OpnameSoort soort, const std::string& tekst = "");
  void NoteFile(const char* soort, const std::string& path);
  void ForgetFiles(const char* soort);
  void ClearRecord(bool keepSimulation);
  // An action of the player: the player takes over from a replay.
  void PlayerAction();
  // An action in a window of the signal box, noted when the player took it.
  void NoteAction(const Handeling& handeling);
  void ExecuteDueEvents();
  // Takes the replay's next event and runs it as part of the replay.
  void ExecuteNextEvent();
  // The events the record placed within the wait of the message just sent; true when any ran.
  bool ExecuteNestedEvents();
  // Whether the replay's next event may run now: its step has come, and when it came within a
  // wait, that wait has come (or passed, should the replay have gone another way).
  bool NextEventDue(bool inWait) const;
  // Messages to the server that count for the record, since the simulation was loaded.
  std::uint64_t OpnameBericht() const { return serverBerichten_ - serverBerichtenBasis_; }
  // The events that fell within a replayed fast-forward, at their steps inside it.
  void ExecuteEventsInFastForward();
  void ExecuteEvent(const OpnameGebeurtenis& g);
  // Fast-forward, noted in the record, for at most `limit` steps.
  void RecordedFastForward(std::uint64_t limit);
  // Fast-forward for at most `limit` steps; returns the steps it ran.
  std::uint64_t FastForwardSteps(std::uint64_t limit);
  // An event whose number of steps is known when it ends: noted where it begins, and given that
  // number, or dropped when it ran no step.
  std::size_t NotePending(OpnameSoort soort);
  void FinishPending(std::size_t index, std::uint64_t steps);
  // A batch of the step timer that began at event `index` and step `begin` is done: kept only
  // when a replay could not run it as steps of their own.
  void BatchDone(std::size_t index, std::uint64_t begin, ClockValue old);
  // Runs the recorded batch of `count` steps as the step timer ran it.
  void ReplayBatch(std::uint64_t count);
  // The seed for a start: the next one of a replay, else the fixed one or one from the clock.
  std::uint64_t NextSeed();
  void NoteSeed(std::uint64_t zaad);
  // The time a game started with StartAt was run up to, once it is known, in its start event.
  void SettleStartTime(Opname& opname) const;
  std::optional<bool> RecordedAnswer();
  void ReplayMessage(const std::string& tekst);
  std::optional<std::string> LoadRecordFiles(const Opname& opname, const std::string& opnameMap);
  void PrepareGame();
  // A saved game is about to replace the game: its file and the event go into the record.
  void NoteSavedGame(const std::string& path);
  // The timetable editor on the game's timetable: a change made in it is noted in the record as
  // the whole timetable (xolvanDienstBewerken.cpp).
  void ShowRecordedTimetableEditor();
  std::vector<std::uint8_t> SavedTimetable() const;
  void NoteTimetableAfterLoad();
  void ReplayTimetable(const std::string& tekst);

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

  SoundHandle belGeluid_ = kNoSound;
  bool belWit_ = false;
  bool stapTimerAan_ = true;
  // The railway runs without the player: the message area takes no remarks.
  bool onbeheerd_ = false;
  std::optional<ClockValue> startTijd_;
  int snelheid_ = 1;
  std::uint64_t stappen_ = 0;
  std::string invoer_;
  std::vector<std::string> tabs_;
  int gekozenTab_ = -1;
  const TTablist* huidigScherm_ = nullptr;
  std::vector<const TTablist*> zichtbaar_;
  std::array<bool, static_cast<std::size_t>(Actie::Count)> enabled_{};
  std::array<bool, static_cast<std::size_t>(Actie::Count)> checked_{};

  Opname opname_;
  std::uint64_t opnameBasis_ = 0;
  std::uint64_t serverBerichten_ = 0;
  std::uint64_t serverBerichtenBasis_ = 0;
  // The frame of each process plan of the record, in the record's order, to note its automatic
  // setting when the game starts; null once the frame is gone.
  std::vector<const ProcesplanFrame*> planFrames_;
  std::optional<Opname> afspelen_;
  std::size_t afspeelIndex_ = 0;
  bool inAfspelen_ = false;
  std::string afspeelMap_;
  // The seeds of the replay's starts, in order.
  std::vector<std::uint64_t> afspeelZaden_;
  std::size_t afspeelZaad_ = 0;
  // The start event of a game begun by StartAt, whose time StartAt sets after the start.
  std::optional<std::size_t> voorafStart_;
  // SimClock before the latest step, to tell where in a batch its second changed.
  ClockValue klokVoorStap_ = 0;
  // Fast-forward runs: a step timer event within it is noted whatever it did.
  bool inDoorspoelen_ = false;
};

}  // namespace xolvan
