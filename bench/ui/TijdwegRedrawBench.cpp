// A full redraw of the time-distance diagram's busiest hour: the sample's whole morning is played
// headless by the console's session first, then the hour of its main line with the most trains is
// painted again and again into an image of a window's size. Run with QT_QPA_PLATFORM=offscreen
// (set below when nothing else is chosen).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <sstream>
#include <string>

#include "app/ConsoleSession.h"
#include "graph/TijdwegTekening.h"
#include "ui/TijdwegCanvasQt.h"

namespace xolvan {
namespace {

// The actual paths that reach into [van, van + 3600).
int TrainsInHour(const std::vector<TijdwegPad>& paden, ClockValue van) {
  int count = 0;
  for (const TijdwegPad& pad : paden) {
    for (const std::vector<TijdwegPunt>& deel : pad.Delen) {
      if (deel.front().Tijd < van + 3600 && deel.back().Tijd >= van) {
        ++count;
        break;
      }
    }
  }
  return count;
}

void BM_BusiestHourRedraw(benchmark::State& state) {
  ConsoleOptions options;
  const std::string sample = XOLVAN_SAMPLE_DIR;
  options.simulation = sample + "/sample.xvs";
  options.timetable = sample + "/sample.xvd";
  options.plans = {sample + "/Vennebroek.xvp", sample + "/Heidewolde.xvp"};
  options.seed = 11;
  std::ostringstream out;
  std::ostringstream err;
  ConsoleSession session(out, err, options);
  if (!session.Prepare()) {
    state.SkipWithError("the sample cannot be loaded");
    return;
  }
  for (const char* line : {"start", "cmd VrijeBaanModusAan", "until stop"}) {
    session.Execute(line);
  }
  const TpCore& core = *session.Host().Core();
  TijdwegDiagram& diagram = session.Host().Tijdweg();
  const TijdwegLijn& lijn = diagram.Lijnen(core).front();
  const std::vector<TijdwegPad> gepland = GeplandePaden(core, lijn);
  const std::vector<TijdwegPad>& gereden = diagram.Gereden(0);

  TijdwegBeeld beeld;
  int busiest = -1;
  for (ClockValue van = diagram.EersteTijd(); van + 3600 <= diagram.LaatsteTijd(); van += 300) {
    const int trains = TrainsInHour(gereden, van);
    if (trains > busiest) {
      busiest = trains;
      beeld.van = van;
    }
  }
  beeld.tot = beeld.van + 3600;
  beeld.breedte = 1200;
  beeld.hoogte = 500;
  beeld.nu = beeld.tot - 600;

  QImage image(1200, 500, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    TijdwegCanvasQt canvas(painter);
    TijdwegTekenen(canvas, {&lijn, &gepland, &gereden}, beeld);
  }
  state.counters["trains"] = busiest;
  state.counters["planned"] = static_cast<double>(gepland.size());
}
BENCHMARK(BM_BusiestHourRedraw)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace xolvan

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
