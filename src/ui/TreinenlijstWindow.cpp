/*
 * A top-level window that lists the running game's trains in a table and refills it once a second
 * while it is shown. Bijwerken asks the host for its core and turns each TrainListRows entry into
 * one row of seven texts. It reuses existing cells and writes a text only when it changed. A row
 * whose Onmogelijk holds a reason gets a pink ground, that reason as its tooltip, and ", geen pad"
 * after its state. The show and hide events start and stop the timer, and a double click hands the
 * row's train number to OpenStatus.
 */
#include "ui/TreinenlijstWindow.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "host/TrainList.h"
#include "host/TxolvanMain.h"
#include "ui/QtPorts.h"

namespace xolvan {

namespace {

// The column order matches the header labels set below. kCount is the number of columns and sizes
// both the table and each row's array of texts.
enum Column { kTrein, kBinnenkomst, kIngang, kStation, kSpoor, kVertraging, kToestand, kCount };

// The ground of a row whose train the timetable check finds no path for.
const QColor kImpossible(255, 200, 200);

}  // namespace

TreinenlijstWindow::TreinenlijstWindow(TxolvanMain& host, QWidget* parent)
    : QWidget(parent, Qt::Window), host_(host) {
  setObjectName(QStringLiteral("TreinenlijstForm"));
  setWindowTitle(QStringLiteral("Treinenlijst"));
  auto* layout = new QVBoxLayout(this);
  table_ = new QTableWidget(0, kCount, this);
  table_->setHorizontalHeaderLabels({QStringLiteral("Trein"), QStringLiteral("Binnenkomst"),
                                     QStringLiteral("Ingang"), QStringLiteral("Volgend station"),
                                     QStringLiteral("Spoor"), QStringLiteral("Vertraging"),
                                     QStringLiteral("Toestand")});
  table_->verticalHeader()->hide();
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(table_);
  // The train number is taken from the row's first column. Nothing happens if that cell is missing
  // or no OpenStatus handler is set.
  connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
    const QTableWidgetItem* item = table_->item(row, kTrein);
    if (item != nullptr && OpenStatus) OpenStatus(FromQt(item->text()));
  });
  timer_.setInterval(1000);
  connect(&timer_, &QTimer::timeout, this, [this] { Bijwerken(); });
  resize(720, 480);
}

void TreinenlijstWindow::Bijwerken() {
  const TpCore* core = host_.Core();
  // Without a running game the table is emptied, so it shows no old rows.
  if (core == nullptr) {
    table_->setRowCount(0);
    return;
  }
  const std::vector<TrainListRow> rows = TrainListRows(*core);
  // setRowCount keeps the items of rows that remain and drops those past the new count, so below
  // only the cells of added rows need creating.
  table_->setRowCount(static_cast<int>(rows.size()));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const TrainListRow& row = rows[i];
    const std::string toestand = TrainListStateText(row.Toestand);
    const QString texts[kCount] = {
        ToQt(row.Treinnummer),
        ToQt(FormatClock(row.Binnenkomst, false)),
        ToQt(row.Ingang),
        ToQt(row.Station),
        ToQt(row.Spoor),
        ToQt(row.Vertraging),
        ToQt(row.Onmogelijk.empty() ? toestand : toestand + ", geen pad")};
    for (int c = 0; c < kCount; ++c) {
      QTableWidgetItem* cell = table_->item(static_cast<int>(i), c);
      if (cell == nullptr) {
        cell = new QTableWidgetItem;
        table_->setItem(static_cast<int>(i), c, cell);
      }
      // A text is set only when it differs, so unchanged cells are left as they are on each
      // one-second refill.
      if (cell->text() != texts[c]) cell->setText(texts[c]);
      // Tooltip and ground are set on every pass because a reused cell may still carry the marks
      // of a train that has since got a path. An empty QBrush brings back the default ground.
      cell->setToolTip(ToQt(row.Onmogelijk));
      cell->setBackground(row.Onmogelijk.empty() ? QBrush() : QBrush(kImpossible));
    }
  }
}

void TreinenlijstWindow::showEvent(QShowEvent* event) {
  // Filling before the timer starts makes the table current at once instead of after the first
  // second.
  Bijwerken();
  timer_.start();
  QWidget::showEvent(event);
}

void TreinenlijstWindow::hideEvent(QHideEvent* event) {
  // With the timer stopped, no refills run while the window is hidden.
  timer_.stop();
  QWidget::hideEvent(event);
}

}  // namespace xolvan
