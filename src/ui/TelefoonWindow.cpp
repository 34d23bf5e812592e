/*
 * Builds the "Telefoon" dialog: a list of incoming calls and buttons to answer, refuse, place a
 * call and close. Every user action is wrapped in run_ and forwarded to the TelefoonVenster logic.
 * The constructor binds the logic's ShowModal, Close, Changed and AskWhomToCall hooks, so the
 * logic decides when the dialog opens, closes and redraws. Refresh copies the logic's lines,
 * selection and button state into the widgets.
 */
#include "ui/TelefoonWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "client/windows/TelefoonVenster.h"
#include "ui/QtPorts.h"

namespace xolvan {

TelefoonWindow::TelefoonWindow(TelefoonVenster& logica, Runner run, QWidget* parent)
    : QDialog(parent), logica_(logica), run_(std::move(run)) {
  setObjectName(QStringLiteral("xolscTelefoonForm"));
  setWindowTitle(QStringLiteral("Telefoon"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Binnenkomende telefoongesprekken:"), this));
  gesprekkenList_ = new QListWidget(this);
  gesprekkenList_->setObjectName(QStringLiteral("gesprekkenList"));
  layout->addWidget(gesprekkenList_, 1);

  auto* buttons = new QHBoxLayout;
  // Captures the row layout by reference, so it can only be used inside the constructor; each
  // button joins the row in creation order.
  auto button = [&](const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromUtf8(caption), this);
    b->setObjectName(QString::fromLatin1(name));
    buttons->addWidget(b);
    return b;
  };
  opneemBut_ = button("opneemBut", "Opnemen...");
  weigerBut_ = button("weigerBut", "Weigeren");
  QPushButton* belBut = button("belBut", "Opbellen...");
  buttons->addStretch(1);
  QPushButton* cancelBut = button("cancelBut", "Sluiten");
  opneemBut_->setDefault(true);
  layout->addLayout(buttons);
  resize(420, 260);

  // The selection, not the current row: the list makes its first row current when it gets the
  // focus, and a call must not be picked without the signaller picking it.
  connect(gesprekkenList_, &QListWidget::itemSelectionChanged, this, [this] {
    const QList<QListWidgetItem*> selected = gesprekkenList_->selectedItems();
    // With nothing selected the row is -1, the same value that Refresh treats as no selected line.
    const int row = selected.isEmpty() ? -1 : gesprekkenList_->row(selected.front());
    run_([this, row] { logica_.SelectLine(row); });
  });
  connect(gesprekkenList_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    const int row = gesprekkenList_->row(item);
    // Selects the clicked row and answers it in one run_ call, so Opnemen works on the clicked
    // call.
    run_([this, row] {
      logica_.SelectLine(row);
      logica_.Opnemen();
    });
  });
  connect(opneemBut_, &QPushButton::clicked, this, [this] { run_([this] { logica_.Opnemen(); }); });
  connect(weigerBut_, &QPushButton::clicked, this,
          [this] { run_([this] { logica_.Weigeren(); }); });
  connect(belBut, &QPushButton::clicked, this, [this] { run_([this] { logica_.Opbellen(); }); });
  connect(cancelBut, &QPushButton::clicked, this, &QDialog::reject);

  // exec blocks, so the logic's ShowModal call returns only after the dialog closes, through
  // Sluiten or through Close calling reject.
  logica_.ShowModal = [this] { exec(); };
  logica_.Close = [this] { reject(); };
  logica_.Changed = [this] { Refresh(); };
  logica_.AskWhomToCall = [this] { return xolvan::AskWhomToCall(this); };
}

void TelefoonWindow::Refresh() {
  // Without the blocker, clear and setCurrentRow would fire itemSelectionChanged and send a
  // SelectLine back to the logic in the middle of its own refresh.
  const QSignalBlocker block(gesprekkenList_);
  const std::vector<std::string>& lines = logica_.Lines();
  // The list is rebuilt only when the count or any text differs; for example, two unchanged lines
  // keep their items and scroll position.
  bool same = gesprekkenList_->count() == static_cast<int>(lines.size());
  for (int i = 0; same && i < gesprekkenList_->count(); ++i) {
    same = gesprekkenList_->item(i)->text() == ToQt(lines[static_cast<std::size_t>(i)]);
  }
  if (!same) {
    gesprekkenList_->clear();
    for (const std::string& line : lines) gesprekkenList_->addItem(ToQt(line));
  }
  // setCurrentRow also selects the row, so the list shows the logic's choice.
  if (logica_.SelectedLine() >= 0) {
    gesprekkenList_->setCurrentRow(logica_.SelectedLine());
  } else {
    gesprekkenList_->clearSelection();
  }
  opneemBut_->setEnabled(logica_.CallButtonsEnabled());
  weigerBut_->setEnabled(logica_.CallButtonsEnabled());
}

}  // namespace xolvan
