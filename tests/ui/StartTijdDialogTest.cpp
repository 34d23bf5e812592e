// The dialog "Starttijd" that asks when a game begins, answered as a user would.

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <optional>

#include "ModalScript.h"
#include "host/HostCommands.h"
#include "support/TestSupport.h"
#include "ui/StartTijdDialog.h"

namespace xolvan::test {
namespace {

// Runs AskStartTime over a window from 05:55 to 10:30 while a ModalScript answers the dialog named
// StartTijdForm as a user would. The tests cover accepting the offered start, refusing a time
// outside the window with an error box while the dialog stays open, and cancelling. Each test
// queues its handler before Start and then makes the blocking call. Afterwards it checks Done, and
// checks the recording user port for boxes that were or were not shown.
constexpr ClockValue kStart = MakeClock(5, 55, 0);
constexpr ClockValue kStop = MakeClock(10, 30, 0);

// Looks the field up by its object name, so renaming the field in the dialog makes this return
// null.
QLineEdit* TimeEdit(QDialog& dialog) {
  return dialog.findChild<QLineEdit*>(QStringLiteral("tijdEdit"));
}

void Click(QDialog& dialog, const char* button) {
  QTest::mouseClick(dialog.findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
}

// Clears the field first, so the typed text replaces the offered "05:55" instead of being added to
// it.
void Type(QDialog& dialog, const char* text) {
  TimeEdit(dialog)->clear();
  QTest::keyClicks(TimeEdit(dialog), QString::fromLatin1(text));
}

}  // namespace

class StartTijdDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void offersTheTimetablesStartAndAcceptsIt() {
    RecordingGebruiker gebruiker;
    ModalScript script;
    script.Then("StartTijdForm", [](QDialog& dialog) {
      QCOMPARE(dialog.windowTitle(), QStringLiteral("Starttijd"));
      QCOMPARE(TimeEdit(dialog)->text(), QStringLiteral("05:55"));
      Click(dialog, "okBut");
    });
    script.Start();
    // The call blocks while the dialog is open, so the script must be started before it. Pressing
    // okBut at once gives back the offered start.
    QCOMPARE(AskStartTime(nullptr, gebruiker, kStart, kStop), std::optional<ClockValue>(kStart));
    QVERIFY2(script.Done(), qPrintable(script.Failure()));
    QVERIFY(gebruiker.shown.empty());
  }

  void refusesATimeOutsideTheTimetableAndStaysOpen() {
    RecordingGebruiker gebruiker;
    ModalScript script;
    script.Then("StartTijdForm", [&](QDialog& dialog) {
      // 10:45 lies after kStop at 10:30, so OK is refused and exactly one "Fout" box is recorded.
      Type(dialog, "10:45");
      Click(dialog, "okBut");
      QVERIFY(dialog.isVisible());
      QCOMPARE(gebruiker.shown.size(), std::size_t{1});
      QCOMPARE(gebruiker.shown.back().title, std::string("Fout"));
      QCOMPARE(gebruiker.shown.back().text,
               std::string("De starttijd moet tussen 05:55 en 10:30 liggen."));
      // A one-digit hour is accepted: "8:00" comes back as 08:00.
      Type(dialog, "8:00");
      Click(dialog, "okBut");
    });
    script.Start();
    QCOMPARE(AskStartTime(nullptr, gebruiker, kStart, kStop),
             std::optional<ClockValue>(MakeClock(8, 0, 0)));
    QVERIFY2(script.Done(), qPrintable(script.Failure()));
  }

  void cancelGivesNoTime() {
    RecordingGebruiker gebruiker;
    ModalScript script;
    script.Then("StartTijdForm", [](QDialog& dialog) {
      Type(dialog, "08:00");
      Click(dialog, "cancelBut");
    });
    script.Start();
    // Cancel gives no value even after a valid time has been typed.
    QVERIFY(!AskStartTime(nullptr, gebruiker, kStart, kStop).has_value());
    QVERIFY2(script.Done(), qPrintable(script.Failure()));
  }
};

}  // namespace xolvan::test

QTEST_MAIN(xolvan::test::StartTijdDialogTest)
#include "StartTijdDialogTest.moc"
