/*
 * Builds the "Starttijd" dialog and the progress window of the run up to the start time.
 * AskStartTime lays out a label with the timetable's range, an edit prefilled with the start time,
 * and OK and Cancel. OK hands the trimmed text to ReadStartTime, and the dialog closes only when
 * that read gives a time. ProgressWindow makes its QProgressDialog on the first Show and reuses it
 * on each later call.
 */
#include "ui/StartTijdDialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

#include "host/PreRun.h"
#include "ui/QtPorts.h"

namespace xolvan {

namespace {

// Passes `t % 60 != 0` as FormatClock's second argument, so 3630 gives true and 3600 gives false.
QString ClockText(ClockValue t) {
  return ToQt(FormatClock(t, t % 60 != 0));
}

}  // namespace

std::optional<ClockValue> AskStartTime(QWidget* parent, Gebruiker& gebruiker, ClockValue start,
                                       ClockValue stop) {
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("StartTijdForm"));
  dialog.setWindowTitle(QStringLiteral("Starttijd"));
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel(QStringLiteral("De dienstregeling loopt van %1 tot %2.\n"
                                              "Op welke tijd wilt u beginnen?")
                                   .arg(ClockText(start), ClockText(stop)),
                               &dialog));
  auto* edit = new QLineEdit(ClockText(start), &dialog);
  edit->setObjectName(QStringLiteral("tijdEdit"));
  layout->addWidget(edit);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  ok->setText(QStringLiteral("OK"));
  ok->setObjectName(QStringLiteral("okBut"));
  ok->setDefault(true);
  QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel);
  cancel->setText(QStringLiteral("Annuleren"));
  cancel->setObjectName(QStringLiteral("cancelBut"));
  layout->addWidget(buttons);

  std::optional<ClockValue> gekozen;
  // The accepted signal does not close the dialog by itself: only a time that reads successfully
  // calls accept. A bad entry shows the reason and selects the text for retyping.
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
    const StartTimeReading lezing = ReadStartTime(FromQt(edit->text().trimmed()), start, stop);
    if (!lezing.tijd) {
      gebruiker.ShowError("Fout", lezing.fout);
      edit->selectAll();
      edit->setFocus();
      return;
    }
    gekozen = lezing.tijd;
    dialog.accept();
  });
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  edit->selectAll();
  edit->setFocus();
  // gekozen is set only on the path that calls accept, so an accepted dialog always returns a
  // value, and Cancel or closing returns nullopt.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return gekozen;
}

ProgressWindow::ProgressWindow(QWidget* parent) : parent_(parent) {}

ProgressWindow::~ProgressWindow() = default;

void ProgressWindow::Show(const std::string& text, int percent) {
  // Made once and owned by the unique_ptr, so it lasts until this ProgressWindow is destroyed;
  // later calls only change the label and the value.
  if (!dialog_) {
    dialog_ = std::make_unique<QProgressDialog>(parent_);
    dialog_->setObjectName(QStringLiteral("VoortgangForm"));
    dialog_->setWindowTitle(QStringLiteral("Even geduld"));
    // Without auto-close and auto-reset, reaching 100 neither hides nor resets the bar. A minimum
    // duration of 0 shows it at once instead of after Qt's delay.
    dialog_->setCancelButton(nullptr);
    dialog_->setRange(0, 100);
    dialog_->setMinimumDuration(0);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    // Window-modal: the progress bar repaints, while the main window takes no clicks.
    dialog_->setWindowModality(Qt::WindowModal);
  }
  dialog_->setLabelText(ToQt(text));
  // A modal progress dialog lets the event loop run here, so it paints itself.
  dialog_->setValue(percent);
}

}  // namespace xolvan
