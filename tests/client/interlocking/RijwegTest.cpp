/*
 * Tests the route logic of the area in RijwegBaan by typing signaller commands with Type, feeding
 * railway reports with Report, and letting simulated seconds run the periodic route and crossing
 * work with Seconds. Each test then reads what was sent to the server with TakeCommands and what
 * was logged with TakeLog; both calls empty their buffers, so every check sees only what happened
 * since the last one. The duringCommand hook runs test code while a sent command waits for its
 * reply, which is how nested requests, cancels and reports are staged. A refusals entry makes the
 * server refuse that exact command text. The save tests write the route state from one area and
 * read it into a fresh one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/interlocking/RijwegBaan.h"

namespace xolvan {
namespace {

using test::RijwegBaan;
using Lines = std::vector<std::string>;

// Puts W1 (and W2 with it) diverging, so that a route over W1 straight has to move them.
void ThrowW1Diverging(RijwegBaan& baan) {
  // W1 and W2 are both created in group G1, so this one throw sends a command for each of them.
  baan.Type("ib W1");
  // Reporting both points as arrived diverging leaves them there, so a route over W1 straight must
  // command them back.
  baan.PointsArrive();
  // The throw commands are dropped so that callers check only the commands of their own steps.
  baan.TakeCommands();
}

// Sets 402 -> 404 and clears its signal.
void ClearRoute402To404(RijwegBaan& baan) {
  // The fresh area has all points reported straight, so the route needs no point moves and one
  // periodic tick is enough to clear it.
  baan.Type("n 402 404");
  baan.Seconds(1);
  // A fatal assertion here returns only from this helper, not from the calling test.
  ASSERT_NE(baan.SetRoute(baan.r402_404), nullptr);
  ASSERT_EQ(baan.SetRoute(baan.r402_404)->Toestand, RouteState::Cleared);
  // The clearing command for S1 is dropped, so callers start with an empty command buffer.
  baan.TakeCommands();
}

// One typed text and the exact log lines it must produce, in order.
struct TypedCase {
  const char* name;
  const char* text;
  Lines logged;
};

// Each case gets a fresh area, so no route or point state carries over from an earlier case.
TEST(RijwegCommando, BadTypedCommandsAreLoggedWithTheirOwnTexts) {
  const TypedCase cases[] = {
      {"route with one name", "n 402", {"Verkeerd aantal argumenten opgegeven."}},
      {"cancel with two names", "h S1 S2", {"Verkeerd aantal argumenten opgegeven."}},
      {"command in capitals", "N 402 404", {"Ongeldig commando opgegeven."}},
      {"empty text", "", {"Ongeldig commando opgegeven."}},
      {"no such route", "n 402 499", {"Er bestaat geen rijweg van spoor 402 naar spoor 499."}},
      {"two blanks give an empty name",
       "n  404",
       {"Er bestaat geen rijweg van spoor  naar spoor 404."}},
      {"route to unprotected track", "n 402 408", {"Deze rijweg gaat naar onbeveiligd spoor."}},
      {"cancel at a signal without route", "h s1", {"Er is geen rijweg bij sein S1 ingesteld."}},
      {"cancel at a missing signal", "h S9", {}},
      {"throw a missing point", "ib W9", {"Element niet gevonden."}},
      {"block a missing group", "vhb W9", {"Wissel niet gevonden."}},
      {"block routes over a missing point", "vhr W9", {"Wissel niet gevonden."}},
  };
  // Besides the log, every case must leave no route set and send nothing, so a bad text is refused
  // before any claim or command.
  for (const TypedCase& c : cases) {
    SCOPED_TRACE(c.name);
    RijwegBaan baan;
    baan.Type(c.text);
    EXPECT_EQ(baan.TakeLog(), c.logged);
    EXPECT_EQ(baan.SetRouteCount(), 0u);
    EXPECT_TRUE(baan.TakeCommands().empty());
  }
}

// The command word is case-sensitive, as the "N 402 404" case shows, but the point name is not:
// "ib w1" still finds W1.
TEST(RijwegCommando, ThrowsBlocksAndReportsPointsThatCannotMove) {
  RijwegBaan baan;
  baan.Type("ib w1");
  // Throwing W1 also moves W2 because they share group G1, and W1's command is sent first.
  EXPECT_EQ(baan.TakeCommands(), (Lines{"w:W1,a", "w:W2,a"}));
  baan.PointsArrive();

  // Blocking is asked through W2, yet the flag is checked on W1's group, so the block belongs to
  // the whole group.
  baan.Type("vhb W2");
  EXPECT_TRUE(baan.w1.Groep->BedieningVerhinderd);
  // With the group blocked the throw is refused with a log line and no command.
  baan.Type("ib W1");
  EXPECT_EQ(baan.TakeLog(), Lines{"Wissel W1 kan niet worden omgezet."});
  // Typing the same vhb again lifts the block.
  baan.Type("vhb W2");
  EXPECT_FALSE(baan.w1.Groep->BedieningVerhinderd);

  // vhr marks the point itself, and any route over it is then refused when requested.
  baan.Type("vhr W1");
  EXPECT_TRUE(baan.w1.RijwegVerhinderd);
  baan.Type("n 402 404");
  EXPECT_EQ(baan.TakeLog(), Lines{"Deze rijweg kan momenteel niet worden ingesteld."});
  baan.Type("vhr W1");
  EXPECT_FALSE(baan.w1.RijwegVerhinderd);
  // Blocking, unblocking and the refused throw send nothing; the earlier throw commands were
  // already taken.
  EXPECT_TRUE(baan.TakeCommands().empty());
}

TEST(RijwegCommando, RefusalByTheServerIsLogged) {
  RijwegBaan baan;
  // The server's own refusal text does not reach the log; only the fixed log line does.
  baan.refusals["w:W1,a"] = "could not change point";
  baan.Type("ib W1");
  EXPECT_EQ(baan.TakeLog(), Lines{"Commando werd onverwacht geweigerd."});
  // The refused position was not taken as commanded, so a later throw sends it again.
  EXPECT_EQ(baan.w1.GevraagdeStand, kStraight);
}

// The point's commanded position stays straight after the refusal in both cases; only the reported
// position differs.
TEST(RijwegCommando, RefusedThrowKeepsWhatWasReportedWhileItWaited) {
  struct Case {
    const char* name;
    // A string with a first character of zero means no report is made while the command waits.
    const char* reportedDuringWait;  // empty: nothing
    std::uint8_t stand;
    RouteState routeOverThePoint;
  };
  const Case cases[] = {
      {"nothing reported: the old position stands", "", kStraight, RouteState::Cleared},
      {"reported undetermined: the failure stands", "w:W1,u", kUndetermined, RouteState::Requested},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RijwegBaan baan;
    baan.refusals["w:W1,a"] = "could not change point";
    baan.duringCommand = [&](const std::string& sent) {
      // The report is made inside the wait, so it arrives before the refusal is handled.
      if (sent == "w:W1,a" && *c.reportedDuringWait) baan.Report(c.reportedDuringWait);
    };
    baan.Type("ib W1");
    baan.duringCommand = nullptr;
    // The refused diverging position is not recorded as commanded.
    EXPECT_EQ(baan.w1.GevraagdeStand, kStraight);
    // Without a report W1 keeps its straight position; after "w:W1,u" it stays undetermined.
    EXPECT_EQ(baan.w1.Stand, c.stand);
    baan.Type("n 402 404");
    baan.Seconds(1);
    ASSERT_NE(baan.SetRoute(baan.r402_404), nullptr);
    // With W1 straight the route clears at once; with W1 undetermined it stays Requested.
    EXPECT_EQ(baan.SetRoute(baan.r402_404)->Toestand, c.routeOverThePoint);
  }
}

// Follows one route from request through clearing, passing and release of each section behind the
// train.
TEST(Rijweg, NormalRouteSetsPointsLocksClearsAndReleasesBehindTheTrain) {
  RijwegBaan baan;
  ThrowW1Diverging(baan);

  baan.Type("n 402 404");
  // The route needs W1 straight, so both points of its group are commanded straight, W1 first.
  EXPECT_EQ(baan.TakeCommands(), (Lines{"w:W1,r", "w:W2,r"}));
  const TvActieveRijweg* route = baan.SetRoute(baan.r402_404);
  ASSERT_NE(route, nullptr);
  // At request the route already claims its start signal, its end signal and its point, while its
  // sections stay unclaimed until it clears.
  EXPECT_EQ(route->Toestand, RouteState::Requested);
  EXPECT_EQ(baan.s1.RijwegVan, route);
  EXPECT_EQ(baan.s2.RijwegNaar, route);
  EXPECT_EQ(baan.w1.Rijweg, route);

  baan.Seconds(1);
  // Only half of group G1 has arrived, so the route still waits.
  baan.Report("w:W1,r");
  EXPECT_EQ(route->Toestand, RouteState::Requested) << "W2 of the same group has not arrived";
  EXPECT_EQ(baan.m1.Rijweg, nullptr);
  // W2's report completes the group; the handler's RijwegenBijwerken then locks the sections and
  // clears S1 in the same call.
  baan.Report("w:W2,r");
  EXPECT_EQ(route->Toestand, RouteState::Cleared);
  EXPECT_EQ(baan.TakeCommands(), Lines{"s:S1,g"});
  EXPECT_EQ(baan.m1.Rijweg, route);
  EXPECT_EQ(baan.m2.Rijweg, route);

  // A train number on A1, the approach section of S1, makes M2, the route's number section, flash.
  baan.Report("m:A1,b,1234");
  EXPECT_TRUE(baan.m2.Knipperen) << "a train approaches the route";
  // Occupation of M1 by the expected train marks the route Passed, frees both signals and sends S1
  // back to stop.
  baan.Report("m:M1,b,");
  EXPECT_EQ(route->Toestand, RouteState::Passed);
  EXPECT_EQ(baan.s1.RijwegVan, nullptr);
  EXPECT_EQ(baan.s2.RijwegNaar, nullptr);
  // The train number moves from A1, the number section of S1, to M2, the number section of the
  // route.
  EXPECT_EQ(baan.TakeCommands(), (Lines{"s:S1,r", "m:A1,", "m:M2,1234"}));
  EXPECT_FALSE(baan.m1.OnverwachtBezet);

  // The train number arriving on M2 stops its flashing.
  baan.Report("m:A1,v,");
  baan.Report("m:M2,b,1234");
  EXPECT_FALSE(baan.m2.Knipperen);
  // Freeing M1 releases M1 and W1 at once, while the route lives on through M2.
  baan.Report("m:M1,v,");
  EXPECT_EQ(baan.m1.Rijweg, nullptr);
  EXPECT_EQ(baan.w1.Rijweg, nullptr);
  EXPECT_EQ(baan.m2.Rijweg, route);
  EXPECT_EQ(baan.SetRouteCount(), 1u);
  // Freeing the last section ends the route.
  baan.Report("m:M2,v,1234");
  EXPECT_EQ(baan.SetRouteCount(), 0u);
  EXPECT_TRUE(baan.TakeLog().empty());
  EXPECT_TRUE(baan.TakeCommands().empty());
  // Neither the command slot nor a release is left busy once the route is gone.
  EXPECT_FALSE(SlotBezet());
  EXPECT_FALSE(baan.logic.VrijgaveBezig());
}

// The points are already straight, so the route clears within the Type call without any periodic
// work.
TEST(Rijweg, RouteWithItsPointsInPlaceClearsAtOnce) {
  RijwegBaan baan;
  // The route's target is stored as "R406", yet the typed "406" still finds it.
  baan.Type("n 404 406");  // stored as "R406"
  ASSERT_NE(baan.SetRoute(baan.r404_406), nullptr);
  EXPECT_EQ(baan.SetRoute(baan.r404_406)->Toestand, RouteState::Cleared);
  EXPECT_EQ(baan.TakeCommands(), Lines{"s:S2,g"});
  EXPECT_TRUE(baan.TakeLog().empty());
}

// A route over an occupied section is taken without a log line and waits, unclaimed by the server.
TEST(Rijweg, RouteOverOccupiedSectionWaitsUntilItIsFree) {
  RijwegBaan baan;
  baan.Report("m:M2,b,");
  baan.Type("n 402 404");
  EXPECT_TRUE(baan.TakeLog().empty());
  baan.Seconds(1);
  const TvActieveRijweg* route = baan.SetRoute(baan.r402_404);
  ASSERT_NE(route, nullptr);
  EXPECT_EQ(route->Toestand, RouteState::Requested);
  EXPECT_TRUE(baan.TakeCommands().empty());

  // The section handler runs RijwegenBijwerken itself, so the route clears on this report without
  // waiting for a tick.
  baan.Report("m:M2,v,");
  EXPECT_EQ(route->Toestand, RouteState::Cleared);
  EXPECT_EQ(baan.TakeCommands(), Lines{"s:S1,g"});
}

// The two blocks differ only in the unexpected-occupation mark on M2.
TEST(Rijweg, OnSightLocksOverOccupiedTrackButNotOverUnexpectedOccupation) {
  {
    RijwegBaan baan;
    baan.Report("m:M2,b,");
    // "roz" sets the route on sight, which accepts the occupied M2 and clears S1 with the flashing
    // aspect "gk".
    baan.Type("roz 402 404");
    baan.Seconds(1);
    EXPECT_EQ(baan.SetRoute(baan.r402_404)->Toestand, RouteState::Cleared);
    EXPECT_EQ(baan.TakeCommands(), Lines{"s:S1,gk"});
  }
  {
    RijwegBaan baan;
    baan.Report("m:M2,b,");
    // The mark is set directly, as the occupation handler would after an occupation inside a set
    // route.
    baan.m2.OnverwachtBezet = true;
    baan.Type("roz 402 404");
    baan.Seconds(1);
    // On sight does not accept a section marked as unexpectedly occupied, so the route waits and
    // S1 gets no command.
    EXPECT_EQ(baan.SetRoute(baan.r402_404)->Toestand, RouteState::Requested);
    EXPECT_TRUE(baan.TakeCommands().empty());
  }
}

// Asking for the same route with "n" is refused, while "a" turns the existing route automatic
// without adding a second one.
TEST(Rijweg, RequestingASetRouteAgainIsRefusedOrMakesItAutomatic) {
  RijwegBaan baan;
  baan.Type("n 402 404");
  baan.Type("n 402 404");
  EXPECT_EQ(baan.TakeLog(), Lines{"Deze rijweg is al ingesteld."});
  baan.Type("a 402 404");
  EXPECT_EQ(baan.TakeLog(), Lines{"Bestaande rijweg automatisch gemaakt."});
  EXPECT_TRUE(baan.SetRoute(baan.r402_404)->Automatisch);
  EXPECT_EQ(baan.SetRouteCount(), 1u);
}

// The same automatic route runs through two trains in turn, with identical checks for each.
TEST(Rijweg, AutomaticRouteIsSetAgainAfterEachTrain) {
  RijwegBaan baan;
  baan.Type("a 402 404");
  baan.Seconds(1);
  baan.TakeCommands();

  // The first train starts from the state left by the initial setting; the second from the state
  // the first left.
  for (const char* train : {"1234", "5678"}) {
    SCOPED_TRACE(train);
    baan.Report(std::string("m:A1,b,") + train);
    baan.Report("m:M1,b,");
    // As soon as the train passes S1 a new automatic instance is requested, while the passed one
    // still holds its sections, hence two routes.
    const TvActieveRijweg* again = baan.SetRoute(baan.r402_404);
    ASSERT_NE(again, nullptr) << "set again at once";
    EXPECT_TRUE(again->Automatisch);
    EXPECT_EQ(again->Toestand, RouteState::Requested);
    EXPECT_EQ(baan.SetRouteCount(), 2u);
    // Passing sends S1 to stop and moves the train number from A1 to M2, as for a normal route.
    EXPECT_EQ(baan.TakeCommands(), (Lines{"s:S1,r", "m:A1,", std::string("m:M2,") + train}));

    baan.Report("m:A1,v,");
    baan.Report(std::string("m:M2,b,") + train);
    baan.Report("m:M1,v,");
    // Once M2 is free the passed route ends and the waiting instance clears at once, sending S1
    // green again.
    baan.Report(std::string("m:M2,v,") + train);
    EXPECT_EQ(baan.SetRouteCount(), 1u);
    EXPECT_EQ(again->Toestand, RouteState::Cleared);
    EXPECT_EQ(baan.TakeCommands(), Lines{"s:S1,g"});
  }
}

// The train passes the automatic signal while the signaller's point command waits for its reply,
// so the route cannot be set again at once; the next periodic work sets it.
TEST(Rijweg, AutomaticRouteSkippedInsideACommandIsSetByTheNextPeriodicWork) {
  RijwegBaan baan;
  baan.Type("a 402 404");
  baan.Seconds(1);
  baan.Report("m:A1,b,1234");
  baan.TakeCommands();
  baan.duringCommand = [&](const std::string& command) {
    // The train enters M1 while the W3 command waits, so the automatic route is passed inside
    // another command.
    if (command == "w:W3,a") baan.Report("m:M1,b,");
  };
  baan.Type("ib W3");
  baan.duringCommand = nullptr;
  // The passing commands follow the point command, and no new automatic instance is set inside it.
  EXPECT_EQ(baan.TakeCommands(), (Lines{"w:W3,a", "s:S1,r", "m:A1,", "m:M2,1234"}));
  EXPECT_EQ(baan.SetRoute(baan.r402_404), nullptr);

  // The next periodic tick sets the automatic route again, and it then runs through the train like
  // a normal one.
  baan.Seconds(1);
  const TvActieveRijweg* again = baan.SetRoute(baan.r402_404);
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->Automatisch);
  EXPECT_EQ(baan.s1.RijwegVan, again);
  baan.Report("m:A1,v,");
  baan.Report("m:M2,b,1234");
  baan.Report("m:M1,v,");
  baan.Report("m:M2,v,1234");
  EXPECT_EQ(again->Toestand, RouteState::Cleared);
  EXPECT_EQ(baan.TakeCommands(), Lines{"s:S1,g"});
  EXPECT_TRUE(baan.TakeLog().empty());
}

// S2, the end signal of the route, is commanded to stop but still reports green.
TEST(Rijweg, EndSignalCommandedToStopMustReportStopFirst) {
  RijwegBaan baan;
  baan.s2.Opdracht = "r";
  baan.s2.Beeld = "g";
  baan.Type("n 402 404");
  baan.Seconds(1);
  // The route locks its sections but stays Locked without clearing S1 while its end signal shows
  // anything but stop.
  EXPECT_EQ(baan.SetRoute(baan.r402_404)->Toestand, RouteState::Locked);
  EXPECT_TRUE(baan.TakeCommands().empty());
  // Once S2 reports stop, the next tick clears the route.
  baan.Report("s:S2,r");
  baan.Seconds(1);
  EXPECT_EQ(baan.SetRoute(baan.r402_404)->Toestand, RouteState::Cleared);
  EXPECT_EQ(baan.TakeCommands(), Lines{"s:S1,g"});
}

// A route still waiting for occupied M2 is released at once on cancel, with no signal command
// because S1 was never cleared.
TEST(RijwegHerroepen, RouteNotYetClearedIsReleasedAtOnce) {
  RijwegBaan baan;
  baan.Report("m:M2,b,");
  baan.Type("n 402 404");
  baan.Seconds(1);
  baan.Type("h S1");
  EXPECT_EQ(baan.SetRouteCount(), 0u);
  EXPECT_EQ(baan.s1.RijwegVan, nullptr);
  EXPECT_EQ(baan.w1.Rijweg, nullptr);
  EXPECT_TRUE(baan.TakeCommands().empty());
}

// One cancel of a cleared route, with or without a train on the approach.
struct CancelCase {
  const char* name;
  bool trainOnApproach;
  // The route is gone on the tick after these; for example 4 ticks keep it and the fifth releases
  // it.
  int keptFor;  // seconds after the cancel during which the route is still set
  Lines logged;
};

// A train on A1 when the cancel is typed lengthens the time lock: the route then stays through 124
// ticks instead of 4, and the log states the extra 120 seconds.
TEST(RijwegHerroepen, ClearedRouteIsReleasedAfterItsTimeLock) {
  const CancelCase cases[] = {
      {"no train near", false, 4, {}},
      {"train on the approach", true, 124, {"Rijweg blijft nog 120 seconden vergrendeld."}},
  };
  for (const CancelCase& c : cases) {
    SCOPED_TRACE(c.name);
    RijwegBaan baan;
    ClearRoute402To404(baan);
    if (c.trainOnApproach) baan.Report("m:A1,b,1234");
    baan.Type("h S1");
    // The cancel sends S1 to stop at once, while the route stays locked and S1 flashes until
    // release.
    EXPECT_EQ(baan.TakeCommands(), Lines{"s:S1,r"});
    EXPECT_TRUE(baan.s1.HerroepKnipper);
    for (int t = 1; t <= c.keptFor; ++t) baan.Seconds(1);
    EXPECT_EQ(baan.SetRouteCount(), 1u);
    EXPECT_EQ(baan.m1.Rijweg, baan.SetRoute(baan.r402_404));
    // This tick ends the time lock, releasing the sections and stopping the flashing.
    baan.Seconds(1);
    EXPECT_EQ(baan.SetRouteCount(), 0u);
    EXPECT_EQ(baan.m1.Rijweg, nullptr);
    EXPECT_FALSE(baan.s1.HerroepKnipper);
    EXPECT_EQ(baan.TakeLog(), c.logged);
  }
}

// A train entering the route during the time lock withdraws the cancel, and the route becomes
// Passed.
TEST(RijwegHerroepen, TrainEnteringTheRouteWithdrawsTheCancel) {
  RijwegBaan baan;
  ClearRoute402To404(baan);
  baan.Report("m:A1,b,1234");
  baan.Type("h S1");
  baan.Seconds(10);
  EXPECT_TRUE(baan.s1.HerroepKnipper);
  baan.Report("m:M1,b,");
  EXPECT_EQ(baan.TakeLog(), (Lines{"Rijweg blijft nog 120 seconden vergrendeld.",
                                   "Herroepen van rijweg gedeactiveerd."}));
  EXPECT_FALSE(baan.s1.HerroepKnipper);
  const TvActieveRijweg& route = baan.core.ActieveRijwegen().front();
  EXPECT_EQ(route.Toestand, RouteState::Passed);
  // Even long after the time lock would have run out, the route stays, since the train still
  // occupies M1.
  baan.Seconds(200);
  EXPECT_EQ(baan.SetRouteCount(), 1u) << "the train still holds the route";
}

// A new request during the time lock withdraws the cancel and clears the same route again rather
// than adding a second one.
TEST(RijwegHerroepen, NewRequestWithdrawsTheCancelAndStartsOver) {
  RijwegBaan baan;
  ClearRoute402To404(baan);
  baan.Type("h S1");
  baan.TakeCommands();
  baan.Type("n 402 404");
  EXPECT_FALSE(baan.s1.HerroepKnipper);
  EXPECT_EQ(baan.SetRouteCount(), 1u);
  EXPECT_EQ(baan.SetRoute(baan.r402_404)->Toestand, RouteState::Cleared);
  EXPECT_EQ(baan.TakeCommands(), Lines{"s:S1,g"});
  // No release happens once the cancel is withdrawn.
  baan.Seconds(10);
  EXPECT_EQ(baan.SetRouteCount(), 1u);
}

// M2 becomes occupied without a train passing through M1, so the occupation is unexpected.
TEST(Rijweg, UnexpectedOccupationKeepsItsSectionLocked) {
  RijwegBaan baan;
  ClearRoute402To404(baan);
  const TvActieveRijweg* route = baan.SetRoute(baan.r402_404);
  baan.Report("m:M2,b,");
  EXPECT_EQ(baan.TakeLog(),
            Lines{"Onverwachte bezetmelding in rijweg van spoor 402 naar spoor 404."});
  EXPECT_TRUE(baan.m2.OnverwachtBezet);
  // The unexpected occupation sends the start signal back to stop.
  EXPECT_EQ(baan.s1.Opdracht, "r") << "the signal goes back to stop";
  // The marked section stays locked after it is freed.
  baan.Report("m:M2,v,");
  EXPECT_EQ(baan.m2.Rijweg, route);

  // A train that then runs through the route normally clears the mark and the lock.
  baan.Report("m:M1,b,");
  // A train that runs in through M1 clears the mark on M2.
  baan.Report("m:M2,b,");
  EXPECT_FALSE(baan.m2.OnverwachtBezet);
  baan.Report("m:M1,v,");
  // Freeing both sections then releases the route as after a normal run.
  baan.Report("m:M2,v,");
  EXPECT_EQ(baan.SetRouteCount(), 0u);
  EXPECT_TRUE(baan.TakeLog().empty());
}

// With NietGestart set, an occupation inside a cleared route gives neither a log line nor a mark.
TEST(Rijweg, NoOccupationIsUnexpectedBeforeTheGameStarts) {
  RijwegBaan baan;
  baan.logic.NietGestart = true;
  ClearRoute402To404(baan);
  baan.Report("m:M2,b,");
  EXPECT_TRUE(baan.TakeLog().empty());
  EXPECT_FALSE(baan.m2.OnverwachtBezet);
}

// A route with a direction field claims it at request, waits for the report that grants it in the
// route's direction, and releases it with the route.
TEST(Rijweg, DirectionFieldIsClaimedAwaitedAndReleased) {
  RijwegBaan baan;
  TvErlaubnis& e1 = *baan.core.CreateDirectionField("E1");
  baan.r404_406.Erlaubnis = &e1;
  baan.r404_406.ErlaubnisRichting = 2;
  baan.Type("n 404 406");
  // The claim names the field and direction 2, as set on the route.
  EXPECT_EQ(baan.TakeCommands(), Lines{"e:E1,c,2"});
  baan.Seconds(1);
  EXPECT_EQ(baan.SetRoute(baan.r404_406)->Toestand, RouteState::Requested);
  // The report grants E1 in direction 2, so the next tick clears the route.
  baan.Report("e:E1,2,j");
  baan.Seconds(1);
  EXPECT_EQ(baan.SetRoute(baan.r404_406)->Toestand, RouteState::Cleared);
  baan.TakeCommands();
  baan.Type("h S2");
  // Cancel with no train near: after the same five ticks as for a route without a field, S2 goes
  // to stop and the field is released.
  baan.Seconds(5);
  EXPECT_EQ(baan.SetRouteCount(), 0u);
  EXPECT_EQ(baan.TakeCommands(), (Lines{"s:S2,r", "e:E1,r,2"}));
}

TEST(Rijweg, DirectionHeldTheOtherWayRefusesTheRoute) {
  RijwegBaan baan;
  TvErlaubnis& e1 = *baan.core.CreateDirectionField("E1");
  baan.r404_406.Erlaubnis = &e1;
  baan.r404_406.ErlaubnisRichting = 2;
  // E1 is already held in direction 1, the other way from the route's direction 2.
  baan.Report("e:E1,1,j");
  baan.Type("n 404 406");
  EXPECT_EQ(baan.TakeLog(), Lines{"Deze rijweg kan momenteel niet worden ingesteld."});
  EXPECT_EQ(baan.SetRouteCount(), 0u);
}

// A route to unprotected track, refused for "n", is accepted on sight.
TEST(Rijweg, UnprotectedTrackIsReachedOnlyOnSight) {
  RijwegBaan baan;
  baan.Type("roz 402 408");
  EXPECT_TRUE(baan.TakeLog().empty());
  EXPECT_EQ(baan.TakeCommands(), (Lines{"w:W1,a", "w:W2,a"}));
  // The point reports trigger RijwegenBijwerken through the point handler, so the route clears
  // with the flashing aspect without a tick.
  baan.PointsArrive();
  EXPECT_EQ(baan.SetRoute(baan.r402_408)->Toestand, RouteState::Cleared);
  EXPECT_EQ(baan.TakeCommands(), Lines{"s:S1,gk"});
}

// Work started while a command waits for its reply gives up without leaving claims, and the outer
// request still completes.
TEST(Rijweg, WorkNestedInACommandGivesUpAndIsRetried) {
  RijwegBaan baan;
  ThrowW1Diverging(baan);
  // While the first point command waits for its reply, the signaller asks for another route and
  // the periodic work runs.
  bool nested = false;
  baan.duringCommand = [&](const std::string& command) {
    // The flag keeps the nested work to the first W1 straight command only.
    if (nested || command != "w:W1,r") return;
    nested = true;
    baan.Type("n 404 406");
    baan.Seconds(1);
    // Inside the outer command even W3, which the outer route does not use, is reported as not
    // movable.
    EXPECT_FALSE(baan.logic.KanWisselOmleggen(baan.w3));
  };
  baan.Type("n 402 404");
  // Only the nested request logs a refusal, and only the outer route is set.
  EXPECT_EQ(baan.TakeLog(), Lines{"Deze rijweg kan momenteel niet worden ingesteld."});
  EXPECT_EQ(baan.SetRouteCount(), 1u);
  EXPECT_FALSE(SlotBezet());
  baan.duringCommand = nullptr;
  // After the outer command returns, the point reports clear the outer route, and the refused
  // route can be asked for again.
  baan.PointsArrive();
  EXPECT_EQ(baan.SetRoute(baan.r402_404)->Toestand, RouteState::Cleared);
  baan.Type("n 404 406");
  EXPECT_NE(baan.SetRoute(baan.r404_406), nullptr);
}

// A cancel typed while the clearing command for S1 waits removes the route and sends S1 back to
// stop.
TEST(Rijweg, CancelNestedInAClearingCommandLeavesNothingBehind) {
  RijwegBaan baan;
  baan.duringCommand = [&](const std::string& command) {
    if (command == "s:S1,g") baan.Type("h S1");
  };
  baan.Type("n 402 404");
  baan.duringCommand = nullptr;
  EXPECT_EQ(baan.SetRouteCount(), 0u);
  EXPECT_EQ(baan.m1.Rijweg, nullptr);
  EXPECT_EQ(baan.s1.RijwegVan, nullptr);
  EXPECT_EQ(baan.TakeCommands(), (Lines{"s:S1,g", "s:S1,r"}));
  EXPECT_EQ(baan.s1.Opdracht, "r");
}

// 404 -> 406 over direction field E1, set and cleared.
void SetRouteOverDirectionField(RijwegBaan& baan) {
  // The direction field is added to the 404 to 406 route only, and granted in its direction before
  // the tick.
  TvErlaubnis& e1 = *baan.core.CreateDirectionField("E1");
  baan.r404_406.Erlaubnis = &e1;
  baan.r404_406.ErlaubnisRichting = 2;
  baan.Type("n 404 406");
  baan.Report("e:E1,2,j");
  baan.Seconds(1);
  // A fatal assertion here returns only from this helper, so callers check for it.
  ASSERT_EQ(baan.SetRoute(baan.r404_406)->Toestand, RouteState::Cleared);
}

// The route over E1, then cancelled: its release sends "e:E1,r,2" five seconds later.
void CancelRouteOverDirectionField(RijwegBaan& baan) {
  // The cancel of a cleared route with no train near starts the five-second time lock.
  SetRouteOverDirectionField(baan);
  baan.Type("h S2");
  // S2's stop command is dropped, so the next release commands are the only ones left.
  baan.TakeCommands();
}

// A cancel typed while another route's release waits for the server is ignored, and the same
// cancel works after that release.
TEST(RijwegHerroepen, CancelDuringAnotherReleaseChangesNothingAndCanBeRepeated) {
  RijwegBaan baan;
  CancelRouteOverDirectionField(baan);
  // The occupied M1 makes the new request wait instead of clearing.
  baan.Report("m:M1,b,");
  baan.Type("n 402 404");  // waits for M1
  baan.duringCommand = [&](const std::string& command) {
    if (command != "e:E1,r,2") return;
    // The release of the cancelled 404 to 406 route is still under way when its field release
    // waits.
    EXPECT_TRUE(baan.logic.VrijgaveBezig());
    baan.Type("h S1");
  };
  baan.Seconds(5);
  baan.duringCommand = nullptr;
  // The cancelled route is gone, but the cancel typed during its release has left the waiting
  // route and its claims in place.
  EXPECT_EQ(baan.SetRoute(baan.r404_406), nullptr);
  const TvActieveRijweg* waiting = baan.SetRoute(baan.r402_404);
  ASSERT_NE(waiting, nullptr);
  EXPECT_EQ(baan.s1.RijwegVan, waiting);
  EXPECT_EQ(baan.m1.Rijweg, waiting);
  // The same cancel outside the release removes the waiting route and leaves no release busy.
  baan.Type("h S1");
  EXPECT_EQ(baan.SetRouteCount(), 0u);
  EXPECT_FALSE(baan.logic.VrijgaveBezig());
}

TEST(RijwegHerroepen, RefusedReleaseOfTheDirectionFieldStillReleasesTheRoute) {
  RijwegBaan baan;
  CancelRouteOverDirectionField(baan);
  // The server refuses the field release, but the route and its sections are released anyway and
  // the command is sent only once.
  baan.refusals["e:E1,r,2"] = "direction can only be released by owner.";
  baan.Seconds(5);
  EXPECT_EQ(baan.SetRouteCount(), 0u);
  EXPECT_EQ(baan.m3.Rijweg, nullptr);
  EXPECT_EQ(baan.TakeCommands(), Lines{"e:E1,r,2"});
}

// The train frees the last section of a route over a direction field while the signaller's point
// command waits for its reply: the route goes, and the field is released by the next periodic work.
TEST(Rijweg, DirectionFieldSkippedInsideACommandIsReleasedByTheNextPeriodicWork) {
  RijwegBaan baan;
  SetRouteOverDirectionField(baan);
  // A fatal failure inside the helper only left the helper, so the test stops here.
  if (HasFatalFailure()) return;
  baan.Report("m:M3,b,");
  baan.Report("m:M4,b,");
  // The train is now only on M4, the last section of the route.
  baan.Report("m:M3,v,");
  baan.TakeCommands();
  baan.duringCommand = [&](const std::string& command) {
    // Freeing M4 inside the point command ends the route, but the field release cannot be sent
    // inside that command.
    if (command == "w:W1,a") baan.Report("m:M4,v,");
  };
  baan.Type("ib W1");
  baan.duringCommand = nullptr;
  EXPECT_EQ(baan.SetRouteCount(), 0u);
  EXPECT_EQ(baan.TakeCommands(), (Lines{"w:W1,a", "w:W2,a"}));

  // The first tick after the command sends the field release.
  baan.Seconds(1);
  EXPECT_EQ(baan.TakeCommands(), Lines{"e:E1,r,2"});
  // A second tick sends nothing, so the skipped release is sent only once.
  baan.Seconds(1);
  EXPECT_TRUE(baan.TakeCommands().empty()) << "released once";
}

// One chain attempt and the state it must leave.
struct ChainCase {
  const char* name;
  // A null pointer means no section is reported occupied before the attempt.
  const char* occupied;  // section reported occupied first, or nullptr
  bool roz;
  // Whether the whole chain was set.
  bool result;
  std::size_t setRoutes;
  // The stop track expected after a chain that was not set whole.
  const char* stopSpoor;
};

// PrlRijwegInstellen sets the chain's routes in order and stops at the first one that cannot be
// set.
TEST(RijwegProcesplan, ChainIsSetUntilARouteIsNotFree) {
  const ChainCase cases[] = {
      {"all free", nullptr, false, true, 2, ""},
      {"second route occupied", "M4", false, false, 1, "404"},
      {"last route occupied, on sight", "M4", true, true, 2, ""},
      {"first route occupied", "M1", false, false, 0, ""},
  };
  for (const ChainCase& c : cases) {
    SCOPED_TRACE(c.name);
    RijwegBaan baan;
    TvPrlRijweg& keten = baan.core.CreateProcessPlanRoute(0);
    keten.Rijwegen = {&baan.r402_404, &baan.r404_406};
    if (c.occupied) baan.Report(std::string("m:") + c.occupied + ",b,");
    // A placeholder stop track shows whether an incomplete attempt writes its own value.
    baan.logic.PrlStopSpoor = "x";
    const TRijwegLogica::ChainResult gezet = baan.logic.PrlRijwegInstellen(keten, c.roz);
    // With M4 occupied only the first route is set and the chain stops at track 404; on sight the
    // second route accepts M4; with M1 occupied nothing is set and the stop track is empty.
    EXPECT_EQ(gezet.geheel, c.result);
    EXPECT_EQ(baan.SetRouteCount(), c.setRoutes);
    if (!c.result) {
      EXPECT_EQ(baan.logic.PrlStopSpoor, c.stopSpoor);
    }
    // The chain's first section is M2, the number section of the first route, whenever at least
    // one route was set, and null otherwise.
    EXPECT_EQ(gezet.eersteMeetpunt, c.setRoutes > 0 ? &baan.m2 : nullptr);
    EXPECT_TRUE(baan.TakeLog().empty());
  }
}

// Another plan may try its chain while one of this chain's commands waits for its reply: the
// command lock refuses it, and the chain keeps its own first section, whichever of its routes
// was waiting.
TEST(RijwegProcesplan, ChainTriedInsideAnotherChainsCommandIsRefused) {
  // Each route claims a direction field: the claims of the first and of the second route.
  const char* const nestedAt[] = {"e:E1,c,1", "e:E2,c,2"};
  // The nested attempt happens once in each case: during the first route's claim, and during the
  // second route's claim.
  for (const char* command : nestedAt) {
    SCOPED_TRACE(command);
    RijwegBaan baan;
    baan.r402_404.Erlaubnis = baan.core.CreateDirectionField("E1");
    baan.r402_404.ErlaubnisRichting = 1;
    baan.r404_406.Erlaubnis = baan.core.CreateDirectionField("E2");
    baan.r404_406.ErlaubnisRichting = 2;
    TvPrlRijweg& keten = baan.core.CreateProcessPlanRoute(0);
    keten.Rijwegen = {&baan.r402_404, &baan.r404_406};
    TvPrlRijweg& andere = baan.core.CreateProcessPlanRoute(0);
    andere.Rijwegen = {&baan.r404_406};
    bool nested = false;
    baan.duringCommand = [&](const std::string& sent) {
      if (nested || sent != command) return;
      nested = true;
      // The other chain, tried while a command of this chain waits, is refused whole and reports
      // no first section.
      const TRijwegLogica::ChainResult geweigerd = baan.logic.PrlRijwegInstellen(andere, false);
      EXPECT_FALSE(geweigerd.geheel);
      EXPECT_EQ(geweigerd.eersteMeetpunt, nullptr);
    };
    const TRijwegLogica::ChainResult gezet = baan.logic.PrlRijwegInstellen(keten, false);
    // The outer chain still sets both routes and keeps M2 as its first section, whichever claim
    // the nested attempt interrupted.
    EXPECT_TRUE(gezet.geheel);
    EXPECT_TRUE(nested);
    EXPECT_EQ(baan.SetRouteCount(), 2u);
    EXPECT_EQ(gezet.eersteMeetpunt, &baan.m2);
  }
}

TEST(RijwegProcesplan, RefusedCommandStopsTheChainWithALogLine) {
  RijwegBaan baan;
  // W3 is moved diverging first, so the chain's second route must command it straight.
  baan.Type("ib W3");
  baan.PointsArrive();
  baan.refusals["w:W3,r"] = "could not change point";
  TvPrlRijweg& keten = baan.core.CreateProcessPlanRoute(0);
  keten.Rijwegen = {&baan.r402_404, &baan.r404_406};
  // The refused W3 command ends the chain with a log line and stop track 404; the first route
  // stays set and the command slot is free.
  EXPECT_FALSE(baan.logic.PrlRijwegInstellen(keten, false).geheel);
  EXPECT_EQ(baan.TakeLog(), Lines{"Instellen van rijweg van rijweg onverwacht mislukt."});
  EXPECT_EQ(baan.logic.PrlStopSpoor, "404");
  EXPECT_EQ(baan.SetRouteCount(), 1u);
  EXPECT_FALSE(SlotBezet());
}

TEST(RijwegOpslag, SavedStateRestoresRoutesAndCellMarks) {
  RijwegBaan saved;
  // Screen 1 gets one track cell showing M1, and the route gets one cell for M1.
  TTablist& scherm = saved.logic.SchermToevoegen(1, "Overzicht");
  scherm.Gleisplan->SetMaxX(3);
  scherm.Gleisplan->SetMaxY(0);
  scherm.Gleisplan->PutTrack(0, 0, 1, 0, &saved.m1);
  saved.r402_404.AddCell({1, 0, 0, &saved.m1, true});
  ClearRoute402To404(saved);
  RecordWriter w;
  // The route state is written after the route is cleared.
  saved.logic.ToestandOpslaan(w);

  RijwegBaan loaded;
  // The loading area builds the same screen but adds no cell to the route.
  TTablist& leeg = loaded.logic.SchermToevoegen(1, "Overzicht");
  leeg.Gleisplan->SetMaxX(3);
  leeg.Gleisplan->SetMaxY(0);
  leeg.Gleisplan->PutTrack(0, 0, 1, 0, &loaded.m1);
  RecordReader f(w.Bytes());
  loaded.logic.ToestandLaden(f);
  // The reader must have used up exactly the bytes the writer produced.
  EXPECT_TRUE(f.AtEnd());
  const TvActieveRijweg* route = loaded.SetRoute(loaded.r402_404);
  ASSERT_NE(route, nullptr);
  EXPECT_EQ(route->Toestand, RouteState::Cleared);
  EXPECT_EQ(loaded.s1.RijwegVan, route);
  EXPECT_EQ(loaded.m2.Rijweg, route);
  // The branch mark on the loaded cell comes from the saved state, since the loading area gave the
  // route no cell.
  EXPECT_EQ(leeg.Gleisplan->GetCell(0, 0)->Track()->RouteTak, kFallingBranch);
}

// The route logic's part of a saved game, written from `saved` and read into `loaded`.
void SaveAndLoad(RijwegBaan& saved, RijwegBaan& loaded) {
  RecordWriter w;
  saved.logic.ToestandOpslaan(w);
  RecordReader f(w.Bytes());
  loaded.logic.ToestandLaden(f);
  ASSERT_TRUE(f.AtEnd());
}

// Each case leaves one route whose start signal has a different command, which must come back
// after loading.
TEST(RijwegOpslag, LoadedRoutesTellWhatTheirStartSignalsWereCommanded) {
  struct Case {
    const char* name;
    const char* typed;
    // A text starting with "h" is typed as a cancel; any other non-empty text is reported; an
    // empty one does nothing.
    const char* then;  // a report, or a typed command when it starts with "h"
    const char* command;
  };
  const Case cases[] = {
      {"cleared", "n 402 404", "", "g"},
      {"cleared on sight: the signal flashes", "roz 402 404", "", "gk"},
      {"passed: commanded to stop", "n 402 404", "m:M1,b,", "r"},
      {"cancel begun: commanded to stop", "n 402 404", "h S1", "r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RijwegBaan saved;
    saved.Type(c.typed);
    saved.Seconds(1);
    const std::string then = c.then;
    if (then.starts_with("h")) {
      saved.Type(then);
    } else if (!then.empty()) {
      saved.Report(then);
    }
    // For example, after "roz 402 404" S1 is commanded "gk", after the train enters M1 it is "r",
    // and after a cancel it is "r".
    ASSERT_EQ(saved.s1.Opdracht, c.command);
    ASSERT_EQ(saved.SetRouteCount(), 1u);

    RijwegBaan loaded;
    SaveAndLoad(saved, loaded);
    EXPECT_EQ(loaded.s1.Opdracht, c.command);
    // Loading gives S2, which was never commanded, no command.
    EXPECT_EQ(loaded.s2.Opdracht, "");
  }
}

TEST(RijwegOpslag, RouteIntoASignalCommandedToStopWaitsForItsAspectAfterLoading) {
  RijwegBaan saved;
  saved.Type("n 404 406");
  saved.Seconds(1);
  saved.Report("s:S2,g");
  // The train on M3 passes the cleared 404 to 406 route, so S2 is commanded to stop while it last
  // reported green.
  saved.Report("m:M3,b,");  // the train passes S2, which is commanded to stop
  ASSERT_EQ(saved.s2.Opdracht, "r");

  RijwegBaan loaded;
  // The loading area is given the same green report for S2 before the state is read.
  loaded.Report("s:S2,g");  // the railway has not shown the stop aspect yet
  SaveAndLoad(saved, loaded);
  // Commands sent up to here are dropped, so the next checks see only those of the new route.
  loaded.TakeCommands();
  loaded.Type("n 402 404");
  loaded.Seconds(1);
  ASSERT_NE(loaded.SetRoute(loaded.r402_404), nullptr);
  // After loading, S2 is still commanded to stop while reporting green, so the route into it waits
  // as Locked.
  EXPECT_EQ(loaded.SetRoute(loaded.r402_404)->Toestand, RouteState::Locked);
  EXPECT_TRUE(loaded.TakeCommands().empty());
  // The stop report from S2 lets the next tick clear the route.
  loaded.Report("s:S2,r");
  loaded.Seconds(1);
  EXPECT_EQ(loaded.SetRoute(loaded.r402_404)->Toestand, RouteState::Cleared);
  EXPECT_EQ(loaded.TakeCommands(), Lines{"s:S1,g"});
}

}  // namespace
}  // namespace xolvan
