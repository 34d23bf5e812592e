/*
 * Checks how a locked route shows on the track diagram and how trains near it are signalled to the
 * player. The route's cells get branch numbers, and inactive rules grey the unused legs according
 * to the point position. Releasing the route clears the branches, the grey and the flashing. The
 * approach tests check when a route's end section flashes, and the last test checks the log line
 * and sound for a train reported on an entry track. RijwegBaan supplies the sections, point and
 * route, and its Type, Report and Seconds calls drive the interlocking between checks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/interlocking/RijwegBaan.h"

namespace xolvan {
namespace {

using test::RecordingSound;
using test::RijwegBaan;
using Lines = std::vector<std::string>;

// Screen 1: M1 as (0,0), the cell of W1 at (1,0), the straight leg (2,0) and the diverging leg
// (2,1); M2 at (3,0). Route 402 -> 404 lights (0,0) and (2,0) on branch 1 and (3,0) on branch 2.
// Inactive rules of M1, in file order: W1 straight greys the diverging leg; W1 straight greys the
// straight leg (never used: the earlier rule wins); W1 diverging with (0,0) on branch 1 greys the
// straight leg and the point's cell.
struct Scherm {
  // Holds sections m1 and m2, point w1 and route r402_404, which every cell and rule below refers
  // to.
  RijwegBaan baan;
  // Points into the diagram owned by screen 1's tablist; it is set in the constructor and used by
  // every helper.
  TvGleisplan* plan = nullptr;

  Scherm() {
    TTablist& scherm = baan.logic.SchermToevoegen(1, "Emplacement");
    // A screen with another number does not take the route's cells.
    TTablist& ander = baan.logic.SchermToevoegen(2, "Elders");
    // Screen 2 gets a track at (0,0) on m1, the same coordinates and section as screen 1, so the
    // last check of the first test can show that the route marks only its own screen.
    ander.Gleisplan->SetMaxX(3);
    ander.Gleisplan->SetMaxY(1);
    ander.Gleisplan->PutTrack(0, 0, 1, 0, &baan.m1);
    plan = scherm.Gleisplan.get();
    plan->SetMaxX(3);
    plan->SetMaxY(1);
    plan->PutTrack(0, 0, 1, 0, &baan.m1);
    plan->PutPoint(1, 0, 5, 0, &baan.m1, baan.w1, true);
    plan->PutTrack(2, 0, 1, 0, &baan.m1);
    plan->PutTrack(2, 1, 2, 0, &baan.m1);
    plan->PutTrack(3, 0, 1, 0, &baan.m2);
    // The last field picks the branch: true gives branch 1, which the tests read as
    // kFallingBranch, and false gives the kRisingBranch expected at (3,0).
    baan.r402_404.AddCell({1, 0, 0, &baan.m1, true});
    baan.r402_404.AddCell({1, 2, 0, &baan.m1, true});
    baan.r402_404.AddCell({1, 3, 0, &baan.m2, false});
    // Rules are matched in the order they are created here, which is why the second rule can never
    // take effect.
    Rule({{&baan.w1, true}}, {}, {{1, 2, 1}});
    Rule({{&baan.w1, true}}, {}, {{1, 2, 0}});
    // This rule needs (0,0) on branch 1 as well as W1 diverging, so it only greys anything while
    // route 402 -> 404 is locked.
    Rule({{&baan.w1, false}}, {{1, 0, 0, &baan.m1, true}}, {{1, 2, 0}, {1, 1, 0}});
  }

  // Each rule is bound to m1 and holds the required point positions, the required cell branches
  // and the cells it greys.
  void Rule(std::vector<TvRijwegWissel> wissels, std::vector<TvHokjeRichting> richtingen,
            std::vector<TvHokjeRef> hokjes) {
    TvInactiefRegel& regel = baan.core.CreateInactiveRule();
    regel.Meetpunt = &baan.m1;
    regel.Wissels = std::move(wissels);
    regel.Richtingen = std::move(richtingen);
    regel.Hokjes = std::move(hokjes);
  }

  // Dereferences Track() unchecked, so it may only be called for track cells and never for the
  // point at (1,0).
  std::uint8_t Branch(int x, int y) const { return plan->GetCell(x, y)->Track()->RouteTak; }
  // Checks both kinds of cell, because the point's cell at (1,0) has no track.
  bool Neutral(int x, int y) const {
    const DiagramCell* cell = plan->GetCell(x, y);
    return cell->Track() ? cell->Track()->Neutraal : cell->Point()->Neutraal;
  }
  // Which of the five cells are grey, in the order (0,0) (1,0) (2,0) (2,1) (3,0).
  std::string NeutralCells() const {
    std::string s;
    for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {2, 0}, {2, 1}, {3, 0}})
      s += Neutral(x, y) ? 'N' : '.';
    return s;
  }
};

TEST(RouteMarks, LockedRouteMarksItsBranchesAndTheUnusedLeg) {
  Scherm s;
  // The point is reported before any route exists, and the rules must still grey nothing.
  s.baan.Report("w:W1,r");
  EXPECT_EQ(s.NeutralCells(), ".....") << "no marks without a route";

  // Drains the pending redraws, so the IsDirty checks below see only cells changed by setting the
  // route.
  s.plan->TakeRedraws([](int, int) {});
  s.baan.Type("n 402 404");
  // One second lets the route lock before its marks are checked.
  s.baan.Seconds(1);
  EXPECT_EQ(s.Branch(0, 0), kFallingBranch);
  EXPECT_EQ(s.Branch(2, 0), kFallingBranch);
  EXPECT_EQ(s.Branch(3, 0), kRisingBranch);
  // The diverging leg is not part of the route, so it gets no branch; the first rule greys it
  // instead.
  EXPECT_EQ(s.Branch(2, 1), kNoBranch);
  EXPECT_EQ(s.NeutralCells(), "...N.");
  EXPECT_TRUE(s.plan->IsDirty(2, 1));
  EXPECT_TRUE(s.plan->IsDirty(3, 0));
  // Index 1 is the second screen added, because screen 1's (0,0) is falling. Its cell keeps no
  // branch.
  EXPECT_EQ(s.baan.logic.Schermen()[1].Gleisplan->GetCell(0, 0)->Track()->RouteTak, kNoBranch);
}

TEST(RouteMarks, PointReportAppliesTheRuleOfItsNewPosition) {
  Scherm s;
  s.baan.Type("n 402 404");
  s.baan.Seconds(1);
  // Reporting W1 diverging while the route is locked brings the third rule into force, greying the
  // straight leg and the point's own cell.
  s.baan.Report("w:W1,a");
  EXPECT_EQ(s.NeutralCells(), ".NN..");
  // Reporting straight again restores the first rule's grey, so the rules are re-applied on every
  // point report.
  s.baan.Report("w:W1,r");
  EXPECT_EQ(s.NeutralCells(), "...N.");
}

TEST(RouteMarks, ReleaseClearsBranchesGreyAndFlashing) {
  Scherm s;
  // A1 occupied with no number puts a train on the approach, which is what makes m2 flash.
  s.baan.Report("m:A1,b,");
  s.baan.Type("n 402 404");
  s.baan.Seconds(1);
  EXPECT_TRUE(s.baan.m2.Knipperen);
  s.baan.Type("h S1");
  // The clock is advanced in two steps before the route is expected to be gone.
  s.baan.Seconds(5);
  s.baan.Seconds(120);
  ASSERT_EQ(s.baan.SetRouteCount(), 0u);
  EXPECT_EQ(s.Branch(0, 0), kNoBranch);
  EXPECT_EQ(s.Branch(3, 0), kNoBranch);
  EXPECT_EQ(s.NeutralCells(), ".....");
  EXPECT_FALSE(s.baan.m2.Knipperen);
}

TEST(ApproachFlashing, EntrySignalRouteFlashesItsEndWhileATrainApproaches) {
  RijwegBaan baan;
  baan.Report("m:A1,b,");
  baan.Type("n 402 404");
  baan.Seconds(1);
  EXPECT_TRUE(baan.m2.Knipperen) << "locked with a train on the approach";
  // The onward route stops m2 flashing at once, without waiting for it to lock.
  baan.Type("n 404 406");
  EXPECT_FALSE(baan.m2.Knipperen) << "a route is set onward";
}

TEST(ApproachFlashing, FollowsTheTrainIntoTheNextRoute) {
  RijwegBaan baan;
  baan.Type("n 402 404");
  baan.Seconds(1);
  baan.Type("n 404 406");
  baan.Seconds(1);
  // End section m4 of the second route does not flash yet, because no train is inside the first
  // route.
  EXPECT_FALSE(baan.m4.Knipperen) << "no train has passed 402 yet";
  baan.Report("m:M1,b,");
  // A train entering M1 moves the flashing to the end of the route it is heading into.
  EXPECT_TRUE(baan.m4.Knipperen);
  baan.Report("m:M4,b,");
  EXPECT_FALSE(baan.m4.Knipperen) << "an occupied section does not flash";
}

// Same as the previous test with the order reversed: the train is already in M1 when the onward
// route locks.
TEST(ApproachFlashing, RouteLockedBehindAPassingTrainFlashes) {
  RijwegBaan baan;
  baan.Type("n 402 404");
  baan.Seconds(1);
  baan.Report("m:M1,b,");
  baan.Type("n 404 406");
  baan.Seconds(1);
  EXPECT_TRUE(baan.m4.Knipperen);
}

struct AnnounceCase {
  const char* name;
  bool track;
  // Only read when guarded; this field then sets up direction field E1.
  bool guarded;     // a direction field guards the track
  const char* dir;  // its reported direction
  bool announced;
};

// Each case gets a fresh line, whose constructor is expected to load the announcement sound.
TEST(Aankondiging, TrainOnAnEntryTrackIsAnnouncedWithASound) {
  const AnnounceCase cases[] = {
      {"entry track", true, false, "0", true},
      {"not an entry track", false, false, "0", false},
      {"field points this way", true, true, "1", true},
      {"field points the other way", true, true, "2", false},
  };
  for (const AnnounceCase& c : cases) {
    SCOPED_TRACE(c.name);
    RijwegBaan baan;
    EXPECT_EQ(baan.sound.loaded, Lines{"snd_aank"});
    baan.a1.IsSpoor = c.track;
    // The expected log line names spoor 402 for this SpoorPunt value.
    baan.a1.SpoorPunt = "r402";
    // A guarded track expects direction 1, so only the reported "1" lets the announcement through
    // and "2" suppresses it.
    if (c.guarded) {
      TvErlaubnis& e1 = *baan.core.CreateDirectionField("E1");
      baan.a1.SpoorErlaubnis = &e1;
      baan.a1.SpoorRichting = 1;
      baan.Report(std::string("e:E1,") + c.dir + ",n");
    }
    // Train 1234 occupies A1; the log and the played sounds must both match the case.
    baan.Report("m:A1,b,1234");
    EXPECT_EQ(baan.TakeLog(),
              c.announced ? Lines{"Aankondiging trein 1234 op spoor 402."} : Lines{});
    EXPECT_EQ(baan.sound.played, c.announced
                                     ? std::vector<SoundHandle>{RecordingSound::kAankondiging}
                                     : std::vector<SoundHandle>{});
  }
}

}  // namespace
}  // namespace xolvan
