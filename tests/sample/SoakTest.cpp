// The long day on the sample, in a short form: the timetable repeated by copying it hours later
// with new train numbers, and a run of the first hours with the process plans, once with failures
// and nobody at the desk, once with the failures off. `./dev soak` runs the whole day.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Soak.h"
#include "support/TestSupport.h"

namespace xolvan::soak {
namespace {

TEST(SoakDay, CopiesServicesAndItemsLaterWithNewNumbers) {
  const std::string morning =
      "dienstregeling simulatie=Vennebroek versie=1.0\n"
      "start 05:55\n"
      "stop 10:30\n"
      "materieel vennebroek\n"
      "dienst 5161\n"
      "  punt Vennebroek 5 aankomst=06:35 stop=j keren=j nieuwnummer=5162\n"
      "dienst 5162\n"
      "  punt Vennebroek 5 aankomst=06:35 vertrek=06:48:30 wachttijd=60 stop=j\n"
      "verschijn 5161 06:30 punt=Aldewolde voorganger=-\n"
      "  wagons Stad3\n";
  EXPECT_EQ(RepeatTimetable(morning, 2, 4 * 3600),
            "dienstregeling simulatie=Vennebroek versie=1.0\n"
            "start 05:55\n"
            "stop 14:30\n"
            "materieel vennebroek\n"
            "dienst 5161\n"
            "  punt Vennebroek 5 aankomst=06:35 stop=j keren=j nieuwnummer=5162\n"
            "dienst 5162\n"
            "  punt Vennebroek 5 aankomst=06:35 vertrek=06:48:30 wachttijd=60 stop=j\n"
            "dienst 15161\n"
            "  punt Vennebroek 5 aankomst=10:35 stop=j keren=j nieuwnummer=15162\n"
            "dienst 15162\n"
            "  punt Vennebroek 5 aankomst=10:35 vertrek=10:48:30 wachttijd=60 stop=j\n"
            "verschijn 5161 06:30 punt=Aldewolde voorganger=-\n"
            "  wagons Stad3\n"
            "verschijn 15161 10:30 punt=Aldewolde voorganger=-\n"
            "  wagons Stad3\n");
}

TEST(SoakDay, CopiesPlanLinesWithTheirTrainsAndKeepsTracks) {
  const std::string plan =
      "# trein activiteit plantijd insteltijd van naar nieuw-nummer rest-nummer combineer\n"
      "5381 A 09:25 09:20 50 4z - - 5383\n"
      "7401 A 08:17 08:12 20 1 - 7403 -\n";
  EXPECT_EQ(RepeatPlan(plan, 3, 8 * 3600, {"5381", "5383", "7401", "7403"}),
            "# trein activiteit plantijd insteltijd van naar nieuw-nummer rest-nummer combineer\n"
            "5381 A 09:25 09:20 50 4z - - 5383\n"
            "7401 A 08:17 08:12 20 1 - 7403 -\n"
            "15381 A 17:25 17:20 50 4z - - 15383\n"
            "17401 A 16:17 16:12 20 1 - 17403 -\n"
            "25381 A 25:25 25:20 50 4z - - 25383\n"
            "27401 A 24:17 24:12 20 1 - 27403 -\n");
}

// Two hours in either form: the simulation keeps running, no error box, and the heap of the second
// hour stays near that of the first. With the failures off the traffic flows: the trains that
// entered also leave.
TEST(SoakDay, ShortDayRunsWithoutErrorsOrGrowth) {
  const char* sampleDir = std::getenv("XOLVAN_SAMPLE_DIR");
  ASSERT_NE(sampleDir, nullptr);
  struct Case {
    const char* form;
    bool failuresOff;
    int leftAtLeast;
  };
  const Case cases[] = {
      {"failures on, nobody signalling", false, 5},
      {"failures off", true, 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    // Its own folder: other test runs may soak at the same time.
    const test::TempDir work;
    Settings settings;
    settings.sampleDir = sampleDir;
    settings.workDir = work.Path().string();
    settings.duration = 2 * 3600;
    settings.seed = 3;
    settings.failuresOff = c.failuresOff;
    const Figures figures = soak::Run(settings);

    EXPECT_TRUE(figures.reachedEnd);
    for (const std::string& error : figures.errors) ADD_FAILURE() << error;
    EXPECT_GT(figures.trainsEntered, 10);
    EXPECT_GE(figures.trainsLeft, c.leftAtLeast);
    EXPECT_EQ(figures.trainsCrashed, 0);
    EXPECT_TRUE(HeapHeld(figures, 0.10))
        << figures.heapAfterFirstHour << " bytes after the first hour, " << figures.heapAtEnd
        << " at the end";
  }
}

}  // namespace
}  // namespace xolvan::soak
