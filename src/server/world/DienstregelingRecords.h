#pragma once
// A service and an appearance item built from their timetable records, as the timetable reader
// puts them into the core; the area tools' checker builds its world the same way.

#include <string>

#include "server/world/DienstregelingBestand.h"
#include "server/world/TpCore.h"

namespace xolvan {

// Refuses, with EInOutError naming the value, the first time or count out of the range the train
// engine can compute with.
void CheckTimetableBody(const TimetableBody& body);

TpTreindienst DienstVanRecord(const TimetableService& record);

// The entry point is looked up in the core's area. An item whose wagons name a unit type that no
// loaded rolling-stock file has gets no wagons, and `waarschuwing` says why (else it stays empty).
TpVerschijnItem VerschijnItemVanRecord(const TimetableItem& record, const TpCore& core,
                                       std::string& waarschuwing);

}  // namespace xolvan
