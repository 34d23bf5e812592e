// The definition language of the simulation file: one command per line, its parameters handled
// one by one as they are read, each refusal leaving its Dutch reason in Foutmelding.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/Words.h"
#include "server/world/TpCore.h"

namespace xolvan {

namespace {

// Splits a line into words separated by runs of blanks and tabs.
class Words {
 public:
  // Next reads the remaining words from rest_. NextWord is taken to have reached the end of the
  // line when it gives an empty word, so no word handed on is ever empty.
  explicit Words(std::string_view line) : rest_(line) {}

  std::optional<std::string_view> Next() {
    const std::string_view word = NextWord(rest_);
    if (word.empty()) return std::nullopt;
    return word;
  }

 private:
  std::string_view rest_;
};

// Only "j" or "J" means yes. Any other word, "n" or a typo included, reads as no and is never
// refused.
bool IsFlag(std::string_view word) {
  return word == "j" || word == "J";
}
// Any word other than "e" or "E" selects the begin end, so a misspelt end name silently picks the
// begin end.
bool IsEEnd(std::string_view word) {
  return word == "e" || word == "E";
}
// "-" leaves a parameter at the default the record was created with.
bool IsNotGiven(std::string_view word) {
  return word == "-";
}

// The direction of a movement that enters a rail through the given end.
std::uint8_t EnteringDirection(bool throughEEnd) {
  // Example: connecting rail A's E end to rail B stores direction 1 on B's end. A movement leaving
  // B there enters A through A's E end and runs in direction 1.
  return throughEEnd ? 1 : 0;
}

// Example: NotFound("Rail", "R12") gives "Rail R12 niet gevonden."
std::string NotFound(std::string_view kind, std::string_view name) {
  return std::string(kind) + " " + std::string(name) + " niet gevonden.";
}

// Places of one line: more stations than a diagram can show apart.
constexpr int kMostLinePlaces = 64;

// maxParameters counts the words after the command word; tooMany is the refusal given for the
// first word beyond it.
struct CommandInfo {
  std::string_view name;
  int maxParameters;
  const char* tooMany;
};

// FindCommand searches this table in order. Parameter has no branch of its own for "vd", which
// reaches ExitPoint as the fallback. "lijn" allows a name plus 64 places.
constexpr CommandInfo kCommands[] = {
    {"r", 4, "Te veel parameters"},
    {"c", 8, "Te veel parameters"},
    {"x", 8, "Te veel parameters."},
    {"e", 2, "Te veel parameters."},
    {"m", 3, "Te veel parameters"},
    {"s", 14, "Te veel parameters"},
    {"b", 4, "Te veel parameters"},
    {"o", 1, "Te veel parameters."},
    {"vs", 10, "Te veel parameters"},
    {"vd", 2, "Te veel parameters"},
    {"lijn", 1 + kMostLinePlaces, "Te veel plaatsen op een lijn."},
};

// One definition line in progress: the records it has made so far and the ends it selected.
class DefinitionLine {
 public:
  // command is nullptr when the command word is not in kCommands; Parameter then refuses the first
  // parameter.
  DefinitionLine(TpCore& core, const CommandInfo* command) : core_(core), command_(command) {}

  // Handles parameter n (from 1); false sets error().
  bool Parameter(int n, std::string_view word) {
    // Parameter stops the line at its first false. So each handler case may rely on the records
    // and ends that earlier cases of the same line set; case 2 of "r" dereferences rail_ from case
    // 1, for example.
    if (command_ == nullptr) return Refuse("Dit commando bestaat niet.");
    // Example: an "o" line with two words is refused on the second, with the message "Te veel
    // parameters.".
    if (n > command_->maxParameters) return Refuse(command_->tooMany);
    std::string_view c = command_->name;
    if (c == "r") return Rail(n, word);
    if (c == "c") return Connection(n, word);
    if (c == "x") return Crossing(n, word);
    if (c == "e") return DirectionField(n, word);
    if (c == "m") return Section(n, word);
    if (c == "s") return Signal(n, word);
    if (c == "b") return Restriction(n, word);
    if (c == "o") return LevelCrossing(n, word);
    if (c == "vs") return EntryPoint(n, word);
    if (c == "lijn") return Line(n, word);
    // Only "vd" reaches this point, because command_ always comes from kCommands and every other
    // name is matched above.
    return ExitPoint(n, word);
  }

  // After the last word: refuses a line that stopped before its record became usable.
  bool Finish() {
    // pointEnd_ is set when a connection marks a point at its fifth word. If the line ends before
    // the seventh word names it, the end is a point without a Wissel record.
    if (pointEnd_ != nullptr && pointEnd_->Wissel == nullptr) {
      return Refuse("Wisselnaam ontbreekt: een wissel moet een naam krijgen.");
    }
    if (signal_ != nullptr) {
      // The signal is hung on an end only at the fourth word, so any shorter "s" line is caught
      // here.
      if (signal_->Aansluiting == nullptr) {
        return Refuse("Onvolledig sein: geef spoor, kant, volgend spoor en zijn kant op.");
      }
      // This catches a field given at the seventh word when the line ends before the eighth word
      // gives its direction.
      if (signal_->Erlaubnis != nullptr && !signalDirectionGiven_) {
        return Refuse(
            "Als een sein aan een rijrichtingsveld gekoppeld wordt, moet ook een richting worden "
            "opgegeven.");
      }
    }
    if (restriction_ != nullptr && restriction_->Doelsein == nullptr) {
      return Refuse("Onvolledige snelheidsbeperking: het doelsein ontbreekt.");
    }
    // Example: "lijn Noord Asd" has a name and only one place, and is refused.
    if (line_ != nullptr && line_->Plaatsen.size() < 2) {
      return Refuse("Onvolledige lijn: geef een naam en minstens twee plaatsen op.");
    }
    return true;
  }

  const std::string& error() const { return error_; }

 private:
  // Refuse always returns false, so the checks can read `return ok || Refuse(...)`.
  bool Refuse(std::string message) {
    error_ = std::move(message);
    return false;
  }

  // The target is written before the check, so after a failed look-up it holds nullptr. The same
  // holds for FindSection into a point's Meetpunt.
  bool FindRail(std::string_view word, TpRail*& rail) {
    rail = core_.ZoekRail(word);
    return rail != nullptr || Refuse(NotFound("Rail", word));
  }
  bool FindSignal(std::string_view word, TpSein*& sein) {
    sein = core_.ZoekSein(word);
    return sein != nullptr || Refuse(NotFound("Sein", word));
  }
  bool FindSection(std::string_view word, TpMeetpunt*& meetpunt) {
    meetpunt = core_.ZoekMeetpunt(word);
    return meetpunt != nullptr || Refuse(NotFound("Meetpunt", word));
  }
  bool FindField(std::string_view word, TpErlaubnis*& erlaubnis) {
    erlaubnis = core_.ZoekErlaubnis(word);
    return erlaubnis != nullptr || Refuse(NotFound("Rijrichtingsveld", word));
  }
  bool Number(std::string_view word, std::int32_t& value, const char* message) {
    return ParseInteger(word, value) || Refuse(message);
  }
  // A field's direction: 0 for none, 1 or 2. A larger number would be cut to a byte and taken for
  // another direction.
  bool Direction(std::string_view word, std::uint8_t& value, const char* notANumber,
                 const char* outOfRange) {
    std::int32_t direction = 0;
    if (!Number(word, direction, notANumber)) return false;
    if (direction < 0 || direction > 2) return Refuse(outOfRange);
    value = static_cast<std::uint8_t>(direction);
    return true;
  }
  // A number, or "-" for a value that keeps its default.
  bool OptionalNumber(std::string_view word, std::int32_t& value, const char* message) {
    // Because "-" is checked first, it is never handed to Number, and the value keeps the record's
    // default.
    return IsNotGiven(word) || Number(word, value, message);
  }

  TpAansluiting* SelectEnd(TpRail& rail, std::string_view word) {
    return IsEEnd(word) ? rail.EindAansluiting : rail.BeginAansluiting;
  }

  bool Rail(int n, std::string_view word) {
    switch (n) {
      case 1:
        // The new rail goes first in Rails and is named from the first parameter; the later cases
        // fill in its fields.
        rail_ = &core_.Rails.emplace_front(std::string(word));
        return true;
      case 2:
        if (!Number(word, rail_->Lengte, "Lengte is geen getal")) return false;
        // Example: "r R1 -5" is refused. A length of 0 is accepted.
        return rail_->Lengte >= 0 || Refuse("Lengte mag niet negatief zijn");
      case 3:
        return OptionalNumber(word, rail_->MaxSnelheid, "Maximumsnelheid is geen getal");
      default:
        rail_->RailVlag = IsFlag(word);
        return true;
    }
  }

  // The words are: rail A, A's end, rail S, S's end, point flag, boundary flag, point name, point
  // section. After the fifth word, S's end always leads straight back to A.
  bool Connection(int n, std::string_view word) {
    switch (n) {
      case 1:
        return FindRail(word, rail_);
      case 2:
        endA_ = SelectEnd(*rail_, word);
        aIsE_ = IsEEnd(word);
        return true;
      case 3:
        return FindRail(word, railS_);
      case 4:
        endB_ = SelectEnd(*railS_, word);
        bIsE_ = IsEEnd(word);
        return true;
      case 5:
        isPoint_ = IsFlag(word);
        endB_->Rechtdoor = rail_;
        endB_->RechtdoorRichting = EnteringDirection(aIsE_);
        // At a point, A's end gets rail S only as its diverging leg. Its straight leg is whatever
        // a plain connection of the same end set in Rechtdoor.
        if (isPoint_) {
          endA_->IsWissel = true;
          endA_->Afbuigend = railS_;
          endA_->AfbuigendRichting = EnteringDirection(bIsE_);
          pointEnd_ = endA_;
        } else {
          endA_->Rechtdoor = railS_;
          endA_->RechtdoorRichting = EnteringDirection(bIsE_);
        }
        return true;
      case 6:
        // The boundary flag is read for a point but has no effect; for a plain connection it marks
        // both ends alike.
        if (!isPoint_) endA_->Grens = endB_->Grens = IsFlag(word);
        return true;
      case 7:
        // For a plain connection the name word is read and ignored.
        if (isPoint_) NamePoint(word);
        return true;
      default:
        // When this case is reached the seventh word has already run NamePoint for a point, so
        // endA_->Wissel is set. The section is stored on the shared Wissel record, so a later line
        // naming the same point replaces it.
        if (IsNotGiven(word)) return true;
        if (!isPoint_) return Refuse("Meetpunt opgegeven terwijl hier geen wissel is.");
        return FindSection(word, endA_->Wissel->Meetpunt);
    }
  }

  // Points thrown together carry one name and share one record.
  void NamePoint(std::string_view word) {
    // A name already known reuses its record, so both ends of a crossover share one Wissel and are
    // thrown together.
    TpWissel* wissel = core_.ZoekWissel(word);
    if (wissel == nullptr) {
      wissel = &core_.Wissels.emplace_front();
      wissel->Naam = std::string(word);
    }
    endA_->Wissel = wissel;
  }

  bool Crossing(int n, std::string_view word) {
    // The words come in rail/end pairs: n = 1 and 2 fill pair 0, and n = 7 and 8 fill pair 3. An
    // odd n names a rail and an even n names its end.
    int pair = (n - 1) / 2;
    if (n % 2 == 1) return FindRail(word, crossingRails_[pair]);
    crossingEnds_[pair] = SelectEnd(*crossingRails_[pair], word);
    crossingDirections_[pair] = EnteringDirection(IsEEnd(word));
    // The ends are linked only once the eighth word, V's end, has been read.
    if (n == 8) FillCrossing();
    return true;
  }

  void FillCrossing() {
    // Rows R, S, U, V: R and S form one route, U and V the other. Columns: straight on, the
    // other route's rail for the sections, the crossing rail.
    constexpr int kStraight[4] = {1, 0, 3, 2};
    constexpr int kOther[4] = {3, 2, 1, 0};
    constexpr int kCrossing[4] = {2, 3, 0, 1};
    // Traced for R (i = 0): straight on to S, other route V, crossing U. For U (i = 2): straight
    // on to V, other route S, crossing R.
    for (int i = 0; i < 4; ++i) {
      TpAansluiting& end = *crossingEnds_[i];
      end.Rechtdoor = crossingRails_[kStraight[i]];
      end.RechtdoorRichting = crossingDirections_[kStraight[i]];
      end.Afbuigend = crossingRails_[kOther[i]];
      end.AfbuigendRichting = crossingDirections_[kOther[i]];
      end.Kruisend = crossingRails_[kCrossing[i]];
      end.KruisendRichting = crossingDirections_[kCrossing[i]];
      end.IsKruising = true;
      // Grens is forced off, so none of the four ends stays a section boundary.
      end.Grens = false;
    }
  }

  bool DirectionField(int n, std::string_view word) {
    if (n == 1) {
      field_ = &core_.Erlaubnissen.emplace_front();
      field_->Naam = std::string(word);
      return true;
    }
    if (!Direction(word, field_->StandaardRichting, "Standaardrichting is geen getal.",
                   "Standaardrichting moet 0, 1 of 2 zijn.")) {
      return false;
    }
    // The field starts in its standard direction; a word beyond the second is refused by the
    // table.
    field_->Richting = field_->StandaardRichting;
    return true;
  }

  bool Section(int n, std::string_view word) {
    switch (n) {
      case 1: {
        TpRail* rail = nullptr;
        if (!FindRail(word, rail)) return false;
        // The section record is created only after its rail is found, so a refused rail name
        // leaves no empty section behind.
        section_ = &core_.Meetpunten.emplace_front();
        section_->Rail = rail;
        return true;
      }
      case 2:
        section_->Naam = std::string(word);
        return true;
      default: {
        if (IsNotGiven(word)) return true;
        TpErlaubnis* erlaubnis = nullptr;
        if (!FindField(word, erlaubnis)) return false;
        // Each new section goes to the front of its field's list, most recently defined first like
        // the core's own lists.
        erlaubnis->Meetpunten.insert(erlaubnis->Meetpunten.begin(), section_);
        section_->Erlaubnis = erlaubnis;
        return true;
      }
    }
  }

  bool Signal(int n, std::string_view word) {
    switch (n) {
      case 1:
        if (!FindRail(word, rail_)) return false;
        signal_ = &core_.Seinen.emplace_front();
        return true;
      case 2:
        endA_ = SelectEnd(*rail_, word);
        return true;
      case 3:
        if (!FindRail(word, railS_)) return false;
        // The named rail must be the straight leg of the chosen end. A rail reached only as a
        // diverging leg is refused.
        if (railS_ != endA_->Rechtdoor) {
          return Refuse("Genoemde sporen zitten niet (of niet recht) aan elkaar bevestigd.");
        }
        return true;
      case 4:
        // Example: when the next rail is entered through its E end, RechtdoorRichting is 1, so the
        // fourth word must be "e" or "E".
        if (IsEEnd(word) != (endA_->RechtdoorRichting == 1)) {
          return Refuse("De rails zitten andersom aan elkaar bevestigd.");
        }
        endA_->Sein = signal_;
        signal_->Aansluiting = endA_;
        return true;
      case 5:
        signal_->Naam = std::string(word);
        return true;
      case 6:
        // "j" makes an operated signal and "a" an automatic one; any other word makes neither.
        signal_->Bediend = IsFlag(word);
        signal_->Autosein = word == "a" || word == "A";
        return true;
      case 7:
        return IsNotGiven(word) || FindField(word, signal_->Erlaubnis);
      case 8:
        return SignalDirection(word);
      case 9:
        return OptionalNumber(
            word, signal_->MaxSnelheid,
            "Maximumsnelheid sein: Is geen getal, of het sein is bediend of een autosein.");
      case 10:
        signal_->Voorsein = IsFlag(word);
        return true;
      case 11:
        return OptionalNumber(
            word, signal_->Snelheidsaankondiging,
            "Snelheidsaankondiging sein: Is geen getal, of het sein is een autovoorsein.");
      case 12:
        signal_->Stationsaankondiging = IsFlag(word);
        return true;
      case 13:
        if (IsNotGiven(word)) return true;
        // The twelfth word has already set Stationsaankondiging, so the check can use it here.
        if (signal_->Stationsaankondiging) {
          return Refuse("Bij een stationsaankondiging hoort geen perronnummer.");
        }
        signal_->Perron = std::string(word);
        return true;
      default:
        if (IsNotGiven(word)) return true;
        signal_->Station = std::string(word);
        // A station name gives a platform board, unless the signal is a station announcement.
        signal_->Perronbord = !signal_->Stationsaankondiging;
        return true;
    }
  }

  bool SignalDirection(std::string_view word) {
    if (IsNotGiven(word)) {
      // "-" is accepted only when no field was given at the seventh word.
      signalDirectionGiven_ = signal_->Erlaubnis == nullptr;
      if (signalDirectionGiven_) return true;
      return Refuse(
          "Als een sein aan een rijrichtingsveld gekoppeld wordt, moet ook een richting worden "
          "opgegeven.");
    }
    std::int32_t direction = 0;
    // A number is refused when no field was given, whatever its value.
    if (!ParseInteger(word, direction) || signal_->Erlaubnis == nullptr) {
      return Refuse(
          "Stand voor rijrichtingsveld: Is geen getal, of er is geen rijrichtingsveld opgegeven.");
    }
    if (direction < 0 || direction > 2) {
      return Refuse("Stand voor rijrichtingsveld moet 0, 1 of 2 zijn.");
    }
    signal_->ErlaubnisStand = static_cast<std::uint8_t>(direction);
    signalDirectionGiven_ = true;
    return true;
  }

  bool Restriction(int n, std::string_view word) {
    switch (n) {
      case 1: {
        TpSein* sein = nullptr;
        if (!FindSignal(word, sein)) return false;
        // The restriction record is created only after its signal is found; Finish still requires
        // the target signal from the third word.
        restriction_ = &core_.Snelheidsbeperkingen.emplace_front();
        restriction_->Sein = sein;
        return true;
      }
      case 2:
        return Number(word, restriction_->Snelheid, "Beperking is geen getal (km/u).");
      case 3:
        return FindSignal(word, restriction_->Doelsein);
      default:
        return Number(word, restriction_->Triggersnelheid,
                      "Triggersnelheid van doelsein is geen getal (km/u).");
    }
  }

  bool LevelCrossing(int, std::string_view word) {
    // The single word is the crossing's name; the table refuses a second word.
    core_.Overwegen.emplace_front().Naam = std::string(word);
    return true;
  }

  bool EntryPoint(int n, std::string_view word) {
    switch (n) {
      case 1:
        entry_ = &core_.VerschijnPunten.emplace_front();
        entry_->Naam = std::string(word);
        return true;
      case 2:
        entry_->Vertraagbaar = IsFlag(word);
        return true;
      case 3:
        return FindRail(word, entry_->Rail);
      case 4:
        // The rail was found at the third word, so its length is known here. Example: on a rail of
        // length 250, a distance of 300 or -1 is refused, while 0 and 250 are accepted.
        if (!ParseReal(word, entry_->Afstand)) return Refuse("Afstand is geen getal.");
        // A train set down off its rail would be placed, and looked ahead from, nowhere.
        return (entry_->Afstand >= 0 && entry_->Afstand <= entry_->Rail->Lengte) ||
               Refuse("Afstand ligt niet op de rail.");
      case 5:
        return TravelDirection(word, entry_->Richting);
      case 6:
        if (word == "r" || word == "R") {
          entry_->Modus = EntryMode::Running;
        } else if (word == "s" || word == "S") {
          entry_->Modus = EntryMode::Standing;
        } else {
          return Refuse("Modus moet r (van rijdend) of s (van stilstaand) zijn.");
        }
        return true;
      case 7:
        if (!Number(word, entry_->Startsnelheid, "Startsnelheid is geen getal.")) return false;
        // A train entering with a negative speed would run backwards; a saved game refuses it.
        return entry_->Startsnelheid >= 0 || Refuse("Startsnelheid mag niet negatief zijn.");
      case 8:
        return Number(word, entry_->Baanvaksnelheid, "Baanvaksnelheid is geen getal.");
      case 9:
        return IsNotGiven(word) || FindField(word, entry_->Erlaubnis);
      default: {
        // "-" is accepted only when the ninth word gave no field.
        if (IsNotGiven(word)) {
          return entry_->Erlaubnis == nullptr ||
                 Refuse("Rijrichting opgegeven zonder bijbehorend rijrichtingsveld.");
        }
        return Direction(word, entry_->ErlaubnisRichting, "Rijrichting is geen getal.",
                         "Rijrichting moet 0, 1 of 2 zijn.");
      }
    }
  }

  bool ExitPoint(int n, std::string_view word) {
    // A "vd" line is the rail, then "v" or "a".
    if (n == 1) {
      TpRail* rail = nullptr;
      if (!FindRail(word, rail)) return false;
      exit_ = &core_.VerdwijnPunten.emplace_front();
      exit_->Rail = rail;
      return true;
    }
    return TravelDirection(word, exit_->Richting);
  }

  // A name ("-": none), then the places: stations with a board, or entry points.
  bool Line(int n, std::string_view word) {
    if (n == 1) {
      // The line is appended at the back, which keeps Lijnen in file order.
      line_ = &core_.Lijnen.emplace_back();
      if (!IsNotGiven(word)) line_->Naam = std::string(word);
      return true;
    }
    // A place is a station when some signal carries that name in Station. The word is never empty,
    // so signals without a station never match.
    const bool station = std::any_of(core_.Seinen.begin(), core_.Seinen.end(),
                                     [&](const TpSein& sein) { return sein.Station == word; });
    if (!station && core_.ZoekVerschijnPunt(word) == nullptr) {
      return Refuse("Plaats " + std::string(word) +
                    " niet gevonden: een lijn loopt langs stations en verschijnpunten.");
    }
    std::vector<std::string>& plaatsen = line_->Plaatsen;
    // Example: "lijn Noord Asd Ut Asd" is refused at the second "Asd".
    if (std::find(plaatsen.begin(), plaatsen.end(), word) != plaatsen.end()) {
      return Refuse("Plaats " + std::string(word) + " staat twee keer op de lijn.");
    }
    plaatsen.emplace_back(word);
    return true;
  }

  // "v" (forwards) is direction 0, "a" (backwards) direction 1.
  bool TravelDirection(std::string_view word, std::uint8_t& richting) {
    if (word == "v" || word == "V") {
      richting = 0;
    } else if (word == "a" || word == "A") {
      richting = 1;
    } else {
      return Refuse("Richting moet a (van achteruit) of v (van vooruit) zijn.");
    }
    return true;
  }

  TpCore& core_;
  const CommandInfo* command_;
  std::string error_;

  // rail_, railS_ and endA_ are shared by the "c" and "s" handlers. Only one command runs per
  // DefinitionLine, so they never mix.
  TpRail* rail_ = nullptr;
  TpRail* railS_ = nullptr;
  TpAansluiting* endA_ = nullptr;
  TpAansluiting* endB_ = nullptr;
  bool aIsE_ = false;
  bool bIsE_ = false;
  bool isPoint_ = false;
  // This is set only by a point connection, for the check in Finish.
  TpAansluiting* pointEnd_ = nullptr;
  TpRail* crossingRails_[4] = {};
  TpAansluiting* crossingEnds_[4] = {};
  std::uint8_t crossingDirections_[4] = {};
  TpErlaubnis* field_ = nullptr;
  TpMeetpunt* section_ = nullptr;
  TpSein* signal_ = nullptr;
  bool signalDirectionGiven_ = false;
  TpSnelheidsbeperking* restriction_ = nullptr;
  TpVerschijnPunt* entry_ = nullptr;
  TpVerdwijnPunt* exit_ = nullptr;
  TpLijn* line_ = nullptr;
};

// The comparison is exact and case-sensitive, so "R" or "Lijn" is not a command.
const CommandInfo* FindCommand(std::string_view word) {
  for (const CommandInfo& command : kCommands) {
    if (command.name == word) return &command;
  }
  return nullptr;
}

}  // namespace

bool TpCore::RegelVerwerken(std::string_view regel) {
  // Only a '#' in the first column marks a comment. A line that is empty, or blank throughout, has
  // no command and passes at the next check.
  if (!regel.empty() && regel.front() == '#') return true;
  Words words(regel);
  std::optional<std::string_view> command = words.Next();
  if (!command) return true;
  // A fresh DefinitionLine is made for each line, so no selected end or record carries over to the
  // next line.
  DefinitionLine line(*this, FindCommand(*command));
  int n = 0;
  for (std::optional<std::string_view> word = words.Next(); word; word = words.Next()) {
    // Parameters are numbered from 1. Records made by earlier words of a refused line stay in the
    // core's lists.
    if (!line.Parameter(++n, *word)) {
      Foutmelding = line.error();
      return false;
    }
  }
  // Finish runs only when every word was accepted, and checks that the record the line began is
  // complete.
  if (!line.Finish()) {
    Foutmelding = line.error();
    return false;
  }
  return true;
}

}  // namespace xolvan
