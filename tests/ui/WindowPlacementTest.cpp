// Windows open centred on the main window, also without a window manager (the offscreen
// platform has none): the time-distance window, the process plan window and a dialog.

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QTimer>
#include <QtTest>
#include <cstring>

#include "UiArea.h"
#include "host/HostCommands.h"
#include "host/HostFixture.h"
#include "host/TxolvanMain.h"
#include "ui/CellFont.h"
#include "ui/MainWindow.h"

namespace xolvan::test {

class WindowPlacementTest : public QObject {
  Q_OBJECT

 private:
  TempDir dir;

  static void Centred(const QWidget& window, const QWidget& main) {
    const QPoint offset = window.frameGeometry().center() - main.frameGeometry().center();
    // Rounding the middles of even and odd sizes may cost a pixel each.
    QVERIFY2(std::abs(offset.x()) <= 2 && std::abs(offset.y()) <= 2,
             qPrintable(window.objectName() +
                        QStringLiteral(" is off by %1,%2").arg(offset.x()).arg(offset.y())));
  }

 private slots:
  void initTestCase() {
    LoadCellFont();
    AreaFile().SaveToFile(dir.File("baan.xvs"));
    WriteAllBytes(dir.File("mat.xvm"),
                  std::vector<std::uint8_t>(kStock, kStock + std::strlen(kStock)));
    WriteAllBytes(dir.File("dienst.xvd"), TimetableFile(dir.Path().string(), "mat"));
  }

  void windowsOpenCentredOnTheMainWindow() {
    RecordingGebruiker gebruiker;
    RecordingSound geluid;
    MainWindow window({&gebruiker, &geluid, nullptr});
    const QRect screen = window.screen()->availableGeometry();
    window.setGeometry(screen.x() + 50, screen.y() + 40, screen.width() - 100,
                       screen.height() - 80);
    window.show();
    const ScopedCurrentDir inTemp(dir.Path());
    window.Start({"baan.xvs"});
    QVERIFY(StartWithTimetable(window.Host(), dir.File("dienst.xvd")));

    window.Action("TijdwegAction")->trigger();
    auto* tijdweg = window.findChild<QWidget*>(QStringLiteral("TijdwegWindow"));
    QVERIFY(tijdweg != nullptr && tijdweg->isVisible());
    Centred(*tijdweg, window);

    // The plan window opens maximised: it fills the screen the main window is centred on.
    window.Action("LaatProcesplanZien")->trigger();
    auto* plan = window.findChild<QWidget*>(QStringLiteral("xolscProcesplanForm"));
    QVERIFY(plan != nullptr && plan->isVisible());
    Centred(*plan, window);

    // Moved by the user, a window that opens again stays where it was put.
    tijdweg->hide();
    tijdweg->move(tijdweg->pos() + QPoint(30, 20));
    const QPoint moved = tijdweg->pos();
    window.Action("TijdwegAction")->trigger();
    QCOMPARE(tijdweg->pos(), moved);

    QDialog dialog(&window);
    dialog.resize(200, 100);
    QTimer::singleShot(0, &dialog, [&] {
      Centred(dialog, window);
      dialog.reject();
    });
    dialog.exec();
  }
};

}  // namespace xolvan::test

QTEST_MAIN(xolvan::test::WindowPlacementTest)
#include "WindowPlacementTest.moc"
