// The window "Tijdwegdiagram" under the offscreen platform, on the bundled sample played by its
// process plans until 06:20: a tab per line, the planned and actual paths and the clock's line in
// the picture, the train under the mouse, zooming, and the picture saved as PNG and SVG.

#include <QImage>
#include <QTabWidget>
#include <QToolTip>
#include <QtTest>
#include <string>
#include <vector>

#include "graph/TijdwegTekening.h"
#include "host/HostCommands.h"
#include "host/HostFixture.h"
#include "host/TxolvanMain.h"
#include "support/TestSupport.h"
#include "ui/TijdwegWindow.h"

namespace xolvan::test {
namespace {

// Loads the bundled sample into a host without a main window, using recording ports and a fake
// clock. It sends the VrijeBaanModusAan command, adds two process plans and runs the game once to
// 06:20 in initTestCase, and each test then builds its own TijdwegWindow on that shared state.
// Pictures are checked by counting pixels whose colour fits a predicate, against lower bounds. The
// tooltip is found at a point computed with TijdwegSchaal from the window's TijdwegBeeld, zoom is
// judged by Van and Duur, and saving by the files written.
int CountPixels(const QImage& image, const std::function<bool(QColor)>& wanted) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) count += wanted(image.pixelColor(x, y)) ? 1 : 0;
  }
  return count;
}

}  // namespace

class TijdwegWindowTest : public QObject {
  Q_OBJECT

  RecordingGebruiker gebruiker;
  RecordingView view;
  FakeClock klok;
  RecordingSound geluid;
  // The host is built from the ports declared above it, so those members must keep their place in
  // front of it.
  TxolvanMain host{HostPorts{gebruiker, view, klok, geluid}};
  TempDir dir;

 private slots:
  void initTestCase() {
    const std::string sample = XOLVAN_SAMPLE_DIR;
    host.Seed = 11;
    QVERIFY(LoadSimulation(host, sample + "/sample.xvs"));
    QVERIFY(StartWithTimetable(host, sample + "/sample.xvd"));
    host.Execute(CommandoSoort::Invoer, "VrijeBaanModusAan");
    host.Execute(CommandoSoort::Opdracht, host.Invoer());
    for (const char* plan : {"Vennebroek.xvp", "Heidewolde.xvp"}) {
      QVERIFY(host.Procesplan().PlanToevoegen(sample + "/" + plan, gebruiker) != nullptr);
    }
    Until(host, MakeClock(6, 20, 0));
    // Until stops exactly at 06:20 of game time.
    QCOMPARE(SimClock(), MakeClock(6, 20, 0));
  }

  void showsEveryLineWithPlannedAndActualPathsAndTheClock() {
    TijdwegWindow window(host, nullptr);
    window.resize(900, 480);
    window.show();
    window.Bijwerken();
    QCOMPARE(window.Tabs()->count(), 2);
    QCOMPARE(window.Tabs()->tabText(0), QStringLiteral("Aldewolde - Vennebroek - Strijenhove"));
    QCOMPARE(window.Tabs()->tabText(1), QStringLiteral("Vennebroek - Heidewolde - Kranenweerd"));
    // The window shows one hour, and that hour contains 06:20.
    QCOMPARE(window.Duur(), 3600);
    QVERIFY(window.Van() <= MakeClock(6, 20, 0) && MakeClock(6, 20, 0) < window.Van() + 3600);

    const QImage image = window.Tabs()->currentWidget()->grab().toImage();
    const int planned = CountPixels(
        image, [](QColor c) { return c.blue() > 150 && c.red() < 140 && c.blue() - c.red() > 60; });
    const int actual = CountPixels(image, [](QColor c) { return c.lightness() < 60; });
    const int clock = CountPixels(
        image, [](QColor c) { return c.red() > 150 && c.green() < 80 && c.blue() < 80; });
    QVERIFY2(planned > 200, qPrintable(QString::number(planned)));
    QVERIFY2(actual > 500, qPrintable(QString::number(actual)));
    QVERIFY2(clock > 100, qPrintable(QString::number(clock)));
  }

  void theMouseOnATrainsPathNamesTheTrainAndItsDelay() {
    TijdwegWindow window(host, nullptr);
    window.resize(900, 480);
    window.show();
    window.Bijwerken();
    QWidget* lineView = window.Tabs()->currentWidget();
    TijdwegInhoud inhoud;
    QVERIFY(window.Inhoud(0, inhoud));
    const TijdwegBeeld beeld = window.Beeld(lineView->width(), lineView->height());
    const TijdwegPad* pad = host.Tijdweg().GeredenPad(0, "2161");
    QVERIFY(pad != nullptr);
    // Halfway between two recorded points of the train's run to Vennebroek, in the shown time:
    // outside it nothing is drawn, so nothing is found.
    const std::vector<TijdwegPunt>& deel = pad->Delen[0];
    const auto shown = [&](const TijdwegPunt& p) {
      return p.Tijd >= window.Van() && p.Tijd <= window.Van() + window.Duur();
    };
    std::size_t i = 0;
    while (i + 1 < deel.size() && !(shown(deel[i]) && shown(deel[i + 1]))) ++i;
    QVERIFY(i + 1 < deel.size());
    const TijdwegPunt& a = deel[i];
    const TijdwegPunt& b = deel[i + 1];
    const TijdwegSchaal schaal(*inhoud.lijn, beeld);
    // Midpoint of the two points in pixels. For example, X values of 100 and 140 give 120.
    const QPoint place(static_cast<int>((schaal.X(a.Tijd) + schaal.X(b.Tijd)) / 2),
                       static_cast<int>((schaal.Y(a.Afstand) + schaal.Y(b.Afstand)) / 2));
    QTest::mouseMove(lineView, place);
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("Trein 2161, op tijd"));
    // A point five pixels from the bottom-left corner, where no train is expected.
    QTest::mouseMove(lineView, QPoint(5, lineView->height() - 5));
    // Either an empty text or a hidden tooltip is accepted.
    QTRY_VERIFY(QToolTip::text().isEmpty() || !QToolTip::isVisible());
  }

  void zoomsInTimeAroundTheMiddle() {
    TijdwegWindow window(host, nullptr);
    window.Bijwerken();
    const ClockValue middle = window.Van() + window.Duur() / 2;
    // Halving the 3600 seconds gives 1800 around the same middle. The factor 0.01 would give 18
    // seconds, but the shown time stops at 600.
    window.Zoomen(0.5);
    QCOMPARE(window.Duur(), 1800);
    QCOMPARE(window.Van() + window.Duur() / 2, middle);
    window.Zoomen(0.01);
    QCOMPARE(window.Duur(), 600);
  }

  void savesTheShownLineAsPngAndSvg() {
    TijdwegWindow window(host, nullptr);
    window.resize(900, 480);
    window.show();
    window.Bijwerken();
    const QString png = QString::fromStdString(dir.File("lijn.png"));
    const QString svg = QString::fromStdString(dir.File("lijn.svg"));
    QVERIFY(window.Opslaan(png));
    QVERIFY(window.Opslaan(svg));
    // The PNG has the size of the shown tab's widget.
    QCOMPARE(QImage(png).size(), window.Tabs()->currentWidget()->size());
    QFile file(svg);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The SVG carries the line's tab text as its title and an element with the train number as its
    // id.
    QVERIFY(text.contains("<title>Aldewolde - Vennebroek - Strijenhove</title>"));
    QVERIFY(text.contains("id=\"2161\""));
    // Saving into a directory that does not exist returns false.
    QVERIFY(!window.Opslaan(QString::fromStdString(dir.File("geen/map/lijn.svg"))));
  }
};

}  // namespace xolvan::test

QTEST_MAIN(xolvan::test::TijdwegWindowTest)
#include "TijdwegWindowTest.moc"
