#pragma once
// The list of every train of the timetable that the window "Treinenlijst" shows: per appearance
// of a train at the edge of the area its number, when and where it enters, the next station with
// its platform, its delay and whether it is still to come, in the area or gone.
// It reads the server's timetable and trains, which the host owns beside the signaller's side.

#include <cstdint>
#include <string>
#include <vector>

#include "base/xolpTijd.h"
#include "server/world/DienstregelingControle.h"
#include "server/world/TpCore.h"

namespace xolvan {

enum class TrainListState : std::uint8_t { Expected, InArea, Left };

struct TrainListRow {
  std::string Treinnummer;
  ClockValue Binnenkomst = kNoTime;
  std::string Ingang;      // the entry point; "-" when the item has none
  std::string Station;     // the next station, stop or not; empty when none is left
  std::string Spoor;       // its platform; empty when any platform will do
  std::string Vertraging;  // whole minutes, "+3", "0", "-1"; empty when not known
  TrainListState Toestand = TrainListState::Expected;
  // The timetable check's sentence when it finds no path for this item's train; else empty.
  std::string Onmogelijk;
};

// "verwacht", "in het gebied", "vertrokken".
std::string TrainListStateText(TrainListState toestand);

// One row per appearance item, by entry time (items of the same time in timetable order).
// `bevindingen` are the timetable check's findings for the same core; the items with a path
// finding are marked.
std::vector<TrainListRow> TrainListRows(const TpCore& core,
                                        const std::vector<DienstregelingBevinding>& bevindingen);
// The same, with the check run now: the timetable may have been edited or replaced since.
std::vector<TrainListRow> TrainListRows(const TpCore& core);

// What the signaller wants to know of a train on the diagram: "trein 1234, vertraging +3 min,
// volgend station Vennebroek spoor 2". The delay and next station are left out when not known.
std::string TrainSummary(const TpCore& core, const std::string& treinnummer);

}  // namespace xolvan
