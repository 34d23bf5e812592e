/*
 * Keeps the timetable services and the per-train delay info of the core, and turns plan points
 * into text lines and into the records that files store. A train's plan is a copy of its service's
 * points from a chosen station on. Announced delays go into a TpTreinInfo per train number, found
 * or created on demand, and a change marks both the info and the core's list as changed. Plan
 * points cross into files through the TimetablePoint record, converted both ways and checked for
 * range after reading.
 */
#include "server/world/xolpDienst.h"

#include "base/StoredRange.h"
#include "server/world/TpCore.h"

namespace xolvan {
namespace {

// The first `count` characters of a UTF-8 text.
std::string_view FirstCharacters(std::string_view text, std::size_t count) {
  // Only lead bytes are counted: continuation bytes of UTF-8 have 10 as their top two bits, so a
  // character is never cut in half. Asking for 14 characters returns the text up to the 15th lead
  // byte, or the whole text when it has 14 or fewer.
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (seen == count) return text.substr(0, i);
      ++seen;
    }
  }
  return text;
}

const char* YesNo(bool b) {
  return b ? "j" : "n";
}

std::int64_t WholeMinutes(std::int32_t seconds) {
  return RoundHalfEven(seconds / 60.0);
}

}  // namespace

TpRijplan DienstKopie(const TpTreindienst& dienst) {
  return dienst.Punten;
}

// Only the first service named after the train counts. An empty station gives its whole plan; a
// station none of its points names gives an empty plan, as does a train number without a service.
TpRijplan TpCore::RijplanVanaf(std::string_view treinnummer, std::string_view station) const {
  TpRijplan plan;
  for (const TpTreindienst& dienst : Treindiensten) {
    if (dienst.Naam != treinnummer) continue;
    auto from = dienst.Punten.begin();
    if (!station.empty()) {
      while (from != dienst.Punten.end() && from->Station != station) ++from;
    }
    plan.assign(from, dienst.Punten.end());
    // The copy starts unprocessed, whatever the service's own points hold.
    for (TpRijplanPunt& punt : plan) punt.Verwerkt = false;
    break;
  }
  return plan;
}

bool VertragingZetten(TpTreinInfo& info, std::int32_t vertraging, DelayKind soort,
                      std::string_view post) {
  // A measured delay is never replaced by an estimate; every other change of kind is taken.
  if (info.Soort == DelayKind::Measured && soort == DelayKind::Estimated) return false;
  bool changed = false;
  if (soort != info.Soort) {
    info.Soort = soort;
    changed = true;
  }
  // The post follows the rounded minutes, not the seconds: a change within the same whole minute
  // keeps the old post.
  const std::int64_t oldMinutes = WholeMinutes(info.Vertraging);
  const std::int64_t newMinutes = WholeMinutes(vertraging);
  // The post is also set once, without a change of minutes, when none is held yet and a non-zero
  // delay comes with one. A change of minutes with an empty post clears it.
  if (oldMinutes != newMinutes || (info.Post.empty() && !post.empty() && newMinutes != 0)) {
    info.Post = std::string(post);
    changed = true;
  }
  if (vertraging != info.Vertraging) {
    info.Vertraging = vertraging;
    changed = true;
  }
  // The return value lets TreinVertragingZetten mark the core's whole list as changed as well.
  if (changed) info.Gewijzigd = true;
  return changed;
}

// Fixed-width columns, station cut to 14 characters in a column of 16. The short form drops the
// wait and stop columns and gives only the number of the uncoupled part, without its count and
// reversal.
std::string PuntRegel(const TpRijplanPunt& punt, bool kort) {
  std::string line = PadString(FirstCharacters(punt.Station, 14), 16, ' ', true);
  line += PadString(punt.Spoor, 6, ' ', true);
  line += PadString(FormatClock(punt.Aankomst, false), 5, ' ', false);
  line += PadString(FormatClock(punt.Vertrek, false), 9, ' ', false);
  if (!kort) {
    line += PadString(FormatMinSec(punt.Wachttijd), 9, ' ', false);
    line += "    ";
    line += PadString(YesNo(punt.Stop), 2, ' ', true);
  }
  line += "     ";
  line += PadString(YesNo(punt.Koppelen), 8, ' ', true);
  line += PadString(YesNo(punt.Keren), 4, ' ', true);
  if (punt.HeeftNieuwNummer) line += "N:" + punt.NieuwNummer + " ";
  if (punt.LoskoppelAantal != 0) {
    if (kort) {
      line += "L:" + punt.LoskoppelNummer;
    } else {
      line += "L:" + std::to_string(punt.LoskoppelAantal) + "," + punt.LoskoppelNummer;
      if (punt.LoskoppelKeren) line += ",K";
    }
  }
  return line;
}

// An unknown number gets a new entry holding only that number, so callers always get an info to
// fill.
TpTreinInfo& TpCore::GeefTreinInfo(std::string_view treinnummer) {
  for (TpTreinInfo& info : TreinInfos) {
    if (info.Treinnummer == treinnummer) return info;
  }
  TpTreinInfo& info = TreinInfos.emplace_back();
  info.Treinnummer = std::string(treinnummer);
  return info;
}

void TpCore::TreinVertragingZetten(std::string_view treinnummer, std::int32_t vertraging,
                                   DelayKind soort, std::string_view post) {
  if (VertragingZetten(GeefTreinInfo(treinnummer), vertraging, soort, post)) {
    TreinInfosGewijzigd = true;
  }
}

void TpCore::VerwijderTreinInfo(std::string_view treinnummer) {
  for (auto it = TreinInfos.begin(); it != TreinInfos.end(); ++it) {
    if (it->Treinnummer == treinnummer) {
      TreinInfos.erase(it);
      return;
    }
  }
}

TimetablePoint PlanPointRecord(const TpRijplanPunt& punt) {
  TimetablePoint p;
  p.station = punt.Station;
  p.spoor = punt.Spoor;
  p.aankomst = punt.Aankomst;
  p.vertrek = punt.Vertrek;
  p.wachttijd = punt.Wachttijd;
  p.stop = punt.Stop;
  p.keren = punt.Keren;
  // The record knows no separate flag: a point without a new number stores an empty one.
  if (punt.HeeftNieuwNummer) p.nieuwNummer = punt.NieuwNummer;
  p.loskoppelAantal = punt.LoskoppelAantal;
  p.loskoppelNummer = punt.LoskoppelNummer;
  p.loskoppelKeren = punt.LoskoppelKeren;
  p.koppelen = punt.Koppelen;
  p.verwerkt = punt.Verwerkt;
  return p;
}

TpRijplanPunt PlanPointFromRecord(const TimetablePoint& p) {
  TpRijplanPunt punt;
  punt.Station = p.station;
  punt.Spoor = p.spoor;
  punt.Aankomst = p.aankomst;
  punt.Vertrek = p.vertrek;
  punt.Wachttijd = p.wachttijd;
  punt.Stop = p.stop;
  punt.Keren = p.keren;
  punt.NieuwNummer = p.nieuwNummer;
  // So an empty stored number reads back as no new number.
  punt.HeeftNieuwNummer = !p.nieuwNummer.empty();
  punt.LoskoppelAantal = p.loskoppelAantal;
  punt.LoskoppelNummer = p.loskoppelNummer;
  punt.LoskoppelKeren = p.loskoppelKeren;
  punt.Koppelen = p.koppelen;
  punt.Verwerkt = p.verwerkt;
  return punt;
}

void WritePlanPoint(RecordWriter& f, const TpRijplanPunt& punt, bool opgeslagen) {
  FieldWriter io(f);
  const TimetablePoint p = PlanPointRecord(punt);
  PlanPointFields(io, p, opgeslagen);
}

// Checks go in field order and only the first value out of range is reported.
std::optional<OutOfRange> PlanPointOutOfRange(const TimetablePoint& p) {
  // More units than any train has; a count beyond would overflow the uncoupling arithmetic.
  constexpr std::int32_t kMostUnits = 10000;
  if (!StoredClockValid(p.aankomst)) return OutOfRange{"aankomsttijd", p.aankomst};
  if (!StoredClockValid(p.vertrek)) return OutOfRange{"vertrektijd", p.vertrek};
  if (!StoredClockValid(p.wachttijd)) return OutOfRange{"wachttijd", p.wachttijd};
  if (p.loskoppelAantal < -kMostUnits || p.loskoppelAantal > kMostUnits) {
    return OutOfRange{"loskoppeling", p.loskoppelAantal};
  }
  return std::nullopt;
}

TpRijplanPunt ReadPlanPoint(RecordReader& f, bool opgeslagen) {
  FieldReader io(f);
  TimetablePoint p;
  PlanPointFields(io, p, opgeslagen);
  return PlanPointFromRecord(p);
}

void WritePlan(RecordWriter& f, const TpRijplan& plan, bool opgeslagen) {
  FieldWriter io(f);
  io.List(plan, [&](const TpRijplanPunt& punt) {
    const TimetablePoint p = PlanPointRecord(punt);
    PlanPointFields(io, p, opgeslagen);
  });
}

void ReadPlan(RecordReader& f, bool opgeslagen, TpRijplan& plan) {
  FieldReader io(f);
  io.List(plan, [&](TpRijplanPunt& punt) {
    TimetablePoint p;
    PlanPointFields(io, p, opgeslagen);
    punt = PlanPointFromRecord(p);
  });
}

}  // namespace xolvan
