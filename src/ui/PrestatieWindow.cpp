/*
 * Builds the modal score dialog over a PrestatieVenster logic object and copies the logic's
 * computed values into it whenever the logic asks to be shown. The constructor lays out a
 * three-column grid of caption, bar and figure rows, then installs the logic's ShowModal hook.
 * Calling that hook first refreshes every widget from the logic's fields and then runs the dialog
 * until OK accepts it. The window only reads the logic's fields and writes none of them.
 */
#include "ui/PrestatieWindow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "client/windows/PrestatieVenster.h"
#include "ui/QtPorts.h"

namespace xolvan {

PrestatieWindow::PrestatieWindow(PrestatieVenster& logica, QWidget* parent)
    : QDialog(parent), logica_(logica) {
  setObjectName(QStringLiteral("xolscScoreForm"));
  setWindowTitle(QStringLiteral("Prestatie-beoordeling"));
  auto* grid = new QGridLayout(this);
  grid->setColumnStretch(1, 1);
  grid->setColumnMinimumWidth(1, 220);
  grid->setColumnMinimumWidth(2, 90);
  int row = 0;
  // Each row puts its caption in column 0. With a bar, the label goes in column 2; without one,
  // the label spans columns 1 and 2. Every bar has the range 0 to 100.
  auto addRow = [&](const char* caption, const char* barName, const char* labelName,
                    QProgressBar*& bar, QLabel*& label) {
    grid->addWidget(new QLabel(QString::fromUtf8(caption), this), row, 0);
    if (barName != nullptr) {
      bar = new QProgressBar(this);
      bar->setObjectName(QString::fromLatin1(barName));
      bar->setRange(0, 100);
      bar->setTextVisible(false);
      grid->addWidget(bar, row, 1);
    }
    label = new QLabel(this);
    label->setObjectName(QString::fromLatin1(labelName));
    grid->addWidget(label, row, barName != nullptr ? 2 : 1, 1, barName != nullptr ? 1 : 2);
    ++row;
  };
  // The two delay rows have no bar: `none` only takes the bar reference the lambda needs and stays
  // null, so those rows get a label only.
  QProgressBar* none = nullptr;
  addRow("Geen vertraging:", "OpTijdProgress", "OpTijdLabel", opTijdProgress_, opTijdLabel_);
  addRow("Vertraging < 3 min.:", "DrieProgress", "DrieLabel", drieProgress_, drieLabel_);
  addRow("Minuten vertraging veroorzaakt:", nullptr, "VertragingVeroorzaakLabel", none,
         vertragingVeroorzaakLabel_);
  addRow("Minuten vertraging ingelopen:", nullptr, "VertragingVerminderLabel", none,
         vertragingVerminderLabel_);
  addRow("Correcte perron:", "CorrectPerronProgress", "CorrectPerronLabel", correctPerronProgress_,
         correctPerronLabel_);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("OKBut"));
  ok->setDefault(true);
  buttons->addWidget(ok);
  grid->addLayout(buttons, row, 0, 1, 3);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  // The hook captures `this`, so the dialog has to exist whenever the logic calls ShowModal.
  // Refresh runs before exec so that each showing displays the logic's current figures, not those
  // of an earlier showing.
  logica_.ShowModal = [this] {
    Refresh();
    exec();
  };
}

// Copies the logic's three bar values and five texts; the two delay rows have only their label to
// set.
void PrestatieWindow::Refresh() {
  opTijdProgress_->setValue(logica_.OpTijdProgress);
  opTijdLabel_->setText(ToQt(logica_.OpTijdLabel));
  drieProgress_->setValue(logica_.DrieProgress);
  drieLabel_->setText(ToQt(logica_.DrieLabel));
  vertragingVeroorzaakLabel_->setText(ToQt(logica_.VertragingVeroorzaakLabel));
  vertragingVerminderLabel_->setText(ToQt(logica_.VertragingVerminderLabel));
  correctPerronProgress_->setValue(logica_.CorrectPerronProgress);
  correctPerronLabel_->setText(ToQt(logica_.CorrectPerronLabel));
}

}  // namespace xolvan
