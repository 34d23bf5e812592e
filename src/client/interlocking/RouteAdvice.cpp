/*
 * Builds route advice texts from the interlocking core: for each start signal, the routes and
 * route chains that begin there; a one-line list of a signal's route ends; and the reasons an
 * active route is still waiting. Route points appear as they are typed, without their first
 * letter, and a route is written as "from to". Each call walks the core's lists anew.
 */
#include "client/interlocking/RouteAdvice.h"

#include <algorithm>

#include "client/interlocking/TRijwegLogica.h"
#include "client/interlocking/xolvRijveiligheid.h"

namespace xolvan {

namespace {

// Route points are typed without their kind letter.
std::string Typed(const std::string& punt) {
  // Drops the first character, the kind letter; an empty point stays empty.
  return punt.empty() ? punt : punt.substr(1);
}

std::string Joined(const std::vector<std::string>& parts, const char* separator) {
  std::string text;
  for (const std::string& part : parts) {
    if (!text.empty()) text += separator;
    text += part;
  }
  return text;
}

// Checks in order: group operation prevented; point asked for this position but still
// undetermined; no plan to move it (WisselPlan on a scratch list); otherwise simply not in
// position yet. The first check that holds gives the reason.
std::string PointReason(TvWissel& wissel, std::uint8_t stand, const TvCore& core) {
  const std::string naam = "wissel " + wissel.Naam;
  if (wissel.Groep != nullptr && wissel.Groep->BedieningVerhinderd) {
    return naam + " bediening verhinderd";
  }
  if (wissel.GevraagdeStand == stand && wissel.Stand == kUndetermined) {
    return naam + " loopt om of is gestoord";
  }
  WisselPlanLijst plan;
  if (!WisselPlan(wissel, stand, core, plan, false)) {
    return naam + " kan niet worden omgezet";
  }
  return naam + " nog niet in stand";
}

}  // namespace

std::vector<StartSignalRoutes> RoutesBySignal(const TvCore& core) {
  std::vector<StartSignalRoutes> result;
  // A linear search keeps one entry per signal, in order of first appearance: signals with routes
  // in the order of core.Seinen(), then start signals found only through chains.
  auto entryFor = [&](const TvSein* sein) -> StartSignalRoutes& {
    const auto found = std::find_if(result.begin(), result.end(),
                                    [&](const StartSignalRoutes& s) { return s.Sein == sein; });
    if (found != result.end()) return *found;
    return result.emplace_back(StartSignalRoutes{sein, {}, {}});
  };
  for (const TvSein& sein : core.Seinen()) {
    for (const TvRijweg& rijweg : core.Rijwegen()) {
      if (rijweg.VanSein != &sein) continue;
      // Routes whose end is unprotected are marked OnSightOnly.
      entryFor(&sein).Rijwegen.push_back(
          RouteEnd{Typed(sein.RijwegPunt), Typed(rijweg.NaarPunt),
                   rijweg.NaarOnbeveiligd ? RouteUse::OnSightOnly : RouteUse::AnyKey});
    }
  }
  for (const TvPrlRijweg& keten : core.PrlRijwegen()) {
    // Chains without routes, or whose first route has no start signal, are skipped.
    if (keten.Rijwegen.empty() || keten.Rijwegen.front()->VanSein == nullptr) continue;
    ChainEnd chain{Typed(keten.VanPunt), Typed(keten.NaarPunt), {}};
    for (const TvRijweg* rijweg : keten.Rijwegen) {
      chain.Rijwegen.push_back(Typed(rijweg->VanSein->RijwegPunt) + " " + Typed(rijweg->NaarPunt));
    }
    StartSignalRoutes& start = entryFor(keten.Rijwegen.front()->VanSein);
    // Identical chains, with the same ends and route list, are added only once.
    const bool known =
        std::any_of(start.Ketens.begin(), start.Ketens.end(), [&](const ChainEnd& c) {
          return c.Van == chain.Van && c.Naar == chain.Naar && c.Rijwegen == chain.Rijwegen;
        });
    if (!known) start.Ketens.push_back(std::move(chain));
  }
  return result;
}

std::string RouteEndsLine(const TvCore& core, const TvSein& sein) {
  std::vector<std::string> normal;
  std::vector<std::string> onSight;
  for (const TvRijweg& rijweg : core.Rijwegen()) {
    if (rijweg.VanSein != &sein) continue;
    // Example: for start point A, routes to B and C and an on-sight route to D give "A B, A C; op
    // zicht: A D"; a signal without routes gives an empty line.
    const std::string typed = Typed(sein.RijwegPunt) + " " + Typed(rijweg.NaarPunt);
    (rijweg.NaarOnbeveiligd ? onSight : normal).push_back(typed);
  }
  std::string line = Joined(normal, ", ");
  if (!onSight.empty()) {
    if (!line.empty()) line += "; ";
    line += "op zicht: ";
    line += Joined(onSight, ", ");
  }
  return line;
}

std::vector<std::string> WaitingFor(const TvActieveRijweg& entry, const TvCore& core) {
  std::vector<std::string> reasons;
  const TvRijweg& rijweg = *entry.Rijweg;
  // A requested route waits on points not in their required position, on a direction field not yet
  // turned, and on its sections.
  if (entry.Toestand == RouteState::Requested) {
    for (const TvRijwegWissel& rw : rijweg.Wissels) {
      const std::uint8_t stand = RequiredPosition(rw.Recht);
      if (!WisselInStand(*rw.Wissel, stand))
        reasons.push_back(PointReason(*rw.Wissel, stand, core));
    }
    if (rijweg.Erlaubnis != nullptr && rijweg.Erlaubnis->Richting != rijweg.ErlaubnisRichting) {
      reasons.push_back("rijrichting " + rijweg.Erlaubnis->Naam + " nog niet omgezet");
    }
    for (const TvMeetpunt* meetpunt : rijweg.Meetpunten) {
      // A section locked by another route names that route; otherwise an occupied section blocks,
      // except that with ROZ set only unexpected occupation counts.
      if (meetpunt->Rijweg != nullptr && meetpunt->Rijweg != &entry) {
        const TvRijweg& ander = *meetpunt->Rijweg->Rijweg;
        reasons.push_back("sectie " + meetpunt->Naam + " vastgelegd door rijweg " +
                          Typed(ander.VanSein->RijwegPunt) + " " + Typed(ander.NaarPunt));
      } else if (meetpunt->Bezet && (!entry.ROZ || meetpunt->OnverwachtBezet)) {
        reasons.push_back("sectie " + meetpunt->Naam + " bezet");
      }
    }
    return reasons;
  }
  // States other than requested and locked have no reasons.
  if (entry.Toestand != RouteState::Locked) return reasons;
  // A locked route waits on its level crossings that are still open, and on an end signal ordered
  // to "r" that does not show "r" yet.
  for (const TvOverweg& overweg : core.Overwegen()) {
    if (!overweg.Gesloten && OverwegVoorRijweg(overweg, entry)) {
      reasons.push_back("overweg " + overweg.Naam + " sluit");
    }
  }
  if (rijweg.NaarSein != nullptr && rijweg.NaarSein->Opdracht == "r" &&
      rijweg.NaarSein->Beeld != "r") {
    reasons.push_back("sein " + rijweg.NaarSein->Naam + " staat nog niet op stop");
  }
  return reasons;
}

}  // namespace xolvan
