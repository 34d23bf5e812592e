// The record of a game and its replay: what the host notes while the player plays, and how a
// record is played back through the same operations at the same steps.

#include "base/Errors.h"
#include "base/Random.h"
#include "client/windows/HandelingOmschrijving.h"
#include "host/TxolvanMain.h"
#include "server/world/TpCore.h"
#include "server/world/xolpFouten.h"

namespace xolvan {

void TxolvanMain::NoteCommand(const Commando& c) {
  switch (c.soort) {
    case CommandoSoort::Opdracht:
      if (!c.tekst.empty()) opname_.Note(OpnameSoort::Opdracht, c.tekst);
      break;
    case CommandoSoort::Bericht:
      if (!c.tekst.empty()) opname_.Note(OpnameSoort::Bericht, c.tekst);
      break;
    case CommandoSoort::Laden:
      // Loading forgets the time the game was started at.
      opname_.SettleStartTime(startTijd_);
      // A replay loads the file through its event, and finds its entry in the files it checked.
      if (!afspelen_.Inside()) opname_.NoteFile(kOpnameOpgeslagen, c.tekst);
      opname_.Note(OpnameSoort::Laden, c.tekst);
      break;
    case CommandoSoort::Markering:
      opname_.Note(c.tekst == "klok" ? OpnameSoort::Klok : OpnameSoort::Overzicht);
      break;
    default:
      break;
  }
}

Opname TxolvanMain::HuidigeOpname() const {
  return opname_.Current(startTijd_);
}

std::uint64_t TxolvanMain::NextSeed() {
  if (const std::optional<std::uint64_t> zaad = afspelen_.NextSeed()) return *zaad;
  return Seed ? *Seed : ClockSeed();
}

void TxolvanMain::BatchDone(std::size_t index, std::uint64_t begin, ClockValue old) {
  const std::uint64_t count = stappen_ - begin;
  // A batch whose second changed only at its last step, if at all, did its per-second work where
  // steps of their own would have done it. Within fast-forward the replay runs the fast-forward's
  // steps, so a batch there is kept whatever it did.
  const bool eigen = count > 1 && klokVoorStap_ != old;
  // A batch within a command's wait ran its steps there, and so must the replay.
  const bool binnen = opname_.PendingWithinWait(index);
  opname_.FinishPending(index, eigen || inDoorspoelen_ || binnen ? count : 0);
}

void TxolvanMain::ReplayBatch(std::uint64_t count) {
  const std::size_t index = opname_.NotePending(OpnameSoort::Blok);
  const std::uint64_t begin = stappen_;
  // The same loop as the step timer's.
  const ClockValue old = SimClock();
  for (std::uint64_t i = 0; i < count && MayStep(); ++i) SimulationStep();
  if (SimClock() != old) PerSecondWork(old);
  opname_.FinishPending(index, stappen_ - begin);
}

void TxolvanMain::RecordedFastForward(std::uint64_t limit) {
  // Noted where it began; how many steps it ran is known when it ends.
  const std::size_t index = opname_.NotePending(OpnameSoort::Doorspoelen);
  opname_.FinishPending(index, FastForwardSteps(limit));
}

void TxolvanMain::PlayerAction() {
  if (afspelen_.Active() && !afspelen_.Inside()) {
    afspelen_.Stop();
    ReplayMessage("Opname gestopt: u speelt zelf verder.");
    // A conversation or an edit of the replay has no window the player could end it in.
    client_.HandelingenAfsluiten();
  }
}

void TxolvanMain::NoteAction(const Handeling& handeling) {
  // The railway run unattended is replayed by running it again; the plans' automatic setting
  // before the start is noted with their files.
  if (Unattended()) return;
  if (!Gestart() && handeling.soort == HandelingSoort::Plan &&
      handeling.plan == PlanHandeling::Automatisch) {
    return;
  }
  PlayerAction();
  opname_.Note(OpnameSoort::Handeling, HandelingTekst(handeling));
}

void TxolvanMain::ReplayMessage(const std::string& tekst) {
  if (AfspelenInBerichten) AddMessage(tekst);
}

std::optional<bool> TxolvanMain::RecordedAnswer() {
  const std::optional<std::string> antwoord = afspelen_.TakeAnswer(opname_.Step());
  if (!antwoord) return std::nullopt;
  ReplayMessage("Opname: antwoord " + *antwoord);
  return *antwoord == "ja";
}

bool TxolvanMain::NextEventDue(bool inWait) const {
  return afspelen_.NextDue(inWait, opname_.Step(), opname_.Message());
}

void TxolvanMain::ExecuteNextEvent() {
  const OpnameGebeurtenis g = afspelen_.Take();
  const Replay::Scope inside(afspelen_, true);
  ExecuteEvent(g);
}

bool TxolvanMain::ExecuteNestedEvents() {
  bool ran = false;
  while (NextEventDue(true)) {
    ExecuteNextEvent();
    ran = true;
  }
  return ran;
}

void TxolvanMain::ExecuteDueEvents() {
  // A step nested in a replayed command (its wait for the reply lets timer events through) leaves
  // the next events to the replay loop that is already running; those of the wait itself come
  // through the pump.
  if (afspelen_.Inside()) return;
  while (NextEventDue(false)) ExecuteNextEvent();
}

void TxolvanMain::ExecuteEventsInFastForward() {
  // The fast-forward being replayed is itself an event: the ones within it run as its steps
  // reach them, as the player's did while it let input through.
  if (!afspelen_.Active() || !afspelen_.Inside()) return;
  const Replay::Scope outside(afspelen_, false);
  ExecuteDueEvents();
}

int TxolvanMain::ReplaySteps(int count) {
  const std::uint64_t begin = stappen_;
  const auto ran = [&] { return static_cast<int>(stappen_ - begin); };
  ExecuteDueEvents();
  while (afspelen_.Active() && ran() < count && MayStep()) {
    const ClockValue old = SimClock();
    SimulationStep();
    if (SimClock() != old) PerSecondWork(old);
    ExecuteDueEvents();
  }
  return ran();
}

namespace {

// The command a recorded event of the player's stands for; nothing for the events that note what
// the game itself did (its start, batches, seeds, answers, markers, the end).
std::optional<CommandoSoort> EventCommand(OpnameSoort soort) {
  switch (soort) {
    case OpnameSoort::Opdracht:
      return CommandoSoort::Opdracht;
    case OpnameSoort::Bericht:
      return CommandoSoort::Bericht;
    case OpnameSoort::Doorspoelen:
      return CommandoSoort::Doorspoelen;
    case OpnameSoort::Laden:
      return CommandoSoort::Laden;
    case OpnameSoort::Dienstregeling:
      return CommandoSoort::Dienstregeling;
    case OpnameSoort::Handeling:
      return CommandoSoort::Handeling;
    case OpnameSoort::Procesplan:
      return CommandoSoort::Procesplan;
    default:
      return std::nullopt;
  }
}

// What the message area says of a replayed command.
std::string ReplayedCommandText(const OpnameGebeurtenis& g) {
  switch (g.soort) {
    case OpnameSoort::Doorspoelen:
      return "Opname: tijdversnelling";
    case OpnameSoort::Laden:
      return "Opname: opgeslagen stand " + g.tekst;
    case OpnameSoort::Dienstregeling:
      return "Opname: dienstregeling bewerkt";
    case OpnameSoort::Procesplan:
      return "Opname: procesplan " + g.tekst;
    case OpnameSoort::Handeling: {
      const std::optional<Handeling> handeling = HandelingLezen(g.tekst);
      return "Opname: " + (handeling ? HandelingOmschrijving(*handeling) : g.tekst);
    }
    default:
      return "Opname: " + g.tekst;
  }
}

}  // namespace

void TxolvanMain::ExecuteEvent(const OpnameGebeurtenis& g) {
  if (const std::optional<CommandoSoort> soort = EventCommand(g.soort)) {
    ReplayMessage(ReplayedCommandText(g));
    Commando c{*soort, g.tekst, CommandoBron::Opname};
    // The files of the record are found where it was made or beside it.
    if (*soort == CommandoSoort::Laden || *soort == CommandoSoort::Procesplan) {
      c.tekst = OpnameBestandZoeken(g.tekst, afspelen_.Folder());
    }
    const std::size_t bestanden = opname_.FileCount();
    const std::size_t gebeurtenissen = opname_.EventCount();
    const Outcome uitkomst = Execute(c);
    if (*soort == CommandoSoort::Handeling && !uitkomst) {
      ReplayMessage("Opname: dit kon niet worden gedaan; het spel kan vanaf hier afwijken.");
    }
    if (*soort == CommandoSoort::Procesplan) {
      // Noted again under the name it had.
      if (opname_.FileCount() > bestanden) opname_.RenameLastFile(g.tekst);
      if (opname_.EventCount() > gebeurtenissen) opname_.RenameLastEvent(g.tekst);
    }
    return;
  }
  switch (g.soort) {
    case OpnameSoort::Start:
      if (Gestart()) break;
      // Handed over paused, as to the player; the replay goes on.
      if (Execute(CommandoSoort::Start, g.tekst, CommandoBron::Opname) &&
          phase_ == GameState::Paused) {
        TogglePause();
      }
      break;
    case OpnameSoort::Blok:
      ReplayBatch(std::stoull(g.tekst));
      break;
    case OpnameSoort::Klok:
    case OpnameSoort::Overzicht:
      if (OnOpnameMarkering) OnOpnameMarkering(g.soort);
      break;
    case OpnameSoort::Einde:
      afspelen_.Stop();
      // In the window the game waits where the record ended, and a conversation or an edit of
      // the replay has no window the player could end it in. The console reads its input on, where
      // the player can go on with them, and the railway hears no more than it did in the game.
      if (AfspelenInBerichten) {
        client_.HandelingenAfsluiten();
        ReplayMessage("Einde van de opname.");
        if (IsRunning(phase_)) TogglePause();
      }
      break;
    default:
      // An answer no question asked for at its step (the question came from outside the game,
      // such as closing the window) has nothing to give it to; a seed is taken by its start.
      break;
  }
}

std::optional<std::string> TxolvanMain::LoadRecordFiles(const Opname& opname,
                                                        const std::string& opnameMap) {
  for (const OpnameBestand& b : opname.bestanden) {
    const std::string path = OpnameBestandZoeken(b.pad, opnameMap);
    const std::string kan = "Het bestand " + b.pad + " uit de opname kan niet worden geladen.";
    if (b.soort == kOpnameSimulatie) {
      if (!LoadSimulation(path)) return kan;
      // The record being replayed is noted again, under the name it had.
      opname_.RenameLastFile(b.pad);
    } else if (b.soort == kOpnameDienstregeling) {
      if (!LoadTimetable(path)) return kan;
      opname_.RenameLastFile(b.pad);
    } else if (b.soort == kOpnameScenario) {
      std::string fout;
      if (!LoadScenarioFile(path, fout)) return "Het bestand " + b.pad + ": " + fout;
      opname_.RenameLastFile(b.pad);
    } else if (b.soort == kOpnameProcesplan && b.later) {
      // Loaded by its event.
    } else if (b.soort == kOpnameProcesplan) {
      ProcesplanFrame* frame = client_.Procesplan().PlanToevoegen(path, gebruiker_);
      if (frame == nullptr) return kan;
      opname_.RenameLastFile(b.pad);
      // A plan comes in automatic; the player may have switched it off before the start.
      if (b.automatisch != frame->Automatisch()) frame->AutomatischGeklikt();
    } else {
      // A saved game is loaded by its event; its content was checked with the others.
      opname_.KeepFile(b);
    }
  }
  return std::nullopt;
}

std::optional<std::string> TxolvanMain::BeginReplay(const Opname& opname,
                                                    const std::string& opnameMap) {
  if (client_.Sender().Waiting()) return "De opname kan nu niet worden afgespeeld.";
  if (std::optional<std::string> fout = OpnameBestandenControleren(opname, opnameMap)) return fout;
  // The answers to questions of loading come from the record too.
  afspelen_.Begin(opname, opnameMap);
  std::optional<std::string> fout;
  try {
    const Replay::Scope inside(afspelen_, true);
    fout = LoadRecordFiles(opname, opnameMap);
  } catch (...) {
    afspelen_.Stop();
    throw;
  }
  if (fout) {
    afspelen_.Stop();
    return fout;
  }
  PrepareGame();
  ExecuteDueEvents();
  return std::nullopt;
}

void TxolvanMain::RunReplay() {
  while (afspelen_.Active() && ReplaySteps(1) > 0) {
  }
  // The game stopped or could not run before the record ended: a replay cannot go on then.
  afspelen_.Stop();
}

bool TxolvanMain::SaveRecord(const std::string& path) {
  RecordWriter f;
  const std::string tekst = OpnameTekst(HuidigeOpname());
  f.PutBytes(reinterpret_cast<const std::uint8_t*>(tekst.data()), tekst.size());
  try {
    f.SaveToFile(path);
  } catch (const EInOutError&) {
    return Refuse("Fout bij openen bestand.");
  }
  return true;
}

}  // namespace xolvan
