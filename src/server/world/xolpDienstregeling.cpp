// The timetable body: start and stop time, the rolling-stock files, the services and the appearance
// list. The host writes the file's header before it; a saved game begins with the same body in its
// saved-game form, which adds the run-time fields of points and items.

#include <algorithm>
#include <iterator>
#include <utility>

#include "base/StoredRange.h"
#include "server/world/DienstregelingBestand.h"
#include "server/world/DienstregelingRecords.h"
#include "server/world/TpCore.h"
#include "server/world/TpTrein.h"

namespace xolvan {
namespace {

// Hours and minutes without zero padding: 07:05 gives "7:5".
std::string TimeForWarning(ClockValue t) {
  const ClockParts p = SplitClock(t);
  return std::to_string(p.hours) + ":" + std::to_string(p.minutes);
}

// For example a wait of -3 for train 1234 gives "Fout in dienstregeling: ongeldige wachttijd -3
// van verschijnitem 1234.".
[[noreturn]] void Refuse(std::int32_t number, const char* what, const std::string& of) {
  throw EInOutError("Fout in dienstregeling: ongeldige " + std::string(what) + " " +
                    std::to_string(number) + " van " + of + ".");
}

void CheckClock(ClockValue t, const char* what, const std::string& of) {
  if (!StoredClockValid(t)) Refuse(t, what, of);
}

// Compares addresses, not names, so a unit of the same name from another file does not count as
// using this one.
bool UsesFile(const TpWagonLijst& wagons, const TpMaterieelFile& file) {
  for (const TpTreinWagon& wagon : wagons) {
    for (const TpWagon& type : file.Wagons) {
      if (wagon.Wagon == &type) return true;
    }
  }
  return false;
}

std::string ItemWarning(const TpVerschijnItem& item, const std::string& waarschuwing) {
  return "Trein " + item.Treinnummer + " om " + TimeForWarning(item.Tijd) + ": " + waarschuwing +
         "\r\n";
}

// Empty when no item had a warning, so callers can test the result for emptiness.
std::string ItemsWarning(const std::string& warnings) {
  if (warnings.empty()) return {};
  return "Bij het inladen van de verschijnitems:\r\n" + warnings;
}

}  // namespace

// Times and counts that the train engine adds and subtracts; the first one out of range, in file
// order, refuses the timetable.
void CheckTimetableBody(const TimetableBody& body) {
  // Start, stop, services, items: the same order as the file, so the first bad value in the file
  // is the one reported.
  CheckClock(body.start, "tijd", "de start");
  CheckClock(body.stop, "tijd", "het einde");
  for (const TimetableService& dienst : body.diensten) {
    for (const TimetablePoint& p : dienst.punten) {
      if (const std::optional<OutOfRange> bad = PlanPointOutOfRange(p)) {
        Refuse(bad->value, bad->what, "trein " + dienst.naam + " in " + p.station);
      }
    }
  }
  for (const TimetableItem& item : body.items) {
    const std::string of = "verschijnitem " + item.treinnummer;
    CheckClock(item.tijd, "tijd", of);
    // A wait must be between 0 and kLatestStoredClock seconds.
    if (item.wachttijd < 0 || item.wachttijd > kLatestStoredClock) {
      Refuse(item.wachttijd, "wachttijd", of);
    }
    CheckClock(item.voorgangerWegTijd, "vertrektijd voorganger", of);
  }
}

void TpCore::DienstregelingSchrijven(RecordWriter& f, bool opgeslagen) const {
  TimetableBody body;
  body.start = StartTijd;
  body.stop = StopTijd;
  // Only the file names are written, in list order, most recently loaded first.
  for (const TpMaterieelFile& file : MaterieelFiles) body.materieel.push_back({file.Naam, 0});
  for (const TpTreindienst& dienst : Treindiensten) {
    TimetableService& record = body.diensten.emplace_back();
    record.naam = dienst.Naam;
    for (const TpRijplanPunt& punt : dienst.Punten) record.punten.push_back(PlanPointRecord(punt));
  }
  for (const TpVerschijnItem& item : VerschijnItems) {
    TimetableItem& record = body.items.emplace_back();
    record.treinnummer = item.Treinnummer;
    record.tijd = item.Tijd;
    // An item without an appearance point stores an empty name, which reading turns back into
    // nullptr.
    if (item.VerschijnPunt) record.verschijnPunt = item.VerschijnPunt->Naam;
    record.startStation = item.StartStation;
    for (const TpTreinWagon& wagon : item.Wagons) {
      // The unit is stored by type name; reading resolves it again by ZoekWagon.
      record.wagons.push_back({wagon.Wagon->Naam, wagon.Omgekeerd});
    }
    record.voorganger = item.Voorganger;
    record.wachttijd = item.Wachttijd;
    record.verschenen = item.Verschenen;
    record.voorgangerWeg = item.VoorgangerWeg;
    record.voorgangerWegTijd = item.VoorgangerWegTijd;
  }
  FieldWriter io(f);
  // The same field list serves reading in DienstregelingLezen, so both directions keep one field
  // order; std::as_const hands the body over read-only.
  TimetableBodyFields(io, std::as_const(body), opgeslagen);
}

TpTreindienst DienstVanRecord(const TimetableService& record) {
  TpTreindienst dienst;
  dienst.Naam = record.naam;
  for (const TimetablePoint& p : record.punten) dienst.Punten.push_back(PlanPointFromRecord(p));
  return dienst;
}

// A missing unit does not refuse the item: its wagon list is emptied and the message is handed
// back in `waarschuwing`, for the caller to report while the item is still added.
TpVerschijnItem VerschijnItemVanRecord(const TimetableItem& record, const TpCore& core,
                                       std::string& waarschuwing) {
  TpVerschijnItem item;
  item.Treinnummer = record.treinnummer;
  item.Tijd = record.tijd;
  item.VerschijnPunt =
      record.verschijnPunt.empty() ? nullptr : core.ZoekVerschijnPunt(record.verschijnPunt);
  item.StartStation = record.startStation;
  try {
    WagonListFromRecord(record.wagons, core.MaterieelFiles, item.Wagons);
  } catch (const ETreinWarning& w) {
    // A train that misses one of its units does not run at all.
    item.Wagons.clear();
    waarschuwing = w.what();
  }
  item.Voorganger = record.voorganger;
  item.Wachttijd = record.wachttijd;
  item.Verschenen = record.verschenen;
  item.VoorgangerWeg = record.voorgangerWeg;
  item.VoorgangerWegTijd = record.voorgangerWegTijd;
  return item;
}

// The whole body is read and range-checked before anything changes. The result is the collected
// item warnings, empty when there are none.
std::string TpCore::DienstregelingLezen(RecordReader& f, bool opgeslagen) {
  TimetableBody body;
  FieldReader io(f);
  TimetableBodyFields(io, body, opgeslagen);
  CheckTimetableBody(body);

  // A load that fails part way takes back what it added, so the world is as it was before.
  const TimetableMark mark = TimetableMarkNow();
  std::string warnings;
  try {
    StartTijd = body.start;
    StopTijd = body.stop;

    // A missing file and a refused line both become EFysiekeError. The catch below then also
    // removes the files loaded earlier from this same body.
    for (const SourceLine& naam : body.materieel) {
      try {
        MaterieelLaden(naam.text);
      } catch (const EInOutError&) {
        throw EFysiekeError("Materieelbestand voor dienstregeling ontbreekt: " + naam.text);
      } catch (const EMatfileError& e) {
        throw EFysiekeError(e.what());
      }
    }

    for (const TimetableService& record : body.diensten) {
      Treindiensten.push_back(DienstVanRecord(record));
    }

    for (const TimetableItem& record : body.items) {
      std::string waarschuwing;
      const TpVerschijnItem& item =
          VerschijnItems.emplace_back(VerschijnItemVanRecord(record, *this, waarschuwing));
      // One line per item, for example "Trein 1234 om 7:5: Kon wagontype niet vinden: X".
      if (!waarschuwing.empty()) warnings += ItemWarning(item, waarschuwing);
    }
  } catch (...) {
    TimetableRollBack(mark);
    throw;
  }
  return ItemsWarning(warnings);
}

// This works because a load only appends services and items and puts files in front: with
// mark.files 2 and three files loaded, five are popped down to two, the three newest going first.
void TpCore::TimetableRollBack(const TimetableMark& mark) {
  VerschijnItems.resize(mark.items);
  Treindiensten.resize(mark.services);
  // Files read later stand in front.
  while (MaterieelFiles.size() > mark.files) MaterieelFiles.pop_front();
  StartTijd = mark.start;
  StopTijd = mark.stop;
}

// Replaces everything from a body in saved-game form, which must fill the record exactly. Every
// refusal (trailing data, a range check, an unreadable file, a file still used by a train) comes
// before MaterieelFiles is swapped.
std::string TpCore::ReplaceTimetable(RecordReader& f) {
  TimetableBody body;
  FieldReader io(f, 0, true);
  TimetableBodyFields(io, body, true);
  if (!f.AtEnd()) throw EInOutError("Fout in dienstregeling: gegevens na het einde.");
  CheckTimetableBody(body);

  // Where each file of the new list comes from: the loaded file of that name not taken yet, or
  // else a file read now. Nothing changes before every file is there.
  struct Source {
    TpMaterieelFiles* list;
    TpMaterieelFiles::iterator file;
  };
  std::vector<Source> order;
  std::vector<const TpMaterieelFile*> taken;
  TpMaterieelFiles read;
  // Each loaded file is used at most once: if the new list names one file twice and it is loaded
  // once, the first mention takes the loaded file and the second reads it anew.
  for (const SourceLine& naam : body.materieel) {
    const auto loaded = std::find_if(
        MaterieelFiles.begin(), MaterieelFiles.end(), [&](const TpMaterieelFile& file) {
          return file.Naam == naam.text &&
                 std::find(taken.begin(), taken.end(), &file) == taken.end();
        });
    if (loaded != MaterieelFiles.end()) {
      taken.push_back(&*loaded);
      order.push_back({&MaterieelFiles, loaded});
    } else {
      // New files go into a list of their own, so a read that fails leaves MaterieelFiles as it
      // was.
      read.push_back(ReadRollingStockFile(naam.text));
      order.push_back({&read, std::prev(read.end())});
    }
  }
  // A loaded file that the new list does not take is destroyed with `files` at the end; a train
  // still holding a unit from it would point into freed memory, so that refuses the replacement.
  for (const TpMaterieelFile& file : MaterieelFiles) {
    if (std::find(taken.begin(), taken.end(), &file) != taken.end()) continue;
    for (const TpTrein& trein : Treinen) {
      if (UsesFile(trein.Wagons, file)) {
        throw EInOutError("Fout in dienstregeling: materieelbestand " + file.Naam +
                          " is nog in gebruik door trein " + trein.Treinnummer + ".");
      }
    }
  }

  // The new lists; the files moved into their order keep their units where they are.
  TpMaterieelFiles files;
  // Splicing moves list nodes without copying, so units of the files that are kept stay at their
  // addresses and the trains' wagon pointers stay valid.
  for (const Source& source : order) files.splice(files.end(), *source.list, source.file);
  MaterieelFiles.swap(files);
  std::list<TpTreindienst> diensten;
  for (const TimetableService& record : body.diensten) diensten.push_back(DienstVanRecord(record));
  std::list<TpVerschijnItem> items;
  std::string warnings;
  // This must follow the swap above: VerschijnItemVanRecord looks the units up in the core's
  // MaterieelFiles, which now hold the new list.
  for (const TimetableItem& record : body.items) {
    std::string waarschuwing;
    const TpVerschijnItem& item =
        items.emplace_back(VerschijnItemVanRecord(record, *this, waarschuwing));
    if (!waarschuwing.empty()) warnings += ItemWarning(item, waarschuwing);
  }
  // The old services and items leave with the local lists when the function returns.
  Treindiensten.swap(diensten);
  VerschijnItems.swap(items);
  StartTijd = body.start;
  StopTijd = body.stop;
  return ItemsWarning(warnings);
}

}  // namespace xolvan
