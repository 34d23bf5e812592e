#include "editor/PlanpuntVenster.h"

#include <cstdint>

#include "editor/xolssDienstregeling.h"
#include "server/world/xolpDienst.h"

namespace xolvan {

namespace {

std::string AtLeastTwoDigits(std::int32_t value) {
  return PadString(std::to_string(value), 2, '0', false);
}

// Hours, minutes and seconds read as whole numbers into a time that fits; none otherwise.
std::optional<ClockValue> ReadTime(std::string_view h, std::string_view m, std::string_view s) {
  const std::optional<std::int32_t> hours = HeelGetal(h);
  const std::optional<std::int32_t> minutes = HeelGetal(m);
  const std::optional<std::int32_t> seconds = HeelGetal(s);
  if (!hours || !minutes || !seconds) return std::nullopt;
  const std::int64_t t = std::int64_t{*hours} * 3600 + std::int64_t{*minutes} * 60 + *seconds;
  if (t < INT32_MIN || t > INT32_MAX) return std::nullopt;
  return static_cast<ClockValue>(t);
}

}  // namespace

void PlanpuntVenster::Vullen(const TpRijplanPunt& punt) {
  velden = PlanpuntVelden{};
  velden.Station = punt.Station;
  velden.Perron = punt.Spoor;
  velden.Aankomst = punt.Aankomst != kNoTime;
  if (velden.Aankomst) {
    velden.AankomstUur = UrenTekst(punt.Aankomst);
    velden.AankomstMin = MinutenTekst(punt.Aankomst);
  }
  velden.Vertrek = punt.Vertrek != kNoTime;
  if (velden.Vertrek) {
    velden.VertrekUur = UrenTekst(punt.Vertrek);
    velden.VertrekMin = MinutenTekst(punt.Vertrek);
  }
  // A stop without a minimum dwell shows empty dwell fields (not "0 : -1") and reads back as one.
  if (punt.Stop && punt.Wachttijd >= 0) {
    velden.WachtMin = std::to_string(punt.Wachttijd / 60);
    velden.WachtSec = AtLeastTwoDigits(punt.Wachttijd % 60);
  }
  velden.Stop = punt.Stop;
  velden.Koppelen = punt.Koppelen;
  velden.Keren = punt.Keren;
  velden.LoskoppelKeren = punt.LoskoppelKeren;
  velden.LoskoppelAantal = std::to_string(punt.LoskoppelAantal);
  velden.LoskoppelNummer = punt.LoskoppelNummer;
  velden.NieuwNummer = punt.NieuwNummer;
}

std::optional<TpRijplanPunt> PlanpuntVenster::Lezen() const {
  TpRijplanPunt punt;
  // Where the train calls.
  punt.Station = velden.Station;
  punt.Spoor = velden.Perron;
  // Its arrival and departure times, each only when ticked.
  if (velden.Aankomst) {
    const std::optional<ClockValue> t = ReadTime(velden.AankomstUur, velden.AankomstMin, "0");
    if (!t) return std::nullopt;
    punt.Aankomst = *t;
  }
  if (velden.Vertrek) {
    const std::optional<ClockValue> t = ReadTime(velden.VertrekUur, velden.VertrekMin, "0");
    if (!t) return std::nullopt;
    punt.Vertrek = *t;
  }
  // A stop waits the time given; without one it takes the default wait.
  if (velden.Aankomst && velden.Stop) {
    if (velden.WachtMin.empty() && velden.WachtSec.empty()) {
      punt.Wachttijd = -1;
    } else {
      const std::optional<ClockValue> t = ReadTime("0", velden.WachtMin, velden.WachtSec);
      if (!t) return std::nullopt;
      punt.Wachttijd = *t;
    }
    punt.Stop = true;
  } else {
    punt.Wachttijd = -1;
    punt.Stop = false;
  }
  // What the train does there: couple, reverse.
  punt.Koppelen = velden.Koppelen;
  punt.Keren = velden.Keren;
  // The units it leaves behind, under which number and facing which way.
  const std::optional<std::int32_t> aantal = HeelGetal(velden.LoskoppelAantal);
  if (!aantal) return std::nullopt;
  punt.LoskoppelAantal = *aantal;
  punt.LoskoppelNummer = velden.LoskoppelNummer;
  punt.LoskoppelKeren = velden.LoskoppelKeren;
  // The number it runs on under.
  punt.NieuwNummer = velden.NieuwNummer;
  punt.HeeftNieuwNummer = !punt.NieuwNummer.empty();
  // A point the timetable reader would refuse is no point of a timetable that can be saved.
  if (PlanPointOutOfRange(PlanPointRecord(punt))) return std::nullopt;
  return punt;
}

}  // namespace xolvan
