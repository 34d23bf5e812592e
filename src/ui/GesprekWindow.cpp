/*
 * Builds the "Telefoongesprek" dialog and ties it to a GesprekVenster. The constructor lays out
 * the memo, the answer list and two buttons, and sends each user action to the logic through the
 * Runner. It also fills the logic's hooks, so the logic can open the dialog modally, ask for a
 * refresh and show the three input dialogs. Refresh reads the memo lines, answers, selection,
 * enabled state, colour and focus wish back from the logic and rewrites only what differs. The
 * logic decides when the window opens by calling ShowModal, and it refreshes before the modal loop
 * starts.
 */
#include "ui/GesprekWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "client/windows/GesprekVenster.h"
#include "ui/QtPorts.h"

namespace xolvan {

namespace {

// Joins the logic's lines with a newline between them, so Refresh can compare the whole
// conversation with the memo's text in one test. An empty vector gives an empty text.
QString Joined(const std::vector<std::string>& lines) {
  QStringList list;
  list.reserve(static_cast<qsizetype>(lines.size()));
  for (const std::string& line : lines) list.append(ToQt(line));
  return list.join(QLatin1Char('\n'));
}

}  // namespace

GesprekWindow::GesprekWindow(GesprekVenster& logica, Runner run, QWidget* parent)
    : QDialog(parent), logica_(logica), run_(std::move(run)) {
  setObjectName(QStringLiteral("xolscTelefoonGesprekForm"));
  setWindowTitle(QStringLiteral("Telefoongesprek"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Gesprek:"), this));
  berichtMemo_ = new QPlainTextEdit(this);
  berichtMemo_->setObjectName(QStringLiteral("berichtMemo"));
  berichtMemo_->setReadOnly(true);
  berichtMemo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  layout->addWidget(berichtMemo_, 3);
  layout->addWidget(new QLabel(QStringLiteral("Mogelijke antwoorden:"), this));
  watList_ = new QListWidget(this);
  watList_->setObjectName(QStringLiteral("watList"));
  layout->addWidget(watList_, 2);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  okBut_ = new QPushButton(QStringLiteral("Stuur bericht"), this);
  okBut_->setObjectName(QStringLiteral("okBut"));
  okBut_->setDefault(true);
  ophangBut_ = new QPushButton(QStringLiteral("Ophangen"), this);
  ophangBut_->setObjectName(QStringLiteral("ophangBut"));
  buttons->addWidget(okBut_);
  buttons->addWidget(ophangBut_);
  layout->addLayout(buttons);
  resize(640, 420);

  // Sends the selected row, or -1 when the selection was cleared, so the logic also learns that no
  // answer is chosen.
  connect(watList_, &QListWidget::itemSelectionChanged, this, [this] {
    const QList<QListWidgetItem*> selected = watList_->selectedItems();
    const int row = selected.isEmpty() ? -1 : watList_->row(selected.front());
    run_([this, row] { logica_.SelectAnswer(row); });
  });
  // Choosing and sending happen in one Runner call, so both steps run under the same guard and are
  // followed by one repaint.
  connect(watList_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    const int row = watList_->row(item);
    run_([this, row] {
      logica_.SelectAnswer(row);
      logica_.StuurBericht();
    });
  });
  connect(okBut_, &QPushButton::clicked, this,
          [this] { run_([this] { logica_.StuurBericht(); }); });
  // Hanging up is done by the logic when the window has closed, whichever way it closed.
  connect(ophangBut_, &QPushButton::clicked, this, &QDialog::reject);

  // The logic opens the window through this hook. Refresh runs first so that the memo and the
  // answers are current before exec starts the modal loop, and exec returns only once the dialog
  // has closed.
  logica_.ShowModal = [this] {
    Refresh();
    exec();
  };
  logica_.Changed = [this] { Refresh(); };
  // Copies the logic's title, label and starting text into the text dialog. On cancel it returns
  // false and leaves invoer.Tekst as it was; otherwise it writes the entered text back before
  // returning true.
  logica_.AskText = [this](TekstInvoer& invoer) {
    const std::optional<QString> tekst =
        AskText(this, ToQt(invoer.Titel), ToQt(invoer.Label), ToQt(invoer.Tekst));
    if (!tekst) return false;
    invoer.Tekst = FromQt(*tekst);
    return true;
  };
  logica_.AskNewService = [this](NieuweDienstInvoer& invoer) {
    return AskNewService(this, invoer);
  };
  logica_.AskNewPoint = [this](NieuwPlanpuntInvoer& invoer) { return AskNewPoint(this, invoer); };
}

// The memo is set only when its text differs, so an unchanged conversation keeps the reader's
// scroll position. After a change it scrolls to the bottom so the newest line is visible.
void GesprekWindow::Refresh() {
  const QString memo = Joined(logica_.MemoLines());
  if (berichtMemo_->toPlainText() != memo) {
    berichtMemo_->setPlainText(memo);
    berichtMemo_->verticalScrollBar()->setValue(berichtMemo_->verticalScrollBar()->maximum());
  }

  // The blocker stays in force until Refresh returns. Without it, clear, addItem and setCurrentRow
  // would fire itemSelectionChanged and send intermediate rows to SelectAnswer.
  const QSignalBlocker block(watList_);
  const std::vector<std::string> answers = logica_.Answers();
  // The list is rebuilt only when the count or any text differs. For example, answers {A, B}
  // against items {A, C} stop the loop at i = 1 and lead to a rebuild.
  bool same = watList_->count() == static_cast<int>(answers.size());
  for (int i = 0; same && i < watList_->count(); ++i) {
    same = watList_->item(i)->text() == ToQt(answers[static_cast<std::size_t>(i)]);
  }
  if (!same) {
    watList_->clear();
    for (const std::string& answer : answers) watList_->addItem(ToQt(answer));
  }
  if (logica_.SelectedAnswer() >= 0) {
    watList_->setCurrentRow(logica_.SelectedAnswer());
  } else {
    watList_->clearSelection();
  }

  // The earlier state is kept so that focus moves to the list only when it changes from disabled
  // to enabled, not on every refresh.
  const bool wasEnabled = watList_->isEnabled();
  watList_->setEnabled(logica_.AnswersEnabled());
  okBut_->setEnabled(logica_.AnswersEnabled());
  ShowFieldColour(watList_, logica_.AnswersColour());
  if (logica_.FocusOnHangUp()) {
    ophangBut_->setFocus();
  } else if (logica_.AnswersEnabled() && !wasEnabled) {
    // The other party asks something: the answers are where the signaller works now.
    watList_->setFocus();
  }
}

}  // namespace xolvan
