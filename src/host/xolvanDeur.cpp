// The host's one door: every command is checked against the game's state, noted in the record when
// the record keeps it, and handed to its handler below.

#include <charconv>

#include "base/Errors.h"
#include "client/windows/Handeling.h"
#include "host/PreRun.h"
#include "host/TxolvanMain.h"
#include "server/world/TpCore.h"

namespace xolvan {

namespace {

std::optional<std::uint64_t> ParseCount(const std::string& text) {
  std::uint64_t value = 0;
  const auto [next, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || next != text.data() + text.size()) return std::nullopt;
  return value;
}

Outcome Done() {
  return {true, {}, 0};
}
// Did not happen: the player was told why already, or said no.
Outcome NotDone() {
  return {false, {}, 0};
}
Outcome Invalid(const std::string& reason) {
  return {false, reason, 0};
}

}  // namespace

const std::array<TxolvanMain::Handler, static_cast<std::size_t>(CommandoSoort::Count)>
    TxolvanMain::kHandlers = {
        &TxolvanMain::DoSimulatieOpenen,
        &TxolvanMain::DoScenarioKiezen,
        &TxolvanMain::DoScenarioBestand,
        &TxolvanMain::DoDienstregelingOpenen,
        &TxolvanMain::DoDienstregelingOpslaan,
        &TxolvanMain::DoDienstregelingBewerken,
        &TxolvanMain::DoDienstregelingEerst,
        &TxolvanMain::DoStartMetDienstregeling,
        &TxolvanMain::DoStart,
        &TxolvanMain::DoPauze,
        &TxolvanMain::DoSnelheid,
        &TxolvanMain::DoDoorspoelen,
        &TxolvanMain::DoAfbreken,
        &TxolvanMain::DoOpslaan,
        &TxolvanMain::DoLaden,
        &TxolvanMain::DoOpnameOpslaan,
        &TxolvanMain::DoAfspelen,
        &TxolvanMain::DoOpdracht,
        &TxolvanMain::DoToets,
        &TxolvanMain::DoInvoer,
        &TxolvanMain::DoHerstel,
        &TxolvanMain::DoBericht,
        &TxolvanMain::DoTelefoon,
        &TxolvanMain::DoScore,
        &TxolvanMain::DoProcesplan,
        &TxolvanMain::DoHandeling,
        &TxolvanMain::DoDienstregeling,
        &TxolvanMain::DoProcesplanVenster,
        &TxolvanMain::DoProcesplanVensterDicht,
        &TxolvanMain::DoGereedschap,
        &TxolvanMain::DoTab,
        &TxolvanMain::DoKeuze,
        &TxolvanMain::DoMarkering,
        &TxolvanMain::DoStappen,
        &TxolvanMain::DoTot,
        &TxolvanMain::DoTik,
        &TxolvanMain::DoKnipper,
        &TxolvanMain::DoAfsluiten,
};

GameState TxolvanMain::State() const {
  const GameState top = activities_.empty() ? phase_ : activities_.back();
  if (top != GameState::Dialog && client_.Sender().Waiting()) return GameState::Waiting;
  return top;
}

Outcome TxolvanMain::Execute(const Commando& c) {
  // A replay places its events itself, at the steps and within the waits they were given at, so
  // they are checked against the game's phase and not against the replay's own activity.
  // A command let through by an activity (a click within a command's wait) must also fit the
  // phase beneath it: a route typed within the wait of the score is no command before the start.
  GameState state = c.bron == CommandoBron::Opname ? phase_ : State();
  if (Allowed(c.soort, state) && !Allowed(c.soort, phase_)) state = phase_;
  if (!Allowed(c.soort, state)) {
    const std::string reason = RefusalReason(c.soort, state);
    if (c.bron == CommandoBron::Speler) AddMessage(reason);
    return {false, reason, 0};
  }
  if (OnCommando) OnCommando(c);
  try {
    return (this->*kHandlers[static_cast<std::size_t>(c.soort)])(c);
  } catch (const EVCommandRefused& e) {
    // The server refused a message the command sent: the command did not happen.
    return Invalid(std::string("err:") + e.what());
  }
}

// ---- Simulation, scenario and timetable files

std::optional<std::string> TxolvanMain::FileToOpen(const Commando& c, const std::string& titel,
                                                   const std::string& extensie) {
  if (!c.tekst.empty()) return c.tekst;
  return InDialog([&] { return view_.ChooseFileToOpen(titel, extensie); });
}

std::optional<std::string> TxolvanMain::FileToSave(const Commando& c, const std::string& titel,
                                                   const std::string& extensie, bool& resume) {
  resume = false;
  if (!c.tekst.empty()) return c.tekst;
  resume = IsRunning(phase_);
  if (resume) TogglePause();
  std::optional<std::string> path =
      InDialog([&] { return view_.ChooseFileToSave(titel, extensie); });
  if (!path) Resume(resume);
  return path;
}

Outcome TxolvanMain::DoSimulatieOpenen(const Commando& c) {
  bool resume = false;
  if (!ConfirmEndOfGame("Simulatie openen", resume)) return NotDone();
  const std::optional<std::string> path = FileToOpen(c, "Simulatie openen", ".xvs");
  if (path) PlayerAction();
  // A simulation that does not load leaves the current one, and its game, as they were.
  if (!path || !LoadSimulation(*path)) {
    Resume(resume);
    return NotDone();
  }
  return Done();
}

Outcome TxolvanMain::DoScenarioKiezen(const Commando& c) {
  if (!c.tekst.empty()) {
    return ChooseScenario(c.tekst) ? Done() : Invalid("Scenario " + c.tekst + " bestaat niet.");
  }
  const TpCore& core = server_->Core();
  ScenarioKeuze keuze(core.SimMap, core.SimNaam, core.SimVersie);
  if (!InDialog([&] { return view_.ShowScenarioWindow(keuze); })) return NotDone();
  UseScenario(keuze);
  return Done();
}

Outcome TxolvanMain::DoScenarioBestand(const Commando& c) {
  std::string fout;
  if (!LoadScenarioFile(c.tekst, fout)) return Invalid(fout);
  return Done();
}

// A game has one timetable: a second one read on top of it would run every train twice.
Outcome TxolvanMain::RefuseSecondTimetable(const Commando& c) {
  const std::string reden = "Er is al een dienstregeling geladen.";
  if (c.bron == CommandoBron::Speler) AddMessage(reden);
  return Invalid(reden);
}

Outcome TxolvanMain::DoDienstregelingOpenen(const Commando& c) {
  if (TimetableRead()) return RefuseSecondTimetable(c);
  const std::optional<std::string> path = FileToOpen(c, "Dienstregeling openen", ".xvd");
  return path && LoadTimetable(*path) ? Done() : NotDone();
}

Outcome TxolvanMain::DoDienstregelingOpslaan(const Commando& c) {
  bool resume = false;
  const std::optional<std::string> path = FileToSave(c, "Dienstregeling opslaan", ".xvd", resume);
  if (!path) return NotDone();
  const bool saved = SaveTimetable(*path);
  Resume(resume);
  return saved ? Done() : NotDone();
}

Outcome TxolvanMain::DoDienstregelingBewerken(const Commando&) {
  const bool resume = IsRunning(phase_);
  if (resume) TogglePause();
  ShowRecordedTimetableEditor();
  Resume(resume);
  return Done();
}

Outcome TxolvanMain::DoDienstregelingEerst(const Commando&) {
  PrepareGame();
  // The game has not started, so nothing runs while the editor is open.
  ShowRecordedTimetableEditor();
  return Done();
}

Outcome TxolvanMain::DoStartMetDienstregeling(const Commando& c) {
  if (TimetableRead()) return RefuseSecondTimetable(c);
  const std::optional<std::string> path = FileToOpen(c, "Dienstregeling openen", ".xvd");
  if (!path) return NotDone();
  // A start that is cancelled leaves the simulation without the timetable it read, so that
  // starting once more does not read it a second time on top of it.
  TpCore& core = server_->Core();
  const TimetableMark mark = core.TimetableMarkNow();
  const Recorder::Mark opgenomen = opname_.Now();
  if (!LoadTimetable(*path)) return NotDone();
  // The start time is asked when the player chose the file; a script names it with "start".
  std::optional<ClockValue> tijd = core.StartTijd;
  if (c.tekst.empty()) {
    tijd = InDialog([&] { return view_.ChooseStartTime(core.StartTijd, core.StopTijd); });
  }
  if (!tijd || *tijd < core.StartTijd || *tijd > core.StopTijd) {
    core.TimetableRollBack(mark);
    opname_.RollBack(opgenomen);
    acties_.Enable(Actie::DienstOpen, true);
    return NotDone();
  }
  PrepareGame();
  if (*tijd == core.StartTijd) {
    TogglePause();
  } else {
    StartAt(*tijd);
  }
  return Done();
}

// ---- The game's lifecycle

Outcome TxolvanMain::DoStart(const Commando& c) {
  if (c.tekst.empty()) {
    PrepareGame();
    // The first unpause starts the game.
    TogglePause();
    return Done();
  }
  const TpCore& core = server_->Core();
  std::optional<ClockValue> tijd = OpnameTijdLezen(c.tekst);
  if (!tijd) {
    const StartTimeReading lezing = ReadStartTime(c.tekst, core.StartTijd, core.StopTijd);
    if (!lezing.tijd) return Invalid(lezing.fout);
    tijd = lezing.tijd;
  }
  if (*tijd < core.StartTijd || *tijd > core.StopTijd) {
    return Invalid(ReadStartTime(OpnameTijdTekst(*tijd), core.StartTijd, core.StopTijd).fout);
  }
  PrepareGame();
  // Handed over paused.
  StartAt(*tijd);
  return Done();
}

Outcome TxolvanMain::DoPauze(const Commando&) {
  TogglePause();
  return Done();
}

Outcome TxolvanMain::DoSnelheid(const Commando& c) {
  const std::optional<std::uint64_t> snelheid = ParseCount(c.tekst);
  if (!snelheid) return Invalid("Ongeldige snelheid: " + c.tekst + ".");
  snelheid_ = static_cast<int>(std::clamp<std::uint64_t>(*snelheid, 1, 10));
  return Done();
}

Outcome TxolvanMain::DoDoorspoelen(const Commando& c) {
  std::uint64_t limit = UINT64_MAX;
  if (!c.tekst.empty()) {
    const std::optional<std::uint64_t> count = ParseCount(c.tekst);
    if (!count) return Invalid("Ongeldig aantal stappen: " + c.tekst + ".");
    limit = *count;
  }
  PlayerAction();
  RecordedFastForward(limit);
  return Done();
}

Outcome TxolvanMain::DoAfbreken(const Commando&) {
  bool resume = false;
  if (!ConfirmEndOfGame("Simulatie afbreken", resume)) return NotDone();
  EndGame();
  return Done();
}

Outcome TxolvanMain::DoAfsluiten(const Commando&) {
  if (SpelBezig() &&
      !gebruiker_.AskYesNo("Afsluiten", "Weet u zeker dat u de simulatie wilt afsluiten?")) {
    return NotDone();
  }
  SetPhase(GameState::Closing);
  return Done();
}

// ---- Saved games and records

Outcome TxolvanMain::DoOpslaan(const Commando& c) {
  bool resume = false;
  const std::optional<std::string> path = FileToSave(c, "Spel opslaan", ".xvo", resume);
  if (!path) return NotDone();
  const bool saved = SaveGame(*path);
  // Confirmed where the player chose the file.
  if (saved && c.tekst.empty()) AddMessage("Stand opgeslagen in " + *path + ".");
  Resume(resume);
  return saved ? Done() : NotDone();
}

std::optional<std::string> TxolvanMain::ChooseFileEndingGame(const Commando& c,
                                                             const std::string& vraag,
                                                             const std::string& titel,
                                                             const std::string& extensie,
                                                             bool& resume) {
  resume = false;
  if (!c.tekst.empty()) return c.tekst;
  if (!ConfirmEndOfGame(vraag, resume)) return std::nullopt;
  const std::optional<std::string> path = FileToOpen(c, titel, extensie);
  if (!path) Resume(resume);
  return path;
}

Outcome TxolvanMain::DoLaden(const Commando& c) {
  bool resume = false;
  const std::optional<std::string> path =
      ChooseFileEndingGame(c, "Opgeslagen stand openen", "Opgeslagen spel openen", ".xvo", resume);
  if (!path) return NotDone();
  PlayerAction();
  NoteCommand({CommandoSoort::Laden, *path, c.bron});
  if (!OpenSavedGame(*path)) {
    Resume(resume);
    return NotDone();
  }
  if (c.tekst.empty()) AddMessage("Stand geladen uit " + *path + ".");
  return Done();
}

Outcome TxolvanMain::DoOpnameOpslaan(const Commando& c) {
  bool resume = false;
  const std::optional<std::string> path = FileToSave(c, "Opname opslaan", ".xvr", resume);
  if (!path) return NotDone();
  const bool saved = SaveRecord(*path);
  Resume(resume);
  return saved ? Done() : NotDone();
}

Outcome TxolvanMain::DoAfspelen(const Commando& c) {
  bool resume = false;
  const std::optional<std::string> path =
      ChooseFileEndingGame(c, "Opname afspelen", "Opname afspelen", ".xvr", resume);
  if (!path) return NotDone();
  Opname opname;
  std::optional<std::string> fout = OpnameBestandLezen(*path, opname);
  if (!fout) fout = BeginReplay(opname, OpnameMap(*path));
  if (!fout) return Done();
  Resume(resume);
  // The player's own choice is refused in a box; a script hears the reason.
  if (c.tekst.empty()) {
    Refuse(*fout);
    return NotDone();
  }
  return Invalid(*fout);
}

// ---- The command line and the signal box

Outcome TxolvanMain::DoOpdracht(const Commando& c) {
  PlayerAction();
  NoteCommand(c);
  ExecuteCommandLine(c.tekst);
  return Done();
}

Outcome TxolvanMain::DoToets(const Commando& c) {
  if (invoer_.empty()) return NotDone();
  std::string text = invoer_;
  if (text[0] != ' ') text.insert(0, " ");
  return Execute({CommandoSoort::Opdracht, c.tekst + text, c.bron});
}

Outcome TxolvanMain::DoInvoer(const Commando& c) {
  SetInvoer(c.tekst);
  return Done();
}

Outcome TxolvanMain::DoHerstel(const Commando&) {
  ClearCommandLine();
  return Done();
}

Outcome TxolvanMain::DoBericht(const Commando& c) {
  PlayerAction();
  NoteCommand(c);
  const std::string antwoord = SendRaw(c.tekst);
  return antwoord == "ok" ? Done() : Invalid(antwoord);
}

Outcome TxolvanMain::DoTelefoon(const Commando&) {
  client_.Telefoon().Tonen();
  RefreshTelephone();
  return Done();
}

Outcome TxolvanMain::DoScore(const Commando&) {
  client_.Sender().SendScore();
  return Done();
}

Outcome TxolvanMain::DoProcesplan(const Commando& c) {
  // A file that cannot be read is refused here, for a script in words of its own and before the
  // plan window would show its box.
  if (!InhoudHash(c.tekst)) return Invalid(c.tekst + ": bestand kan niet worden geopend.");
  // The record notes the plan once it was added (OpPlanToegevoegd).
  if (client_.Procesplan().PlanToevoegen(c.tekst, gebruiker_) == nullptr) {
    return Invalid(c.tekst + ": procesplan kan niet worden geladen.");
  }
  return Done();
}

Outcome TxolvanMain::DoHandeling(const Commando& c) {
  const std::optional<Handeling> handeling = HandelingLezen(c.tekst);
  if (!handeling) return Invalid("Onbekende handeling: " + c.tekst);
  return client_.Handelen(*handeling) ? Done() : NotDone();
}

Outcome TxolvanMain::DoDienstregeling(const Commando& c) {
  return ReplayTimetable(c.tekst) ? Done() : NotDone();
}

// ---- The window's panels, tabs and timers

Outcome TxolvanMain::DoProcesplanVenster(const Commando&) {
  const bool shown = !acties_.Checked(Actie::LaatProcesplanZien);
  acties_.Check(Actie::LaatProcesplanZien, shown);
  view_.ShowProcessPlanWindow(shown);
  return Done();
}

Outcome TxolvanMain::DoProcesplanVensterDicht(const Commando&) {
  acties_.Check(Actie::LaatProcesplanZien, false);
  return Done();
}

Outcome TxolvanMain::DoGereedschap(const Commando&) {
  const bool shown = !acties_.Checked(Actie::ToonToolsAction);
  acties_.Check(Actie::ToonToolsAction, shown);
  view_.ShowPanel(Paneel::Tools, shown);
  return Done();
}

Outcome TxolvanMain::DoTab(const Commando& c) {
  const std::optional<std::uint64_t> index = ParseCount(c.tekst);
  if (!index || *index > INT32_MAX) return Invalid("Ongeldig tabblad: " + c.tekst + ".");
  schermen_.Select(static_cast<int>(*index));
  return Done();
}

Outcome TxolvanMain::DoKeuze(const Commando&) {
  view_.RefreshPopupMenu();
  return Done();
}

Outcome TxolvanMain::DoMarkering(const Commando& c) {
  if (c.tekst != "klok" && c.tekst != "overzicht") {
    return Invalid("Onbekende markering: " + c.tekst + ".");
  }
  NoteCommand(c);
  return Done();
}

Outcome TxolvanMain::DoStappen(const Commando& c) {
  const std::optional<std::uint64_t> count = ParseCount(c.tekst);
  if (!count || *count > INT32_MAX) return Invalid("Ongeldig aantal stappen: " + c.tekst + ".");
  Outcome outcome = Done();
  outcome.steps = afspelen_.Active() ? ReplaySteps(static_cast<int>(*count))
                                     : RunSteps(static_cast<int>(*count));
  return outcome;
}

Outcome TxolvanMain::DoTot(const Commando& c) {
  if (c.tekst == "einde") {
    const std::uint64_t begin = stappen_;
    RunReplay();
    Outcome outcome = Done();
    outcome.steps = static_cast<int>(stappen_ - begin);
    return outcome;
  }
  std::optional<ClockValue> tijd = OpnameTijdLezen(c.tekst);
  if (!tijd) tijd = ParseClock(c.tekst);
  if (!tijd) return Invalid("Ongeldige tijd: " + c.tekst + ".");
  Outcome outcome = Done();
  outcome.steps = RunUntil(*tijd);
  return outcome;
}

Outcome TxolvanMain::DoTik(const Commando&) {
  StepTimerEvent();
  return Done();
}

Outcome TxolvanMain::DoKnipper(const Commando&) {
  BlinkTimerEvent();
  return Done();
}

}  // namespace xolvan
