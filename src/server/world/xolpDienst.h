#pragma once
// The timetable of a simulation: train services (per train number the stations it passes or
// serves, with times and what it does there), the appearance list (when and where each train
// enters the area, with which rolling stock) and the delays announced to the signaller's train
// describer.
//
// The lists live in TpCore and are filled by DienstregelingLezen from a timetable file or the first
// block of a saved game, and by the timetable editor. The core step walks the appearance list and
// gives an entering train its own copy of its service's points (RijplanVanaf); the train consumes
// that copy, the service itself never changes while the simulation runs.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "base/xolpTijd.h"
#include "base/xolvMisc.h"
#include "server/world/DienstregelingBestand.h"
#include "server/world/xolpMaterieel.h"
#include "server/world/xolpSporen.h"

namespace xolvan {

// One timetable point. A new point has no times, no flags, empty texts and no uncoupling.
struct TpRijplanPunt {
  std::string Station;
  std::string Spoor;              // "-" and "0" accept any platform
  ClockValue Aankomst = kNoTime;  // passing time when the train does not stop
  ClockValue Vertrek = kNoTime;
  std::int32_t Wachttijd = -1;  // minimum dwell in seconds
  bool Stop = false;
  bool Keren = false;
  bool HeeftNieuwNummer = false;  // true exactly when NieuwNummer is not empty
  std::string NieuwNummer;
  std::int32_t LoskoppelAantal = 0;  // negative: that many units stay at the front
  std::string LoskoppelNummer;
  bool LoskoppelKeren = false;
  bool Koppelen = false;
  bool Verwerkt = false;  // the train has handled its arrival here; saved games only
};

// Points in running order.
using TpRijplan = std::deque<TpRijplanPunt>;

struct TpTreindienst {
  std::string Naam;  // train number
  TpRijplan Punten;
};

// One appearance of a train at the edge of the area.
struct TpVerschijnItem {
  // What the appearance step reads of every item each step comes first.
  bool Verschenen = false;
  bool VoorgangerWeg = false;
  ClockValue Tijd = 0;
  TpVerschijnPunt* VerschijnPunt = nullptr;  // none: the item never enters
  TpWagonLijst Wagons;
  std::string Treinnummer;
  std::string StartStation;    // empty: the timetable starts at its first point
  std::string Voorganger;      // train whose departure from the area this one waits for; "-" none
  std::int32_t Wachttijd = 0;  // seconds after Voorganger left
  ClockValue VoorgangerWegTijd = 0;
};

// Where an announced delay comes from. Messages send it as "ex" or "st", saved games in a
// numbering of their own.
enum class DelayKind : std::uint8_t {
  Measured = 0,   // set by the signaller's side
  Estimated = 1,  // the server's estimate
};

// A delay announced to the train describer.
struct TpTreinInfo {
  std::string Treinnummer;
  std::int32_t Vertraging = 0;  // seconds
  DelayKind Soort = DelayKind::Estimated;
  std::string Post;
  bool Gewijzigd = false;
};

TpRijplan DienstKopie(const TpTreindienst& dienst);

// Updates an announced delay; the signaller's own value is never overwritten by an estimate.
// True when the information changed (and is Gewijzigd).
bool VertragingZetten(TpTreinInfo& info, std::int32_t vertraging, DelayKind soort,
                      std::string_view post);

// One line of fixed columns for a list of points: the long form in the timetable editor, the
// short one (without dwell and stop columns) in the train status answer.
std::string PuntRegel(const TpRijplanPunt& punt, bool kort);

// A point as stored in timetables; `opgeslagen` adds the saved-game field Verwerkt. Reading sets
// HeeftNieuwNummer from NieuwNummer, and Verwerkt false without `opgeslagen`.
void WritePlanPoint(RecordWriter& f, const TpRijplanPunt& punt, bool opgeslagen);
// A point and its record in the file; a point without a new number stores an empty one.
TimetablePoint PlanPointRecord(const TpRijplanPunt& punt);
TpRijplanPunt PlanPointFromRecord(const TimetablePoint& p);
TpRijplanPunt ReadPlanPoint(RecordReader& f, bool opgeslagen);
// Count, then the points.
void WritePlan(RecordWriter& f, const TpRijplan& plan, bool opgeslagen);
void ReadPlan(RecordReader& f, bool opgeslagen, TpRijplan& plan);

// A stored value that the train engine could not add or subtract without overflow.
struct OutOfRange {
  const char* what;  // the field, in the words of the refusal
  std::int32_t value;
};
// The first of a point's times and counts, in file order, that lies out of range.
std::optional<OutOfRange> PlanPointOutOfRange(const TimetablePoint& p);

}  // namespace xolvan
