// The main loop and the lifecycle of a game: steps from wall-clock time, the blink timer, pause
// and start, fast-forward, the stop after a fatal error, abort and reset.

#include <algorithm>
#include <stdexcept>

#include "base/Random.h"
#include "host/TxolvanMain.h"
#include "server/engines/xolpSeinbeelden.h"
#include "server/world/TpScenario.h"
#include "server/world/xolpFouten.h"

namespace xolvan {

namespace {

constexpr int kMaxSpeed = 10;
constexpr std::uint64_t kMaxStepsPerEvent = 10 * kMaxSpeed;
constexpr const char* kInternalError =
    "Er is een interne fout opgetreden. De simulatie kan niet verder gaan.\r\n\r\n"
    "U kunt nog wel proberen de simulatie op te slaan.";

// Clears a flag however the scope is left.
class FlagScope {
 public:
  explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~FlagScope() { flag_ = false; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
};

}  // namespace

template <typename Work>
void TxolvanMain::Guarded(Work&& work) {
  try {
    work();
  } catch (const std::exception& e) {
    gebruiker_.ShowError("Fout", e.what());
  }
}

void TxolvanMain::SetPhase(GameState phase) {
  phase_ = phase;
}

GameState TxolvanMain::RunningPhase() const {
  return afspelen_.Active() ? GameState::Replaying : GameState::Running;
}

void TxolvanMain::SimulationStep() {
  klokVoorStap_ = SimClock();
  ++stappen_;
  try {
    server_->Stap();
  } catch (const EFysiekeError& e) {
    StopSimulation();
    gebruiker_.ShowError("Fout",
                         std::string(kInternalError) + "\r\n\r\nDe foutmelding is: " + e.what());
  } catch (const EFysiekeWarning& e) {
    gebruiker_.ShowError("Fout",
                         std::string("Er is een interne fout opgetreden. De simulatie kan echter "
                                     "wel verder gaan.\r\n\r\nDe foutmelding is: ") +
                             e.what());
  } catch (const EVCommandRefused& e) {
    view_.ShowPlainMessage("Fout", std::string("Fout opgetreden: ") + e.what());
  } catch (const std::logic_error&) {
    // A broken invariant of the program itself: the simulation cannot be trusted any more.
    StopSimulation();
    gebruiker_.ShowError("Fout", kInternalError);
  }
}

// Nothing runs any more until the next game or simulation; the game can still be saved.
void TxolvanMain::StopSimulation() {
  SetPhase(GameState::Stopped);
  ShowPausedControls();
  view_.SetClockLabel(FormatClock(SimClock(), false));
  acties_.Enable(Actie::PauzeAction, false);
}

// A step runs while the game runs and nothing stopped it.
bool TxolvanMain::MayStep() const {
  return IsRunning(phase_) && server_ != nullptr;
}

void TxolvanMain::StepTimerEvent() {
  if (inTick_ || !MayStep()) return;
  // An event of a replay that lets input through while it waits runs no steps beside its own.
  if (afspelen_.Inside()) return;
  FlagScope inTick(inTick_);
  const ClockValue old = SimClock();
  // A replay follows the batches of the record, not those of this timer.
  const bool afspelen = afspelen_.Active();
  const std::size_t blok = afspelen ? 0 : opname_.NotePending(OpnameSoort::Blok);
  const std::uint64_t begin = stappen_;
  Guarded([&] {
    const std::uint64_t speed = static_cast<std::uint64_t>(snelheid_);
    const std::uint32_t now = klok_.Milliseconds();
    // Unsigned difference: correct across the wrap of the millisecond counter.
    const std::uint64_t elapsed = static_cast<std::uint32_t>(now - laatsteTick_);
    const std::uint64_t due = elapsed * speed / 100;
    laatsteTick_ += static_cast<std::uint32_t>(due * 100 / speed);
    // Steps beyond the maximum are dropped: after a stall the simulation does not race to catch up.
    const std::uint64_t steps = std::min(due, kMaxStepsPerEvent);
    if (afspelen) {
      ReplaySteps(static_cast<int>(steps));
      return;
    }
    for (std::uint64_t i = 0; i < steps && MayStep(); ++i) SimulationStep();
    if (SimClock() != old) PerSecondWork(old);
  });
  if (!afspelen) BatchDone(blok, begin, old);
}

void TxolvanMain::PerSecondWork(ClockValue old) {
  view_.SetClockLabel(FormatClock(SimClock(), false));
  client_.PerSeconde(SimClock() / 60 != old / 60);
  if (server_) tijdweg_.Opnemen(server_->Core(), SimClock());
}

int TxolvanMain::RunSteps(int count) {
  int done = 0;
  for (; done < count && MayStep(); ++done) {
    const ClockValue old = SimClock();
    SimulationStep();
    if (SimClock() != old) PerSecondWork(old);
  }
  return done;
}

int TxolvanMain::RunUntil(ClockValue tijd) {
  int done = 0;
  while (SimClock() < tijd && RunSteps(1) == 1) ++done;
  return done;
}

void TxolvanMain::BlinkTimerEvent() {
  schermen_.Blink();
  bel_.Blink(client_.Telefoon().Visible());
}

void TxolvanMain::StartGame() {
  TpCore& core = server_->Core();
  // The clock first: a lamp failure drawn at start-up is repaired in this game's own time.
  const bool loaded = klokGezet_;
  if (!klokGezet_) {
    SetSimClock(core.StartTijd);
    klokGezet_ = true;
  }
  // A loaded game goes on within the second it was saved in.
  const std::int32_t tickTeller = core.TickTeller;
  server_->CoreStap().Opstarten();
  if (loaded) core.TickTeller = tickTeller;
  client_.Logica().NietGestart = false;
  const std::uint64_t zaad = NextSeed();
  server_->Core().Toeval.Seed(zaad);
  opname_.NoteSeed(zaad);
  // StartAt runs the game unattended from here; the time it runs up to is noted once it is known.
  opname_.NoteStart(SimClock(), Unattended());
  ApplyScenario(true);
  acties_.Enable(Actie::DienstOpen, false);
  acties_.Enable(Actie::ScenOpen, false);
  acties_.Enable(Actie::AbortGame, true);
  acties_.Enable(Actie::SGSave, true);
  for (TTablist& scherm : client_.Logica().Schermen())
    scherm.Gleisplan->SetOnbekendeWisselsKnipperen(true);
  SetPhase(GameState::Paused);
  if (!loaded) view_.GameStarted();
}

// A game begins: the start panel gives way to the game's actions; it starts with the first
// unpause.
void TxolvanMain::PrepareGame() {
  if (phase_ == GameState::Loaded) SetPhase(GameState::Prepared);
  acties_.EnableGame();
  view_.ShowPanel(Paneel::Start, false);
  ShowPausedControls();
}

void TxolvanMain::TogglePause() {
  if (!server_ || phase_ == GameState::Stopped) return;
  if (!Gestart()) StartGame();
  SetPhase(IsRunning(phase_) ? GameState::Paused : RunningPhase());
  ShowPausedControls();
  if (IsRunning(phase_)) {
    // Time spent paused is not simulated.
    laatsteTick_ = klok_.Milliseconds();
    RefreshCommandLineActions();
  }
  view_.SetClockLabel(FormatClock(SimClock(), false));
}

// The controls that follow the pause state; the pause panel only during a game.
void TxolvanMain::ShowPausedControls() {
  acties_.FollowPause(Gepauzeerd());
  view_.ShowPanel(Paneel::Pauze, Gepauzeerd() && SpelBezig());
}

bool TxolvanMain::AnyTrainRunning() const {
  const TpCore& core = server_->Core();
  return std::any_of(core.Treinen.begin(), core.Treinen.end(),
                     [](const TpTrein& t) { return t.Toestand == TrainState::Running; });
}

std::uint64_t TxolvanMain::FastForwardSteps(std::uint64_t limit) {
  acties_.Enable(Actie::DoorspoelAction, false);
  ActivityScope activity(*this, GameState::FastForward);
  // Step timer events that run while fast-forward lets input through are noted whole.
  FlagScope doorspoelen(inDoorspoelen_);
  std::uint64_t done = 0;
  for (int i = 0;;) {
    // Read at every step: the command line may switch the failures off while input comes through.
    const bool zonderStoringen = server_->Core().ZonderStoringen;
    if (!((zonderStoringen || !AnyTrainRunning()) && MayStep() && done < limit)) {
      if (IsRunning(phase_)) acties_.Enable(Actie::DoorspoelAction, true);
      return done;
    }
    SimulationStep();
    ++done;
    if (zonderStoringen && i % 10 == 0) client_.Procesplan().PerMinuut();
    if (++i == 600) {
      view_.ProcessPendingInput();
      i = 0;
    }
    if (done < limit) ExecuteEventsInFastForward();
  }
}

bool TxolvanMain::ConfirmEndOfGame(const std::string& titel, bool& resume) {
  resume = IsRunning(phase_);
  if (!SpelBezig()) return true;
  if (resume) TogglePause();
  if (gebruiker_.AskYesNo(titel, "Weet u zeker dat u de simulatie wilt beëindigen?")) return true;
  Resume(resume);
  return false;
}

void TxolvanMain::Resume(bool resume) {
  if (resume && Gestart() && !IsRunning(phase_)) TogglePause();
}

// The game ends and the simulation waits at its start panel for the next one.
void TxolvanMain::EndGame() {
  ResetGame();
  // Its timetable and the paths of the game that ends are no part of the next one.
  server_->Core().TimetableRollBack(zonderDienstregeling_);
  tijdweg_.Wissen();
  afspelen_.Stop();
  opname_.Clear(true);
  acties_.Enable(Actie::ScenOpen, true);
  acties_.DisableGame();
  ShowPausedControls();
  ShowStartPanel();
  if (schermen_.Current() != nullptr) schermen_.Current()->Gleisplan->RepaintAll();
}

void TxolvanMain::ResetGame() {
  SetPhase(GameState::Loaded);
  server_->CoreStap().Leegmaken();
  TvCore& model = *client_.Model();
  model.ResetDynamicState();
  model.ClearSetRoutes();
  client_.Logica().ForgetOwedWork();
  model.ClearCalls();
  client_.GesprekLoslaten();
  bel_.SetCallsWaiting(false);
  for (TTablist& scherm : client_.Logica().Schermen()) {
    scherm.Gleisplan->ClearCellMarks();
    scherm.Gleisplan->SetOnbekendeWisselsKnipperen(false);
  }
  scenario_.Clear();
  client_.Procesplan().Wissen();
  opname_.ForgetPlanFrames();
  client_.Logica().NietGestart = true;
  klokGezet_ = false;
  startTijd_.reset();
  ResetClock();
}

void TxolvanMain::ResetClock() {
  // Back to the clock of a program that has run no game: a process plan added before the next
  // start drops its lines before the current time, which must not be the time the last game
  // ended at, or the same files would make another game after an earlier one.
  SetSimClock(0);
  // Likewise the star numbers of trains the describer does not know start again at 1, and what
  // the world draws before the next game seeds it is what a freshly loaded world draws.
  if (server_) {
    server_->Core().SterTeller = 1;
    server_->Core().Toeval.Reset();
  }
  view_.SetClockLabel("00:00");
}

// ---- Scenarios

void TxolvanMain::ApplyScenario(bool withHostCommands) {
  if (scenario_.Toegepast() || !server_) return;
  for (const std::string& regel : scenario_.Regels()) {
    if (!ScenarioRegel(server_->Core(), regel)) {
      gebruiker_.ShowWarning("Fout in scenario",
                             "Regel: " + regel + "\r\n" + server_->Core().Foutmelding);
    }
  }
  if (withHostCommands) {
    for (const std::string& regel : scenario_.Regels()) {
      if (const std::optional<std::string> fout = ExecuteHostScenarioLine(regel)) {
        gebruiker_.ShowWarning("Fout in scenario", "Regel: " + regel + "\r\n" + *fout);
      }
    }
  }
  scenario_.MarkToegepast();
}

std::optional<std::string> TxolvanMain::ExecuteHostScenarioLine(const std::string& regel) {
  const HostScenarioLine line = ReadHostScenarioLine(regel);
  switch (line.kind) {
    case HostScenarioLine::Kind::Nothing:
      return std::nullopt;
    case HostScenarioLine::Kind::Unknown:
      return "Dit commando bestaat niet.";
    case HostScenarioLine::Kind::Route:
      client_.Logica().VoerCommandoUit(line.route);
      return std::nullopt;
    case HostScenarioLine::Kind::Point:
      break;
  }
  TvWissel* wissel = client_.Model()->FindPoint(line.point);
  if (wissel == nullptr) return "Wissel " + line.point + " niet gevonden.";
  if (line.position.empty()) return std::nullopt;
  if (line.position != "r" && line.position != "a") {
    return "Wisselstand moet recht (r) of afbuigend (a) zijn.";
  }
  try {
    if (!client_.Logica().WisselZetten(wissel, line.position == "r" ? kStraight : kDiverging)) {
      return "Deze wisselstand kan niet.";
    }
  } catch (const EVCommandRefused& e) {
    return std::string("Fout opgetreden: ") + e.what();
  }
  if (line.extra) return "Te veel parameters";
  return std::nullopt;
}

bool TxolvanMain::ChooseScenario(const std::string& naam) {
  if (!server_) return false;
  const TpCore& core = server_->Core();
  ScenarioKeuze keuze(core.SimMap, core.SimNaam, core.SimVersie);
  if (!keuze.SelectName(naam)) return false;
  UseScenario(keuze);
  return true;
}

void TxolvanMain::UseScenario(const ScenarioKeuze& keuze) {
  scenario_.Use(keuze.Regels());
  opname_.ForgetFiles(kOpnameScenario);
  if (!keuze.Bestand().empty()) opname_.NoteFile(kOpnameScenario, keuze.Bestand());
}

bool TxolvanMain::LoadScenarioFile(const std::string& path, std::string& fout) {
  if (!server_) return false;
  const TpCore& core = server_->Core();
  if (std::optional<std::string> reden = scenario_.Load(path, core.SimNaam, core.SimVersie)) {
    fout = std::move(*reden);
    return false;
  }
  opname_.ForgetFiles(kOpnameScenario);
  opname_.NoteFile(kOpnameScenario, path);
  return true;
}

}  // namespace xolvan
