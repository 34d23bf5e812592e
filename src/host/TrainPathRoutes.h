#pragma once
// The routes of a railway that runs unattended where no process plan sets them (a game that
// starts at a later time runs up to it first). Every train that comes up to a controlled signal
// at stop gets the route from that signal that leads, over the shortest track, to its next
// timetable point: a platform of the station where it stops or passes next, or an exit when its
// timetable holds nothing more. A running train gets it within a distance of the signal, a train
// standing at a stop shortly before its departure, and a train whose way is held by another train
// in front gets none (the train in front gets its own). The route is asked for as the signaller
// types it: "n" and its two route points, or "roz" into a platform where the train is to be joined
// to the one standing there. A route that cannot be set now is tried again the next second.
//
// The train and its timetable are the railway's (the server's world); the signals and routes are
// the interlocking's (the client's model); the route goes by the client's route logic like any
// typed command. Which route leads where is found by following each route on the track as laid,
// its points in the positions it sets them to, and searching on from its end over every leg of
// every point, the way the timetable check finds a train's path.
//
// Call Step after every simulation step. It works once per simulated second, on the trains in
// the order of the server's list, so a run is the same every time.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/xolpTijd.h"
#include "client/interlocking/xolvRijveiligheid.h"

namespace xolvan {

class TpCore;
class TpTrein;
class TvClient;
struct TpRail;
struct TpRijplanPunt;
struct TpSein;
struct TvRijweg;
struct TvSein;

class TrainPathRoutes {
 public:
  TrainPathRoutes(TpCore& core, TvClient& client);

  void Step();

 private:
  // A rail and the direction of travel on it.
  using Place = std::pair<const TpRail*, std::uint8_t>;

  // The controlled signal at stop a train comes up to, how far ahead it is, and the point of the
  // timetable the train heads for beyond it (null: an exit).
  struct Approach {
    const TpSein* sein = nullptr;
    double afstand = 0;
    const TpRijplanPunt* doel = nullptr;
  };

  void Route(TpTrein& trein);
  bool Approaching(const TpTrein& trein, Approach& approach) const;
  // The routes from the signal that lead to the goal over the shortest track, in list order.
  const std::vector<TvRijweg*>& BestRoutes(TvSein& sein, const TpSein& start,
                                           const TpRijplanPunt* doel);
  double RouteLength(const TvRijweg& rijweg, const TpSein& start, const TpRijplanPunt* doel) const;
  double OnwardLength(const Place& from, const TpRijplanPunt* doel) const;
  bool Reached(const Place& place, const TpRijplanPunt* doel) const;
  bool IsExit(const Place& place) const { return exits_.count(place) > 0; }
  // Types the route when it may be set now; false when it may not.
  bool Request(TvRijweg& rijweg, bool roz);

  TpCore& core_;
  TvClient& client_;
  std::set<Place> exits_;
  ClockValue laatste_ = kNoTime;
  WisselPlanLijst werk_;
  // By signal, the goal's station and platform (empty for an exit).
  std::map<std::pair<const TvSein*, std::string>, std::vector<TvRijweg*>> routes_;
};

}  // namespace xolvan
