// Drawing the time-distance diagram: paths stay inside the shown time, however far they run.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "graph/TijdwegTekening.h"

namespace xolvan::test {
namespace {

// Keeps the pieces of every path drawn.
class PathCanvas : public TijdwegCanvas {
 public:
  // One entry per Pad call; each entry holds the pieces of that path, and each piece holds its
  // points in drawing order.
  std::vector<std::vector<std::vector<TijdwegXY>>> paden;
  // Collects every text drawn, so the test can check whether the train number was written beside
  // the path.
  std::vector<std::string> teksten;

  void GroepBegin(std::string_view, double) override {}
  void GroepEinde() override {}
  void Vlak(double, double, double, double, Rgb) override {}
  void Lijn(TijdwegXY, TijdwegXY, const TijdwegPen&) override {}
  void Pad(std::string_view, std::string_view, const std::vector<std::vector<TijdwegXY>>& delen,
           const TijdwegPen&) override {
    paden.push_back(delen);
  }
  void Tekst(TijdwegXY, std::string_view tekst, Rgb, TekstAnker) override {
    teksten.emplace_back(tekst);
  }
};

// A line of 2000 with a stop at each end and one at 1000, so the halfway distance of a path from
// West to Oost lands on a stop.
TijdwegLijn Line() {
  TijdwegLijn lijn;
  lijn.Naam = "West - Oost";
  lijn.Halten = {{"West", 0, true}, {"Midden", 1000, false}, {"Oost", 2000, true}};
  return lijn;
}

TEST(TijdwegTekenen, PathsAreCutOffWhereTheShownTimeBeginsAndEnds) {
  const TijdwegLijn lijn = Line();
  // Shown: 08:00 to 09:00 on 800 pixels, so a minute is 11.1 pixels.
  TijdwegBeeld beeld;
  beeld.van = MakeClock(8, 0, 0);
  beeld.tot = MakeClock(9, 0, 0);
  const TijdwegSchaal schaal(lijn, beeld);
  // The x of the shown time's two ends; every path that runs past them must be cut exactly here.
  const double links = schaal.X(beeld.van);
  const double rechts = schaal.X(beeld.tot);
  ASSERT_DOUBLE_EQ(rechts, beeld.breedte - kTijdwegRechts);
  // The expected cut points follow from straight lines between the two points: 08:50 at 0 to 09:10
  // at 2000 is halfway in time at 09:00, so 1000; 07:30 to 09:30 covers 2000 in 120 minutes, so
  // 08:00 lands at 500 and 09:00 at 1500. The cases expect the train number only where the path's
  // last point lies inside the shown time.
  const struct {
    const char* name;
    std::vector<TijdwegPunt> punten;
    std::vector<TijdwegXY> expected;
    bool label;
  } cases[] = {
      {"inside",
       {{MakeClock(8, 10, 0), 0}, {MakeClock(8, 20, 0), 2000}},
       {{schaal.X(MakeClock(8, 10, 0)), schaal.Y(0)},
        {schaal.X(MakeClock(8, 20, 0)), schaal.Y(2000)}},
       true},
      {"runs over the right margin",
       {{MakeClock(8, 50, 0), 0}, {MakeClock(9, 10, 0), 2000}},
       {{schaal.X(MakeClock(8, 50, 0)), schaal.Y(0)}, {rechts, schaal.Y(1000)}},
       false},
      {"comes in from before the shown time",
       {{MakeClock(7, 50, 0), 0}, {MakeClock(8, 10, 0), 2000}},
       {{links, schaal.Y(1000)}, {schaal.X(MakeClock(8, 10, 0)), schaal.Y(2000)}},
       true},
      {"crosses the whole time",
       {{MakeClock(7, 30, 0), 0}, {MakeClock(9, 30, 0), 2000}},
       {{links, schaal.Y(500)}, {rechts, schaal.Y(1500)}},
       false},
  };
  for (const auto& c : cases) {
    std::vector<TijdwegPad> gereden(1);
    gereden[0].Treinnummer = "1234";
    gereden[0].Delen = {c.punten};
    PathCanvas canvas;
    // Only the driven paths are given; the second member stays null.
    TijdwegTekenen(canvas, {&lijn, nullptr, &gereden}, beeld);
    ASSERT_EQ(canvas.paden.size(), 1u) << c.name;
    // Each case expects its cut path to stay one piece.
    ASSERT_EQ(canvas.paden[0].size(), 1u) << c.name;
    const std::vector<TijdwegXY>& getekend = canvas.paden[0][0];
    ASSERT_EQ(getekend.size(), c.expected.size()) << c.name;
    for (std::size_t i = 0; i < getekend.size(); ++i) {
      EXPECT_NEAR(getekend[i].x, c.expected[i].x, 1e-9) << c.name << " point " << i;
      EXPECT_NEAR(getekend[i].y, c.expected[i].y, 1e-9) << c.name << " point " << i;
    }
    const bool label =
        std::find(canvas.teksten.begin(), canvas.teksten.end(), "1234") != canvas.teksten.end();
    EXPECT_EQ(label, c.label) << c.name;
  }
}

}  // namespace
}  // namespace xolvan::test
