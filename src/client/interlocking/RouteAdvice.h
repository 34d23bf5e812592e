#pragma once
// Answers for a signaller who is new to an area: which routes can be typed from each start
// signal, and what a route that was asked for but has not cleared its signal is still waiting
// for. Both only read the interlocking model; they are what the help window and the diagram's
// tooltips show.

#include <string>
#include <vector>

#include "client/model/TvCore.h"

namespace xolvan {

// How a route may be set: the three route keys, or on sight only (a route into an unprotected
// track, for coupling behind a standing train).
enum class RouteUse : std::uint8_t { AnyKey, OnSightOnly };

// One route as typed on the command line ("20 2"), start and end without their kind letter.
struct RouteEnd {
  std::string Van;
  std::string Naar;
  RouteUse Gebruik = RouteUse::AnyKey;
};

// A process plan's chain as its window names it ("80 H2"), and the typed routes it is made of.
struct ChainEnd {
  std::string Van;
  std::string Naar;
  std::vector<std::string> Rijwegen;  // "80 181", "181 H2"
};

// Everything that can be set from one start signal, in the model's order.
struct StartSignalRoutes {
  const TvSein* Sein = nullptr;
  std::vector<RouteEnd> Rijwegen;
  std::vector<ChainEnd> Ketens;
};

// Every signal that starts a route, in the model's order of signals.
std::vector<StartSignalRoutes> RoutesBySignal(const TvCore& core);

// The route ends of one signal in one line: "20 1, 20 2, ...; op zicht: 20 1z". Empty when the
// signal starts no route.
std::string RouteEndsLine(const TvCore& core, const TvSein& sein);

// What holds a set route before its signal may clear, one reason a line ("sectie 4A bezet",
// "wissel 6 loopt om of is gestoord", "overweg Molenweg sluit"); empty once its signal is
// cleared or nothing holds it any more.
std::vector<std::string> WaitingFor(const TvActieveRijweg& entry, const TvCore& core);

}  // namespace xolvan
