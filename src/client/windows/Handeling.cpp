/*
 * Converts each signaller action into one line of words and back, and packs the plan edit dialog's
 * twelve fields into one word. HandelingTekst writes the kind's word from kSoorten and then the
 * fields that kind carries. HandelingLezen splits off the first word, looks it up in the same
 * table and checks the rest of the line by kind, so writing and reading share one spelling.
 * BewerkingVelden escapes each field and joins them with '|'. BewerkingVeldenLezen splits,
 * unescapes and checks every field before it touches the dialog.
 */
#include "client/windows/Handeling.h"

#include <array>
#include <charconv>
#include <vector>

#include "client/windows/ProcesplanVenster.h"

namespace xolvan {

namespace {

// One table serves both directions, so a word changed here changes written and read lines alike; a
// kind left out would be written with an empty first word that ValueOf never matches.
constexpr std::array<std::pair<HandelingSoort, std::string_view>, 10> kSoorten{{
    {HandelingSoort::Bellen, "bellen"},
    {HandelingSoort::Opnemen, "opnemen"},
    {HandelingSoort::Weigeren, "weigeren"},
    {HandelingSoort::Antwoord, "antwoord"},
    {HandelingSoort::Ophangen, "ophangen"},
    {HandelingSoort::Treinnummer, "treinnummer"},
    {HandelingSoort::Wissel, "wissel"},
    {HandelingSoort::Bediening, "bediening"},
    {HandelingSoort::Rijweg, "rijweg"},
    {HandelingSoort::Plan, "procesplan"},
}};

constexpr std::array<std::pair<PlanHandeling, std::string_view>, 8> kPlanHandelingen{{
    {PlanHandeling::VoerNuUit, "voernu"},
    {PlanHandeling::GeenARI, "geenari"},
    {PlanHandeling::Verwijder, "verwijder"},
    {PlanHandeling::Vertraging, "vertraging"},
    {PlanHandeling::Bewerk, "bewerk"},
    {PlanHandeling::Opslaan, "opslaan"},
    {PlanHandeling::Bewerkt, "bewerkt"},
    {PlanHandeling::Automatisch, "automatisch"},
}};

// Linear search; an enum value not in the table gives an empty word.
template <typename Enum, std::size_t N>
std::string_view WordOf(const std::array<std::pair<Enum, std::string_view>, N>& table, Enum e) {
  for (const auto& [value, word] : table) {
    if (value == e) return word;
  }
  return {};
}

// Exact, case-sensitive match; an unknown word gives nothing, which is how HandelingLezen rejects
// foreign lines.
template <typename Enum, std::size_t N>
std::optional<Enum> ValueOf(const std::array<std::pair<Enum, std::string_view>, N>& table,
                            std::string_view word) {
  for (const auto& [value, w] : table) {
    if (w == word) return value;
  }
  return std::nullopt;
}

// The first word and the rest after one blank; the rest is empty when there is no blank.
std::pair<std::string_view, std::string_view> SplitWord(std::string_view text) {
  // Only the first blank splits: "antwoord 3 stsp,12" gives "antwoord" and "3 stsp,12". "ophangen
  // " gives an empty rest just as "ophangen" does, which is why HandelingLezen also checks for a
  // blank itself.
  const std::size_t blank = text.find(' ');
  if (blank == std::string_view::npos) return {text, {}};
  return {text.substr(0, blank), text.substr(blank + 1)};
}

bool HasBlank(std::string_view text) {
  return text.find(' ') != std::string_view::npos;
}

// Any kind other than "r" is written as a train, as "t" followed by its number.
std::string PartyText(const TvMessageWie& wie) {
  return wie.Soort == "r" ? "r" : "t " + wie.Treinnummer;
}

// Accepts only "r" or "t" with one non-empty, blank-free number: "t 1234" is read, while "r 5",
// "t" and "t 12 34" are refused.
std::optional<TvMessageWie> ReadParty(std::string_view text) {
  if (text == "r") return TvMessageWie{"r", {}};
  const auto [soort, nummer] = SplitWord(text);
  if (soort != "t" || nummer.empty() || HasBlank(nummer)) return std::nullopt;
  return TvMessageWie{"t", std::string(nummer)};
}

// ---- The edit dialog's fields

constexpr std::size_t kVelden = 12;

// '%', '|', control characters and DEL become '%' and two uppercase hex digits, so '|' becomes
// "%7C"; bytes from 0x80 up pass unchanged. A written field therefore never holds a raw '|' that
// would split it.
std::string Escaped(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '%' || c == '|' || u < 0x20 || u == 0x7f) {
      out += '%';
      out += kHex[u >> 4];
      out += kHex[u & 0xf];
    } else {
      out += c;
    }
  }
  return out;
}

// Each '%' needs two hex digits after it: "a%7Cb" gives "a|b", while a trailing "%7" or "%G1"
// refuses the whole field. The check on next makes sure both digits were used, and i += 2 skips
// them.
std::optional<std::string> Unescaped(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    unsigned value = 0;
    if (i + 2 >= text.size()) return std::nullopt;
    const auto [next, ec] = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
    if (ec != std::errc() || next != text.data() + i + 3) return std::nullopt;
    out += static_cast<char>(value);
    i += 2;
  }
  return out;
}

// The whole text must be one decimal number in [lowest, highest]; blanks, a '+' sign, trailing
// characters and numbers too large for int are all refused.
std::optional<int> SmallNumber(std::string_view text, int lowest, int highest) {
  int value = 0;
  const auto [next, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || next != text.data() + text.size() || text.empty() || value < lowest ||
      value > highest) {
    return std::nullopt;
  }
  return value;
}

// Only "1" and "0" are accepted, matching what BewerkingVelden writes for the two check boxes.
std::optional<bool> Flag(std::string_view text) {
  if (text == "1") return true;
  if (text == "0") return false;
  return std::nullopt;
}

}  // namespace

// For example, Antwoord with index 3 and instruction "stsp,12" gives "antwoord 3 stsp,12". Bewerkt
// and Automatisch end after their action word, which HandelingLezen requires of them.
std::string HandelingTekst(const Handeling& h) {
  std::string tekst(WordOf(kSoorten, h.soort));
  switch (h.soort) {
    case HandelingSoort::Bellen:
    case HandelingSoort::Opnemen:
    case HandelingSoort::Weigeren:
      return tekst + " " + PartyText(h.partij);
    case HandelingSoort::Antwoord:
      return tekst + " " + std::to_string(h.index) + " " + h.tekst;
    case HandelingSoort::Ophangen:
      return tekst;
    case HandelingSoort::Treinnummer:
      return tekst + " " + h.naam + " " + h.tekst;
    case HandelingSoort::Wissel:
      return tekst + " " + h.naam;
    case HandelingSoort::Bediening:
    case HandelingSoort::Rijweg:
      return tekst + " " + h.naam + (h.aan ? " aan" : " uit");
    case HandelingSoort::Plan: {
      tekst += " " + h.naam + " " + std::string(WordOf(kPlanHandelingen, h.plan));
      if (h.plan == PlanHandeling::Bewerkt || h.plan == PlanHandeling::Automatisch) return tekst;
      return tekst + " " + h.tekst;
    }
  }
  return tekst;
}

// Every kind checks the exact shape that HandelingTekst writes for it; any other shape gives
// nothing instead of a partly filled action.
std::optional<Handeling> HandelingLezen(std::string_view regel) {
  const auto [woord, rest] = SplitWord(regel);
  const std::optional<HandelingSoort> soort = ValueOf(kSoorten, woord);
  if (!soort) return std::nullopt;
  Handeling h;
  h.soort = *soort;
  // Looks for a blank in the whole line, so "ophangen " can be told apart from "ophangen" even
  // though both give an empty rest.
  const bool withRest = HasBlank(regel);
  switch (*soort) {
    case HandelingSoort::Bellen:
    case HandelingSoort::Opnemen:
    case HandelingSoort::Weigeren: {
      const std::optional<TvMessageWie> partij = ReadParty(rest);
      if (!partij) return std::nullopt;
      h.partij = *partij;
      return h;
    }
    // The index is limited to 0..99 here; whether it names an answer on offer is decided only when
    // the action is replayed. The instruction is the rest of the line and may contain blanks.
    case HandelingSoort::Antwoord: {
      const auto [index, instructie] = SplitWord(rest);
      const std::optional<int> i = SmallNumber(index, 0, 99);
      if (!i || instructie.empty()) return std::nullopt;
      h.index = *i;
      h.tekst = instructie;
      return h;
    }
    case HandelingSoort::Ophangen:
      if (withRest) return std::nullopt;
      return h;
    // "treinnummer 12" is refused, but "treinnummer 12 " is read as section 12 with an empty
    // number.
    case HandelingSoort::Treinnummer: {
      if (!withRest) return std::nullopt;
      const auto [sectie, nummer] = SplitWord(rest);
      // The number may be empty (the describer cleared), but the blank before it must be there.
      if (sectie.empty() || !HasBlank(rest)) return std::nullopt;
      h.naam = sectie;
      h.tekst = nummer;
      return h;
    }
    // A point name is one non-empty word.
    case HandelingSoort::Wissel:
      if (rest.empty() || HasBlank(rest)) return std::nullopt;
      h.naam = rest;
      return h;
    case HandelingSoort::Bediening:
    // The state must be exactly the rest after the name, so "W1 aan x" is refused.
    case HandelingSoort::Rijweg: {
      const auto [naam, stand] = SplitWord(rest);
      if (naam.empty() || (stand != "aan" && stand != "uit")) return std::nullopt;
      h.naam = naam;
      h.aan = stand == "aan";
      return h;
    }
    // "procesplan F1 bewerkt" is read with an empty text, and anything after it is refused.
    // "procesplan F1 voernu" with no line after it is refused too.
    case HandelingSoort::Plan: {
      const auto [frame, afterFrame] = SplitWord(rest);
      const auto [actie, tekst] = SplitWord(afterFrame);
      const std::optional<PlanHandeling> plan = ValueOf(kPlanHandelingen, actie);
      if (frame.empty() || !plan) return std::nullopt;
      const bool bare = *plan == PlanHandeling::Bewerkt || *plan == PlanHandeling::Automatisch;
      if (bare ? HasBlank(afterFrame) : tekst.empty()) return std::nullopt;
      h.naam = frame;
      h.plan = *plan;
      h.tekst = tekst;
      return h;
    }
  }
  return std::nullopt;
}

// The order here is the contract with BewerkingVeldenLezen's indexes 0 to 11.
std::string BewerkingVelden(const PlanregelBewerking& b) {
  const std::array<std::string, kVelden> velden{b.Treinnummer,     std::to_string(b.Activiteit),
                                                b.VanSpoor,        b.NaarSpoor,
                                                b.ROZ ? "1" : "0", b.HCriterium ? "1" : "0",
                                                b.InstelUur,       b.InstelMin,
                                                b.NieuwNummer,     b.RestNummer,
                                                b.CombineerNummer, std::to_string(b.Dwang)};
  std::string tekst;
  for (std::size_t i = 0; i < velden.size(); ++i) {
    if (i > 0) tekst += '|';
    tekst += Escaped(velden[i]);
  }
  return tekst;
}

// Splits at every raw '|', including an empty field after a trailing bar; twelve fields need
// exactly eleven bars.
bool BewerkingVeldenLezen(std::string_view tekst, PlanregelBewerking& b) {
  std::vector<std::string> velden;
  std::size_t start = 0;
  for (;;) {
    const std::size_t bar = tekst.find('|', start);
    const std::optional<std::string> veld =
        Unescaped(tekst.substr(start, bar == std::string_view::npos ? bar : bar - start));
    if (!veld) return false;
    velden.push_back(*veld);
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  // All fields are checked before the first assignment, so a refused word leaves the dialog
  // untouched. Activity must index kActiviteitItems, and Dwang must lie in -1..10.
  if (velden.size() != kVelden) return false;
  const std::optional<int> activiteit =
      SmallNumber(velden[1], 0, static_cast<int>(kActiviteitItems.size()) - 1);
  const std::optional<bool> roz = Flag(velden[4]);
  const std::optional<bool> hCriterium = Flag(velden[5]);
  const std::optional<int> dwang = SmallNumber(velden[11], -1, 10);
  if (!activiteit || !roz || !hCriterium || !dwang) return false;
  // The tracks first: changing them chooses the first route again, and the saved choice follows.
  b.VanSpoor = velden[2];
  b.NaarSpoor = velden[3];
  b.SporenGewijzigd();
  b.Treinnummer = velden[0];
  b.Activiteit = *activiteit;
  b.ROZ = *roz;
  b.HCriterium = *hCriterium;
  b.InstelUur = velden[6];
  b.InstelMin = velden[7];
  b.NieuwNummer = velden[8];
  b.RestNummer = velden[9];
  b.CombineerNummer = velden[10];
  b.Dwang = *dwang;
  return true;
}

}  // namespace xolvan
