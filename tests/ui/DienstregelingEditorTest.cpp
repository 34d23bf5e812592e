// The timetable editor's windows under the offscreen platform, opened from the main window's two
// entry points and driven as a user would: a copy, a renumbering, a point edit and a refused
// removal, while the game waits paused.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <cstring>

#include "ModalScript.h"
#include "UiArea.h"
#include "host/HostCommands.h"
#include "host/HostFixture.h"
#include "host/TxolvanMain.h"
#include "server/world/TpCore.h"
#include "ui/MainWindow.h"

namespace xolvan::test {
namespace {

// Looks up a descendant by object name and type. Qt's findChild searches recursively by default
// and returns nullptr when nothing matches.
template <typename T>
T* Child(QWidget& parent, const char* name) {
  return parent.findChild<T*>(QString::fromLatin1(name));
}

// Clicks the button's centre with the left mouse button, so its clicked signal fires as it would
// for a user.
void Click(QWidget& parent, const char* button) {
  QTest::mouseClick(Child<QPushButton>(parent, button), Qt::LeftButton);
}

// Clears the field by selecting all and pressing Delete, then types the text key by key, so edit
// handlers see each keystroke as a user's input.
void Type(QWidget& dialog, const char* edit, const char* text) {
  QLineEdit* field = Child<QLineEdit>(dialog, edit);
  field->selectAll();
  QTest::keyClick(field, Qt::Key_Delete);
  QTest::keyClicks(field, QString::fromUtf8(text));
}

// Returns the item texts in list order.
QStringList Rows(const QListWidget* list) {
  QStringList rows;
  for (int i = 0; i < list->count(); ++i) rows.append(list->item(i)->text());
  return rows;
}

// Makes the row with exactly this text current. If no row matches, indexOf gives -1 and the
// current row is cleared.
void Select(QWidget& dialog, const char* list, const QString& row) {
  QListWidget* l = Child<QListWidget>(dialog, list);
  l->setCurrentRow(static_cast<int>(Rows(l).indexOf(row)));
}

// Returns the texts of the messages shown to the user, in the order they were shown.
QStringList Texts(const RecordingGebruiker& gebruiker) {
  QStringList texts;
  for (const ShownMessage& m : gebruiker.shown) texts.append(QString::fromStdString(m.text));
  return texts;
}

class DienstregelingEditorTest : public QObject {
  Q_OBJECT

  TempDir dir;

 private slots:
  // Writes the area, the stock file and a timetable into the shared temporary folder once for both
  // tests. The timetable refers to the stock by the name "mat" in that folder.
  void initTestCase() {
    AreaFile().SaveToFile(dir.File("baan.xvs"));
    WriteAllBytes(dir.File("mat.xvm"),
                  std::vector<std::uint8_t>(kStock, kStock + std::strlen(kStock)));
    WriteAllBytes(dir.File("dienst.xvd"), TimetableFile(dir.Path().string(), "mat"));
  }

  void editingDuringAGameCopiesRenumbersEditsAPointAndRefusesARemoval() {
    RecordingGebruiker gebruiker;
    RecordingSound geluid;
    FakeClock klok;
    MainWindow window({&gebruiker, &geluid, &klok});
    // The relative name "baan.xvs" is resolved against the temporary folder only while this guard
    // lives.
    const ScopedCurrentDir inTemp(dir.Path());
    window.Start({"baan.xvs"});
    TxolvanMain& host = window.Host();
    QVERIFY(StartWithTimetable(host, dir.File("dienst.xvd")));
    QVERIFY(!host.Gepauzeerd());

    // The handlers are listed in the order the dialogs open. The editor comes first, then the
    // dialogs that its buttons open from inside its own handler, each identified by its object
    // name.
    ModalScript script;
    script.Then("xolssDienstregForm", [&](QDialog& editor) {
      // The game pauses while the editor is open and runs again once the editor closes, which is
      // checked after the script.
      QVERIFY(host.Gepauzeerd());
      QCOMPARE(editor.windowTitle(), QStringLiteral("Dienstregeling bewerken"));
      QCOMPARE(Rows(Child<QListWidget>(editor, "verschijnList")),
               QStringList{QStringLiteral("1234 (08:00 - West)")});
      Select(editor, "treinList", QStringLiteral("1234"));
      // Copying 1234 three times at the proposed 60 minutes adds 1236, 1238 and 1240: each copy's
      // number is 2 higher than the one before.
      Click(editor, "copyTreinBut");
      QCOMPARE(Rows(Child<QListWidget>(editor, "treinList")),
               (QStringList{"1234", "1236", "1238", "1240"}));
      Select(editor, "treinList", QStringLiteral("1238"));
      Click(editor, "treinNrBut");  // to 99
      Select(editor, "treinList", QStringLiteral("99"));
      // The number dialog is accepted with 99 unchanged, so the editor refuses it as an existing
      // number and shows the first recorded message.
      Click(editor, "treinNrBut");  // to its own number: refused
      QCOMPARE(Rows(Child<QListWidget>(editor, "treinList")),
               (QStringList{"1234", "1236", "1240", "99"}));
      Click(editor, "editTreinBut");
      Child<QListWidget>(editor, "matList")->setCurrentRow(0);
      // Deleting the only stock entry is refused because train 1234's arrival item still uses it,
      // so "mat" stays in the list.
      Click(editor, "matDelBut");
      QCOMPARE(Rows(Child<QListWidget>(editor, "matList")), QStringList{"mat"});
      Click(editor, "okBut");
    });
    script.Then("xolssTreinCopyForm", [](QDialog& copy) {
      QCOMPARE(Child<QLineEdit>(copy, "minEdit")->text(), QStringLiteral("60"));
      Type(copy, "countEdit", "3");
      Click(copy, "okBut");
    });
    script.Then("xolssTreinnrForm", [](QDialog& nummer) {
      QCOMPARE(Child<QLineEdit>(nummer, "treinnrEdit")->text(), QStringLiteral("1238"));
      Type(nummer, "treinnrEdit", "99");
      Click(nummer, "okBut");
    });
    script.Then("xolssTreinnrForm", [](QDialog& nummer) { Click(nummer, "okBut"); });
    script.Then("xolssTreinDienstForm", [](QDialog& dienst) {
      QCOMPARE(Child<QLabel>(dienst, "TreinnrLabel")->text(), QStringLiteral("Trein 99"));
      QListWidget* punten = Child<QListWidget>(dienst, "puntenList");
      QCOMPARE(punten->count(), 2);
      // Station names are padded to a fixed column, so the row is matched by its leading text.
      QVERIFY(punten->item(1)->text().startsWith(QStringLiteral("Oost            ")));
      punten->setCurrentRow(1);
      Click(dienst, "puntEditbut");
      // After the point dialog returns, the row shows arrival 10:10 and the new departure 10:20.
      QVERIFY(punten->item(1)->text().contains(QStringLiteral("10:10    10:20")));
      Click(dienst, "okBut");
    });
    script.Then("xolssPlanpuntBewerkForm", [](QDialog& punt) {
      QCOMPARE(Child<QLineEdit>(punt, "aanUurEdit")->text(), QStringLiteral("10"));
      // The departure fields stay disabled until the departure check box is ticked.
      QVERIFY(!Child<QLineEdit>(punt, "vertrUurEdit")->isEnabled());
      Child<QCheckBox>(punt, "vertrCheck")->setChecked(true);
      QVERIFY(Child<QLineEdit>(punt, "vertrUurEdit")->isEnabled());
      Type(punt, "vertrUurEdit", "10");
      Type(punt, "vertrMinEdit", "20");
      Click(punt, "okBut");
    });
    script.Start();
    // Triggering the action opens the editor modally; the script answers it and each nested dialog
    // in turn.
    window.Action(QStringLiteral("DienstEdit"))->trigger();
    QVERIFY2(script.Done(), qPrintable(script.Failure()));

    QVERIFY(!host.Gepauzeerd());
    QCOMPARE(Texts(gebruiker),
             (QStringList{"Dit treinnummer bestaat al.",
                          "Kan materieelbestand niet verwijderen omdat het nog in gebruik is, o.a. "
                          "door verschijnitem voor trein 1234."}));
    // The renumbered service is last in the core's list, and the departure typed in the point
    // dialog has reached the host as 10:20:00.
    const TpTreindienst& renumbered = host.Core()->Treindiensten.back();
    QCOMPARE(renumbered.Naam, std::string("99"));
    QCOMPARE(renumbered.Punten.front().Vertrek, MakeClock(10, 20, 0));
  }

  // The start panel's entry point opens the editor with no game and no timetable loaded. A new
  // train, numbered 700 in the number dialog, lands in the core while the game stays unstarted.
  void theStartPanelOpensTheEditorBeforeTheGame() {
    RecordingGebruiker gebruiker;
    RecordingSound geluid;
    FakeClock klok;
    MainWindow window({&gebruiker, &geluid, &klok});
    const ScopedCurrentDir inTemp(dir.Path());
    window.Start({"baan.xvs"});
    ModalScript script;
    script.Then("xolssDienstregForm", [](QDialog& editor) {
      QCOMPARE(Child<QListWidget>(editor, "treinList")->count(), 0);
      Click(editor, "newTreinBut");
      QCOMPARE(Rows(Child<QListWidget>(editor, "treinList")), QStringList{"700"});
      Click(editor, "okBut");
    });
    script.Then("xolssTreinnrForm", [](QDialog& nummer) {
      Type(nummer, "treinnrEdit", "700");
      Click(nummer, "okBut");
    });
    script.Start();
    window.Action(QStringLiteral("EerstDienstBewerkenAction"))->trigger();
    QVERIFY2(script.Done(), qPrintable(script.Failure()));
    QVERIFY(!window.Host().Gestart());
    QCOMPARE(window.Host().Core()->Treindiensten.size(), std::size_t{1});
  }
};

}  // namespace
}  // namespace xolvan::test

QTEST_MAIN(xolvan::test::DienstregelingEditorTest)
#include "DienstregelingEditorTest.moc"
