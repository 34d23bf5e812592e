// A full repaint of a standard screen (126 × 37 cells) of busy track: every cell decided by
// DrawCell and painted into the widget's image, then the image shown on the widget. Run with
// QT_QPA_PLATFORM=offscreen (set below when nothing else is chosen).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <string>

#include "client/model/TvCore.h"
#include "ui/CellFont.h"
#include "ui/DiagramWidget.h"

namespace xolvan {
namespace {

// Rows of track in sections of 6 cells, every third occupied by a train whose number is shown
// above it, a signal at every section's end, and a line of text at the bottom.
struct StandardScreen {
  TvCore core;
  TvGleisplan plan{core};

  StandardScreen() {
    plan.SetMaxX(125);
    plan.SetMaxY(36);
    int n = 0;
    for (int y = 1; y < 36; y += 3) {
      for (int x0 = 0; x0 + 6 <= 126; x0 += 6, ++n) {
        const std::string naam = "M" + std::to_string(n);
        TvMeetpunt* m = core.CreateSection(naam);
        TvSein& sein = core.CreateSignal("S" + std::to_string(n), "r" + std::to_string(n));
        if (n % 3 == 0) {
          m->Bezet = true;
          m->Treinnummer = std::to_string(1000 + n);
        }
        for (int x = x0; x < x0 + 6; ++x) {
          plan.PutTrack(x, y, x % 6 == 3 ? 11 : 0, 0, m);
          plan.PutTrainNumberPosition(x, y - 1, m, x - x0 + 1, 6);
        }
        plan.PutSignal(x0 + 5, y + 1, 9, 5, &sein);
      }
    }
    plan.PutText(2, 36, "Xolvan standaardscherm met sporen, seinen en treinnummers", 14, "", false);
    plan.SetShowSeinen(true);
    plan.SetShowSeinWisselNummers(true);
  }
};

void BM_FullRepaint(benchmark::State& state) {
  StandardScreen screen;
  DiagramWidget widget(screen.plan, MakeCellCanvas());
  widget.show();
  widget.repaint();
  for (auto _ : state) {
    widget.RenderAll();
    widget.repaint();
  }
  state.counters["scale"] = widget.Scale();
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);

void BM_AllCellsDecidedAndPainted(benchmark::State& state) {
  StandardScreen screen;
  DiagramWidget widget(screen.plan, MakeCellCanvas());
  for (auto _ : state) widget.RenderAll();
}
BENCHMARK(BM_AllCellsDecidedAndPainted)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace xolvan

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  xolvan::LoadCellFont();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
