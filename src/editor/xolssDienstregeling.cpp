/*
 * Implements the shared helpers: lenient and strict number reading, train-number stepping, the
 * three list sorts, and the texts for time fields, appearance lines and wagon lines.
 * LeidendeCijfers and VeldTijd never fail, while HeelGetal and NummerOphogen rely on
 * WholeNumber64, which accepts only a complete number.
 */
#include "editor/xolssDienstregeling.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "base/StoredRange.h"

namespace xolvan {

namespace {

// At most 99999, so value * 10 + 9 stays far inside 32 bits before min clamps it.
constexpr std::int32_t kLeadingDigitsCeiling = 99999;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string TwoDigits(std::int64_t value) {
  std::string text = std::to_string(value);
  if (text.size() < 2) text.insert(0, 1, '0');
  return text;
}

// A whole number as 64 bits, for train numbers longer than a time field could be.
std::optional<std::int64_t> WholeNumber64(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  // One leading plus is dropped by hand; a second one is refused, so "++5" is no number.
  if (text.empty() || text.front() == '+') return std::nullopt;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Any trailing character refuses the text, so "12a" is not read as 12.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::int32_t LeidendeCijfers(std::string_view text) {
  std::int32_t value = 0;
  for (char c : text) {
    if (!IsDigit(c)) break;
    value = std::min(kLeadingDigitsCeiling, value * 10 + (c - '0'));
  }
  return value;
}

ClockValue VeldTijd(std::string_view uur, std::string_view min) {
  return std::min(MakeClock(LeidendeCijfers(uur), LeidendeCijfers(min), 0), kLatestStoredClock);
}

std::optional<std::int32_t> HeelGetal(std::string_view text) {
  const std::optional<std::int64_t> value = WholeNumber64(text);
  if (!value || *value < INT32_MIN || *value > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(*value);
}

std::string NummerOphogen(std::string_view t, std::int32_t s) {
  if (t.empty()) return std::to_string(s);
  if (const std::optional<std::int64_t> number = WholeNumber64(t);
      number && *number > INT64_MIN / 2 && *number < INT64_MAX / 2) {
    return std::to_string(std::llabs(*number + s));
  }
  // Otherwise the last two characters are stepped: "IC12" with s = 2 keeps "IC" and gives "IC14";
  // "IC9" keeps "I", reads "C9" as 0 and gives "I02".
  const std::size_t keep = t.size() < 2 ? 0 : t.size() - 2;
  const std::int64_t tail = LeidendeCijfers(t.substr(keep));
  std::string result(t.substr(0, keep));
  result += TwoDigits(std::llabs(tail + s));
  return result;
}

void DienstenSorteren(std::list<TpTreindienst>& diensten) {
  diensten.sort([](const TpTreindienst& a, const TpTreindienst& b) { return a.Naam < b.Naam; });
}

void ItemsSorteren(std::list<TpVerschijnItem>& items) {
  items.sort([](const TpVerschijnItem& a, const TpVerschijnItem& b) { return a.Tijd < b.Tijd; });
}

ClockValue PuntSleutel(const TpRijplanPunt& punt) {
  const bool aankomst = punt.Aankomst != kNoTime;
  const bool vertrek = punt.Vertrek != kNoTime;
  if (aankomst && vertrek) {
    // The mean is taken in 64 bits; arrival 600 and departure 660 give key 630.
    return static_cast<ClockValue>((std::int64_t{punt.Aankomst} + punt.Vertrek) / 2);
  }
  if (aankomst) return punt.Aankomst;
  if (vertrek) return punt.Vertrek;
  // A point with neither time gets -1 and sorts before every point whose key is 0 or more.
  return -1;
}

void PuntenSorteren(TpRijplan& punten) {
  std::stable_sort(punten.begin(), punten.end(),
                   [](const TpRijplanPunt& a, const TpRijplanPunt& b) {
                     return PuntSleutel(a) < PuntSleutel(b);
                   });
}

std::string UrenTekst(ClockValue t) {
  return std::to_string(std::max(t, 0) / 3600);
}

std::string MinutenTekst(ClockValue t) {
  // 3725 seconds is 125 seconds past the hour, shown as "02"; UrenTekst gives "1".
  return TwoDigits(std::max(t, 0) % 3600 / 60);
}

std::string ItemRegel(const TpVerschijnItem& item) {
  std::string line = item.Treinnummer;
  line += " (";
  line += FormatClock(item.Tijd, false);
  line += " - ";
  line += item.VerschijnPunt != nullptr ? item.VerschijnPunt->Naam : std::string("ERR");
  line += ")";
  if (item.Verschenen) line += " GEDAAN";
  return line;
}

std::string WagonRegel(const TpTreinWagon& wagon) {
  const TpWagon& type = *wagon.Wagon;
  std::string line;
  if (!wagon.Omgekeerd) {
    if (type.StuurstandVoor) line += "<<";
    line += type.Naam;
    if (type.StuurstandAchter) line += ">";
  } else {
    if (type.StuurstandAchter) line += "<";
    line += type.Naam;
    if (type.StuurstandVoor) line += ">>";
  }
  return line;
}

}  // namespace xolvan
