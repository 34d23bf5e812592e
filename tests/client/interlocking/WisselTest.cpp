/*
 * Tests how moving one point pulls in the others. WisselPlan collects every point that has to move
 * with a requested one (group members, binding couplings read both ways and, when asked, following
 * couplings) into a list, and the whole plan fails if a needed point cannot move. WisselBeweegbaar
 * and KanWisselZetten decide whether a single point may move. RijwegControle picks the refusal
 * reason that counts for a route, and a command lock makes all these checks answer false while it
 * is held. Punten builds points A and B in one group and C and D alone, all straight and commanded
 * straight.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/interlocking/xolvRijveiligheid.h"
#include "client/model/TvCore.h"

namespace xolvan {
namespace {

// Points A and B in one group, C and D alone, each in its own section; all commanded straight.
struct Punten {
  TvCore core;
  TvMeetpunt& ma = *core.CreateSection("MA");
  TvMeetpunt& mb = *core.CreateSection("MB");
  TvMeetpunt& mc = *core.CreateSection("MC");
  // A and B share group G1, so a move of one plans the other.
  TvWissel& a = *core.CreatePoint("A", "MA", false, "G1");
  TvWissel& b = *core.CreatePoint("B", "MB", false, "G1");
  TvWissel& c = *core.CreatePoint("C", "MC", false, "G2");
  // D has no section, which the movability test relies on.
  TvWissel& d = *core.CreatePoint("D", "", false, "G3");
  // Shared work list passed to the checks that take one.
  WisselPlanLijst werk;

  // Every point starts straight and commanded straight, so any plan to position 1 has to move it.
  Punten() {
    for (TvWissel& w : core.AlleWissels()) {
      w.Stand = kStraight;
      w.GevraagdeStand = kStraight;
    }
  }

  // Adds a coupling: WisselA in position sa relates to WisselB in position sb, with the kind of
  // coupling deciding how.
  void Rule(CouplingKind soort, TvWissel& wa, std::uint8_t sa, TvWissel& wb, std::uint8_t sb) {
    TvWisselKoppeling& k = core.CreateCoupling();
    k.Soort = soort;
    k.WisselA = &wa;
    k.StandA = sa;
    k.WisselB = &wb;
    k.StandB = sb;
  }

  // The plan as "name=position" texts, or {"fails"}.
  std::vector<std::string> Plan(TvWissel& w, std::uint8_t stand, bool volg = false) {
    WisselPlanLijst plan;
    if (!WisselPlan(w, stand, core, plan, volg)) return {"fails"};
    std::vector<std::string> text;
    for (const WisselZet& z : plan) text.push_back(z.Wissel->Naam + "=" + std::to_string(z.Stand));
    return text;
  }
};

using Texts = std::vector<std::string>;

TEST(WisselPlan, GroupMembersMoveTogetherEachInItsOwnSense) {
  Punten p;
  EXPECT_EQ(p.Plan(p.a, 1), (Texts{"A=1", "B=1"}));
  // A reversed group member takes the opposite position, and position 2 cannot be planned at all.
  p.b.Omgekeerd = true;
  EXPECT_EQ(p.Plan(p.a, 1), (Texts{"A=1", "B=0"}));
  EXPECT_EQ(p.Plan(p.a, 2), Texts{"fails"});
}

struct MovableCase {
  const char* name;
  bool occupied;
  bool locked;
  bool groupBlocked;
  std::uint8_t commanded;
  bool movable;  // to diverging
};

// An occupied section or a route lock blocks a move unless the point is already commanded to the
// target. A blocked group blocks it in every case. Both functions must agree on every case.
TEST(WisselPlan, WhetherAPointMayMove) {
  const MovableCase cases[] = {
      {"free", false, false, false, kStraight, true},
      {"section occupied", true, false, false, kStraight, false},
      {"section occupied, already commanded there", true, false, false, kDiverging, true},
      {"locked in a route, section free", false, true, false, kStraight, false},
      {"locked in a route, already commanded there", false, true, false, kDiverging, true},
      {"group blocked, section free", false, false, true, kStraight, false},
      {"nothing commanded yet, section free", false, false, false, kNoneCommanded, true},
  };
  // Declared outside the loop, so the pointer stored into C stays valid for every case.
  TvActieveRijweg route;
  for (const MovableCase& c : cases) {
    SCOPED_TRACE(c.name);
    Punten p;
    p.mc.Bezet = c.occupied;
    p.c.Rijweg = c.locked ? &route : nullptr;
    p.c.Groep->BedieningVerhinderd = c.groupBlocked;
    p.c.GevraagdeStand = c.commanded;
    EXPECT_EQ(WisselBeweegbaar(p.c, kDiverging), c.movable);
    EXPECT_EQ(KanWisselZetten(p.c, kDiverging, p.core, p.werk), c.movable);
  }
  Punten p;
  EXPECT_TRUE(WisselBeweegbaar(p.d, kDiverging)) << "a point without section counts as free";
  // Position 3 is refused even for a free point.
  EXPECT_FALSE(WisselBeweegbaar(p.d, 3));
}

TEST(WisselPlan, BindingRuleHoldsBothWays) {
  Punten p;
  // C diverging needs D straight; read backwards, D diverging needs C straight.
  p.Rule(CouplingKind::Binding, p.c, 1, p.d, 0);
  // D is commanded diverging, so moving C to diverging has to bring D back straight.
  p.d.GevraagdeStand = kDiverging;
  EXPECT_EQ(p.Plan(p.c, 1), (Texts{"C=1", "D=0"}));
  p.c.GevraagdeStand = kDiverging;
  p.d.GevraagdeStand = kStraight;
  EXPECT_EQ(p.Plan(p.d, 1), (Texts{"D=1", "C=0"}));
  // C is now occupied while commanded diverging, so the backward reading of the coupling cannot
  // move it, and both the plan and the single check fail.
  p.mc.Bezet = true;  // C cannot go straight now
  EXPECT_EQ(p.Plan(p.d, 1), Texts{"fails"});
  EXPECT_FALSE(KanWisselZetten(p.d, 1, p.core, p.werk));
}

TEST(WisselPlan, BindingRulesAndGroupsReachFurtherPoints) {
  Punten p;
  // The chain is A's group, then B, then B's binding, then C, so an occupied C breaks the plan for
  // A.
  p.Rule(CouplingKind::Binding, p.b, 1, p.c, 1);
  EXPECT_EQ(p.Plan(p.a, 1), (Texts{"A=1", "B=1", "C=1"}));
  p.mc.Bezet = true;
  EXPECT_EQ(p.Plan(p.a, 1), Texts{"fails"});
}

TEST(WisselPlan, FollowingRuleMovesWhatItCanAndNeverStopsTheMove) {
  Punten p;
  p.Rule(CouplingKind::Following, p.a, 1, p.c, 1);
  p.Rule(CouplingKind::Following, p.a, 1, p.d, 1);
  // Following couplings are used only when volg is true.
  EXPECT_EQ(p.Plan(p.a, 1, false), (Texts{"A=1", "B=1"}));
  EXPECT_EQ(p.Plan(p.a, 1, true), (Texts{"A=1", "B=1", "D=1", "C=1"}));
  p.mc.Bezet = true;
  // An occupied C is left out of the plan, but the plan still succeeds with the rest.
  EXPECT_EQ(p.Plan(p.a, 1, true), (Texts{"A=1", "B=1", "D=1"}));
}

TEST(WisselPlan, DecidedMovesAreKeptAndAFailedPlanChangesNothing) {
  Punten p;
  // The list already holds A and B as decided moves.
  WisselPlanLijst plan{{&p.a, 1}, {&p.b, 1}};
  // Planning B to 1 again succeeds and grows the list from 2 to 3 entries.
  EXPECT_TRUE(WisselPlan(p.b, 1, p.core, plan, false));
  EXPECT_EQ(plan.size(), 3u);
  // B straight conflicts with its group member A, which is already decided diverging. The failed
  // call must leave the list at 3.
  EXPECT_FALSE(WisselPlan(p.b, 0, p.core, plan, false)) << "A is decided diverging";
  EXPECT_EQ(plan.size(), 3u);
}

TEST(WisselOmleggen, TargetIsTheOtherPositionOrNothingWhileUnknown) {
  Punten p;
  // The target is the opposite of the commanded position.
  EXPECT_EQ(OmlegStand(p.c), kDiverging);
  // With nothing commanded, the target is the opposite of the reported position.
  p.c.GevraagdeStand = kNoneCommanded;
  p.c.Stand = kDiverging;
  EXPECT_EQ(OmlegStand(p.c), kStraight);
  // With an undetermined position there is no target, so the point cannot be thrown.
  p.c.Stand = kUndetermined;
  EXPECT_EQ(OmlegStand(p.c), std::nullopt);
  EXPECT_FALSE(KanWisselOmleggen(p.c, p.core, p.werk));
}

// Route over A (diverging) and C; a binding rule ties C to A.
struct RouteCase {
  const char* name;
  bool cStraight;        // what the route needs of C
  bool unprotected;      // the route leads to unprotected track
  bool roz;              // asked on sight
  bool blockC;           // C blocked for routes
  std::uint8_t heldDir;  // direction field held in this direction (0: not held)
  RouteRefusal reason;
};

// A is taken diverging, and the binding then forces C diverging as well. A route that needs C
// straight therefore fails on points. The route needs direction 2 of E1, so a field held at 1
// refuses and one held at 2 passes. Unprotected track is refused unless the route is asked on
// sight. The last two cases fix the priority: unprotected track first, then points, then
// direction.
TEST(RijwegControle, RefusesWithTheReasonThatCounts) {
  const RouteCase cases[] = {
      {"all well", false, false, false, false, 0, RouteRefusal::None},
      {"second point needs what the first forbids", true, false, false, false, 0,
       RouteRefusal::Points},
      {"point blocked for routes even in position", false, false, false, true, 0,
       RouteRefusal::Points},
      {"direction held the other way", false, false, false, false, 1, RouteRefusal::Direction},
      {"direction held the right way", false, false, false, false, 2, RouteRefusal::None},
      {"unprotected track", false, true, false, false, 0, RouteRefusal::UnprotectedTrack},
      {"unprotected track on sight", false, true, true, false, 0, RouteRefusal::None},
      {"unprotected track before points", true, true, false, false, 1,
       RouteRefusal::UnprotectedTrack},
      {"points before direction", true, false, false, false, 1, RouteRefusal::Points},
  };
  for (const RouteCase& c : cases) {
    SCOPED_TRACE(c.name);
    Punten p;
    p.Rule(CouplingKind::Binding, p.a, 1, p.c, 1);
    p.c.GevraagdeStand = kDiverging;
    p.c.Stand = kDiverging;
    TvSein& sein = p.core.CreateSignal("S1", "r1");
    TvRijweg& route = p.core.CreateRoute(sein, "r2");
    route.AddPoint(p.a, false);
    route.AddPoint(p.c, c.cStraight);
    route.NaarOnbeveiligd = c.unprotected;
    TvErlaubnis& veld = *p.core.CreateDirectionField("E1");
    route.Erlaubnis = &veld;
    route.ErlaubnisRichting = 2;
    veld.Vastgelegd = c.heldDir != 0;
    veld.Richting = c.heldDir;
    p.c.RijwegVerhinderd = c.blockC;
    // Starts as LockTaken so that a passing case proves the reason is overwritten with None.
    RouteRefusal reason = RouteRefusal::LockTaken;
    EXPECT_EQ(RijwegControle(route, c.roz, p.core, p.werk, reason), c.reason == RouteRefusal::None);
    EXPECT_EQ(reason, c.reason);
  }
}

TEST(OpdrachtSlot, WhileTakenEveryTestThatStartsCommandsAnswersFalse) {
  Punten p;
  p.a.Stand = kStraight;
  TvSein& sein = p.core.CreateSignal("S1", "r1");
  TvRijweg& route = p.core.CreateRoute(sein, "r2");
  route.AddPoint(p.c, true);
  {
    // The first guard takes the lock and a nested guard in the same scope does not get it. While
    // it is held, every check answers false and the route check reports LockTaken.
    CommandLockGuard lock;
    ASSERT_TRUE(lock.Taken());
    CommandLockGuard nested;
    EXPECT_FALSE(nested.Taken());
    EXPECT_FALSE(SlotNemen());
    EXPECT_FALSE(KanWisselZetten(p.c, 1, p.core, p.werk));
    EXPECT_FALSE(KanWisselOmleggen(p.c, p.core, p.werk));
    EXPECT_FALSE(PlanInStand(p.c, 0, p.core, p.werk));
    RouteRefusal reason = RouteRefusal::None;
    EXPECT_FALSE(RijwegControle(route, false, p.core, p.werk, reason));
    EXPECT_EQ(reason, RouteRefusal::LockTaken);
  }
  // Leaving the scope frees the lock, and the checks answer normally again.
  EXPECT_FALSE(SlotBezet());
  EXPECT_TRUE(PlanInStand(p.c, 0, p.core, p.werk));
  EXPECT_FALSE(PlanInStand(p.a, 1, p.core, p.werk)) << "commanded, not reported";
}

}  // namespace
}  // namespace xolvan
