// The bundled sample area Vennebroek, as compiled by the build, played headless from start to
// end: with both process plans and automatic route setting the whole timetable must run without
// a signaller, and the failure scenarios must run to the end without stopping the simulation.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ranges>
#include <set>
#include <string>
#include <vector>

#include "SampleHost.h"
#include "base/Ports.h"
#include "client/interlocking/TLog.h"
#include "client/model/TvCore.h"
#include "host/HostCommands.h"
#include "host/HostPorts.h"
#include "host/TxolvanMain.h"
#include "server/world/TpCore.h"
#include "server/world/TpTrein.h"
#include "support/TestSupport.h"

namespace xolvan::test {
namespace {

// What one run saw, second by second.
struct RunRecord {
  std::set<std::string> appeared;
  std::set<std::string> passedAtStop;  // train number and signal
  std::set<std::string> crashed;
  bool reachedEnd = false;
};

class SampleRun : public ::testing::Test {
 protected:
  static std::string SampleDir() {
    const char* dir = std::getenv("XOLVAN_SAMPLE_DIR");
    return dir ? dir : "";
  }

  // Loads the sample, chooses a scenario ("" for none), starts the timetable and adds both
  // process plans with automatic route setting on.
  void Start(const std::string& scenario, bool withoutFailures) {
    const std::string dir = SampleDir();
    ASSERT_FALSE(dir.empty()) << "XOLVAN_SAMPLE_DIR is not set";
    host.Seed = 11;
    ASSERT_TRUE(LoadSimulation(host, dir + "/sample.xvs")) << Shown();
    if (!scenario.empty()) {
      ASSERT_TRUE(host.Execute(CommandoSoort::ScenarioKiezen, scenario).done);
    }
    ASSERT_TRUE(StartWithTimetable(host, dir + "/sample.xvd")) << Shown();
    if (withoutFailures) {
      host.Execute(CommandoSoort::Invoer, "VrijeBaanModusAan");
      host.Execute(CommandoSoort::Opdracht, host.Invoer());
    }
    for (const char* plan : {"Vennebroek.xvp", "Heidewolde.xvp"}) {
      ASSERT_NE(host.Procesplan().PlanToevoegen(dir + "/" + plan, gebruiker), nullptr) << plan;
    }
    ASSERT_TRUE(host.Gestart());
  }

  RunRecord RunUntil(ClockValue end) {
    RunRecord record;
    const TpCore& core = *host.Core();
    while (SimClock() < end) {
      if (Steps(host, 10) != 10) return record;
      for (const TpTrein& trein : core.Treinen) {
        record.appeared.insert(trein.Treinnummer);
        if (trein.StsGepasseerd && trein.StsGepasseerdSein) {
          record.passedAtStop.insert(trein.Treinnummer + " at " + trein.StsGepasseerdSein->Naam);
        }
        if (trein.Toestand == TrainState::OutOfService && !trein.Verwijderd) {
          record.crashed.insert(trein.Treinnummer);
        }
      }
    }
    record.reachedEnd = true;
    return record;
  }

  std::string Shown() const {
    std::string text;
    for (const ShownMessage& m : gebruiker.shown)
      text += m.kind + " " + m.title + ": " + m.text + "\n";
    for (const std::string& p : view.plain) text += p + "\n";
    return text;
  }

  RecordingGebruiker gebruiker;
  QuietView view;
  StoppedClock klok;
  SilentSound geluid;
  TxolvanMain host{HostPorts{gebruiker, view, klok, geluid}};
};

// The sample derives its routes from the layout and writes only the on-sight twins by hand; the
// result must be the area it always was.
TEST_F(SampleRun, DerivedRoutesGiveTheAreaItsTracksAndChains) {
  ASSERT_TRUE(LoadSimulation(host, SampleDir() + "/sample.xvs")) << Shown();
  // The model as the route logic sees it: looking a chain up caches it.
  TvCore& model = *HostProbe::Client(host).Model();
  EXPECT_EQ(std::ranges::distance(model.Rijwegen()), 43);
  // No departures onto the wrong line of the double track, and bay 5 keeps its name.
  for (const TvRijweg& route : model.Rijwegen()) {
    const std::string& naar = route.NaarPunt;
    EXPECT_TRUE(naar != "rA0" && naar != "rB7" && naar != "rS5") << naar;
  }
  ASSERT_NE(model.FindRoute("r20", "r5"), nullptr);
  // A route holds the single track's direction only when it runs onto it: not into the passing
  // loop, where a train waits for one from the other direction.
  const struct {
    const char* van;
    const char* naar;
    const char* field;  // name and direction, "" for none
  } fields[] = {{"r60", "rH1", ""},      {"r70", "rH2", ""},       {"r1", "r60", "EV1 1"},
                {"rH1", "r51", "EV1 2"}, {"rH2", "r181", "EV2 1"}, {"r80", "r70", "EV2 2"}};
  for (const auto& f : fields) {
    const TvRijweg* route = model.FindRoute(f.van, f.naar);
    ASSERT_NE(route, nullptr) << f.van << " " << f.naar;
    const std::string claimed =
        route->Erlaubnis ? route->Erlaubnis->Naam + " " + std::to_string(route->ErlaubnisRichting)
                         : "";
    EXPECT_EQ(claimed, f.field) << f.van << " " << f.naar;
  }
  // Trains from Strijenhove are announced by the first signal they meet.
  EXPECT_EQ(model.FindSection("B7")->SpoorPunt, "r110");
  // Process plans take the first chain: through platform 2, and through platform 3 the other way.
  const struct {
    const char* van;
    const char* naar;
    std::vector<std::string> via;
  } chains[] = {{"20", "111", {"r20", "r2", "r111"}},
                {"50", "106", {"r50", "r3", "r106"}},
                {"1", "H1", {"r1", "r60", "rH1"}},
                {"H2", "1", {"rH2", "r51", "r1"}},
                {"80", "H2", {"r80", "r70", "rH2"}}};
  for (const auto& chain : chains) {
    const TvPrlRijweg* prl = model.FindProcessPlanRoute(chain.van, chain.naar, 0);
    ASSERT_NE(prl, nullptr) << chain.van << " " << chain.naar;
    std::vector<std::string> via{prl->VanPunt};
    for (const TvRijweg* route : prl->Rijwegen) via.push_back(route->NaarPunt);
    EXPECT_EQ(via, chain.via);
  }
}

TEST_F(SampleRun, WholeTimetableRunsOnProcessPlansWithoutFailures) {
  Start("", true);
  const RunRecord record = RunUntil(MakeClock(10, 45, 0));
  ASSERT_TRUE(record.reachedEnd);
  EXPECT_TRUE(host.StepTimerEnabled());

  const TpCore& core = *host.Core();
  EXPECT_GE(record.appeared.size(), 40u);
  EXPECT_TRUE(core.Treinen.empty()) << core.Treinen.size() << " trains still in the area";
  EXPECT_TRUE(record.passedAtStop.empty()) << *record.passedAtStop.begin();
  EXPECT_TRUE(record.crashed.empty());
  const int arrivals = core.Punct0 + core.Punct3 + core.PunctN;
  EXPECT_GE(arrivals, 40);
  EXPECT_GE(core.Punct0 * 10, arrivals * 9) << core.Punct0 << " of " << arrivals << " on time";
  EXPECT_GT(core.PlatfJ, 0);
  EXPECT_EQ(core.PlatfN, 0);
  EXPECT_TRUE(gebruiker.shown.empty()) << Shown();
}

// With failures drawn as usual, the trains soon need a signaller; the simulation itself must keep
// running to the end of the timetable whatever happens on the track.
class SampleFailureRun : public SampleRun, public ::testing::WithParamInterface<const char*> {};

TEST_P(SampleFailureRun, RunsToTheEndWithFailures) {
  Start(GetParam(), false);
  const RunRecord record = RunUntil(MakeClock(10, 30, 0));
  EXPECT_TRUE(record.reachedEnd);
  EXPECT_TRUE(host.StepTimerEnabled());
  EXPECT_FALSE(record.appeared.empty());
  for (const ShownMessage& m : gebruiker.shown) EXPECT_NE(m.title, "Fout in scenario") << m.text;
}

// "" is the standard game: default failure rates, no scenario.
INSTANTIATE_TEST_SUITE_P(Scenarios, SampleFailureRun,
                         ::testing::Values("", "Storingen", "Vertraagd", "Versperring"));

}  // namespace
}  // namespace xolvan::test
