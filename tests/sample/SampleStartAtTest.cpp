// A game of the sample that starts at 08:00 holds the railway as a game run from the start to
// 08:00 the same way: with both process plans setting routes, no failures and the careful
// signaller at the telephone.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "SampleHost.h"
#include "host/CarefulSignaller.h"
#include "host/HostPorts.h"
#include "host/TxolvanMain.h"
#include "server/world/TpCore.h"
#include "server/world/TpTrein.h"
#include "support/TestSupport.h"

namespace xolvan::test {
namespace {

constexpr ClockValue kEight = MakeClock(8, 0, 0);

class SampleGame {
 public:
  SampleGame() {
    const char* folder = std::getenv("XOLVAN_SAMPLE_DIR");
    dir_ = folder ? folder : "";
  }

  // Loads the sample and its timetable and adds both process plans, automatic, before the start.
  void Prepare() {
    ASSERT_FALSE(dir_.empty()) << "XOLVAN_SAMPLE_DIR is not set";
    host.Seed = 7;
    // The clock is process-wide and an earlier game left it at its end, where adding a plan
    // would move every line before that time to the history.
    SetSimClock(0);
    ASSERT_TRUE(host.LoadSimulation(dir_ + "/sample.xvs"));
    ASSERT_TRUE(host.LoadTimetable(dir_ + "/sample.xvd"));
    host.EditTimetableFirstCommand();
    for (const char* plan : {"Vennebroek.xvp", "Heidewolde.xvp"}) {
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

  std::vector<std::uint8_t> SavedBytes() {
    TempDir tmp;
    EXPECT_TRUE(host.SaveGame(tmp.File("spel.xvo")));
    return ReadAllBytes(tmp.File("spel.xvo"));
  }

  RecordingGebruiker gebruiker;
  QuietView view;
  StoppedClock klok;
  SilentSound geluid;
  TxolvanMain host{HostPorts{gebruiker, view, klok, geluid}};

 private:
  std::string dir_;
};

TEST(SampleStartAt, StartingAtEightHoldsTheTrainsOfARunFromTheStart) {
  SampleGame run;
  ASSERT_NO_FATAL_FAILURE(run.Prepare());
  run.host.Core()->ZonderStoringen = true;
  run.host.PauseCommand();
  CarefulSignaller signaller(run.host.Client());
  while (SimClock() < kEight && run.host.RunSteps(1) == 1) signaller.Step();
  signaller.HangUp();
  run.host.PauseCommand();
  run.host.Core()->ZonderStoringen = false;
  ASSERT_EQ(SimClock(), kEight);
  const std::vector<std::string> expected = run.Trains();
  const std::vector<std::uint8_t> expectedBytes = run.SavedBytes();

  SampleGame later;
  ASSERT_NO_FATAL_FAILURE(later.Prepare());
  ASSERT_TRUE(later.host.StartAt(kEight));
  EXPECT_TRUE(later.host.Gepauzeerd);
  EXPECT_EQ(SimClock(), kEight);
  // The morning ran: trains came and went before eight, two are on their way at eight.
  EXPECT_GT(run.host.Server()->Counts().left, 10);
  EXPECT_EQ(later.host.Server()->Counts().left, run.host.Server()->Counts().left);
  EXPECT_EQ(expected.size(), 2u);
  EXPECT_EQ(later.Trains(), expected);
  EXPECT_EQ(later.SavedBytes(), expectedBytes);
  EXPECT_TRUE(later.gebruiker.shown.empty());
}

}  // namespace
}  // namespace xolvan::test
