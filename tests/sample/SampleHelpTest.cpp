// What the bundled sample offers a new player: labels that name the ends of routes and never run
// into each other, and the train list over a played morning.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "SampleHost.h"
#include "client/diagram/TvGleisplan.h"
#include "client/interlocking/TRijwegLogica.h"
#include "host/HostCommands.h"
#include "host/TrainList.h"
#include "host/TxolvanMain.h"
#include "server/world/DienstregelingControle.h"
#include "server/world/TpCore.h"
#include "support/TestSupport.h"

namespace xolvan::test {
namespace {

// Loads the sample area with a fixed seed in a fixture and checks what its signal-box screens and
// train list show. The label tests walk every cell of each screen's track plan: a track label must
// name the end of some route, and number cells in neighbouring columns must belong to the same
// element or be blank. The train-list tests start the timetable, then either play the morning with
// free-running mode and both process plans until 06:36 and check each train's state, station,
// track and delay, or alter one start station to make a train without a path.
std::string SampleDir() {
  const char* dir = std::getenv("XOLVAN_SAMPLE_DIR");
  return dir ? dir : "";
}

class SampleHelp : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(SampleDir().empty()) << "XOLVAN_SAMPLE_DIR is not set";
    host.Seed = 11;
    ASSERT_TRUE(LoadSimulation(host, SampleDir() + "/sample.xvs"));
  }

  RecordingGebruiker gebruiker;
  QuietView view;
  StoppedClock klok;
  SilentSound geluid;
  TxolvanMain host{HostPorts{gebruiker, view, klok, geluid}};
};

// The element a cell shows a name or number of: a signal's name, or a label's element.
std::string Owner(const DiagramCell* cell) {
  // Only signal names and number labels count as owners; empty cells and plain track labels give
  // "", so they never clash with a neighbour.
  if (cell == nullptr) return {};
  if (const SignalElement* signal = cell->Signal()) return signal->Sein ? signal->Sein->Naam : "";
  if (const TvHokjeLetter* text = cell->Text()) return text->IsNummer ? text->Naam : "";
  return {};
}

TEST_F(SampleHelp, TrackLabelsNameTheEndsOfTheirRoutes) {
  const TvCore& model = *host.Model();
  std::set<std::string> ends;
  // The first character of each route's end point is dropped, so a route ending at "r2" adds "2",
  // the same text as the label on that track.
  for (const TvRijweg& route : model.Rijwegen()) ends.insert(route.NaarPunt.substr(1));
  std::set<std::string> labelled;
  for (const TTablist& scherm : host.Logica().Schermen()) {
    const TvGleisplan& plan = *scherm.Gleisplan;
    for (std::int32_t y = 0; y <= plan.MaxY(); ++y) {
      for (std::int32_t x = 0; x <= plan.MaxX(); ++x) {
        const TvHokjeLetter* text = plan.GetCell(x, y)->Text();
        // Number labels and empty cells are skipped, so only track labels must match a route end.
        if (text == nullptr || text->Naam.empty() || text->IsNummer) continue;
        EXPECT_TRUE(ends.count(text->Naam)) << scherm.Naam << " " << x << "," << y << " names "
                                            << text->Naam << ", where no route ends";
        labelled.insert(text->Naam);
      }
    }
  }
  EXPECT_EQ(labelled, (std::set<std::string>{"1", "106", "111", "181", "2", "3", "4", "5", "60",
                                             "H1", "H2"}));
  // The README's first route: signal 20 to the label "spoor 2".
  EXPECT_NE(model.FindRoute("r20", "r2"), nullptr);
}

TEST_F(SampleHelp, NumbersOfDifferentElementsNeverTouch) {
  for (const TTablist& scherm : host.Logica().Schermen()) {
    const TvGleisplan& plan = *scherm.Gleisplan;
    for (std::int32_t y = 0; y <= plan.MaxY(); ++y) {
      // x stops one short of MaxX because each cell is compared with the cell to its right, at x +
      // 1.
      for (std::int32_t x = 0; x < plan.MaxX(); ++x) {
        const std::string left = Owner(plan.GetCell(x, y));
        const std::string right = Owner(plan.GetCell(x + 1, y));
        // A blank on either side always passes; two numbers fail only when they belong to
        // different elements.
        EXPECT_TRUE(left.empty() || right.empty() || left == right)
            << scherm.Naam << " row " << y << ": " << left << " runs into " << right << " at "
            << x + 1;
      }
    }
  }
}

TEST_F(SampleHelp, TheTrainListFollowsTheMorning) {
  ASSERT_TRUE(StartWithTimetable(host, SampleDir() + "/sample.xvd"));
  const TpCore& core = *host.Core();
  const std::vector<DienstregelingBevinding> none;
  std::vector<TrainListRow> rows = TrainListRows(core, none);
  // There is one row for each appearance in the timetable.
  ASSERT_EQ(rows.size(), core.VerschijnItems.size());
  EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
    return a.Binnenkomst < b.Binnenkomst;
  }));
  EXPECT_TRUE(std::all_of(rows.begin(), rows.end(), [](const TrainListRow& r) {
    return r.Toestand == TrainListState::Expected;
  }));
  // Because the rows are sorted by entry time, rows[1] is the second train to enter.
  EXPECT_EQ(rows[1].Treinnummer, "7301");
  EXPECT_EQ(rows[1].Ingang, "Kranenweerd");
  EXPECT_EQ(rows[1].Station, "Heidewolde");

  host.Execute(CommandoSoort::Invoer, "VrijeBaanModusAan");
  host.Execute(CommandoSoort::Opdracht, host.Invoer());
  for (const char* plan : {"Vennebroek.xvp", "Heidewolde.xvp"}) {
    ASSERT_NE(host.Procesplan().PlanToevoegen(SampleDir() + "/" + plan, gebruiker), nullptr);
  }
  // By 06:36, 2161 has left and 5161 stands in the bay, while 2171 has not yet entered.
  Until(host, MakeClock(6, 36, 0));
  rows = TrainListRows(core, DienstregelingControleren(core));
  // Assumes the number has a row; the result of find_if is dereferenced without a check.
  auto find = [&](const std::string& nummer) {
    return *std::find_if(rows.begin(), rows.end(),
                         [&](const TrainListRow& r) { return r.Treinnummer == nummer; });
  };
  EXPECT_EQ(find("2161").Toestand, TrainListState::Left);
  EXPECT_EQ(find("2161").Station, "");
  // 5161 stands in the bay and goes on as 5162: the list follows it under its new number.
  const TrainListRow turned = find("5161");
  EXPECT_EQ(turned.Toestand, TrainListState::InArea);
  EXPECT_EQ(turned.Station, "Vennebroek");
  EXPECT_EQ(turned.Spoor, "5");
  EXPECT_FALSE(turned.Vertraging.empty());
  EXPECT_EQ(find("2171").Toestand, TrainListState::Expected);
  EXPECT_TRUE(std::all_of(rows.begin(), rows.end(),
                          [](const TrainListRow& r) { return r.Onmogelijk.empty(); }));
  EXPECT_EQ(TrainListStateText(TrainListState::InArea), "in het gebied");
  EXPECT_EQ(TrainSummary(core, "2171"), "trein 2171, volgend station Vennebroek spoor 2");
}

TEST_F(SampleHelp, TheTrainListMarksATrainWithoutAPath) {
  ASSERT_TRUE(StartWithTimetable(host, SampleDir() + "/sample.xvd"));
  // A timetable mistake made in the world itself, as a faulty file would.
  TpCore& core = const_cast<TpCore&>(*host.Core());
  // The first appearance is 2161, and it now starts at a station the area does not have.
  core.VerschijnItems.front().StartStation = "Nergenshuizen";
  const std::vector<TrainListRow> rows = TrainListRows(core, DienstregelingControleren(core));
  EXPECT_EQ(rows[0].Treinnummer, "2161");
  EXPECT_FALSE(rows[0].Onmogelijk.empty());
  // Only the altered train is marked; the next row stays clear.
  EXPECT_TRUE(rows[1].Onmogelijk.empty());
}

}  // namespace
}  // namespace xolvan::test
