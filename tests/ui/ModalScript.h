#pragma once
// Answers the modal windows of a widget test in order, as a user would.

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <deque>
#include <functional>
#include <vector>

namespace xolvan::test {

// Answers modal windows in order: each step runs when the modal window of its name is on top and
// no earlier step is still busy with that window. A step may open a window of its own (a click
// that opens a dialog returns only when that dialog has closed); the later steps answer it.
class ModalScript {
 public:
  using Action = std::function<void(QDialog&)>;

  void Then(const char* name, Action act) { steps_.push_back({QString::fromLatin1(name), act}); }
  void Start() {
    since_.start();
    Poll();
  }
  bool Done() const { return steps_.empty() && failure_.isEmpty(); }
  QString Failure() const {
    return !failure_.isEmpty() ? failure_ : QStringLiteral("steps left: ") + Pending();
  }

 private:
  struct Step {
    QString name;
    Action act;
  };
  static constexpr int kPatienceMs = 20000;

  void Poll() {
    QTimer::singleShot(5, &context_, [this] {
      if (steps_.empty()) return;
      QWidget* modal = QApplication::activeModalWidget();
      const bool busy = std::find(acting_.begin(), acting_.end(), modal) != acting_.end();
      if (QTest::currentTestFailed() || since_.elapsed() > kPatienceMs) {
        Abandon(modal);
        return;
      }
      if (modal == nullptr || busy || modal->objectName() != steps_.front().name) {
        Poll();
        return;
      }
      Step step = std::move(steps_.front());
      steps_.pop_front();
      since_.restart();
      Poll();
      acting_.push_back(modal);
      step.act(*static_cast<QDialog*>(modal));
      acting_.pop_back();
    });
  }
  // Something went wrong: every open window is closed, so that the test ends and says why.
  void Abandon(QWidget* modal) {
    failure_ = QStringLiteral("waiting for ") + Pending() + QStringLiteral(", on top: ") +
               (modal != nullptr ? modal->objectName() : QStringLiteral("nothing"));
    steps_.clear();
    while (QWidget* open = QApplication::activeModalWidget()) {
      open->hide();
    }
  }
  QString Pending() const { return steps_.empty() ? QString() : steps_.front().name; }

  // Polls that are still due when the script goes are dropped with it.
  QObject context_;
  std::deque<Step> steps_;
  std::vector<QWidget*> acting_;
  QElapsedTimer since_;
  QString failure_;
};

}  // namespace xolvan::test
