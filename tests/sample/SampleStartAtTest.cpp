// A game of the sample that starts at 08:00 holds the railway as a game run from the start to
// 08:00 the same way: with no failures and the careful signaller at the telephone, and with both
// process plans setting routes or, without plans, the routes along the trains' timetabled paths.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "SampleHost.h"
#include "host/CarefulSignaller.h"
#include "host/HostCommands.h"
#include "host/HostPorts.h"
#include "host/TrainPathRoutes.h"
#include "host/TxolvanMain.h"
#include "server/world/TpCore.h"
#include "server/world/TpTrein.h"
#include "support/TestSupport.h"

namespace xolvan::test {
namespace {

constexpr ClockValue kEight = MakeClock(8, 0, 0);

class SampleGame : public QuietHost {
 public:
  SampleGame() {
    const char* folder = std::getenv("XOLVAN_SAMPLE_DIR");
    dir_ = folder ? folder : "";
  }

  // Loads the sample and its timetable and adds the process plans, automatic, before the start.
  void Prepare(const std::vector<std::string>& plannen) {
    ASSERT_FALSE(dir_.empty()) << "XOLVAN_SAMPLE_DIR is not set";
    host.Seed = 7;
    // The clock is process-wide and an earlier game left it at its end, where adding a plan
    // would move every line before that time to the history.
    SetSimClock(0);
    ASSERT_TRUE(LoadSimulation(host, dir_ + "/sample.xvs"));
    ASSERT_TRUE(LoadTimetable(host, dir_ + "/sample.xvd"));
    host.Execute(CommandoSoort::DienstregelingEerst);
    for (const std::string& plan : plannen) {
      ProcesplanFrame* frame = host.Procesplan().PlanToevoegen(dir_ + "/" + plan, gebruiker);
      ASSERT_NE(frame, nullptr) << plan;
      if (!frame->Automatisch()) frame->AutomatischGeklikt();
    }
  }

  // Every train as "number on rail at position", in list order.
  std::vector<std::string> Trains() const {
    std::vector<std::string> treinen;
    for (const TpTrein& trein : host.Core()->Treinen) {
      treinen.push_back(trein.Treinnummer + " on " +
                        (trein.Rail ? trein.Rail->Naam : std::string("-")) + " at " +
                        std::to_string(trein.Positie));
    }
    return treinen;
  }

 private:
  std::string dir_;
};

// Runs the game from the timetable's start up to `tijd` the way a start at that time does.
void RunFromTheStart(SampleGame& game, bool pathRoutes, ClockValue tijd) {
  // The unattended run's own setting, made here as the host makes it.
  TpCore& core = const_cast<TpCore&>(*game.host.Core());
  core.ZonderStoringen = true;
  game.host.Execute(CommandoSoort::Pauze);
  CarefulSignaller signaller(HostProbe::Client(game.host));
  std::optional<TrainPathRoutes> rijwegen;
  if (pathRoutes) rijwegen.emplace(core, HostProbe::Client(game.host));
  while (SimClock() < tijd && Steps(game.host, 1) == 1) {
    if (rijwegen) rijwegen->Step();
    signaller.Step();
  }
  signaller.HangUp();
  game.host.Execute(CommandoSoort::Pauze);
  core.ZonderStoringen = false;
}

TEST(SampleStartAt, StartingAtEightHoldsTheTrainsOfARunFromTheStart) {
  const std::vector<std::string> bothPlans = {"Vennebroek.xvp", "Heidewolde.xvp"};
  const struct {
    const char* name;
    std::vector<std::string> plannen;
    int left;     // at least this many trains left the area before eight
    int running;  // trains in the area at eight
  } cases[] = {
      {"the process plans set the routes", bothPlans, 11, 2},
      {"without plans the routes follow the timetabled paths", {}, 19, 2},
  };
  for (const auto& c : cases) {
    SampleGame run;
    ASSERT_NO_FATAL_FAILURE(run.Prepare(c.plannen)) << c.name;
    RunFromTheStart(run, c.plannen.empty(), kEight);
    ASSERT_EQ(SimClock(), kEight) << c.name;
    const std::vector<std::string> expected = run.Trains();
    const std::vector<std::uint8_t> expectedBytes = run.SavedBytes();

    SampleGame later;
    ASSERT_NO_FATAL_FAILURE(later.Prepare(c.plannen)) << c.name;
    ASSERT_TRUE(StartAt(later.host, kEight)) << c.name;
    EXPECT_TRUE(later.host.Gepauzeerd()) << c.name;
    EXPECT_EQ(SimClock(), kEight) << c.name;
    // The morning ran: trains came and went before eight, some are on their way at eight.
    EXPECT_GE(run.host.Server()->Counts().left, c.left) << c.name;
    EXPECT_EQ(later.host.Server()->Counts().left, run.host.Server()->Counts().left) << c.name;
    EXPECT_EQ(expected.size(), static_cast<std::size_t>(c.running)) << c.name;
    // Every train that arrived stopped at its own platform.
    EXPECT_GT(run.host.Core()->PlatfJ, 20) << c.name;
    EXPECT_EQ(run.host.Core()->PlatfN, 0) << c.name;
    EXPECT_EQ(later.Trains(), expected) << c.name;
    EXPECT_EQ(later.SavedBytes(), expectedBytes) << c.name;
    EXPECT_TRUE(later.gebruiker.shown.empty()) << c.name;
  }
}

}  // namespace
}  // namespace xolvan::test
