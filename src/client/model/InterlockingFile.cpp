#include "client/model/InterlockingFile.h"

#include <cstdint>
#include <string>

namespace xolvan {
namespace {

// How an unexpected record letter is named in a message: the character when it can be seen,
// else its number.
std::string DescribeLetter(std::uint8_t letter) {
  if (letter > ' ' && letter < 0x7F) return std::string("'") + static_cast<char>(letter) + "'";
  return "#" + std::to_string(letter);
}

[[noreturn]] void SectionError(const std::string& detail) {
  throw EInOutError("Fout in simulatiebestand: " + detail + ".");
}

[[noreturn]] void SavedGameError(const std::string& detail) {
  throw EInOutError("Fout in opgeslagen spel: " + detail + ".");
}

std::string NotFound(const char* kind, const std::string& naam) {
  return std::string(kind) + " " + naam + " niet gevonden";
}

// A position read from the file: straight, diverging and "none" stay; anything else counts as
// undetermined.
std::uint8_t PositionFromFile(std::uint8_t value) {
  return (value == kStraight || value == kDiverging || value == kNoneCommanded) ? value
                                                                                : kUndetermined;
}

TvHokjeRef ReadCell(RecordReader& f) {
  TvHokjeRef cell;
  cell.Scherm = ReadInteger(f);
  cell.X = ReadInteger(f);
  cell.Y = ReadInteger(f);
  return cell;
}

class SectionReader {
 public:
  SectionReader(TvCore& core, RecordReader& f, int version)
      : core_(core), f_(f), version_(version) {}

  void ReadAll() {
    for (;;) {
      const std::uint8_t letter = ReadByte(f_);
      switch (letter) {
        case 'p':
          return;
        case 'm':
          core_.CreateSection(ReadString(f_));
          break;
        case 'e':
          core_.CreateDirectionField(ReadString(f_));
          break;
        case 'o':
          ReadCrossing();
          break;
        case 'w':
          ReadPoint();
          break;
        case 's':
          ReadSignal();
          break;
        case 'r':
          ReadRoute();
          break;
        case 'l':
          ReadProcessPlanRoute();
          break;
        case 'f':
          ReadCoupling();
          break;
        case 'q':
          ReadInactiveRule();
          break;
        default:
          ReadString(f_);  // a kind of record this program does not use: only its name follows
          break;
      }
    }
  }

 private:
  TvMeetpunt& RequireSection(const std::string& naam) {
    TvMeetpunt* meetpunt = core_.FindSection(naam);
    if (!meetpunt) SectionError(NotFound("sectie", naam));
    return *meetpunt;
  }

  // An empty name means "none", whatever the model holds.
  TvMeetpunt* OptionalSection(const std::string& naam) const {
    return naam.empty() ? nullptr : core_.FindSection(naam);
  }
  TvErlaubnis* OptionalField(const std::string& naam) const {
    return naam.empty() ? nullptr : core_.FindDirectionField(naam);
  }

  TvWissel& RequirePoint(const std::string& naam) {
    TvWissel* wissel = core_.FindPoint(naam);
    if (!wissel) SectionError(NotFound("wissel", naam));
    return *wissel;
  }

  [[noreturn]] void UnexpectedEntry(std::uint8_t letter, const std::string& where) {
    SectionError("onverwacht teken " + DescribeLetter(letter) + " in " + where);
  }

  // Crossing names are unique; the entries of a second record of the same name are checked and
  // then dropped, so the first crossing stays as it was defined.
  void ReadCrossing() {
    const std::string naam = ReadString(f_);
    TvOverweg* overweg = core_.CreateCrossing(naam);
    for (;;) {
      const std::uint8_t letter = ReadByte(f_);
      if (letter == 'p') return;
      if (letter != 'm' && letter != 'a') UnexpectedEntry(letter, "overweg " + naam);
      TvMeetpunt& meetpunt = RequireSection(ReadString(f_));
      if (!overweg) continue;
      auto& list = letter == 'm' ? overweg->Secties : overweg->Naderingssecties;
      list.insert(list.begin(), &meetpunt);
    }
  }

  void ReadPoint() {
    const std::string naam = ReadString(f_);
    const std::string meetpuntNaam = ReadString(f_);
    const std::string groepNaam = ReadString(f_);
    const bool omgekeerd = ReadBoolean(f_);
    core_.CreatePoint(naam, meetpuntNaam, omgekeerd, groepNaam);
  }

  void ReadSignal() {
    const std::string naam = ReadString(f_);
    const std::string rijwegPunt = ReadString(f_);
    const std::string aankondigNaam = ReadString(f_);
    const std::string tnvNaam = ReadString(f_);
    TvSein& sein = core_.CreateSignal(naam, rijwegPunt);
    sein.AankondigMeetpunt = OptionalSection(aankondigNaam);
    sein.TnvMeetpunt = OptionalSection(tnvNaam);
    if (version_ >= 3) {  // the announcement direction field came with version 3
      sein.Erlaubnis = OptionalField(ReadString(f_));
      sein.ErlaubnisRichting = ReadByte(f_);
    }
    for (;;) {
      const std::uint8_t letter = ReadByte(f_);
      if (letter == 'p') return;
      if (letter != 'h') UnexpectedEntry(letter, "sein " + naam);
      sein.AddApproachSection(RequireSection(ReadString(f_)));
    }
  }

  void ReadRoute() {
    const std::string naarPunt = ReadString(f_);
    const std::string tnvNaam = ReadString(f_);
    const std::string vanNaam = ReadString(f_);
    const std::string naarNaam = ReadString(f_);
    const bool naarOnbeveiligd = ReadBoolean(f_);
    const std::string erlaubnisNaam = ReadString(f_);
    const std::uint8_t erlaubnisRichting = ReadByte(f_);
    TvSein* vanSein = core_.FindSignal(vanNaam);
    if (!vanSein) SectionError(NotFound("sein", vanNaam));
    TvRijweg& rijweg = core_.CreateRoute(*vanSein, naarPunt);
    rijweg.TnvMeetpunt = OptionalSection(tnvNaam);
    rijweg.NaarSein = naarNaam.empty() ? nullptr : core_.FindSignal(naarNaam);
    rijweg.NaarOnbeveiligd = naarOnbeveiligd;
    rijweg.Erlaubnis = OptionalField(erlaubnisNaam);
    rijweg.ErlaubnisRichting = erlaubnisRichting;
    for (;;) {
      const std::uint8_t letter = ReadByte(f_);
      switch (letter) {
        case 'p':
          return;
        case 'm':
          rijweg.AddSection(RequireSection(ReadString(f_)));
          break;
        case 'w': {
          TvWissel& wissel = RequirePoint(ReadString(f_));
          rijweg.AddPoint(wissel, ReadBoolean(f_));
          break;
        }
        case 'k':
          rijweg.AddCell(ReadCellWithDirection());
          break;
        default:
          UnexpectedEntry(letter, "rijweg van " + vanSein->RijwegPunt + " naar " + naarPunt);
      }
    }
  }

  TvHokjeRichting ReadCellWithDirection() {
    const TvHokjeRef cell = ReadCell(f_);
    TvHokjeRichting hokje{cell.Scherm, cell.X, cell.Y, nullptr, false};
    hokje.Richting1 = ReadBoolean(f_);
    hokje.Meetpunt = OptionalSection(ReadString(f_));
    return hokje;
  }

  void ReadProcessPlanRoute() {
    const std::uint8_t dwang = ReadByte(f_);
    const std::int32_t count = ReadInteger(f_);
    TvPrlRijweg& prl = core_.CreateProcessPlanRoute(dwang);
    if (count <= 0) return;
    std::string vorige = ReadString(f_);
    for (std::int32_t i = 1; i < count; ++i) {
      std::string volgende = ReadString(f_);
      if (!vorige.empty() && !volgende.empty()) {
        TvRijweg* rijweg = core_.FindRoute(vorige, volgende);
        if (!rijweg) SectionError("rijweg van " + vorige + " naar " + volgende + " niet gevonden");
        prl.Rijwegen.push_back(rijweg);
        if (prl.VanPunt.empty()) prl.VanPunt = vorige;
        prl.NaarPunt = volgende;
      }
      vorige = std::move(volgende);
    }
  }

  void ReadCoupling() {
    const std::uint8_t soort = ReadByte(f_);
    TvWissel& wisselA = RequirePoint(ReadString(f_));
    const std::uint8_t standA = ReadByte(f_);
    TvWissel& wisselB = RequirePoint(ReadString(f_));
    const std::uint8_t standB = ReadByte(f_);
    TvWisselKoppeling& koppeling = core_.CreateCoupling();
    koppeling.Soort = soort == 1 ? CouplingKind::Following : CouplingKind::Binding;
    koppeling.WisselA = &wisselA;
    koppeling.StandA = PositionFromFile(standA);
    koppeling.WisselB = &wisselB;
    koppeling.StandB = PositionFromFile(standB);
  }

  void ReadInactiveRule() {
    const std::string meetpuntNaam = ReadString(f_);
    TvInactiefRegel regel;
    for (;;) {
      const std::uint8_t letter = ReadByte(f_);
      switch (letter) {
        case 'p':
          regel.Meetpunt = OptionalSection(meetpuntNaam);
          core_.CreateInactiveRule() = std::move(regel);
          return;
        case 'i':
          regel.Hokjes.insert(regel.Hokjes.begin(), ReadCell(f_));
          break;
        case 'k':
          regel.Richtingen.insert(regel.Richtingen.begin(), ReadCellWithDirection());
          break;
        case 'w': {
          TvWissel& wissel = RequirePoint(ReadString(f_));
          regel.Wissels.insert(regel.Wissels.begin(), TvRijwegWissel{&wissel, ReadBoolean(f_)});
          break;
        }
        default:
          UnexpectedEntry(letter, "regel voor sectie " + meetpuntNaam);
      }
    }
  }

  TvCore& core_;
  RecordReader& f_;
  const int version_;
};

// The direction field under which a signal's announcement track announces trains, as far as this
// signal decides it.
struct AnnouncementDirection {
  TvErlaubnis* erlaubnis = nullptr;
  std::uint8_t richting = kNoDirection;
  bool conflict = false;
};

bool RouteWithoutFieldEndsAt(const TvCore& core, const TvMeetpunt* tnv) {
  for (const TvRijweg& rijweg : core.Rijwegen()) {
    if (!rijweg.Erlaubnis && rijweg.TnvMeetpunt == tnv) return true;
  }
  return false;
}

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
  if (!element) SavedGameError(NotFound(kind, naam));
  return *element;
}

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
  SectionReader(core, f, version).ReadAll();
}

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
  for (TvSein& sein : core.Seinen()) sein.IsEindsein = false;
  for (const TvRijweg& rijweg : core.Rijwegen()) {
    if (rijweg.NaarSein) rijweg.NaarSein->IsEindsein = true;
  }
}

void WriteSetRoutes(RecordWriter& f, const TvCore& core) {
  WriteInteger(f, static_cast<std::int32_t>(core.ActieveRijwegen().size()));
  for (const TvActieveRijweg& entry : core.ActieveRijwegen()) {
    WriteString(f, entry.Rijweg->VanSein->RijwegPunt);
    WriteString(f, entry.Rijweg->NaarPunt);
    WriteBoolean(f, entry.ROZ);
    WriteBoolean(f, entry.Automatisch);
    WriteByte(f, static_cast<std::uint8_t>(entry.Toestand));
    WriteBoolean(f, entry.Herroepen);
    WriteBoolean(f, entry.HerroepWacht);
    WriteInteger(f, entry.HerroepTijd);
    WriteMatching(
        f, core.AlleWissels(), [&](const TvWissel& w) { return w.Rijweg == &entry; },
        [&](const TvWissel& w) { WriteString(f, w.Naam); });
    WriteMatching(
        f, core.Meetpunten(), [&](const TvMeetpunt& m) { return m.Rijweg == &entry; },
        [&](const TvMeetpunt& m) {
          WriteString(f, m.Naam);
          WriteBoolean(f, m.OnverwachtBezet);
        });
    WriteMatching(
        f, core.Seinen(), [&](const TvSein& s) { return s.RijwegVan == &entry; },
        [&](const TvSein& s) { WriteString(f, s.Naam); });
    WriteMatching(
        f, core.Seinen(), [&](const TvSein& s) { return s.RijwegNaar == &entry; },
        [&](const TvSein& s) { WriteString(f, s.Naam); });
  }
}

void ReadSetRoutes(RecordReader& f, TvCore& core) {
  const std::int32_t count = ReadInteger(f);
  for (std::int32_t i = 0; i < count; ++i) {
    const std::string van = ReadString(f);
    const std::string naar = ReadString(f);
    TvRijweg* rijweg = core.FindRoute(van, naar);
    if (!rijweg) SavedGameError("rijweg van " + van + " naar " + naar + " niet gevonden");
    const bool roz = ReadBoolean(f);
    const bool automatisch = ReadBoolean(f);
    const std::uint8_t toestand = ReadByte(f);
    if (toestand > static_cast<std::uint8_t>(RouteState::Passed)) {
      SavedGameError("ongeldige toestand " + std::to_string(toestand) + " van rijweg van " + van +
                     " naar " + naar);
    }
    TvActieveRijweg& entry = core.AddSetRoute(*rijweg, roz, automatisch);
    entry.Toestand = static_cast<RouteState>(toestand);
    entry.Herroepen = ReadBoolean(f);
    entry.HerroepWacht = ReadBoolean(f);
    entry.HerroepTijd = ReadInteger(f);
    rijweg->VanSein->HerroepKnipper = entry.Herroepen;

    for (std::int32_t k = ReadInteger(f); k > 0; --k) {
      const std::string naam = ReadString(f);
      RequireSaved(core.FindPoint(naam), "wissel", naam).Rijweg = &entry;
    }
    for (std::int32_t k = ReadInteger(f); k > 0; --k) {
      const std::string naam = ReadString(f);
      TvMeetpunt& meetpunt = RequireSaved(core.FindSection(naam), "sectie", naam);
      meetpunt.Rijweg = &entry;
      meetpunt.OnverwachtBezet = ReadBoolean(f);
    }
    for (std::int32_t k = ReadInteger(f); k > 0; --k) {
      const std::string naam = ReadString(f);
      RequireSaved(core.FindSignal(naam), "sein", naam).RijwegVan = &entry;
    }
    for (std::int32_t k = ReadInteger(f); k > 0; --k) {
      const std::string naam = ReadString(f);
      RequireSaved(core.FindSignal(naam), "sein", naam).RijwegNaar = &entry;
    }
  }
}

void WriteElementStates(RecordWriter& f, const TvCore& core) {
  WriteMatching(
      f, core.AlleWissels(), [](const TvWissel&) { return true; },
      [&](const TvWissel& w) {
        WriteString(f, w.Naam);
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
    WriteString(f, meetpunt.Treinnummer);
  }
}

void ReadElementStates(RecordReader& f, int savedVersion, TvCore& core) {
  for (std::int32_t k = ReadInteger(f); k > 0; --k) {
    const std::string naam = ReadString(f);
    TvWissel& wissel = RequireSaved(core.FindPoint(naam), "wissel", naam);
    wissel.GevraagdeStand = PositionFromFile(ReadByte(f));
    wissel.RijwegVerhinderd = ReadBoolean(f);
  }
  for (std::int32_t k = ReadInteger(f); k > 0; --k) {
    const std::string naam = ReadString(f);
    TvWisselGroep& groep = RequireSaved(core.FindPointGroup(naam), "wisselgroep", naam);
    groep.BedieningVerhinderd = ReadBoolean(f);
  }
  for (std::int32_t k = ReadInteger(f); k > 0; --k) {
    const std::string naam = ReadString(f);
    TvMeetpunt& meetpunt = RequireSaved(core.FindSection(naam), "sectie", naam);
    meetpunt.Bezet = ReadBoolean(f);
    if (savedVersion > 13) meetpunt.Treinnummer = ReadString(f);  // train numbers since version 14
  }
}

}  // namespace xolvan
