/*
 * Loads process plan text files into pending lines kept sorted by set time, and keeps a history
 * list of executed or expired lines, most recent first. Each pending line gets an order from
 * earlier lines with the same destination or train; this order gates automatic setting. For each
 * line the plan resolves a chain of routes and its measuring points, follows where the train
 * stands, arms ARI and sets the chain through TRijwegLogica, splitting the line when the chain is
 * only partly set. Train number events measure delays and hand out new and rest numbers. Saved
 * games go through StoredPlan records.
 */
#include "client/interlocking/TProcesPlan.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/RecordFields.h"
#include "base/SavedGameVersion.h"
#include "base/StoredRange.h"
#include "base/TextCodec.h"
#include "base/Words.h"
#include "base/xolvMisc.h"
#include "client/comm/TvSendMsg.h"
#include "client/interlocking/TLog.h"
#include "client/interlocking/TRijwegLogica.h"
#include "client/model/TvCore.h"
#include "client/model/xolvTreinInfo.h"

namespace xolvan {

namespace {

// RegelSplitsen tries the variants 0 through this value, eleven in all.
constexpr std::uint8_t kMaxDwang = 10;

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// Hours ":" minutes. Values are not limited to a day, but must fit a clock value.
bool ParsePlanTime(std::string_view field, ClockValue& time) {
  // Splits at the first colon. The minutes are not checked against 59, so "8:75" gives 8 * 3600 +
  // 75 * 60 = 33300 seconds.
  const std::size_t colon = field.find(':');
  if (colon == std::string_view::npos) return false;
  std::int32_t hours = 0;
  std::int32_t minutes = 0;
  if (!ParseInteger(field.substr(0, colon), hours) ||
      !ParseInteger(field.substr(colon + 1), minutes)) {
    return false;
  }
  // The product is taken in 64 bits so that large hours fail the range check instead of
  // overflowing.
  const std::int64_t seconds = std::int64_t{hours} * 3600 + std::int64_t{minutes} * 60;
  if (seconds < std::numeric_limits<ClockValue>::min() ||
      seconds > std::numeric_limits<ClockValue>::max()) {
    return false;
  }
  time = static_cast<ClockValue>(seconds);
  return true;
}

// Either returns a time that StoredClockValid accepts or throws EProcesplanSyntaxError quoting the
// field; kNoTime is never returned for a bad field.
ClockValue TimeField(std::string_view field) {
  ClockValue time = kNoTime;
  // Set times are shifted by delays later; one before the game or far beyond it could overflow.
  if (!ParsePlanTime(field, time) || !StoredClockValid(time)) {
    throw EProcesplanSyntaxError("Onjuiste tijd in procesplan: " + std::string(field));
  }
  return time;
}

// Letters are case-insensitive; any other letter gives Overig, which ActiviteitLetter shows as
// '*'.
PlanActiviteit ActivityFromLetter(char letter) {
  switch (letter) {
    case 'A':
    case 'a':
      return PlanActiviteit::Aankomst;
    case 'D':
    case 'd':
      return PlanActiviteit::Doorkomst;
    case 'K':
    case 'k':
      return PlanActiviteit::KorteStop;
    case 'R':
    case 'r':
      return PlanActiviteit::Rangeren;
    case 'V':
    case 'v':
      return PlanActiviteit::Vertrek;
    default:
      return PlanActiviteit::Overig;
  }
}

// A lone "-" stands for no number.
std::string NumberField(std::string_view field) {
  return field == "-" ? std::string() : std::string(field);
}

// Flags are case-sensitive. Z sets ROZ, H sets the H criterion, and each digit overwrites Dwang,
// so "Z3" gives ROZ and variant 3, while "12" gives variant 2. Other characters are ignored.
void ApplyFlags(std::string_view field, TvProcesPlanPunt& regel) {
  for (const char c : field) {
    if (c == 'Z') {
      regel.ROZ = true;
    } else if (c == 'H') {
      regel.HCriterium = true;
    } else if (c >= '0' && c <= '9') {
      regel.Dwang = static_cast<std::uint8_t>(c - '0');
    }
  }
}

// One line of a plan file, already known to hold at least one field.
TvProcesPlanPunt ParsePlanLine(std::string_view line) {
  // Fields are runs of non-blank characters. Missing trailing fields keep their defaults, and an
  // eleventh field throws.
  TvProcesPlanPunt regel;
  int number = 0;
  std::size_t pos = 0;
  for (;;) {
    while (pos < line.size() && IsBlank(line[pos])) ++pos;
    if (pos >= line.size()) break;
    const std::size_t start = pos;
    while (pos < line.size() && !IsBlank(line[pos])) ++pos;
    const std::string_view field = line.substr(start, pos - start);
    // Field order: train number, activity, plan time, set time, from track, to track, new number,
    // rest number, combine number, flags.
    switch (++number) {
      case 1:
        regel.Treinnummer = field;
        break;
      case 2:
        // A field is never empty here, so front() is valid; only its first letter counts.
        regel.Activiteit = ActivityFromLetter(field.front());
        break;
      case 3:
        regel.PlanTijd = TimeField(field);
        break;
      case 4:
        regel.InstelTijd = TimeField(field);
        break;
      case 5:
        regel.VanSpoor = field;
        break;
      case 6:
        regel.NaarSpoor = field;
        break;
      case 7:
        regel.NieuwNummer = NumberField(field);
        break;
      case 8:
        regel.RestNummer = NumberField(field);
        break;
      case 9:
        regel.CombineerNummer = NumberField(field);
        break;
      case 10:
        ApplyFlags(field, regel);
        break;
      default:
        throw EProcesplanSyntaxError("Procesplanregel heeft te veel parameters");
    }
  }
  return regel;
}

bool HasFields(std::string_view line) {
  return std::any_of(line.begin(), line.end(), [](char c) { return !IsBlank(c); });
}

// Activity codes in saved games differ from the activity numbers.
std::uint8_t ActivityCode(PlanActiviteit activiteit) {
  // Codes 1 to 5 stand for D, V, A, K and R, and Overig is 0, matching StoredPlanLine.
  switch (activiteit) {
    case PlanActiviteit::Doorkomst:
      return 1;
    case PlanActiviteit::Vertrek:
      return 2;
    case PlanActiviteit::Aankomst:
      return 3;
    case PlanActiviteit::KorteStop:
      return 4;
    case PlanActiviteit::Rangeren:
      return 5;
    case PlanActiviteit::Overig:
      break;
  }
  return 0;
}

// Any code outside 1 to 5 reads as Overig, so an unknown code from a file does not fail.
PlanActiviteit ActivityFromCode(std::uint8_t code) {
  switch (code) {
    case 1:
      return PlanActiviteit::Doorkomst;
    case 2:
      return PlanActiviteit::Vertrek;
    case 3:
      return PlanActiviteit::Aankomst;
    case 4:
      return PlanActiviteit::KorteStop;
    case 5:
      return PlanActiviteit::Rangeren;
    default:
      return PlanActiviteit::Overig;
  }
}

// Reading treats every code but 1 as estimated.
constexpr std::uint8_t kSavedMeasured = 1;
constexpr std::uint8_t kSavedEstimated = 2;

// The record does not set unused, which keeps its default.
StoredPlanLine LineRecord(const TvProcesPlanPunt& r) {
  StoredPlanLine s;
  s.treinnummer = r.Treinnummer;
  s.activiteit = ActivityCode(r.Activiteit);
  s.planTijd = r.PlanTijd;
  s.instelTijd = r.InstelTijd;
  s.vanSpoor = r.VanSpoor;
  s.naarSpoor = r.NaarSpoor;
  s.dwang = r.Dwang;
  s.roz = r.ROZ;
  s.ari = r.ARI;
  s.nieuwNummer = r.NieuwNummer;
  s.nieuwNummerGezet = r.NieuwNummerGezet;
  s.restNummer = r.RestNummer;
  s.restNummerGezet = r.RestNummerGezet;
  s.combineerNummer = r.CombineerNummer;
  s.hCriterium = r.HCriterium;
  s.positie = r.Positie;
  // The delay fields are filled for every line, but PlanLineFields writes them only for history
  // lines.
  s.vertraging = r.Vertraging;
  s.vertragingSoort = r.VertragingSoort == DelaySource::Measured ? kSavedMeasured : kSavedEstimated;
  s.vertragingPost = r.VertragingPost;
  s.verwerkteVertraging = r.VerwerkteVertraging;
  // The measuring section is stored by name and found again by name in LineFromRecord.
  s.meetMeetpunt = r.MeetMeetpunt ? r.MeetMeetpunt->Naam : std::string();
  s.meetpuntVast = r.MeetpuntVast;
  s.bewerkt = r.Bewerkt;
  return s;
}

// The message names the field, the refused value and the train.
[[noreturn]] void RefuseLine(std::int64_t number, const char* what, const StoredPlanLine& r) {
  throw EInOutError("Fout in opgeslagen spel: ongeldige " + std::string(what) + " " +
                    std::to_string(number) + " in procesplanregel van trein " + r.treinnummer +
                    ".");
}

// Working in a delay and editing a set time move InstelTijd and VerwerkteVertraging together, so
// their difference stays the set time the plan file gave; a saved line must keep that within
// reach, or the next delay worked in could overflow the set time.
void CheckLineTimes(const StoredPlanLine& r) {
  // Example: instelTijd 36300 with verwerkteVertraging 300 gives 36000 as the file's set time;
  // that must lie between kNoTime and kLatestStoredClock.
  if (!StoredClockValid(r.planTijd)) RefuseLine(r.planTijd, "plantijd", r);
  if (!StoredDelayValid(r.vertraging)) RefuseLine(r.vertraging, "vertraging", r);
  if (!StoredDelayValid(r.verwerkteVertraging)) {
    RefuseLine(r.verwerkteVertraging, "verwerkte vertraging", r);
  }
  const std::int64_t fromFile = std::int64_t{r.instelTijd} - r.verwerkteVertraging;
  if (fromFile < kNoTime || fromFile > kLatestStoredClock) {
    RefuseLine(r.instelTijd, "insteltijd", r);
  }
}

// A checked record as a line of the plan; a measuring section the model does not hold is none.
TvProcesPlanPunt LineFromRecord(const StoredPlanLine& s, bool history, const TvCore& core) {
  // Pending lines keep their default delay fields, because only history records carry them.
  TvProcesPlanPunt r;
  r.Treinnummer = s.treinnummer;
  r.Activiteit = ActivityFromCode(s.activiteit);
  r.PlanTijd = s.planTijd;
  r.InstelTijd = s.instelTijd;
  r.VanSpoor = s.vanSpoor;
  r.NaarSpoor = s.naarSpoor;
  r.Dwang = s.dwang;
  r.ROZ = s.roz;
  r.ARI = s.ari;
  r.NieuwNummer = s.nieuwNummer;
  r.NieuwNummerGezet = s.nieuwNummerGezet;
  r.RestNummer = s.restNummer;
  r.RestNummerGezet = s.restNummerGezet;
  r.CombineerNummer = s.combineerNummer;
  r.HCriterium = s.hCriterium;
  // A stored position above kPositieAnderBijSein counts as not present.
  r.Positie = s.positie > kPositieAnderBijSein ? kPositieNiet : s.positie;
  if (history) {
    r.Vertraging = s.vertraging;
    r.VertragingSoort =
        s.vertragingSoort == kSavedMeasured ? DelaySource::Measured : DelaySource::Estimated;
    r.VertragingPost = s.vertragingPost;
  }
  r.VerwerkteVertraging = s.verwerkteVertraging;
  // FindSection may give none when the model lacks the name, as the comment above says.
  r.MeetMeetpunt = s.meetMeetpunt.empty() ? nullptr : core.FindSection(s.meetMeetpunt);
  r.MeetpuntVast = s.meetpuntVast;
  r.Bewerkt = s.bewerkt;
  r.InHistorie = history;
  return r;
}

// False for no measuring point or an empty number, so an empty train number never matches an empty
// display.
bool ShowsNumber(const TvMeetpunt* meetpunt, const std::string& nummer) {
  return meetpunt && !nummer.empty() && meetpunt->Treinnummer == nummer;
}

// These activities are timed at the first signal's measuring point; an arrival is timed at the
// chain's end (see MeetpuntKiezen).
bool TimedAtFirstSignal(PlanActiviteit a) {
  return a == PlanActiviteit::Doorkomst || a == PlanActiviteit::Vertrek ||
         a == PlanActiviteit::KorteStop;
}

// Delays are compared in whole minutes, so a few seconds' change does not count as a new report.
std::int32_t RoundedMinutes(std::int64_t seconds) {
  return static_cast<std::int32_t>(RoundHalfEven(static_cast<double>(seconds) / 60.0));
}

}  // namespace

// Inverse of ActivityFromLetter, always in upper case.
char ActiviteitLetter(PlanActiviteit activiteit) {
  switch (activiteit) {
    case PlanActiviteit::Doorkomst:
      return 'D';
    case PlanActiviteit::Vertrek:
      return 'V';
    case PlanActiviteit::Aankomst:
      return 'A';
    case PlanActiviteit::KorteStop:
      return 'K';
    case PlanActiviteit::Rangeren:
      return 'R';
    case PlanActiviteit::Overig:
      break;
  }
  return '*';
}

// The plan keeps references only, so core, logic, sender and log must outlive it.
TProcesPlan::TProcesPlan(TvCore& core, TRijwegLogica& logica, TvSendMsg& zender, TLog& log,
                         std::string naam)
    : core_(core), logica_(logica), zender_(zender), log_(log), naam_(std::move(naam)) {}

void TProcesPlan::Schrijf(const std::string& tekst) {
  log_.Schrijf(tekst);
}

// ---- Loading a plan file

void TProcesPlan::Laden(const std::string& bestand) {
  // Only a regular file is opened; the whole content is read in binary and converted to UTF-8
  // before parsing.
  std::ifstream in;
  if (IsRegularFile(bestand)) in.open(bestand, std::ios::binary);
  if (!in.is_open()) throw EInOutError("Bestand " + bestand + " kan niet worden geopend.");
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) throw EInOutError("Bestand " + bestand + " kan niet worden gelezen.");
  LadenUitTekst(TextFileToUtf8(bytes.str()));
}

void TProcesPlan::LadenUitTekst(const std::string& tekst) {
  // Lines are parsed into a separate list, so a syntax error on any line throws before the plan
  // changes.
  std::list<TvProcesPlanPunt> gelezen;
  std::string_view rest = tekst;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Skips empty lines, lines starting with '#' and lines of only blanks and tabs; a '#' after
    // leading blanks is not a comment.
    if (line.empty() || line.front() == '#' || !HasFields(line)) continue;
    gelezen.push_back(ParsePlanLine(line));
  }
  // New lines join the pending ones and everything is sorted again, which also recomputes every
  // order.
  regels_.splice(regels_.end(), gelezen);
  Sorteren();
  // Lines whose time has passed before the plan was loaded are of no more use. They go to the
  // history together, each in front of the one before as one by one would put them, and the order
  // of what remains is worked out once: a plan added late in a game can have thousands of them.
  const ClockValue minute = SimClock() / 60 * 60;
  bool verlopen = false;
  // minute is the simulated clock rounded down to a whole minute: at 29130 s it is 29100, so a
  // line set at 29100 stays pending and one set at 29040 goes to the history.
  for (auto it = regels_.begin(); it != regels_.end();) {
    // The next position is taken first, because MoveToHistory splices the node out of this list.
    const auto next = std::next(it);
    if (it->InstelTijd < minute) {
      MoveToHistory(regels_, it);
      verlopen = true;
    }
    it = next;
  }
  // Removing lines can change the orders that Sorteren just computed.
  if (verlopen) VolgordeBerekenen();
}

// ---- Order

std::uint8_t TProcesPlan::BerekenVolgorde(const TvProcesPlanPunt& regel) const {
  for (const TvProcesPlanPunt& eerder : regels_) {
    if (eerder.InstelTijd < regel.InstelTijd &&
        (eerder.NaarSpoor == regel.NaarSpoor || eerder.Treinnummer == regel.Treinnummer)) {
      return eerder.VanSpoor == regel.VanSpoor ? 2 : 1;
    }
  }
  return 0;
}

// BerekenVolgorde for every pending line in one pass over the plan sorted by time: the first line
// of a destination or a train is its earliest, so it is the only one of them that can be earlier.
void TProcesPlan::VolgordeBerekenen() {
  struct Eerste {
    const TvProcesPlanPunt* regel;
    std::size_t plaats;
  };
  // Keys view the lines' own strings, which stay unchanged during the loop.
  std::unordered_map<std::string_view, Eerste> perNaar;
  std::unordered_map<std::string_view, Eerste> perTrein;
  std::size_t plaats = 0;
  for (TvProcesPlanPunt& r : regels_) {
    const Eerste& naar = perNaar.try_emplace(r.NaarSpoor, Eerste{&r, plaats}).first->second;
    const Eerste& trein = perTrein.try_emplace(r.Treinnummer, Eerste{&r, plaats}).first->second;
    // Because the list is sorted, a later line of the same destination never has an earlier time,
    // so the first one seen is the only candidate. A line that is its own first never counts,
    // since its time is not less than its own.
    const Eerste* eerder = naar.regel->InstelTijd < r.InstelTijd ? &naar : nullptr;
    if (trein.regel->InstelTijd < r.InstelTijd && (!eerder || trein.plaats < eerder->plaats)) {
      eerder = &trein;
    }
    // Of the two candidates, the one earlier in the list wins, which gives the same result as
    // BerekenVolgorde's first match.
    r.Volgorde = !eerder ? 0 : eerder->regel->VanSpoor == r.VanSpoor ? 2 : 1;
    ++plaats;
  }
  Gewijzigd = true;
}

void TProcesPlan::Sorteren() {
  // std::list::sort is stable, so lines with equal set times keep their relative order.
  regels_.sort([](const TvProcesPlanPunt& a, const TvProcesPlanPunt& b) {
    return a.InstelTijd < b.InstelTijd;
  });
  VolgordeBerekenen();
}

std::list<TvProcesPlanPunt>::iterator TProcesPlan::PendingPosition(const TvProcesPlanPunt& regel) {
  // Lines are matched by address, not by content, so identical lines stay distinct.
  return std::find_if(regels_.begin(), regels_.end(),
                      [&](const TvProcesPlanPunt& r) { return &r == &regel; });
}

void TProcesPlan::MoveToHistory(std::list<TvProcesPlanPunt>& from,
                                std::list<TvProcesPlanPunt>::iterator it) {
  it->InHistorie = true;
  // Splicing moves the node itself, so pointers and references to the line stay valid. Putting it
  // at the front keeps the history most recent first.
  historie_.splice(historie_.begin(), from, it);
  ++historieAantal_;
}

void TProcesPlan::PutInHistory(std::list<TvProcesPlanPunt>& from,
                               std::list<TvProcesPlanPunt>::iterator it) {
  TvProcesPlanPunt& regel = *it;
  MoveToHistory(from, it);
  // The moved line is still reachable through regel. Lines with order 0 whose set time is not
  // after the moved line are skipped.
  for (TvProcesPlanPunt& r : regels_) {
    if (r.Volgorde != 0 || r.InstelTijd > regel.InstelTijd) r.Volgorde = BerekenVolgorde(r);
  }
  Gewijzigd = true;
}

void TProcesPlan::NaarHistorie(TvProcesPlanPunt& regel) {
  // Does nothing for a line already in the history or not in this plan's pending list.
  if (regel.InHistorie) return;
  const auto it = PendingPosition(regel);
  if (it == regels_.end()) return;
  PutInHistory(regels_, it);
}

void TProcesPlan::VertragingVerwerken(TvProcesPlanPunt& regel) {
  // Only the delay not yet worked in is added. Example: InstelTijd 36000, Vertraging 300,
  // VerwerkteVertraging 120 gives 36180, and 300 is then recorded as worked in.
  regel.InstelTijd += regel.Vertraging - regel.VerwerkteVertraging;
  regel.VerwerkteVertraging = regel.Vertraging;
  regel.Bewerkt = true;
  Sorteren();
}

// ---- Route and train

void TProcesPlan::RouteOplossen(TvProcesPlanPunt& regel) {
  // Resolution is cached until RouteBekend is cleared, as RegelSplitsen does.
  if (regel.RouteBekend) return;
  TvMeetpunt* const vorigEind = regel.EindMeetpunt;
  regel.PrlRijweg = core_.FindProcessPlanRoute(regel.VanSpoor, regel.NaarSpoor, regel.Dwang);
  regel.BeginMeetpunt = nullptr;
  regel.EindMeetpunt = nullptr;
  regel.AankondigMeetpunt = nullptr;
  if (regel.PrlRijweg && !regel.PrlRijweg->Rijwegen.empty()) {
    const TvSein& eersteSein = *regel.PrlRijweg->Rijwegen.front()->VanSein;
    regel.BeginMeetpunt = eersteSein.TnvMeetpunt;
    regel.AankondigMeetpunt = eersteSein.AankondigMeetpunt;
    regel.EindMeetpunt = regel.PrlRijweg->Rijwegen.back()->TnvMeetpunt;
  }
  // The executed part of a split arrival keeps timing the train where the rest of it ends.
  if (vorigEind && regel.EindMeetpunt != vorigEind) {
    // Only history lines fixed to the old end follow it.
    for (TvProcesPlanPunt& h : historie_) {
      if (h.MeetMeetpunt == vorigEind && h.MeetpuntVast) h.MeetMeetpunt = regel.EindMeetpunt;
    }
  }
  regel.RouteBekend = true;
  Gewijzigd = true;
}

bool TProcesPlan::TreinAanwezig(TvProcesPlanPunt& regel, bool strikt) {
  // Positie persists between calls. A line once announced stays announced until the first signal
  // shows the number; only the at-signal states fall back when the first measuring point is empty.
  RouteOplossen(regel);
  const std::string& nummer = regel.Treinnummer;
  const TvMeetpunt* begin = regel.BeginMeetpunt;
  // The train's own number at the first signal's measuring point puts it at the signal.
  if (ShowsNumber(begin, nummer)) {
    regel.Positie = kPositieBijSein;
  } else if ((!begin || begin->Treinnummer.empty()) &&
             (regel.Positie == kPositieBijSein || regel.Positie == kPositieAnderBijSein)) {
    regel.Positie = kPositieNiet;
  }
  // With no number at the signal, an announcement at the signal's announcing point counts.
  if (regel.Positie == kPositieNiet && ShowsNumber(regel.AankondigMeetpunt, nummer)) {
    regel.Positie = kPositieAangekondigd;
  }
  if (regel.Positie == kPositieNiet && regel.PrlRijweg && !regel.PrlRijweg->Rijwegen.empty()) {
    // The train comes through a cleared route that ends at the first signal.
    const TvSein* eersteSein = regel.PrlRijweg->Rijwegen.front()->VanSein;
    for (const TvActieveRijweg& e : core_.ActieveRijwegen()) {
      if (e.Rijweg->NaarSein == eersteSein && e.Toestand == RouteState::Cleared &&
          ShowsNumber(e.Rijweg->VanSein->TnvMeetpunt, nummer)) {
        regel.Positie = kPositieBijSein;
        break;
      }
    }
  }
  // Any other number at the first signal turns announced or at-signal into another train at the
  // signal.
  if ((regel.Positie == kPositieAangekondigd || regel.Positie == kPositieBijSein) && begin &&
      !begin->Treinnummer.empty() && begin->Treinnummer != nummer) {
    regel.Positie = kPositieAnderBijSein;
  }
  // The strict check used for execution does not accept another train standing at the signal; the
  // non-strict one for arming does.
  return regel.Positie == kPositieAangekondigd || regel.Positie == kPositieBijSein ||
         (!strikt && regel.Positie == kPositieAnderBijSein);
}

bool TProcesPlan::CombinatieKlaar(TvProcesPlanPunt& regel) {
  RouteOplossen(regel);
  // A line without a combine number is always ready. Otherwise the train to combine with must show
  // at the chain's end.
  return regel.CombineerNummer.empty() || ShowsNumber(regel.EindMeetpunt, regel.CombineerNummer);
}

// ---- Execution

namespace {

// Holds a plan's busy flag for a scope; frees it also when an error passes.
class BusyGuard {
 public:
  // Sets the flag on construction and clears it on destruction, including during stack unwinding.
  explicit BusyGuard(bool& bezig) : bezig_(bezig) { bezig_ = true; }
  ~BusyGuard() { bezig_ = false; }
  BusyGuard(const BusyGuard&) = delete;
  BusyGuard& operator=(const BusyGuard&) = delete;

 private:
  bool& bezig_;
};

}  // namespace

ExecResult TProcesPlan::RegelUitvoeren(TvProcesPlanPunt& regel, bool automatisch) {
  // An armed line that cannot be set yet reports Waiting, an unarmed one Nothing.
  ExecResult result = regel.Actief ? ExecResult::Waiting : ExecResult::Nothing;
  if (!TreinAanwezig(regel, true) || !CombinatieKlaar(regel)) return result;
  // Automatic setting waits for any earlier line of the same destination or train; a manual
  // request does not.
  if (automatisch && regel.Volgorde != 0) return result;
  // Combining behind a standing train or the ROZ flag makes the chain an on-sight setting.
  const bool opZicht = regel.ROZ || !regel.CombineerNummer.empty();
  // Bezig refuses nested execution while the route logic is still working on another line.
  if (!regel.PrlRijweg || Bezig) return result;
  BusyGuard bezig(Bezig);
  // The chain as it was set, whatever nested work does to the line meanwhile.
  const TvPrlRijweg& keten = *regel.PrlRijweg;
  // geheel reports that the whole chain was set; eersteMeetpunt is the measuring point used to
  // time the line.
  const TRijwegLogica::ChainResult gezet = logica_.PrlRijwegInstellen(keten, opZicht);
  if (gezet.geheel) {
    MeetpuntKiezen(regel, gezet.eersteMeetpunt);
    return ExecResult::Set;
  }
  // Kept as a copy, so the split works with the stop track this call got.
  const std::string stopSpoor = logica_.PrlStopSpoor;
  if (!stopSpoor.empty()) {
    MeetpuntKiezen(regel, gezet.eersteMeetpunt);
    RegelSplitsen(regel, keten, stopSpoor);
    return ExecResult::PartlySet;
  }
  return result;
}

void TProcesPlan::MeetpuntKiezen(TvProcesPlanPunt& regel, TvMeetpunt* eersteMeetpunt) {
  // A fixed measuring point is never replaced. Activities other than D, V, K and A leave it
  // unchanged.
  if (regel.MeetpuntVast) return;
  if (TimedAtFirstSignal(regel.Activiteit)) {
    regel.MeetMeetpunt = eersteMeetpunt;
  } else if (regel.Activiteit == PlanActiviteit::Aankomst) {
    regel.MeetMeetpunt = regel.EindMeetpunt;
  }
}

void TProcesPlan::RegelSplitsen(TvProcesPlanPunt& regel, const TvPrlRijweg& gezetteKeten,
                                const std::string& spoor) {
  // The variant from the stop track that runs on over the routes of the present chain.
  const std::vector<TvRijweg*>& keten = gezetteKeten.Rijwegen;
  std::uint8_t variant = 0;
  // Picks the first variant whose chain from the stop track starts with one of the present chain's
  // routes after its first, and agrees with it as far as both reach. Example: for a chain r1, r2,
  // r3, a variant r2, r3 matches, while r2, r4 does not. With no match the variant stays 0.
  for (std::uint8_t i = 0; i <= kMaxDwang; ++i) {
    const TvPrlRijweg* verder = core_.FindProcessPlanRoute(spoor, regel.NaarSpoor, i);
    if (!verder || verder->Rijwegen.empty()) continue;
    const auto start = std::find(std::next(keten.begin()), keten.end(), verder->Rijwegen.front());
    if (start == keten.end()) continue;
    // Only the overlap is compared, so a variant that runs beyond the present chain's end can
    // still match.
    const std::size_t common = std::min<std::size_t>(keten.end() - start, verder->Rijwegen.size());
    if (std::equal(start, start + common, verder->Rijwegen.begin())) {
      variant = i;
      break;
    }
  }

  // The part already set goes to the history.
  std::list<TvProcesPlanPunt> deel(1);
  // The history part runs from the original track to the stop track. ROZ, combine, new and rest
  // numbers stay with the continuing line.
  TvProcesPlanPunt& gezet = deel.front();
  gezet.Treinnummer = regel.Treinnummer;
  gezet.Activiteit = regel.Activiteit;
  gezet.PlanTijd = regel.PlanTijd;
  gezet.InstelTijd = regel.InstelTijd;
  gezet.VanSpoor = regel.VanSpoor;
  gezet.NaarSpoor = spoor;
  gezet.Dwang = regel.Dwang;
  gezet.HCriterium = regel.HCriterium;
  gezet.ARI = regel.ARI;
  gezet.Vertraging = regel.Vertraging;
  gezet.VertragingSoort = regel.VertragingSoort;
  gezet.VertragingPost = regel.VertragingPost;
  gezet.VerwerkteVertraging = regel.VerwerkteVertraging;
  gezet.MeetMeetpunt = regel.MeetMeetpunt;
  // A split arrival keeps its measuring point so that RouteOplossen can move it to the new chain's
  // end.
  gezet.MeetpuntVast = regel.Activiteit == PlanActiviteit::Aankomst;
  PutInHistory(deel, deel.begin());

  // The line itself continues from the stop track.
  regel.VanSpoor = spoor;
  // The route is resolved again for the new start; a changed end moves the fixed history part
  // along with it.
  regel.Dwang = variant;
  regel.RouteBekend = false;
  // For D, V and K the first measuring point already chosen stays, so re-setting from the stop
  // track does not re-time the train.
  regel.MeetpuntVast = TimedAtFirstSignal(regel.Activiteit);
  RouteOplossen(regel);

  // The signaller reads in the log what changed.
  Schrijf("Procesplan: Regel aangepast: trein " + regel.Treinnummer + " moet verder van spoor " +
          regel.VanSpoor + " naar spoor " + regel.NaarSpoor);
}

bool TProcesPlan::ARIControle(TvProcesPlanPunt& regel) {
  // A line without ARI passes; there is nothing to switch off.
  if (!regel.ARI) return true;
  const std::int64_t nu = SimClock();
  const std::int64_t instel = regel.InstelTijd;
  const PlanActiviteit a = regel.Activiteit;
  // Too early is more than five minutes before the set time, for through, arrival and short-stop
  // lines.
  const bool teVroeg = (a == PlanActiviteit::Doorkomst || a == PlanActiviteit::Aankomst ||
                        a == PlanActiviteit::KorteStop) &&
                       nu < instel - 300;
  // Too late is more than ten minutes after for a through line and 360 seconds or more after for a
  // departure. Example: set at 36000, at 36360 an absent departing train loses ARI.
  const bool teLaat = (a == PlanActiviteit::Doorkomst && nu > instel + 600) ||
                      (a == PlanActiviteit::Vertrek && nu > instel + 359);
  // Non-strict presence, so another train at the signal still counts here.
  const bool aanwezig = TreinAanwezig(regel, false) && CombinatieKlaar(regel);
  const char* reden = nullptr;
  if (teVroeg && aanwezig) {
    reden = " uitgezet voor ARI; aankondiging te vroeg.";
  } else if (!aanwezig && teLaat) {
    reden = " uitgezet voor ARI; vertraging te groot.";
  }
  if (!reden) return true;
  regel.ARI = false;
  Gewijzigd = true;
  Schrijf(naam_ + " " + regel.Treinnummer + " " + ActiviteitLetter(a) + reden);
  return false;
}

bool TProcesPlan::RegelGereed(TvProcesPlanPunt& regel) {
  // Once armed, a line skips every check until it is set.
  if (!regel.ARI) return false;
  if (regel.Actief) return true;
  if (!ARIControle(regel)) return false;
  // An order-1 line may arm; only an earlier line from the same track (order 2) blocks arming.
  if (!TreinAanwezig(regel, false) || !CombinatieKlaar(regel) || regel.Volgorde == 2) {
    return false;
  }
  // Departures without the H criterion and shunting moves wait for their time before arming.
  const bool wachtOpTijd = (regel.Activiteit == PlanActiviteit::Vertrek && !regel.HCriterium) ||
                           regel.Activiteit == PlanActiviteit::Rangeren;
  // Other activities arm as soon as the train is there, even before their time.
  if (SimClock() < regel.InstelTijd && wachtOpTijd) return false;
  regel.Actief = true;
  Gewijzigd = true;
  return true;
}

ExecResult TProcesPlan::RegelAutomatisch(TvProcesPlanPunt& regel) {
  if (!regel.ARI || !RegelGereed(regel)) return ExecResult::Nothing;
  // A departure with the H criterion is set as soon as it is armed; all others wait for their set
  // time.
  if (ClockReached(regel.InstelTijd) ||
      (regel.Activiteit == PlanActiviteit::Vertrek && regel.HCriterium)) {
    return RegelUitvoeren(regel, true);
  }
  return ExecResult::Waiting;
}

void TProcesPlan::ARIUitvoeren() {
  // A snapshot of pointers, because setting a line splices it into the history and nested events
  // can change the list. Lines already moved are skipped.
  std::vector<TvProcesPlanPunt*> walk;
  walk.reserve(regels_.size());
  for (TvProcesPlanPunt& r : regels_) walk.push_back(&r);
  for (TvProcesPlanPunt* r : walk) {
    if (r->InHistorie) continue;
    if (RegelAutomatisch(*r) == ExecResult::Set) NaarHistorie(*r);
    // The list is sorted, so the walk stops after the first line set in the future; that line is
    // still tried.
    if (r->InstelTijd > SimClock()) break;
  }
}

// ---- Events

template <typename Send>
bool TProcesPlan::SendQuietly(Send&& send) {
  // Only a refused command is caught and logged; other errors propagate.
  try {
    send();
    return true;
  } catch (const EVCommandRefused&) {
    Schrijf("Commando werd onverwacht geweigerd.");
    return false;
  }
}

void TProcesPlan::NummerGemeld(TvMeetpunt& meetpunt) {
  const std::string nummer = meetpunt.Treinnummer;
  if (nummer.empty()) return;

  // Delay measurement. Nested events may add history lines at the front while a command
  // waits; the walk goes on behind them.
  for (TvProcesPlanPunt& h : historie_) {
    if (h.MeetMeetpunt != &meetpunt || h.Treinnummer != nummer) continue;
    // Each history line is measured once, because its measuring point is cleared before anything
    // else.
    h.MeetMeetpunt = nullptr;
    // A line without a planned time has nothing to measure against.
    if (h.PlanTijd == kNoTime) continue;
    // Example: planned 36000, number shown at 36150 gives a delay of 150 seconds.
    const std::int64_t delay = std::int64_t{SimClock()} - h.PlanTijd;
    const std::int32_t minuten = RoundedMinutes(delay);
    // The reporting post becomes this plan when the rounded minutes change, or when a non-zero
    // delay has no post yet.
    if (minuten != RoundedMinutes(h.Vertraging) || (h.VertragingPost.empty() && minuten != 0)) {
      h.VertragingPost = naam_;
      Gewijzigd = true;
    }
    h.Vertraging = static_cast<std::int32_t>(delay);
    if (h.VertragingSoort != DelaySource::Measured) {
      h.VertragingSoort = DelaySource::Measured;
      Gewijzigd = true;
    }
    const TvTreinInfo info{nummer, h.Vertraging, DelaySource::Measured, naam_};
    SendQuietly([&] { zender_.SendTreinInfo(info); });
  }

  // New numbers at the destination, given once.
  for (TvProcesPlanPunt& h : historie_) {
    // Each history line ending here gives its new number once.
    if (h.EindMeetpunt != &meetpunt || h.Treinnummer != nummer || h.NieuwNummer.empty() ||
        h.NieuwNummerGezet) {
      continue;
    }
    // The flag is set before sending, so a nested event does not send the number twice; a refusal
    // clears it for a later try.
    h.NieuwNummerGezet = true;
    if (!SendQuietly([&] { zender_.SendTreinnummer(meetpunt, h.NieuwNummer); })) {
      h.NieuwNummerGezet = false;
    }
  }

  // Automatic setting for the train's pending lines.
  TreinGenomen = false;
  // TreinGenomen stays false when ARI is off, and becomes true when any of the train's lines is
  // armed, waiting or set.
  if (!ARIAan) return;
  std::vector<TvProcesPlanPunt*> walk;
  // Snapshot of the train's pending lines; lines set during the walk leave the list but stay
  // reachable through their pointers.
  for (TvProcesPlanPunt& r : regels_) {
    if (r.Treinnummer == nummer) walk.push_back(&r);
  }
  for (TvProcesPlanPunt* r : walk) {
    if (r->InHistorie) continue;
    const ExecResult result = RegelAutomatisch(*r);
    if (result != ExecResult::Nothing) TreinGenomen = true;
    if (result == ExecResult::Set) NaarHistorie(*r);
  }
}

void TProcesPlan::NummerWeg(TvMeetpunt& meetpunt) {
  for (TvProcesPlanPunt& h : historie_) {
    // The rest number is given once, when the destination's measuring point is occupied; the train
    // number shown there is not checked.
    if (h.EindMeetpunt != &meetpunt || !meetpunt.Bezet || h.RestNummer.empty() ||
        h.RestNummerGezet) {
      continue;
    }
    h.RestNummerGezet = true;
    if (!SendQuietly([&] { zender_.SendTreinnummer(meetpunt, h.RestNummer); })) {
      h.RestNummerGezet = false;
    }
  }
}

void TProcesPlan::TreinInfoOntvangen(const TvTreinInfo& info) {
  // Only pending lines take the delay, and Gewijzigd is set only when something actually changes.
  for (TvProcesPlanPunt& r : regels_) {
    if (r.Treinnummer != info.Treinnummer) continue;
    if (r.Vertraging != info.Vertraging || r.VertragingSoort != info.Soort ||
        r.VertragingPost != info.Post) {
      r.Vertraging = info.Vertraging;
      r.VertragingSoort = info.Soort;
      r.VertragingPost = info.Post;
      Gewijzigd = true;
    }
  }
}

// ---- Saved games

void CheckSavedPlan(const StoredPlan& plan) {
  // History is checked before pending lines; the first bad line throws.
  for (const StoredPlanLine& r : plan.historie) CheckLineTimes(r);
  for (const StoredPlanLine& r : plan.regels) CheckLineTimes(r);
}

StoredPlan TProcesPlan::Record() const {
  StoredPlan plan;
  // Both lists keep their order, so the history is saved most recent first.
  for (const TvProcesPlanPunt& r : historie_) plan.historie.push_back(LineRecord(r));
  for (const TvProcesPlanPunt& r : regels_) plan.regels.push_back(LineRecord(r));
  return plan;
}

void TProcesPlan::Restore(const StoredPlan& plan) {
  // The plan is checked and built in local lists before anything is swapped, so a refused plan
  // leaves the present one in place.
  CheckSavedPlan(plan);
  std::list<TvProcesPlanPunt> historie;
  for (const StoredPlanLine& r : plan.historie) historie.push_back(LineFromRecord(r, true, core_));
  std::list<TvProcesPlanPunt> regels;
  for (const StoredPlanLine& r : plan.regels) regels.push_back(LineFromRecord(r, false, core_));

  historie_.swap(historie);
  regels_.swap(regels);
  // The history count restarts from the restored lines.
  historieAantal_ = static_cast<std::int32_t>(historie_.size());
  // Routes and measuring points are resolved against the present model, not taken from the file.
  for (TvProcesPlanPunt& r : historie_) RouteOplossen(r);
  for (TvProcesPlanPunt& r : regels_) RouteOplossen(r);
  // The saved pending order is kept as it is; only the orders are computed again.
  for (TvProcesPlanPunt& r : regels_) r.Volgorde = BerekenVolgorde(r);
  Gewijzigd = true;
}

void TProcesPlan::Opslaan(RecordWriter& f) const {
  const StoredPlan plan = Record();
  // Always written in the current saved-game version.
  FieldWriter io(f, kSavedGameVersion);
  PlanFields(io, plan);
}

void TProcesPlan::LadenUitSpel(RecordReader& f, int versie) {
  StoredPlan plan;
  // Read in the file's version, so fields added later, such as the combine number, are skipped in
  // older files.
  FieldReader io(f, versie);
  try {
    PlanFields(io, plan);
  } catch (const EInOutError&) {
    CheckSavedPlan(plan);
    throw;
  }
  Restore(plan);
}

}  // namespace xolvan
