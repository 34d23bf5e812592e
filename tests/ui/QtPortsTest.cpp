// The message boxes and questions of the desktop program: whatever work shows the busy cursor,
// the user answers a box with the normal pointer, and the busy cursor comes back afterwards.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <optional>

#include "ui/QtPorts.h"

namespace xolvan::test {

class QtPortsTest : public QObject {
  Q_OBJECT

 private:
  // Waits for the next message box, notes the cursor shown over it and presses its first button.
  static void AnswerNextBox(std::optional<Qt::CursorShape>& cursorOverBox) {
    QTimer::singleShot(5, qApp, [&cursorOverBox] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) {
        AnswerNextBox(cursorOverBox);
        return;
      }
      const QCursor* cursor = QApplication::overrideCursor();
      cursorOverBox = cursor != nullptr ? cursor->shape() : Qt::ArrowCursor;
      box->buttons().front()->click();
    });
  }

 private slots:
  void boxesShowTheNormalCursorWhileWorkIsBusy() {
    QtGebruiker gebruiker(nullptr);
    const std::pair<const char*, std::function<void()>> boxes[] = {
        {"error", [&] { gebruiker.ShowError("Fout", "Ongeldig bestandstype."); }},
        {"warning", [&] { gebruiker.ShowWarning("Fout in scenario", "Regel: x"); }},
        {"information", [&] { gebruiker.ShowInfo("Info", "Klaar."); }},
        {"question",
         [&] {
           gebruiker.AskYesNo("Waarschuwing",
                              "Deze dienstregeling is voor een andere versie van deze "
                              "simulatie.\r\nToch proberen deze in te laden?");
         }},
    };
    gebruiker.SetBusy(true);
    for (const auto& [name, show] : boxes) {
      std::optional<Qt::CursorShape> cursorOverBox;
      AnswerNextBox(cursorOverBox);
      show();
      QVERIFY2(cursorOverBox.has_value(), name);
      QVERIFY2(*cursorOverBox == Qt::ArrowCursor, name);
      QVERIFY2(QApplication::overrideCursor() != nullptr &&
                   QApplication::overrideCursor()->shape() == Qt::WaitCursor,
               name);
    }
    gebruiker.SetBusy(false);
    QVERIFY(QApplication::overrideCursor() == nullptr);
  }
};

}  // namespace xolvan::test

QTEST_MAIN(xolvan::test::QtPortsTest)
#include "QtPortsTest.moc"
