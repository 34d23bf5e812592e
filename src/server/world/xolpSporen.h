#pragma once
// The infrastructure of the simulated railway: rails and their ends, points, signals and boards,
// speed restrictions, detector sections, direction fields, level crossings, entry and exit points,
// and the lines the area names for the time-distance diagram.
//
// The records are created once by the definition lines of the simulation file (RegelVerwerken on
// TpCore), owned by TpCore and referred to by plain pointers that stay valid for the life of the
// core. After loading only their state fields change: the core step, the trains and the signaller's
// commands write them, and each record's change flag tells the step's report pass what to send.
//
// Directions of travel on a rail: 0 towards the e end (distance Lengte), 1 towards the begin end
// (distance 0). A movement in direction 0 leaves the rail through its EindAansluiting.

#include <cstdint>
#include <string>
#include <vector>

#include "base/xolpTijd.h"

namespace xolvan {

struct TpRail;
struct TpWissel;
struct TpSein;
class TpMeetpunt;
struct TpErlaubnis;
class TpMonteur;

// What a signal shows. Two aspects are equal when both show stop, or both show proceed without a
// limit, or both show proceed with the same limit; the fields of a stop aspect do not matter.
struct TpBeeld {
  bool Veilig = false;
  bool Onbeperkt = false;
  std::int32_t Snelheid = 0;
};
bool operator==(const TpBeeld& a, const TpBeeld& b);

// One end of a rail: where a movement that leaves the rail through this end continues.
struct TpAansluiting {
  TpRail* Rail = nullptr;
  TpRail* Rechtdoor = nullptr;
  TpRail* Afbuigend = nullptr;
  TpRail* Kruisend = nullptr;
  TpWissel* Wissel = nullptr;
  TpSein* Sein = nullptr;
  bool Grens = true;
  bool IsWissel = false;
  bool IsKruising = false;
  std::uint8_t RechtdoorRichting = 0;
  std::uint8_t AfbuigendRichting = 0;
  std::uint8_t KruisendRichting = 0;
};

// A piece of track between two ends. The rail owns its two ends; a new rail is a dead end on both
// sides (a movement is turned back there).
struct TpRail {
  explicit TpRail(std::string naam);
  TpRail(const TpRail&) = delete;
  TpRail& operator=(const TpRail&) = delete;

  // What the step reads of the rails under and ahead of every train comes first.
  std::int32_t Lengte = 0;
  std::int32_t MaxSnelheid = -1;
  // The occupation round in which some train was last seen on this rail (TpCore::BezetBepalen).
  std::uint32_t trainRound = 0;
  bool RailVlag = false;
  // Scratch state of the track walks (xolpZoeken): which directions the running walk has seen on
  // this rail, zero between walks; walkPrevious below is the rail it marked before this one.
  std::uint8_t walkMarks = 0;
  TpMeetpunt* Meetpunt = nullptr;
  TpAansluiting* const EindAansluiting;
  TpAansluiting* const BeginAansluiting;

 private:
  TpAansluiting eind_;
  TpAansluiting begin_;

 public:
  TpRail* walkPrevious = nullptr;
  std::string Naam;
};

// Where a point lies. Stored in saved games as a byte: keep the numbers.
enum class PointPosition : std::uint8_t {
  Straight = 0,
  Diverging = 1,
  Moving = 2,
};

// How a point has failed; a point that has failed does not finish a movement. Stored in saved
// games as a byte: keep the numbers, ordered from harmless to serious.
enum class PointFault : std::uint8_t {
  None = 0,
  CuredByThrowing = 1,
  NeedsTechnician = 2,
};

// The operable part of a point; several point ends thrown together share one record.
struct TpWissel {
  std::string Naam;
  PointPosition Stand = PointPosition::Straight;
  PointPosition DoelStand = PointPosition::Straight;  // position being moved to
  ClockValue KlaarTijd = 0;                           // when a movement ends
  TpMeetpunt* Meetpunt = nullptr;
  PointFault Defect = PointFault::None;
  TpMonteur* Monteur = nullptr;
  bool Gewijzigd = true;

  void ResetState();
};

// The signaller's command to a controlled signal. Stored in saved games as an integer: keep the
// numbers.
enum class SignalCommand : std::int32_t {
  Stop = 0,
  Proceed = 1,
  ProceedOntoOccupiedTrack = 2,
};

// Any lineside object: main signal (controlled or automatic), distant signal, speed sign, speed
// announcement, station announcement board, platform stop board, or a combination.
struct TpSein {
  TpAansluiting* Aansluiting = nullptr;
  std::string Naam;
  std::int32_t Snelheidsaankondiging = -1;
  std::int32_t MaxSnelheid = -1;  // 0 is a permanent stop signal
  bool Bediend = false;
  SignalCommand Bediening = SignalCommand::Stop;
  bool Autosein = false;
  TpErlaubnis* Erlaubnis = nullptr;
  std::uint8_t ErlaubnisStand = 0;
  TpMeetpunt* Meetpunt = nullptr;
  TpBeeld Beeld;
  bool Voorsein = false;
  TpBeeld VoorBeeld;
  bool Stationsaankondiging = false;
  bool Perronbord = false;
  std::string Perron;
  std::string Station;
  bool GroenDefect = false;
  ClockValue GroenDefectTot = 0;
  bool GeelDefect = false;
  ClockValue GeelDefectTot = 0;
  bool Gewijzigd = true;

  bool IsHoofdsein() const { return Bediend || Autosein || MaxSnelheid == 0; }
  bool IsSnelheidsbord() const { return MaxSnelheid > 0; }

  void ResetState();
};

// From signal Sein on, the speed is limited to Snelheid km/h while Doelsein shows stop or a limited
// speed not higher than Triggersnelheid.
struct TpSnelheidsbeperking {
  TpSein* Sein = nullptr;
  std::int32_t Snelheid = 0;
  TpSein* Doelsein = nullptr;
  std::int32_t Triggersnelheid = 0;
};

// A detector section: rails whose occupation is detected as one.
class TpMeetpunt {
 public:
  // What the occupation pass reads of every section each step comes first.
  bool Bezet = false;
  bool Defect = false;
  bool Blokkade = false;
  bool Gewijzigd = true;
  std::uint8_t Richting = 0;  // claimed direction in a field without default direction; 0 none
  bool KanDefect = true;
  bool VastBezet = false;
  // Every rail of Rails has this section as its Meetpunt (TpCore::BuildSections): then trainRound
  // alone tells whether a train stands on the section.
  bool eigenRails = false;
  // The occupation round in which a train was last seen on a rail whose Meetpunt this is.
  std::uint32_t trainRound = 0;
  std::vector<TpRail*> Rails;  // computed at start, most recently collected first
  TpErlaubnis* Erlaubnis = nullptr;
  TpRail* Rail = nullptr;
  std::string Naam;
  std::string Treinnummer;

  void ResetState();
};

// A direction field: track that may be run in one direction at a time.
struct TpErlaubnis {
  std::string Naam;
  std::vector<TpMeetpunt*> Meetpunten;  // newest first
  std::uint8_t StandaardRichting = 0;   // 0: no default, the field works per section
  std::uint8_t Richting = 0;
  bool Vergrendeld = false;
  bool Geclaimd = false;
  bool Bezet = false;
  bool Herberekenen = false;
  bool RichtingGewijzigd = true;
  bool BezetGewijzigd = true;

  // Back to the state of a freshly loaded field, as the reset of a game wants it: no direction
  // (not the default one), Herberekenen untouched.
  void ResetState();
};

// Stored in saved games as a byte: keep the numbers.
enum class CrossingState : std::uint8_t {
  Open = 0,
  Closing = 1,
  BarriersLowering = 2,
  Closed = 3,
  Opening = 4,
};

// A level crossing.
struct TpOverweg {
  std::string Naam;
  CrossingState Toestand = CrossingState::Open;
  ClockValue Tijd = kNoTime;
  bool Gewijzigd = false;

  void ResetState();
};

// How a train enters the area.
enum class EntryMode : std::int32_t {
  Standing = 1,
  Running = 2,
};

// Where trains enter the area.
struct TpVerschijnPunt {
  std::string Naam;
  TpRail* Rail = nullptr;
  bool Vertraagbaar = false;
  double Afstand = 0;
  std::uint8_t Richting = 0;
  EntryMode Modus = EntryMode::Standing;
  std::int32_t Startsnelheid = 0;
  std::int32_t Baanvaksnelheid = 0;
  TpErlaubnis* Erlaubnis = nullptr;
  std::uint8_t ErlaubnisRichting = 0;
};

// Where trains leave the area: a train whose tail is on Rail while travelling in Richting.
struct TpVerdwijnPunt {
  TpRail* Rail = nullptr;
  std::uint8_t Richting = 0;
};

// A line of the time-distance diagram as the area names it: its places (stations and entry
// points) in running order. The simulation itself does not use it.
struct TpLijn {
  std::string Naam;  // empty: the places joined by " - "
  std::vector<std::string> Plaatsen;
};

}  // namespace xolvan
