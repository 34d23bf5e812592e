/*
 * Builds the record the host writes: the files with their content hashes, a first seed, and events
 * stamped with a step and, inside a wait, a counted message number. Step and message numbers are
 * differences from bases that Clear moves to the current counts, so each new record starts at zero
 * while the host's counters run on. An event whose length is known only later is pushed at once,
 * then given its step count or removed. Current hands out a finished copy and leaves the live
 * record as it is.
 */
#include "host/Recorder.h"

#include <algorithm>
#include <utility>

#include "client/windows/ProcesplanVenster.h"

namespace xolvan {

Recorder::Recorder(std::function<std::uint64_t()> steps, std::function<bool()> waiting)
    : steps_(std::move(steps)), waiting_(std::move(waiting)) {}

void Recorder::MessageSent(const std::string& bericht) {
  if (OpnameTeltBericht(bericht)) ++messages_;
}

// Relative to the host's count at the last Clear; for example, a host at 1250 steps with a base of
// 1000 gives 250.
std::uint64_t Recorder::Step() const {
  return steps_() - stepBase_;
}

std::uint64_t Recorder::Message() const {
  return messages_ - messageBase_;
}

// Only a simulation file in the front slot survives; one anywhere else in the list is dropped with
// the rest.
void Recorder::Clear(bool keepSimulation) {
  laterStart_.reset();
  std::vector<OpnameBestand> simulatie;
  if (keepSimulation && !opname_.bestanden.empty() &&
      opname_.bestanden.front().soort == kOpnameSimulatie) {
    simulatie.push_back(opname_.bestanden.front());
  }
  opname_ = Opname{};
  opname_.bestanden = std::move(simulatie);
  // Rebasing instead of zeroing: the host's step counter and messages_ keep counting, and Step()
  // and Message() restart from zero.
  stepBase_ = steps_();
  messageBase_ = messages_;
  planFrames_.clear();
}

void Recorder::Note(OpnameSoort soort, const std::string& tekst) {
  // An answer belongs to its question, and a seed to its start, wherever they came. A wait before
  // the record's first counted message is the wait of one the record does not count (the score):
  // what runs in it is placed by its step alone.
  const bool binnen = waiting_() && Message() > 0 && soort != OpnameSoort::Antwoord &&
                      soort != OpnameSoort::Zaad && soort != OpnameSoort::Einde;
  // A message number is stored only for an event inside a wait after at least one counted message;
  // for example, waiting with Message() at 3 stores 3, but an answer noted then stores none.
  opname_.gebeurtenissen.push_back(
      {Step(), soort, tekst, binnen ? std::optional(Message()) : std::nullopt});
}

std::size_t Recorder::NotePending(OpnameSoort soort) {
  Note(soort);
  // The returned index is the event's position in the list, which FinishPending and
  // PendingWithinWait take.
  return opname_.gebeurtenissen.size() - 1;
}

void Recorder::FinishPending(std::size_t index, std::uint64_t steps) {
  if (steps > 0) {
    opname_.gebeurtenissen[index].tekst = std::to_string(steps);
  } else {
    // A pending event that ran no step is removed, which shifts every later event down by one.
    opname_.gebeurtenissen.erase(opname_.gebeurtenissen.begin() +
                                 static_cast<std::ptrdiff_t>(index));
  }
}

bool Recorder::PendingWithinWait(std::size_t index) const {
  // True exactly when Note gave the event a message number, that is, it began inside a wait.
  return opname_.gebeurtenissen[index].bericht.has_value();
}

bool Recorder::NoteFile(const char* soort, const std::string& path) {
  const std::optional<std::string> hash = InhoudHash(path);
  // A file that cannot be read again was not what the game was started from.
  if (!hash) return false;
  // Noted as not later; MarkLastFileLater changes that afterwards.
  opname_.bestanden.push_back({soort, *hash, path, false});
  return true;
}

void Recorder::KeepFile(const OpnameBestand& bestand) {
  opname_.bestanden.push_back(bestand);
}

void Recorder::ForgetFiles(const char* soort) {
  std::erase_if(opname_.bestanden, [&](const OpnameBestand& b) { return b.soort == soort; });
}

bool Recorder::HasFile(const char* soort) const {
  return std::any_of(opname_.bestanden.begin(), opname_.bestanden.end(),
                     [&](const OpnameBestand& b) { return b.soort == soort; });
}

bool Recorder::HasEvent(OpnameSoort soort) const {
  return std::any_of(opname_.gebeurtenissen.begin(), opname_.gebeurtenissen.end(),
                     [&](const OpnameGebeurtenis& g) { return g.soort == soort; });
}

void Recorder::RenameLastFile(const std::string& naam) {
  // Acts on the last entry, so the list must not be empty; the same holds for the next two
  // methods.
  opname_.bestanden.back().pad = naam;
}

void Recorder::RenameLastEvent(const std::string& naam) {
  opname_.gebeurtenissen.back().tekst = naam;
}

void Recorder::MarkLastFileLater() {
  opname_.bestanden.back().later = true;
}

void Recorder::NoteSeed(std::uint64_t zaad) {
  // The first seed of a record goes into its header; each later one becomes a Zaad event at the
  // current step.
  if (!opname_.zaad) {
    opname_.zaad = zaad;
  } else {
    Note(OpnameSoort::Zaad, std::to_string(zaad));
  }
}

void Recorder::ForgetPlanFrames() {
  // Nulls are kept instead of erasing, so that positions still line up with the process plan files
  // in NoteStart.
  std::fill(planFrames_.begin(), planFrames_.end(), nullptr);
}

void Recorder::NoteStart(ClockValue klok, bool timeLater) {
  // Only the first start fills in the record's start time.
  if (opname_.startTijd == kNoTime) opname_.startTijd = klok;
  std::size_t plan = 0;
  for (OpnameBestand& bestand : opname_.bestanden) {
    // The n-th process plan file that is not later pairs with the n-th noted frame; files past the
    // last frame are skipped, and a null frame leaves the file's setting as it was.
    if (bestand.soort != kOpnameProcesplan || bestand.later || plan >= planFrames_.size()) {
      continue;
    }
    const ProcesplanFrame* frame = planFrames_[plan++];
    if (frame != nullptr) bestand.automatisch = frame->Automatisch();
  }
  // This is the index the start event gets, since Note appends it next.
  if (timeLater) laterStart_ = opname_.gebeurtenissen.size();
  Note(OpnameSoort::Start);
}

void Recorder::SettleStartTime(std::optional<ClockValue> startTijd) {
  SettleStartTime(opname_, laterStart_, startTijd);
  laterStart_.reset();
}

void Recorder::SettleStartTime(Opname& opname, std::optional<std::size_t> event,
                               std::optional<ClockValue> startTijd) {
  // Nothing changes unless both the event and the time are known.
  if (!event || !startTijd) return;
  opname.gebeurtenissen[*event].tekst = OpnameTijdTekst(*startTijd);
  opname.startTijd = *startTijd;
}

void Recorder::RollBack(const Mark& mark) {
  opname_.bestanden = mark.bestanden;
  // Files are restored wholesale from the mark's copy; events noted after the mark are cut off.
  opname_.gebeurtenissen.resize(mark.gebeurtenissen);
}

Opname Recorder::Current(std::optional<ClockValue> startTijd) const {
  Opname opname = opname_;
  SettleStartTime(opname, laterStart_, startTijd);
  // A batch or fast-forward still running (the record saved from within it) is not yet a whole
  // event.
  std::erase_if(opname.gebeurtenissen, [](const OpnameGebeurtenis& g) {
    // Empty text marks a pending event that FinishPending has not filled yet.
    return (g.soort == OpnameSoort::Blok || g.soort == OpnameSoort::Doorspoelen) && g.tekst.empty();
  });
  // The end event stands at the current step and carries no message number.
  opname.gebeurtenissen.push_back({Step(), OpnameSoort::Einde, ""});
  return opname;
}

}  // namespace xolvan
