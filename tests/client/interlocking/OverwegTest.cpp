/*
 * Tests the level crossing OW1 on the RijwegBaan test line: when the close command o:OW1,s and the
 * open command o:OW1,o are sent, and the OverwegMoetDicht and OverwegVoorRijweg checks behind
 * them. Each test drives the line with section reports, typed route commands and elapsed seconds,
 * then compares the commands it takes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/interlocking/RijwegBaan.h"

namespace xolvan {
namespace {

using test::RijwegBaan;
using Lines = std::vector<std::string>;

TEST(Overweg, ClosesForATrainOutsideAnyRouteAndOpensBehindIt) {
  RijwegBaan baan;
  baan.Report("m:M2,b,");
  EXPECT_TRUE(baan.TakeCommands().empty()) << "closed by the next update";
  baan.Seconds(1);
  EXPECT_EQ(baan.TakeCommands(), Lines{"o:OW1,s"});
  EXPECT_TRUE(baan.ow1.SluitenGevraagd);
  baan.Report("o:OW1,s");
  baan.Report("m:M3,b,");
  // The train enters M3 before it leaves M2, so it is still on the crossing when the next second
  // passes.
  baan.Report("m:M2,v,");
  baan.Seconds(1);
  EXPECT_TRUE(baan.TakeCommands().empty()) << "the train is on the crossing";
  baan.Report("m:M3,v,");
  // The crossing opens as soon as M3 is freed, without waiting for a second to pass.
  EXPECT_EQ(baan.TakeCommands(), Lines{"o:OW1,o"});
  EXPECT_FALSE(baan.ow1.SluitenGevraagd);
}

TEST(Overweg, RouteOverACrossingWithNoTrainNearClearsWithoutWaiting) {
  RijwegBaan baan;
  baan.Type("n 404 406");
  // With no train near, S2 clears in the next second and no close command is sent.
  baan.Seconds(1);
  EXPECT_EQ(baan.TakeCommands(), Lines{"s:S2,g"});
  EXPECT_FALSE(baan.ow1.SluitenGevraagd);
}

TEST(Overweg, ApproachingTrainClosesTheCrossingBeforeTheSignalClears) {
  RijwegBaan baan;
  baan.Type("n 402 404");
  baan.Seconds(1);
  baan.Report("m:M1,b,");
  baan.Report("m:M2,b,");
  baan.TakeCommands();
  EXPECT_FALSE(baan.ow1.SluitenGevraagd) << "no route over the crossing yet";

  // Only now does a route run over the crossing while a train is near, so the close command goes
  // out and the route stays Locked until the crossing reports closed.
  baan.Type("n 404 406");
  baan.Seconds(1);
  EXPECT_EQ(baan.SetRoute(baan.r404_406)->Toestand, RouteState::Locked);
  EXPECT_EQ(baan.TakeCommands(), Lines{"o:OW1,s"});
  baan.Seconds(1);
  EXPECT_TRUE(baan.TakeCommands().empty()) << "waits for the crossing to report closed";

  baan.Report("o:OW1,s");
  baan.Seconds(1);
  EXPECT_EQ(baan.TakeCommands(), Lines{"s:S2,g"});

  baan.Report("m:M3,b,");
  baan.Report("m:M1,v,");
  baan.Report("m:M2,v,");
  baan.TakeCommands();
  EXPECT_TRUE(baan.ow1.SluitenGevraagd);
  baan.Report("m:M4,b,");
  baan.Report("m:M3,v,");
  EXPECT_EQ(baan.TakeCommands(), Lines{"o:OW1,o"});
}

TEST(Overweg, NeedsToCloseOnlyForTrainsThatWillCrossIt) {
  RijwegBaan baan;
  TvActieveRijweg& onward = baan.core.AddSetRoute(baan.r404_406, false, false);
  TvActieveRijweg& behind = baan.core.AddSetRoute(baan.r402_404, false, false);
  // The train stands in M2 under the route that ends at S2.
  baan.m2.Bezet = true;
  baan.m2.Rijweg = &behind;
  EXPECT_FALSE(OverwegMoetDicht(baan.ow1, baan.core)) << "the train stops at S2";
  baan.m3.Rijweg = &onward;
  onward.Toestand = RouteState::Requested;
  EXPECT_FALSE(OverwegMoetDicht(baan.ow1, baan.core)) << "the route onward is not locked";
  onward.Toestand = RouteState::Cleared;
  EXPECT_TRUE(OverwegMoetDicht(baan.ow1, baan.core));
  onward.Toestand = RouteState::Locked;
  // OverwegVoorRijweg judges this single route: true while M2 is occupied, false once M2 is free.
  EXPECT_TRUE(OverwegVoorRijweg(baan.ow1, onward));
  baan.m2.Bezet = false;
  EXPECT_FALSE(OverwegVoorRijweg(baan.ow1, onward));
  baan.core.ClearSetRoutes();
}

}  // namespace
}  // namespace xolvan
