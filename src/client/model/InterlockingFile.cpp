/*
 * Reads the interlocking section of a simulation file into the TvCore model, and saves and
 * restores the interlocking's share of a saved game. SectionReader streams the section's records
 * through InterlockingSectionFields and applies each one by its letter in file order, so a record
 * can name only elements that an earlier record created. Once the diagram is loaded,
 * MarkAnnouncementTracks and MarkEndSignals derive flags from the finished signals and routes. For
 * saved games, each set route becomes a StoredSetRoute that names every element it holds, and
 * RestoreSetRoutes links those elements back to a new entry; element states are written as counted
 * lists keyed by name. Every failure is raised as EInOutError with a Dutch text.
 */
#include "client/model/InterlockingFile.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/StoredRange.h"

namespace xolvan {
namespace {

// How an unexpected record letter is named in a message: the character when it can be seen,
// else its number.
std::string DescribeLetter(std::uint8_t letter) {
  // Only printable ASCII other than the space is shown as itself: 'x' gives "'x'", while a tab
  // gives "#9" and a space gives "#32".
  if (letter > ' ' && letter < 0x7F) return std::string("'") + static_cast<char>(letter) + "'";
  return "#" + std::to_string(letter);
}

// Both error helpers are [[noreturn]], so a caller can test for null and then dereference on the
// next line with no else branch; the two prefixes tell a damaged simulation file apart from a
// damaged saved game.
[[noreturn]] void SectionError(const std::string& detail) {
  throw EInOutError("Fout in simulatiebestand: " + detail + ".");
}

[[noreturn]] void SavedGameError(const std::string& detail) {
  throw EInOutError("Fout in opgeslagen spel: " + detail + ".");
}

// The number of records that follow in a saved game; only a damaged file holds a negative one.
std::int32_t ReadSavedCount(RecordReader& f, const char* what) {
  // The count is a signed 32-bit value; a count of -1 for points gives "Fout in opgeslagen spel:
  // ongeldig aantal wissels -1.".
  const std::int32_t count = ReadInteger(f);
  if (count < 0) {
    SavedGameError(std::string("ongeldig aantal ") + what + " " + std::to_string(count));
  }
  return count;
}

// NotFound("sectie", "A12") gives "sectie A12 niet gevonden"; SectionError or SavedGameError then
// adds the prefix and the full stop.
std::string NotFound(const char* kind, const std::string& naam) {
  return std::string(kind) + " " + naam + " niet gevonden";
}

// A position read from the file: straight, diverging and "none" stay; anything else counts as
// undetermined.
std::uint8_t PositionFromFile(std::uint8_t value) {
  // Any byte that is none of the three known constants becomes kUndetermined, so an unknown value
  // never reaches the model as a position.
  return (value == kStraight || value == kDiverging || value == kNoneCommanded) ? value
                                                                                : kUndetermined;
}

// One pass over the interlocking section: it holds the model, the stream and the file version, and
// ReadInterlockingSection creates and uses it once.
class SectionReader {
 public:
  SectionReader(TvCore& core, RecordReader& f, int version)
      : core_(core), f_(f), version_(version) {}

  // Records are applied in file order as they are read, so an error in an earlier record is the
  // one reported and memory does not grow with the number of records.
  void ReadAll() {
    RecordApplier<IlRecord, std::function<void(const IlRecord&)>> records(
        [this](const IlRecord& r) { Apply(r); });
    FieldReader io(f_, version_);
    try {
      InterlockingSectionFields(io, records);
    } catch (const UnexpectedTag& t) {
      records.Flush();
      UnexpectedEntry(t.tag, EntryPlace(records.back()));
    } catch (const EInOutError&) {
      records.Drop();  // cut off part way
      throw;
    }
    // Applies the last records, which are still held after the closing 'p' is read.
    records.Flush();
  }

 private:
  // A section that an entry requires must already exist; an unknown name ends the load, unlike
  // OptionalSection.
  TvMeetpunt& RequireSection(const std::string& naam) {
    TvMeetpunt* meetpunt = core_.FindSection(naam);
    if (!meetpunt) SectionError(NotFound("sectie", naam));
    return *meetpunt;
  }

  // An empty name means "none", whatever the model holds.
  TvMeetpunt* OptionalSection(const std::string& naam) const {
    // A non-empty name that the model lacks also gives nullptr here, and raises no error.
    return naam.empty() ? nullptr : core_.FindSection(naam);
  }
  // Same rule as OptionalSection: an empty or unknown name gives no direction field.
  TvErlaubnis* OptionalField(const std::string& naam) const {
    return naam.empty() ? nullptr : core_.FindDirectionField(naam);
  }

  TvWissel& RequirePoint(const std::string& naam) {
    TvWissel* wissel = core_.FindPoint(naam);
    if (!wissel) SectionError(NotFound("wissel", naam));
    return *wissel;
  }

  // A 'z' inside signal S1 gives "Fout in simulatiebestand: onverwacht teken 'z' in sein S1.".
  [[noreturn]] void UnexpectedEntry(std::uint8_t letter, const std::string& where) {
    SectionError("onverwacht teken " + DescribeLetter(letter) + " in " + where);
  }

  // Routes are named by their start signal's route point and their NaarPunt, the same pair that
  // FindRoute uses.
  std::string EntryPlace(const IlRecord& r) const {
    switch (r.letter) {
      case 'o':
        return "overweg " + r.naam;
      case 's':
        return "sein " + r.naam;
      case 'r':
        return "rijweg van " + core_.FindSignal(r.vanSein)->RijwegPunt + " naar " + r.naam;
      default:
        return "regel voor sectie " + r.naam;
    }
  }

  void Apply(const IlRecord& r) {
    switch (r.letter) {
      // CreateSection, CreateDirectionField and CreatePoint give nullptr for a name already taken;
      // the result is ignored, so a repeated name keeps the element first defined.
      case 'm':
        core_.CreateSection(r.naam);
        break;
      case 'e':
        core_.CreateDirectionField(r.naam);
        break;
      case 'o':
        ApplyCrossing(r);
        break;
      case 'w':
        core_.CreatePoint(r.naam, r.sectie, r.omgekeerd, r.groep);
        break;
      case 's':
        ApplySignal(r);
        break;
      case 'r':
        ApplyRoute(r);
        break;
      case 'l':
        ApplyProcessPlanRoute(r);
        break;
      case 'f':
        ApplyCoupling(r);
        break;
      case 'q':
        ApplyInactiveRule(r);
        break;
      default:
        break;  // a kind of record this program does not use
    }
  }

  // Crossing names are unique; the entries of a second record of the same name are checked and
  // then dropped, so the first crossing stays as it was defined. The lists hold each section once,
  // newest first, built in one pass however many entries repeat.
  void ApplyCrossing(const IlRecord& r) {
    TvOverweg* overweg = core_.CreateCrossing(r.naam);
    std::vector<TvMeetpunt*> sections;
    sections.reserve(r.entries.size());
    for (const IlEntry& e : r.entries) sections.push_back(&RequireSection(e.naam));
    if (!overweg) return;
    std::unordered_set<const TvMeetpunt*> seenSection;
    std::unordered_set<const TvMeetpunt*> seenApproach;
    // Walking backwards puts the last entry in the file first. With entries m A, m B, m A the walk
    // adds A, then B, then skips A, giving Secties [A, B]. 'a' entries fill Naderingssecties
    // through their own set, so one section may appear in both lists.
    for (std::size_t i = sections.size(); i-- > 0;) {
      const bool section = r.entries[i].letter == 'm';
      auto& list = section ? overweg->Secties : overweg->Naderingssecties;
      if ((section ? seenSection : seenApproach).insert(sections[i]).second) {
        list.push_back(sections[i]);
      }
    }
  }

  // A field's direction is 1 or 2, 0 for none; the routes claim it from the server as it stands.
  void RequireDirection(const IlRecord& r) {
    // A direction of 3 in signal S1 gives "ongeldige richting 3 in sein S1".
    if (r.richting > 2) {
      SectionError("ongeldige richting " + std::to_string(r.richting) + " in " + EntryPlace(r));
    }
  }

  void ApplySignal(const IlRecord& r) {
    // Files before version 3 carry no field or direction with a signal, so the check and the
    // assignments below apply only from version 3; older signals keep what CreateSignal gave them.
    if (version_ >= 3) RequireDirection(r);
    TvSein& sein = core_.CreateSignal(r.naam, r.rijwegPunt);
    sein.AankondigMeetpunt = OptionalSection(r.aankondiging);
    sein.TnvMeetpunt = OptionalSection(r.tnv);
    if (version_ >= 3) {
      sein.Erlaubnis = OptionalField(r.veld);
      sein.ErlaubnisRichting = r.richting;
    }
    // Every 'h' entry names an approach section, and each of those must already exist.
    for (const IlEntry& e : r.entries) sein.AddApproachSection(RequireSection(e.naam));
  }

  void ApplyRoute(const IlRecord& r) {
    // The start signal must exist; the route's own NaarPunt is only a route-point identifier and
    // is not looked up.
    TvSein* vanSein = core_.FindSignal(r.vanSein);
    if (!vanSein) SectionError(NotFound("sein", r.vanSein));
    RequireDirection(r);
    TvRijweg& rijweg = core_.CreateRoute(*vanSein, r.naam);
    rijweg.TnvMeetpunt = OptionalSection(r.tnv);
    // An end signal is optional; a non-empty name that is not found also leaves NaarSein null,
    // which MarkEndSignals then skips.
    rijweg.NaarSein = r.eindSein.empty() ? nullptr : core_.FindSignal(r.eindSein);
    rijweg.NaarOnbeveiligd = r.onbeveiligd;
    rijweg.Erlaubnis = OptionalField(r.veld);
    rijweg.ErlaubnisRichting = r.richting;
    for (const IlEntry& e : r.entries) {
      switch (e.letter) {
        case 'm':
          rijweg.AddSection(RequireSection(e.naam));
          break;
        case 'w':
          // For 'w' entries the flag is the point's position on this route, straight when true.
          rijweg.AddPoint(RequirePoint(e.naam), e.flag);
          break;
        default:  // 'k'
          rijweg.AddCell(CellWithDirection(e));
          break;
      }
    }
  }

  // Builds a diagram cell with its direction flag and an optional section; route 'k' entries and
  // inactive-rule 'k' entries both use it.
  TvHokjeRichting CellWithDirection(const IlEntry& e) const {
    return TvHokjeRichting{e.cell.scherm, e.cell.x, e.cell.y, OptionalSection(e.naam), e.flag};
  }

  // Each neighbouring pair of points is one route. Points [A, B, "", C, D] give the routes A to B
  // and C to D; the pairs with an empty side are skipped, VanPunt becomes A and NaarPunt becomes
  // D. With fewer than two points, the process-plan route holds no routes and both points stay
  // empty.
  void ApplyProcessPlanRoute(const IlRecord& r) {
    TvPrlRijweg& prl = core_.CreateProcessPlanRoute(r.dwang);
    for (std::size_t i = 1; i < r.punten.size(); ++i) {
      const std::string& vorige = r.punten[i - 1];
      const std::string& volgende = r.punten[i];
      if (vorige.empty() || volgende.empty()) continue;
      TvRijweg* rijweg = core_.FindRoute(vorige, volgende);
      if (!rijweg) SectionError("rijweg van " + vorige + " naar " + volgende + " niet gevonden");
      prl.Rijwegen.push_back(rijweg);
      if (prl.VanPunt.empty()) prl.VanPunt = vorige;
      prl.NaarPunt = volgende;
    }
  }

  void ApplyCoupling(const IlRecord& r) {
    // Both points are resolved before the coupling is created, so a missing point leaves no
    // half-filled coupling behind.
    TvWissel& wisselA = RequirePoint(r.wisselA);
    TvWissel& wisselB = RequirePoint(r.wisselB);
    TvWisselKoppeling& koppeling = core_.CreateCoupling();
    // Kind 1 means Following; every other value means Binding.
    koppeling.Soort = r.soort == 1 ? CouplingKind::Following : CouplingKind::Binding;
    koppeling.WisselA = &wisselA;
    koppeling.StandA = PositionFromFile(r.standA);
    koppeling.WisselB = &wisselB;
    koppeling.StandB = PositionFromFile(r.standB);
  }

  // The lists are newest first: built in file order and turned round, in linear time.
  void ApplyInactiveRule(const IlRecord& r) {
    // The rule is built in a local object and moved into the model only after every point has been
    // found, so a failing record adds no rule; CreateInactiveRule puts each new rule in front.
    TvInactiefRegel regel;
    for (const IlEntry& e : r.entries) {
      switch (e.letter) {
        case 'i':
          regel.Hokjes.push_back(TvHokjeRef{e.cell.scherm, e.cell.x, e.cell.y});
          break;
        case 'k':
          regel.Richtingen.push_back(CellWithDirection(e));
          break;
        default:  // 'w'
          regel.Wissels.push_back(TvRijwegWissel{&RequirePoint(e.naam), e.flag});
          break;
      }
    }
    std::reverse(regel.Hokjes.begin(), regel.Hokjes.end());
    std::reverse(regel.Richtingen.begin(), regel.Richtingen.end());
    std::reverse(regel.Wissels.begin(), regel.Wissels.end());
    regel.Meetpunt = OptionalSection(r.naam);
    core_.CreateInactiveRule() = std::move(regel);
  }

  // These are references, so a SectionReader must not outlive the model or the stream it was
  // given.
  TvCore& core_;
  RecordReader& f_;
  const int version_;
};

// The direction field under which a signal's announcement track announces trains, as far as this
// signal decides it.
struct AnnouncementDirection {
  // The field and direction that the track ends up with; conflict means two sources named
  // different fields, and the signal then leaves its track unmarked.
  TvErlaubnis* erlaubnis = nullptr;
  std::uint8_t richting = kNoDirection;
  bool conflict = false;
};

// When tnv is null, this also matches routes that have no TnvMeetpunt.
bool RouteWithoutFieldEndsAt(const TvCore& core, const TvMeetpunt* tnv) {
  for (const TvRijweg& rijweg : core.Rijwegen()) {
    if (!rijweg.Erlaubnis && rijweg.TnvMeetpunt == tnv) return true;
  }
  return false;
}

// Merges the signal's field into the one the track already holds. With no field yet, the signal's
// field and direction are taken. The same field in the same direction changes nothing. The same
// field in the other direction clears d without a conflict, so the track is marked with no field:
// E1 in direction 1 met by E1 in direction 2 gives no field. A different field is a conflict.
void TakeSignalField(const TvSein& sein, AnnouncementDirection& d) {
  if (!d.erlaubnis) {
    d.erlaubnis = sein.Erlaubnis;
    d.richting = sein.ErlaubnisRichting;
  } else if (d.erlaubnis == sein.Erlaubnis) {
    if (d.richting != sein.ErlaubnisRichting) d = AnnouncementDirection{};
  } else {
    d = AnnouncementDirection{nullptr, kNoDirection, true};
  }
}

// Older files carry no field with the signal: the routes that end in front of it tell the field,
// and trains arrive in the direction opposite to the one those routes leave in.
void TakeFieldOfRoutesEndingAt(const TvCore& core, const TvSein& sein, AnnouncementDirection& d) {
  // The same merge as TakeSignalField, over every route with a field that ends at this signal's
  // section; the first disagreement stops the scan.
  for (const TvRijweg& rijweg : core.Rijwegen()) {
    if (!rijweg.Erlaubnis || rijweg.TnvMeetpunt != sein.TnvMeetpunt) continue;
    const std::uint8_t richting = OppositeDirection(rijweg.ErlaubnisRichting);
    if (!d.erlaubnis) {
      d.erlaubnis = rijweg.Erlaubnis;
      d.richting = richting;
    } else if (d.erlaubnis == rijweg.Erlaubnis) {
      if (richting != d.richting) {
        d = AnnouncementDirection{};
        return;
      }
    } else {
      d = AnnouncementDirection{nullptr, kNoDirection, true};
      return;
    }
  }
}

// The set-route block names points, sections and signals; every name must be in the model.
template <typename T>
T& RequireSaved(T* element, const char* kind, const std::string& naam) {
  // Names found while restoring must exist in the model; a missing one ends the load with a "niet
  // gevonden" text.
  if (!element) SavedGameError(NotFound(kind, naam));
  return *element;
}

// Makes two passes, counting first and then writing, so the count comes before the items and no
// list is built; `matches` must give the same answer in both passes.
template <typename Range, typename Pred, typename Write>
void WriteMatching(RecordWriter& f, const Range& range, Pred matches, Write write) {
  std::int32_t count = 0;
  for (const auto& item : range) {
    if (matches(item)) ++count;
  }
  WriteInteger(f, count);
  for (const auto& item : range) {
    if (matches(item)) write(item);
  }
}

}  // namespace

void ReadInterlockingSection(TvCore& core, RecordReader& f, int version) {
  // The cell budget for the diagram is set from the file's size before anything in the file is
  // read; TakeDiagramCells draws on it later.
  core.LimitDiagramToFile(f.Size());
  SectionReader(core, f, version).ReadAll();
}

// A signal marks its track only when no route without a field ends at its TNV section, its route
// point is 'r' followed by at least one character (for example "r12"), and it has a TNV section.
// The track is its announcement section when it has one, else its TNV section. d starts from what
// the track already holds, so a second signal that marks the same track must agree with the first,
// or the track keeps its earlier marks.
void MarkAnnouncementTracks(TvCore& core, int version) {
  for (TvSein& sein : core.Seinen()) {
    if (RouteWithoutFieldEndsAt(core, sein.TnvMeetpunt)) continue;
    if (sein.RijwegPunt.size() < 2 || sein.RijwegPunt[0] != 'r' || !sein.TnvMeetpunt) continue;
    TvMeetpunt& spoor = sein.AankondigMeetpunt ? *sein.AankondigMeetpunt : *sein.TnvMeetpunt;
    AnnouncementDirection d{spoor.SpoorErlaubnis, spoor.SpoorRichting, false};
    if (sein.Erlaubnis) {
      TakeSignalField(sein, d);
    } else if (version <= 2) {
      TakeFieldOfRoutesEndingAt(core, sein, d);
    }
    if (d.conflict) continue;
    spoor.IsSpoor = true;
    spoor.SpoorPunt = sein.RijwegPunt;
    spoor.SpoorErlaubnis = d.erlaubnis;
    spoor.SpoorRichting = d.richting;
  }
}

void MarkEndSignals(TvCore& core) {
  // All flags are cleared first, so running this again reflects only the routes that exist now.
  for (TvSein& sein : core.Seinen()) sein.IsEindsein = false;
  for (const TvRijweg& rijweg : core.Rijwegen()) {
    if (rijweg.NaarSein) rijweg.NaarSein->IsEindsein = true;
  }
}

// For each set route, every point, section and signal is scanned for a pointer to its entry, so
// the cost is the number of set routes times the number of elements.
std::vector<StoredSetRoute> SetRoutesRecord(const TvCore& core) {
  std::vector<StoredSetRoute> routes;
  for (const TvActieveRijweg& entry : core.ActieveRijwegen()) {
    StoredSetRoute& r = routes.emplace_back();
    r.van = entry.Rijweg->VanSein->RijwegPunt;
    r.naar = entry.Rijweg->NaarPunt;
    r.roz = entry.ROZ;
    r.automatisch = entry.Automatisch;
    r.toestand = static_cast<std::uint8_t>(entry.Toestand);
    r.herroepen = entry.Herroepen;
    r.herroepWacht = entry.HerroepWacht;
    r.herroepTijd = entry.HerroepTijd;
    for (const TvWissel& w : core.AlleWissels()) {
      if (w.Rijweg == &entry) r.wissels.push_back(w.Naam);
    }
    for (const TvMeetpunt& m : core.Meetpunten()) {
      if (m.Rijweg == &entry) r.secties.push_back({m.Naam, m.OnverwachtBezet});
    }
    for (const TvSein& s : core.Seinen()) {
      if (s.RijwegVan == &entry) r.beginseinen.push_back(s.Naam);
      if (s.RijwegNaar == &entry) r.eindseinen.push_back(s.Naam);
    }
  }
  return routes;
}

namespace {

void RestoreSetRoute(TvCore& core, const StoredSetRoute& r, bool cutShort) {
  // A name the end of the file left empty was never read.
  auto read = [&](const std::string& naam) { return !cutShort || !naam.empty(); };
  // In a cut-short record, a route whose start or end name was never read is skipped altogether.
  if (!read(r.van) || !read(r.naar)) return;
  TvRijweg* rijweg = core.FindRoute(r.van, r.naar);
  if (!rijweg) SavedGameError("rijweg van " + r.van + " naar " + r.naar + " niet gevonden");
  // Stored states run from zero up to RouteState::Passed; any larger byte is refused before the
  // cast below.
  if (r.toestand > static_cast<std::uint8_t>(RouteState::Passed)) {
    SavedGameError("ongeldige toestand " + std::to_string(r.toestand) + " van rijweg van " + r.van +
                   " naar " + r.naar);
  }
  // The entry is created before the elements are linked, because they store its address.
  TvActieveRijweg& entry = core.AddSetRoute(*rijweg, r.roz, r.automatisch);
  entry.Toestand = static_cast<RouteState>(r.toestand);
  entry.Herroepen = r.herroepen;
  entry.HerroepWacht = r.herroepWacht;
  entry.HerroepTijd = r.herroepTijd;
  // The release logic adds its phases to this time.
  if (!StoredClockValid(entry.HerroepTijd)) {
    SavedGameError("ongeldige herroeptijd " + std::to_string(entry.HerroepTijd) +
                   " van rijweg van " + r.van + " naar " + r.naar);
  }
  // The start signal flashes again when a cancel was pending at save time.
  rijweg->VanSein->HerroepKnipper = entry.Herroepen;

  for (const std::string& naam : r.wissels) {
    if (read(naam)) RequireSaved(core.FindPoint(naam), "wissel", naam).Rijweg = &entry;
  }
  for (const StoredRouteSection& m : r.secties) {
    if (!read(m.naam)) continue;
    TvMeetpunt& meetpunt = RequireSaved(core.FindSection(m.naam), "sectie", m.naam);
    meetpunt.Rijweg = &entry;
    meetpunt.OnverwachtBezet = m.onverwachtBezet;
  }
  for (const std::string& naam : r.beginseinen) {
    if (read(naam)) RequireSaved(core.FindSignal(naam), "sein", naam).RijwegVan = &entry;
  }
  for (const std::string& naam : r.eindseinen) {
    if (read(naam)) RequireSaved(core.FindSignal(naam), "sein", naam).RijwegNaar = &entry;
  }
}

}  // namespace

void RestoreSetRoutes(TvCore& core, const std::vector<StoredSetRoute>& routes, bool cutShort) {
  for (std::size_t i = 0; i < routes.size(); ++i) {
    // Only the last record can be the one the file ended inside; with three routes and cutShort
    // set, only routes[2] is checked as cut short.
    RestoreSetRoute(core, routes[i], cutShort && i + 1 == routes.size());
  }
}

void WriteSetRoutes(RecordWriter& f, const TvCore& core) {
  const std::vector<StoredSetRoute> routes = SetRoutesRecord(core);
  FieldWriter io(f);
  SetRoutesFields(io, routes);
}

void ReadSetRoutes(RecordReader& f, TvCore& core) {
  std::vector<StoredSetRoute> routes;
  FieldReader io(f);
  try {
    // On a read error, the routes read so far are restored first. A missing element or a bad state
    // among them raises its own error in place of the read error; otherwise the read error is
    // passed on.
    SetRoutesFields(io, routes);
  } catch (const EInOutError&) {
    RestoreSetRoutes(core, routes, true);
    throw;
  }
  RestoreSetRoutes(core, routes, false);
}

void WriteElementStates(RecordWriter& f, const TvCore& core) {
  // The predicate is always true, so every point is written together with its name.
  WriteMatching(
      f, core.AlleWissels(), [](const TvWissel&) { return true; },
      [&](const TvWissel& w) {
        WriteString(f, w.Naam);
        // Values above kNoneCommanded are written as 4; when read back, PositionFromFile keeps
        // only the three known positions.
        WriteByte(f, w.GevraagdeStand <= kNoneCommanded ? w.GevraagdeStand : 4);
        WriteBoolean(f, w.RijwegVerhinderd);
      });
  WriteInteger(f, static_cast<std::int32_t>(core.WisselGroepen().size()));
  for (const TvWisselGroep& groep : core.WisselGroepen()) {
    WriteString(f, groep.Naam);
    WriteBoolean(f, groep.BedieningVerhinderd);
  }
  WriteInteger(f, static_cast<std::int32_t>(core.Meetpunten().size()));
  for (const TvMeetpunt& meetpunt : core.Meetpunten()) {
    WriteString(f, meetpunt.Naam);
    WriteBoolean(f, meetpunt.Bezet);
    // The train number is always written; ReadElementStates reads it only from saved version 14
    // on.
    WriteString(f, meetpunt.Treinnummer);
  }
}

void ReadElementStates(RecordReader& f, int savedVersion, TvCore& core) {
  // Each element is looked up by name, so the order in the file need not match the model's order,
  // but every name must exist.
  for (std::int32_t k = ReadSavedCount(f, "wissels"); k > 0; --k) {
    const std::string naam = ReadString(f);
    TvWissel& wissel = RequireSaved(core.FindPoint(naam), "wissel", naam);
    wissel.GevraagdeStand = PositionFromFile(ReadByte(f));
    wissel.RijwegVerhinderd = ReadBoolean(f);
  }
  for (std::int32_t k = ReadSavedCount(f, "wisselgroepen"); k > 0; --k) {
    const std::string naam = ReadString(f);
    TvWisselGroep& groep = RequireSaved(core.FindPointGroup(naam), "wisselgroep", naam);
    groep.BedieningVerhinderd = ReadBoolean(f);
  }
  for (std::int32_t k = ReadSavedCount(f, "secties"); k > 0; --k) {
    const std::string naam = ReadString(f);
    TvMeetpunt& meetpunt = RequireSaved(core.FindSection(naam), "sectie", naam);
    meetpunt.Bezet = ReadBoolean(f);
    if (savedVersion > 13) meetpunt.Treinnummer = ReadString(f);  // train numbers since version 14
  }
}

}  // namespace xolvan
