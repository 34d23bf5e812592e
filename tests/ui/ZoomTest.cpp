// The diagram's zoom under the offscreen platform: the steps and the fitted scale, presses that
// land on the same cell at every scale, the "Beeld" menu's keys and Ctrl with the wheel.

#include <QAction>
#include <QMenuBar>
#include <QScrollArea>
#include <QWheelEvent>
#include <QtTest>
#include <cmath>
#include <cstring>
#include <utility>

#include "UiArea.h"
#include "host/HostFixture.h"
#include "ui/CellFont.h"
#include "ui/DiagramWidget.h"
#include "ui/MainWindow.h"
#include "ui/Zoom.h"

namespace xolvan::test {

// One temporary folder holds baan.xvs for every test; each test builds its own MainWindow and
// makes that folder current so that Start finds the file by its bare name.
class ZoomTest : public QObject {
  Q_OBJECT

 private:
  TempDir dir;

  // The diagram sits in the scroll area's viewport widget, so its grandparent is the scroll area;
  // the cast gives null otherwise, which the caller checks.
  static QScrollArea* ViewportOf(DiagramWidget& diagram) {
    return qobject_cast<QScrollArea*>(diagram.parentWidget()->parentWidget());
  }
  // A delta of 120 is one notch of the wheel in Qt's units; the event is aimed at the middle of
  // the target and delivered at once.
  static void Wheel(QWidget& target, int delta, Qt::KeyboardModifiers modifiers) {
    const QPointF at(target.width() / 2.0, target.height() / 2.0);
    QWheelEvent wheel(at, target.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&target, &wheel);
  }

 private slots:
  // Writes the area with its default number row below the track.
  void initTestCase() {
    LoadCellFont();
    AreaFile().SaveToFile(dir.File("baan.xvs"));
  }

  // From a scale between steps, one step goes to the next step in that direction: from 1.3, in
  // gives 1.5 and out gives 1.25.
  void stepsAndTheFittedScale() {
    const struct {
      const char* name;
      double from;
      double in;
      double out;
    } steps[] = {
        {"from a whole scale", 1, 1.25, 0.75},
        {"from between steps", 1.3, 1.5, 1.25},
        {"at the top", kMaxZoom, kMaxZoom, 7},
        {"at the bottom", kMinZoom, 0.75, kMinZoom},
    };
    for (const auto& step : steps) {
      QVERIFY2(ZoomIn(step.from) == step.in, step.name);
      QVERIFY2(ZoomOut(step.from) == step.out, step.name);
    }
    // The screen is 12 × 4 cells of 8 × 16 pixels, 96 × 64: for 300 × 128, the width allows 300/96
    // = 3.125 but the height only 128/64 = 2, and the smaller wins.
    QCOMPARE(FitZoom(96, 64, 300, 128), 2.0);   // the height decides
    QCOMPARE(FitZoom(96, 64, 144, 1000), 1.5);  // the width decides
    // A very large area is capped at kMaxZoom, and an empty one goes up to kMinZoom.
    QCOMPARE(FitZoom(96, 64, 10000, 10000), kMaxZoom);
    QCOMPARE(FitZoom(96, 64, 0, 0), kMinZoom);
    QCOMPARE(FitZoom(0, 64, 300, 300), 1.0);  // an empty screen
    QVERIFY(!ValidZoom(std::nan("")));
    QVERIFY(!ValidZoom(kMaxZoom * 2));
    // At a whole scale the mapping is the drawing's own.
    for (std::int32_t scale : {1, 2, 3}) {
      const PixelRect cell = ScaledRect(CellRect(5, 2, 1), scale);
      const PixelRect own = CellRect(5, 2, scale);
      QCOMPARE(std::tuple(cell.X, cell.Y, cell.Width, cell.Height),
               std::tuple(own.X, own.Y, own.Width, own.Height));
      // The pixels include the last of the first column, 8·scale−1, and the first of the next,
      // 8·scale, so both mappings must agree at the boundary.
      for (std::int32_t px : {0, 7, 8 * scale - 1, 8 * scale, 45}) {
        QCOMPARE(TileAtPixel(px, kTileWidth, scale), ColumnAtPixel(px, scale));
      }
    }
  }

  void pressesLandOnTheSameCellAtEveryScale() {
    RecordingGebruiker gebruiker;
    RecordingSound geluid;
    MainWindow window({&gebruiker, &geluid, nullptr});
    window.show();
    const ScopedCurrentDir inTemp(dir.Path());
    window.Start({"baan.xvs"});
    DiagramWidget* diagram = window.CurrentDiagram();
    QVERIFY(diagram != nullptr);
    // Reset before each press, so that a press the diagram does not report fails the check instead
    // of passing on an earlier value.
    std::pair<int, int> pressed{-1, -1};
    diagram->OnPress = [&](std::int32_t x, std::int32_t y) { pressed = {x, y}; };

    // Fractional scales such as 1.25 and 3.75 test the mapping where a cell is not a whole
    // multiple of its size at scale 1.
    for (double scale : {0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 2.5, 3.0, 3.75}) {
      diagram->SetZoom(scale);
      // At 1.25 the diagram must be 120 × 80; at 0.75, 72 × 48.
      QCOMPARE(diagram->size(), QSize(static_cast<int>(std::lround(96 * scale)),
                                      static_cast<int>(std::lround(64 * scale))));
      // The top-left cell, a signal cell, a track cell and the bottom-right cell of the 12 × 4
      // screen.
      for (auto [x, y] : {std::pair{0, 0}, std::pair{3, 0}, std::pair{5, 1}, std::pair{11, 3}}) {
        // The cell's middle and a pixel just inside two of its corners.
        const double left = x * 8 * scale;
        const double right = (x + 1) * 8 * scale;
        const double top = y * 16 * scale;
        const double bottom = (y + 1) * 16 * scale;
        // At scale 1.25, cell 3,0 spans 30–40 by 0–20, giving the points 35,10, then 31,1, then
        // 38,18.
        const QPoint points[] = {
            QPoint(static_cast<int>((left + right) / 2), static_cast<int>((top + bottom) / 2)),
            QPoint(static_cast<int>(std::floor(left)) + 1, static_cast<int>(std::floor(top)) + 1),
            QPoint(static_cast<int>(std::ceil(right)) - 2,
                   static_cast<int>(std::ceil(bottom)) - 2)};
        for (const QPoint& point : points) {
          pressed = {-1, -1};
          QTest::mousePress(diagram, Qt::LeftButton, {}, point);
          QTest::mouseRelease(diagram, Qt::LeftButton, {}, point);
          QVERIFY2(pressed == std::pair(x, y),
                   qPrintable(QStringLiteral("scale %1, cell %2,%3, pixel %4,%5")
                                  .arg(scale)
                                  .arg(x)
                                  .arg(y)
                                  .arg(point.x())
                                  .arg(point.y())));
        }
      }
    }
  }

  void theViewMenuAndCtrlWithTheWheelZoom() {
    RecordingGebruiker gebruiker;
    RecordingSound geluid;
    MainWindow window({&gebruiker, &geluid, nullptr});
    // The fit checks below expect, in a window of this size, a scale above 1 that is not whole.
    window.resize(520, 420);
    window.show();
    const ScopedCurrentDir inTemp(dir.Path());
    window.Start({"baan.xvs"});
    DiagramWidget* diagram = window.CurrentDiagram();
    QScrollArea* viewport = ViewportOf(*diagram);
    QVERIFY(viewport != nullptr);
    // The scale by pixel density is where the zoom starts.
    const double start = ScaleFromDpi(diagram->logicalDpiX());
    QCOMPARE(diagram->Scale(), start);

    // The menu is found by its text, including the mnemonic's ampersand.
    QMenu* beeld = nullptr;
    for (QAction* menu : window.menuBar()->actions()) {
      if (menu->text() == QStringLiteral("B&eeld")) beeld = menu->menu();
    }
    QVERIFY(beeld != nullptr);
    QCOMPARE(beeld->actions(),
             (QList<QAction*>{window.Action("Inzoomen"), window.Action("Uitzoomen"),
                              window.Action("Passend")}));
    // The zoom-in action may carry more than one key sequence, so it only has to include Ctrl++.
    QVERIFY(
        window.Action("Inzoomen")->shortcuts().contains(QKeySequence(QStringLiteral("Ctrl++"))));
    QCOMPARE(window.Action("Uitzoomen")->shortcut(), QKeySequence(QStringLiteral("Ctrl+-")));
    QCOMPARE(window.Action("Passend")->shortcut(), QKeySequence(QStringLiteral("Ctrl+0")));

    window.Action("Inzoomen")->trigger();
    QCOMPARE(diagram->Scale(), ZoomIn(start));
    // The first Uitzoomen must undo the Inzoomen, so two steps out from one step in land one step
    // below the start.
    window.Action("Uitzoomen")->trigger();
    window.Action("Uitzoomen")->trigger();
    QCOMPARE(diagram->Scale(), ZoomOut(start));

    // Fitted: the whole screen shows, as large as the window allows, in its middle.
    window.Action("Passend")->trigger();
    QCoreApplication::processEvents();  // the view lays out its scroll bars later
    // The viewport's size with no room taken by scroll bars: the fitted diagram must fit in it and
    // touch at least one side within a pixel.
    const QSize area = viewport->maximumViewportSize();
    QVERIFY2(diagram->Scale() > 1 && !WholeScale(diagram->Scale()),
             qPrintable(QString::number(diagram->Scale())));
    QVERIFY(diagram->width() <= area.width() && diagram->height() <= area.height());
    QVERIFY(diagram->width() >= area.width() - 1 || diagram->height() >= area.height() - 1);
    // The diagram's middle, in the scroll area's coordinates, must be within a pixel of the area's
    // middle.
    const QPoint middle = diagram->mapTo(viewport, diagram->rect().center());
    QVERIFY(std::abs(middle.x() - area.width() / 2) <= 1);
    QVERIFY(std::abs(middle.y() - area.height() / 2) <= 1);

    // The wheel zooms with Ctrl; without it, it pages as before. (A wheel event that a test sends
    // does not travel up from the diagram to its view, so it goes to the view.)
    const double fitted = diagram->Scale();
    QWidget& view = *viewport->viewport();
    Wheel(view, 120, Qt::ControlModifier);
    QCOMPARE(diagram->Scale(), ZoomIn(fitted));
    Wheel(view, -120, Qt::ControlModifier);
    Wheel(view, -120, Qt::ControlModifier);
    // The fitted scale lies between steps, so the expected value is traced through ZoomIn and
    // ZoomOut rather than taken as the fitted scale.
    QCOMPARE(diagram->Scale(), ZoomOut(ZoomOut(ZoomIn(fitted))));
    const double zoomed = diagram->Scale();
    // Without Ctrl the wheel moves to the next screen and leaves the scale as it was.
    Wheel(view, -120, Qt::NoModifier);
    QCOMPARE(diagram->Scale(), zoomed);
    QVERIFY(window.CurrentDiagram() != diagram);  // the next screen

    // Every screen of the simulation shows at the same scale.
    QCOMPARE(window.CurrentDiagram()->Scale(), zoomed);
  }

  // At scale 3 each image pixel must become a 3 × 3 block; the offsets 0 and 2 sample the first
  // and last pixel of each block's diagonal.
  void wholeScalesStayPixelExact() {
    RecordingGebruiker gebruiker;
    RecordingSound geluid;
    MainWindow window({&gebruiker, &geluid, nullptr});
    window.show();
    const ScopedCurrentDir inTemp(dir.Path());
    window.Start({"baan.xvs"});
    DiagramWidget* diagram = window.CurrentDiagram();
    diagram->SetZoom(3);
    // Converted to RGB32 so that the grabbed pixels compare as QRgb values against the cell image.
    const QImage shot = diagram->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage& cells = diagram->Image();
    for (int y = 0; y < cells.height(); ++y) {
      for (int x = 0; x < cells.width(); ++x) {
        for (int d : {0, 2}) {
          if (shot.pixel(x * 3 + d, y * 3 + d) != cells.pixel(x, y)) {
            // Stops at the first differing pixel and names it in the cell image's coordinates.
            QFAIL(qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
          }
        }
      }
    }
  }
};

}  // namespace xolvan::test

QTEST_MAIN(xolvan::test::ZoomTest)
#include "ZoomTest.moc"
