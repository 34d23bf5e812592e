/*
 * A modal dialog that shows the train status report held by TreinStatusVenster. The constructor
 * builds a read-only, unwrapped memo and a close button, then sets three hooks on the logic:
 * ShowModal refreshes and runs the dialog, Close rejects it, and Changed refreshes it while it is
 * open. Refresh rebuilds the memo's text from the logic's lines only when that text differs, and
 * it keeps the vertical scroll position.
 */
#include "ui/TreinStatusWindow.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "client/windows/GesprekInvoer.h"
#include "client/windows/TreinStatusVenster.h"
#include "ui/CellFont.h"
#include "ui/Dialogs.h"
#include "ui/QtPorts.h"

namespace xolvan {

namespace {

// The report's widest lines, with room for the scroll bar.
constexpr int kColumns = 84;
constexpr int kRows = 12;

}  // namespace

TreinStatusWindow::TreinStatusWindow(TreinStatusVenster& logica, QWidget* parent)
    : QDialog(parent), logica_(logica) {
  setObjectName(QStringLiteral("xolscTreinStatusForm"));
  setWindowTitle(QStringLiteral("Treinstatus"));
  auto* layout = new QVBoxLayout(this);
  statusMemo_ = new QPlainTextEdit(this);
  statusMemo_->setObjectName(QStringLiteral("statusMemo"));
  statusMemo_->setReadOnly(true);
  statusMemo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  statusMemo_->setFont(CellFont());
  ShowFieldColour(statusMemo_, FieldColour::ButtonFace);
  // The minimum size is kColumns widths of 'M' by kRows line heights in the memo's own font. For
  // example, with an 8-pixel 'M' the memo is at least 672 pixels wide.
  const QFontMetrics metrics(statusMemo_->font());
  statusMemo_->setMinimumSize(metrics.horizontalAdvance(QLatin1Char('M')) * kColumns,
                              metrics.height() * kRows);
  layout->addWidget(statusMemo_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  closeBut_ = new QPushButton(QStringLiteral("Sluiten"), this);
  closeBut_->setObjectName(QStringLiteral("closeBut"));
  closeBut_->setDefault(true);
  buttons->addWidget(closeBut_);
  layout->addLayout(buttons);
  // The button closes through reject, the same path as the logic's Close hook, so exec returns
  // either way.
  connect(closeBut_, &QPushButton::clicked, this, &QDialog::reject);

  // The hooks capture this, so the logic must not call them after the window is gone. Refresh runs
  // before exec so the dialog opens on the current report; exec blocks until the dialog closes.
  logica_.ShowModal = [this] {
    Refresh();
    closeBut_->setFocus();
    exec();
  };
  logica_.Close = [this] { reject(); };
  logica_.Changed = [this] { Refresh(); };
}

// The report comes a line at a time; the memo follows only when the text really changed, and
// keeps its scroll position.
void TreinStatusWindow::Refresh() {
  QStringList lines;
  for (const std::string& line : logica_.Lines()) lines.append(ToQt(line));
  const QString text = lines.join(QLatin1Char('\n'));
  // An unchanged text returns early, so a refresh that changes nothing leaves the memo's cursor,
  // selection and scroll alone.
  if (statusMemo_->toPlainText() == text) return;
  // setPlainText moves the view back to the top, so the scroll value is taken first and put back
  // afterwards. If the new text is shorter, the scroll bar limits the value to its new range.
  const int scrolled = statusMemo_->verticalScrollBar()->value();
  statusMemo_->setPlainText(text);
  statusMemo_->verticalScrollBar()->setValue(scrolled);
}

}  // namespace xolvan
