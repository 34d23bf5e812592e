// The record of a game and its replay: what the host notes while the player plays, and how a
// record is played back through the same operations at the same steps.

#include "base/Errors.h"
#include "base/Random.h"
#include "client/windows/HandelingOmschrijving.h"
#include "host/TxolvanMain.h"
#include "server/world/TpCore.h"
#include "server/world/xolpFouten.h"

namespace xolvan {

void TxolvanMain::Noteer(OpnameSoort soort, const std::string& tekst) {
  // An answer belongs to its question, and a seed to its start, wherever they came. A wait before
  // the record's first counted message is the wait of one the record does not count (the score):
  // what runs in it is placed by its step alone.
  const bool binnen = client_.Sender().Waiting() && OpnameBericht() > 0 &&
                      soort != OpnameSoort::Antwoord && soort != OpnameSoort::Zaad &&
                      soort != OpnameSoort::Einde;
  opname_.gebeurtenissen.push_back(
      {OpnameStap(), soort, tekst, binnen ? std::optional(OpnameBericht()) : std::nullopt});
}

void TxolvanMain::NoteFile(const char* soort, const std::string& path) {
  const std::optional<std::string> hash = InhoudHash(path);
  // A file that cannot be read again was not what the game was started from.
  if (!hash) return;
  opname_.bestanden.push_back({soort, *hash, path, false});
}

void TxolvanMain::ForgetFiles(const char* soort) {
  std::erase_if(opname_.bestanden, [&](const OpnameBestand& b) { return b.soort == soort; });
}

void TxolvanMain::ClearRecord(bool keepSimulation) {
  voorafStart_.reset();
  std::vector<OpnameBestand> simulatie;
  if (keepSimulation && !opname_.bestanden.empty() &&
      opname_.bestanden.front().soort == kOpnameSimulatie) {
    simulatie.push_back(opname_.bestanden.front());
  }
  opname_ = Opname{};
  opname_.bestanden = std::move(simulatie);
  opnameBasis_ = stappen_;
  serverBerichtenBasis_ = serverBerichten_;
  planFrames_.clear();
}

void TxolvanMain::NoteCommand(const Commando& c) {
  switch (c.soort) {
    case CommandoSoort::Opdracht:
      if (!c.tekst.empty()) Noteer(OpnameSoort::Opdracht, c.tekst);
      break;
    case CommandoSoort::Bericht:
      if (!c.tekst.empty()) Noteer(OpnameSoort::Bericht, c.tekst);
      break;
    case CommandoSoort::Laden:
      // Loading forgets the time the game was started at.
      SettleStartTime(opname_);
      voorafStart_.reset();
      // A replay loads the file through its event, and finds its entry in the files it checked.
      if (!inAfspelen_) NoteFile(kOpnameOpgeslagen, c.tekst);
      Noteer(OpnameSoort::Laden, c.tekst);
      break;
    case CommandoSoort::Markering:
      Noteer(c.tekst == "klok" ? OpnameSoort::Klok : OpnameSoort::Overzicht);
      break;
    default:
      break;
  }
}

Opname TxolvanMain::HuidigeOpname() const {
  Opname opname = opname_;
  SettleStartTime(opname);
  // A batch or fast-forward still running (the record saved from within it) is not yet a whole
  // event.
  std::erase_if(opname.gebeurtenissen, [](const OpnameGebeurtenis& g) {
    return (g.soort == OpnameSoort::Blok || g.soort == OpnameSoort::Doorspoelen) && g.tekst.empty();
  });
  opname.gebeurtenissen.push_back({OpnameStap(), OpnameSoort::Einde, ""});
  return opname;
}

void TxolvanMain::SettleStartTime(Opname& opname) const {
  if (!voorafStart_ || !startTijd_) return;
  opname.gebeurtenissen[*voorafStart_].tekst = OpnameTijdTekst(*startTijd_);
  opname.startTijd = *startTijd_;
}

std::uint64_t TxolvanMain::NextSeed() {
  if (afspelen_ && afspeelZaad_ < afspeelZaden_.size()) return afspeelZaden_[afspeelZaad_++];
  return Seed ? *Seed : ClockSeed();
}

void TxolvanMain::NoteSeed(std::uint64_t zaad) {
  if (!opname_.zaad) {
    opname_.zaad = zaad;
  } else {
    Noteer(OpnameSoort::Zaad, std::to_string(zaad));
  }
}

std::size_t TxolvanMain::NotePending(OpnameSoort soort) {
  Noteer(soort);
  return opname_.gebeurtenissen.size() - 1;
}

void TxolvanMain::FinishPending(std::size_t index, std::uint64_t steps) {
  if (steps > 0) {
    opname_.gebeurtenissen[index].tekst = std::to_string(steps);
  } else {
    opname_.gebeurtenissen.erase(opname_.gebeurtenissen.begin() +
                                 static_cast<std::ptrdiff_t>(index));
  }
}

void TxolvanMain::BatchDone(std::size_t index, std::uint64_t begin, ClockValue old) {
  const std::uint64_t count = stappen_ - begin;
  // A batch whose second changed only at its last step, if at all, did its per-second work where
  // steps of their own would have done it. Within fast-forward the replay runs the fast-forward's
  // steps, so a batch there is kept whatever it did.
  const bool eigen = count > 1 && klokVoorStap_ != old;
  // A batch within a command's wait ran its steps there, and so must the replay.
  const bool binnen = opname_.gebeurtenissen[index].bericht.has_value();
  FinishPending(index, eigen || inDoorspoelen_ || binnen ? count : 0);
}

void TxolvanMain::ReplayBatch(std::uint64_t count) {
  const std::size_t index = NotePending(OpnameSoort::Blok);
  const std::uint64_t begin = stappen_;
  // The same loop as the step timer's.
  const ClockValue old = SimClock();
  for (std::uint64_t i = 0; i < count && MayStep(); ++i) SimulationStep();
  if (SimClock() != old) PerSecondWork(old);
  FinishPending(index, stappen_ - begin);
}

void TxolvanMain::RecordedFastForward(std::uint64_t limit) {
  // Noted where it began; how many steps it ran is known when it ends.
  const std::size_t index = NotePending(OpnameSoort::Doorspoelen);
  FinishPending(index, FastForwardSteps(limit));
}

void TxolvanMain::PlayerAction() {
  if (afspelen_ && !inAfspelen_) {
    StopReplay();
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
  Noteer(OpnameSoort::Handeling, HandelingTekst(handeling));
}

void TxolvanMain::StopReplay() {
  afspelen_.reset();
  afspeelIndex_ = 0;
}

void TxolvanMain::ReplayMessage(const std::string& tekst) {
  if (AfspelenInBerichten) AddMessage(tekst);
}

std::optional<bool> TxolvanMain::RecordedAnswer() {
  // Only a question of the replay itself has its answer in the record; the player's own are
  // asked.
  if (!afspelen_ || !inAfspelen_ || afspeelIndex_ >= afspelen_->gebeurtenissen.size()) {
    return std::nullopt;
  }
  const OpnameGebeurtenis& g = afspelen_->gebeurtenissen[afspeelIndex_];
  if (g.soort != OpnameSoort::Antwoord || g.stap > OpnameStap()) return std::nullopt;
  ++afspeelIndex_;
  ReplayMessage("Opname: antwoord " + g.tekst);
  return g.tekst == "ja";
}

bool TxolvanMain::NextEventDue(bool inWait) const {
  if (!afspelen_ || afspeelIndex_ >= afspelen_->gebeurtenissen.size()) return false;
  const OpnameGebeurtenis& g = afspelen_->gebeurtenissen[afspeelIndex_];
  if (g.stap > OpnameStap()) return false;
  // Within a wait only the events of a wait run; between messages also those of a wait that was
  // never reached, so that a replay that went another way still goes on.
  if (!g.bericht) return !inWait;
  return *g.bericht <= OpnameBericht();
}

void TxolvanMain::ExecuteNextEvent() {
  // The event is taken before it runs, so that the answers it asks for come next.
  const OpnameGebeurtenis g = afspelen_->gebeurtenissen[afspeelIndex_++];
  const bool was = inAfspelen_;
  inAfspelen_ = true;
  try {
    ExecuteEvent(g);
  } catch (...) {
    inAfspelen_ = was;
    throw;
  }
  inAfspelen_ = was;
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
  if (inAfspelen_) return;
  while (NextEventDue(false)) ExecuteNextEvent();
}

void TxolvanMain::ExecuteEventsInFastForward() {
  // The fast-forward being replayed is itself an event: the ones within it run as its steps
  // reach them, as the player's did while it let input through.
  if (!afspelen_ || !inAfspelen_) return;
  inAfspelen_ = false;
  try {
    ExecuteDueEvents();
  } catch (...) {
    inAfspelen_ = true;
    throw;
  }
  inAfspelen_ = true;
}

int TxolvanMain::ReplaySteps(int count) {
  const std::uint64_t begin = stappen_;
  const auto ran = [&] { return static_cast<int>(stappen_ - begin); };
  ExecuteDueEvents();
  while (afspelen_ && ran() < count && MayStep()) {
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
      c.tekst = OpnameBestandZoeken(g.tekst, afspeelMap_);
    }
    const std::size_t bestanden = opname_.bestanden.size();
    const std::size_t gebeurtenissen = opname_.gebeurtenissen.size();
    const Outcome uitkomst = Execute(c);
    if (*soort == CommandoSoort::Handeling && !uitkomst) {
      ReplayMessage("Opname: dit kon niet worden gedaan; het spel kan vanaf hier afwijken.");
    }
    if (*soort == CommandoSoort::Procesplan) {
      // Noted again under the name it had.
      if (opname_.bestanden.size() > bestanden) opname_.bestanden.back().pad = g.tekst;
      if (opname_.gebeurtenissen.size() > gebeurtenissen) {
        opname_.gebeurtenissen.back().tekst = g.tekst;
      }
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
      StopReplay();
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
      opname_.bestanden.back().pad = b.pad;
    } else if (b.soort == kOpnameDienstregeling) {
      if (!LoadTimetable(path)) return kan;
      opname_.bestanden.back().pad = b.pad;
    } else if (b.soort == kOpnameScenario) {
      std::string fout;
      if (!LoadScenarioFile(path, fout)) return "Het bestand " + b.pad + ": " + fout;
      opname_.bestanden.back().pad = b.pad;
    } else if (b.soort == kOpnameProcesplan && b.later) {
      // Loaded by its event.
    } else if (b.soort == kOpnameProcesplan) {
      ProcesplanFrame* frame = client_.Procesplan().PlanToevoegen(path, gebruiker_);
      if (frame == nullptr) return kan;
      opname_.bestanden.back().pad = b.pad;
      // A plan comes in automatic; the player may have switched it off before the start.
      if (b.automatisch != frame->Automatisch()) frame->AutomatischGeklikt();
    } else {
      // A saved game is loaded by its event; its content was checked with the others.
      opname_.bestanden.push_back(b);
    }
  }
  return std::nullopt;
}

std::optional<std::string> TxolvanMain::BeginReplay(const Opname& opname,
                                                    const std::string& opnameMap) {
  if (client_.Sender().Waiting()) return "De opname kan nu niet worden afgespeeld.";
  if (std::optional<std::string> fout = OpnameBestandenControleren(opname, opnameMap)) return fout;
  StopReplay();
  // The answers to questions of loading come from the record too.
  afspelen_ = opname;
  afspeelIndex_ = 0;
  afspeelMap_ = opnameMap;
  afspeelZaden_.clear();
  afspeelZaad_ = 0;
  if (opname.zaad) afspeelZaden_.push_back(*opname.zaad);
  for (const OpnameGebeurtenis& g : opname.gebeurtenissen) {
    if (g.soort == OpnameSoort::Zaad) afspeelZaden_.push_back(std::stoull(g.tekst));
  }
  inAfspelen_ = true;
  std::optional<std::string> fout;
  try {
    fout = LoadRecordFiles(opname, opnameMap);
  } catch (...) {
    inAfspelen_ = false;
    StopReplay();
    throw;
  }
  inAfspelen_ = false;
  if (fout) {
    StopReplay();
    return fout;
  }
  PrepareGame();
  ExecuteDueEvents();
  return std::nullopt;
}

void TxolvanMain::RunReplay() {
  while (afspelen_ && ReplaySteps(1) > 0) {
  }
  // The game stopped or could not run before the record ended: a replay cannot go on then.
  StopReplay();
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
