/*
 * Checks the route advice helpers against a fresh RijwegBaan fixture in each test. RoutesBySignal
 * groups the routes and process-plan chains in the core under the signal they start from.
 * RouteEndsLine turns one signal's routes into a single display line. WaitingFor lists in words
 * why a set route has not yet cleared. Scenes for WaitingFor are built by feeding server reports
 * and typed commands to the fixture and then advancing its clock.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/interlocking/RijwegBaan.h"
#include "client/interlocking/RouteAdvice.h"

namespace xolvan {
namespace {

using test::RijwegBaan;
using Lines = std::vector<std::string>;

TEST(RouteAdvice, ListsEveryStartSignalWithItsTypedRouteEnds) {
  RijwegBaan baan;
  const std::vector<StartSignalRoutes> starts = RoutesBySignal(baan.core);
  // Signals that start no route get no entry, and s1 is expected before s2.
  ASSERT_EQ(starts.size(), 2u) << "S3 starts no route";
  EXPECT_EQ(starts[0].Sein, &baan.s1);
  ASSERT_EQ(starts[0].Rijwegen.size(), 2u);
  EXPECT_EQ(starts[0].Rijwegen[0].Van, "402");
  EXPECT_EQ(starts[0].Rijwegen[0].Naar, "404");
  EXPECT_EQ(starts[0].Rijwegen[0].Gebruik, RouteUse::AnyKey);
  EXPECT_EQ(starts[0].Rijwegen[1].Naar, "408");
  // The 402 408 route can only be set on sight, so it keeps a use separate from the plain 402 404
  // route.
  EXPECT_EQ(starts[0].Rijwegen[1].Gebruik, RouteUse::OnSightOnly);
  EXPECT_EQ(starts[1].Sein, &baan.s2);

  // Routes usable with any key come first; on-sight-only routes follow after "; op zicht: ".
  EXPECT_EQ(RouteEndsLine(baan.core, baan.s1), "402 404; op zicht: 402 408");
  // The kind letter goes whatever its case.
  EXPECT_EQ(RouteEndsLine(baan.core, baan.s2), "404 406");
  // A signal without routes yields an empty line, not a header.
  EXPECT_EQ(RouteEndsLine(baan.core, baan.s3), "");
}

TEST(RouteAdvice, NamesAProcessPlanChainUnderItsFirstSignalWithItsRoutes) {
  RijwegBaan baan;
  TvPrlRijweg& keten = baan.core.CreateProcessPlanRoute(0);
  // The chain's end points carry a leading letter that the advice strips, so "r402" is reported as
  // "402".
  keten.VanPunt = "r402";
  keten.NaarPunt = "r406";
  keten.Rijwegen = {&baan.r402_404, &baan.r404_406};
  const std::vector<StartSignalRoutes> starts = RoutesBySignal(baan.core);
  ASSERT_EQ(starts[0].Ketens.size(), 1u);
  EXPECT_EQ(starts[0].Ketens[0].Van, "402");
  EXPECT_EQ(starts[0].Ketens[0].Naar, "406");
  EXPECT_EQ(starts[0].Ketens[0].Rijwegen, (Lines{"402 404", "404 406"}));
  // Although the chain's second route starts at s2, the chain is listed only under its first
  // signal.
  EXPECT_TRUE(starts[1].Ketens.empty());
}

// Each row sets the scene, requests a route and tells what it waits for.
struct WaitCase {
  const char* name;
  std::vector<std::string> before;  // server reports before the request
  const char* command;
  std::vector<std::string> after;  // reports after it
  // Empty means the route should wait for nothing.
  Lines expected;
};

TEST(RouteAdvice, TellsWhatARequestedRouteWaitsFor) {
  const WaitCase cases[] = {
      {"free and in place: nothing", {}, "n 402 404", {}, {}},
      {"an occupied section", {"m:M2,b,1234"}, "n 402 404", {}, {"sectie M2 bezet"}},
      {"on sight an occupied section is expected", {"m:M5,b,1234"}, "roz 402 408", {"w:W1,a"}, {}},
      {"a point without end position",
       {},
       "roz 402 408",
       {"w:W1,u"},
       {"wissel W1 loopt om of is gestoord"}},
      {"a crossing that closes", {"m:M2,b,1234"}, "n 404 406", {}, {"overweg OW1 sluit"}},
  };
  for (const WaitCase& c : cases) {
    SCOPED_TRACE(c.name);
    RijwegBaan baan;
    for (const std::string& report : c.before) baan.Report(report);
    baan.Type(c.command);
    for (const std::string& report : c.after) baan.Report(report);
    // One second lets the fixture handle the request before the route is inspected.
    baan.Seconds(1);
    // On failure the log length is printed to show whether the request produced messages.
    ASSERT_EQ(baan.SetRouteCount(), 1u) << baan.TakeLog().size();
    const TvActieveRijweg& entry = baan.core.ActieveRijwegen().front();
    EXPECT_EQ(WaitingFor(entry, baan.core), c.expected);
  }
}

TEST(RouteAdvice, TellsAPointThatHasNotMovedYetFromOneThatMayNotBeOperated) {
  RijwegBaan baan;
  baan.Type("roz 402 408");
  ASSERT_EQ(baan.SetRouteCount(), 1u);
  const TvActieveRijweg& entry = baan.core.ActieveRijwegen().front();
  // The roz command asked for W1 diverging, so putting it back to straight leaves it short of its
  // commanded position.
  baan.w1.Stand = kStraight;  // commanded diverging, not yet reported moving
  EXPECT_EQ(WaitingFor(entry, baan.core), Lines{"wissel W1 nog niet in stand"});
  // Blocking operation of the point's group takes over as the reason shown for the same point.
  baan.w1.Groep->BedieningVerhinderd = true;
  EXPECT_EQ(WaitingFor(entry, baan.core), Lines{"wissel W1 bediening verhinderd"});
}

}  // namespace
}  // namespace xolvan
