// The timetable editor changes the game's timetable in place while the game waits. The record
// notes each change as the whole timetable at the step it was made, and a replay puts that
// timetable in place at the same step (TpCore::ReplaceTimetable): the lists the editor edits are
// replaced, the trains already running and the items already spent stay as they were.

#include <algorithm>

#include "host/TxolvanMain.h"
#include "server/world/TpCore.h"

namespace xolvan {

std::vector<std::uint8_t> TxolvanMain::SavedTimetable() const {
  RecordWriter f;
  // The saved-game form: whether an item has appeared is part of the game.
  server_->Core().DienstregelingSchrijven(f, true);
  return f.Bytes();
}

void TxolvanMain::ShowRecordedTimetableEditor() {
  const std::vector<std::uint8_t> before = SavedTimetable();
  InDialog([&] { view_.ShowTimetableEditor(server_->Core()); });
  std::vector<std::uint8_t> after = SavedTimetable();
  if (after == before) return;
  // The game now goes another way than a record being replayed.
  PlayerAction();
  opname_.Note(OpnameSoort::Dienstregeling, OpnameDienstregelingTekst(after));
}

void TxolvanMain::NoteTimetableAfterLoad() {
  // A replay loads the record's timetable file before it replays any event, so a file read into a
  // timetable the editor had already changed is noted as the timetable that came of it.
  if (afspelen_.Inside() || !opname_.HasEvent(OpnameSoort::Dienstregeling)) return;
  opname_.Note(OpnameSoort::Dienstregeling, OpnameDienstregelingTekst(SavedTimetable()));
}

bool TxolvanMain::ReplayTimetable(const std::string& tekst) {
  const std::optional<std::vector<std::uint8_t>> body = OpnameDienstregelingLezen(tekst);
  std::string warning;
  try {
    if (!body) throw EInOutError("De dienstregeling in de opname is ongeldig.");
    RecordReader f(*body);
    warning = server_->Core().ReplaceTimetable(f);
  } catch (const std::exception& e) {
    // The game would go on another way than the one recorded.
    afspelen_.Stop();
    return Refuse(e.what());
  }
  opname_.Note(OpnameSoort::Dienstregeling, tekst);
  ShowTimetableWarning(warning);
  return true;
}

}  // namespace xolvan
