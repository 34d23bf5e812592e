// The bundled sample as a new player meets it, under the offscreen platform: a route set by
// clicking a signal and a track's label and pressing F1, the tooltip of a signal whose route
// waits, the help window's routes per signal and legend, and the train list.

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QTableWidget>
#include <QTextBrowser>
#include <QToolTip>
#include <QtTest>
#include <string>
#include <vector>

#include "client/diagram/xolvTekenen.h"
#include "client/model/TvCore.h"
#include "host/HostCommands.h"
#include "host/HostFixture.h"
#include "host/TxolvanMain.h"
#include "server/world/TpCore.h"
#include "support/TestSupport.h"
#include "ui/BedieningWindow.h"
#include "ui/CellFont.h"
#include "ui/DiagramWidget.h"
#include "ui/MainWindow.h"
#include "ui/TreinenlijstWindow.h"

namespace xolvan::test {

class SamplePlayerTest : public QObject {
  Q_OBJECT

  const std::string sample = XOLVAN_SAMPLE_DIR;
  TempDir dir;

  static QPoint CellCentre(DiagramWidget& diagram, int x, int y) {
    const int s = static_cast<int>(diagram.Scale());
    return {(x * 8 + 4) * s, (y * 16 + 8) * s};
  }

  // The sample loaded and its timetable started, the window active so that F1 reaches it.
  bool Open(MainWindow& window) {
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window)) return false;
    window.Start({sample + "/sample.xvs"});
    if (!StartWithTimetable(window.Host(), sample + "/sample.xvd")) return false;
    window.FlushDiagrams();
    return window.CurrentDiagram() != nullptr;
  }

 private slots:
  void initTestCase() { LoadCellFont(); }

  void clickingSignal20AndTheLabelOfTrack2ThenF1SetsTheRoute() {
    RecordingGebruiker gebruiker;
    RecordingSound geluid;
    const ScopedCurrentDir inTemp(dir.Path());
    MainWindow window({&gebruiker, &geluid, nullptr});
    QVERIFY(Open(window));
    DiagramWidget& diagram = *window.CurrentDiagram();
    auto* invoer = window.findChild<QLineEdit*>();

    // Every cell of the signal counts, its number included.
    for (int x : {4, 5, 6, 7}) {
      QTest::mouseClick(&diagram, Qt::LeftButton, {}, CellCentre(diagram, x, 14));
      QCOMPARE(invoer->text(), QStringLiteral("20"));
      window.Action("RijwegHo")->trigger();
      QCOMPARE(invoer->text(), QString());
    }
    // Point 1 thrown away from the route first, so that the route has to wait for it.
    window.Host().Execute(CommandoSoort::Invoer, "ib 1");
    window.Host().Execute(CommandoSoort::Opdracht, window.Host().Invoer());
    Steps(window.Host(), 100);
    QTest::mouseClick(&diagram, Qt::LeftButton, {}, CellCentre(diagram, 6, 14));
    QTest::mouseClick(&diagram, Qt::LeftButton, {}, CellCentre(diagram, 58, 14));  // "spoor 2"
    QCOMPARE(invoer->text(), QStringLiteral("20 2"));
    QTest::keyClick(&window, Qt::Key_F1);
    QCOMPARE(invoer->text(), QString());
    const TvCore& model = *window.Host().Model();
    QCOMPARE(std::ranges::distance(model.ActieveRijwegen()), 1);
    QCOMPARE(model.ActieveRijwegen().front().Rijweg, model.FindRoute("r20", "r2"));

    // While its points move the signal's tooltip says what the route waits for.
    Steps(window.Host(), 1);
    const QString tip = diagram.TipText(7, 14);
    QVERIFY2(tip.startsWith(QStringLiteral(
                 "sein 20\nrijwegen: 20 2, 20 1, 20 5, 20 3, 20 4; op zicht: 20 2z, 20 1z")),
             qPrintable(tip));
    QVERIFY2(tip.endsWith(QStringLiteral("\nwacht op: wissel 1 loopt om of is gestoord")),
             qPrintable(tip));
    QHelpEvent help(QEvent::ToolTip, CellCentre(diagram, 7, 14),
                    diagram.mapToGlobal(CellCentre(diagram, 7, 14)));
    QApplication::sendEvent(&diagram, &help);
    QTRY_COMPARE(QToolTip::text(), tip);
    QCOMPARE(diagram.TipText(60, 14), QStringLiteral("klik voegt \"2\" toe aan de opdrachtregel"));
    QCOMPARE(diagram.TipText(0, 0), QString());

    // Once the points are in place the route clears and waits for nothing.
    Steps(window.Host(), 100);
    QCOMPARE(model.FindSignal("20")->Beeld, std::string("g"));
    QVERIFY2(!diagram.TipText(7, 14).contains(QStringLiteral("wacht op")),
             qPrintable(diagram.TipText(7, 14)));
  }

  void theHelpWindowListsTheRoutesOfEveryStartSignalAndDrawsTheLegendWithTheTiles() {
    RecordingGebruiker gebruiker;
    RecordingSound geluid;
    const ScopedCurrentDir inTemp(dir.Path());
    MainWindow window({&gebruiker, &geluid, nullptr});
    QVERIFY(Open(window));
    window.Action("BedieningAction")->trigger();
    // The windows have no meta-object of their own: they are found by name.
    auto* help = dynamic_cast<BedieningWindow*>(window.findChild<QWidget*>("BedieningForm"));
    QVERIFY(help != nullptr && help->isVisible());
    QCOMPARE(help->windowTitle(), QStringLiteral("Bediening"));
    const QString text = help->Browser()->toPlainText();
    for (const char* expected : {"F1", "n VAN NAAR", "Rijwegen per sein", "20 2", "2 111",
                                 "80 H2 = 80 70 + 70 H2", "20 111 = 20 2 + 2 111", "50 4z"}) {
      QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    }
    const QImage red = help->Browser()
                           ->document()
                           ->resource(QTextDocument::ImageResource, QUrl("tegel:seinrood"))
                           .value<QImage>();
    const QImage sheet = QImage(":/gr_bmp.png").convertToFormat(QImage::Format_RGB32);
    QCOMPARE(red.size(), QSize(2 * 2 * kTileWidth, 2 * kTileHeight));
    const PixelRect head = TileSource(1, 5);
    for (int y = 0; y < kTileHeight; ++y) {
      for (int x = 0; x < kTileWidth; ++x) {
        QCOMPARE(red.pixel(2 * (kTileWidth + x), 2 * y), sheet.pixel(head.X + x, head.Y + y));
      }
    }
  }

  void theTrainListShowsEveryTrainByTimeAndFollowsTheGame() {
    RecordingGebruiker gebruiker;
    RecordingSound geluid;
    const ScopedCurrentDir inTemp(dir.Path());
    MainWindow window({&gebruiker, &geluid, nullptr});
    window.Host().Seed = 11;
    QVERIFY(Open(window));
    window.Action("TreinenlijstAction")->trigger();
    auto* list = dynamic_cast<TreinenlijstWindow*>(window.findChild<QWidget*>("TreinenlijstForm"));
    QVERIFY(list != nullptr && list->isVisible());
    std::vector<std::string> opened;
    list->OpenStatus = [&](const std::string& nummer) { opened.push_back(nummer); };
    QTableWidget& table = *list->Table();
    QCOMPARE(table.rowCount(), static_cast<int>(window.Host().Core()->VerschijnItems.size()));
    auto row = [&](int r) {
      QStringList cells;
      for (int c = 0; c < table.columnCount(); ++c) cells << table.item(r, c)->text();
      return cells.join(QStringLiteral("|"));
    };
    QCOMPARE(row(0), QStringLiteral("2161|06:00|Aldewolde|Vennebroek|2||verwacht"));
    QCOMPARE(row(2), QStringLiteral("6262|06:05|Strijenhove|Vennebroek|3||verwacht"));
    for (int r = 1; r < table.rowCount(); ++r) {
      QVERIFY(table.item(r - 1, 1)->text() <= table.item(r, 1)->text());
      QVERIFY2(table.item(r, 6)->toolTip().isEmpty(), qPrintable(row(r)));
    }

    // Nobody sets its route: 2161 enters and waits in the area.
    Until(window.Host(), MakeClock(6, 10, 0));
    list->Bijwerken();
    QVERIFY2(row(0).startsWith(QStringLiteral("2161|06:00|Aldewolde|Vennebroek|2|")) &&
                 row(0).endsWith(QStringLiteral("|in het gebied")),
             qPrintable(row(0)));

    const QRect first = table.visualItemRect(table.item(0, 0));
    // An item view takes a double click only after a press on the same cell.
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, first.center());
    QTest::mouseDClick(table.viewport(), Qt::LeftButton, {}, first.center());
    QCOMPARE(opened, std::vector<std::string>{"2161"});
  }
};

}  // namespace xolvan::test

QTEST_MAIN(xolvan::test::SamplePlayerTest)
#include "SamplePlayerTest.moc"
