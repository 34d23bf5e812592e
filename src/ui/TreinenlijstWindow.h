#pragma once
// The window "Treinenlijst": every train of the timetable with when and where it enters, its
// next stop and platform, its delay and whether it is still to come, in the area or gone; sorted
// by entry time and refreshed every second while shown. The rows come from the host
// (host/TrainList.h); a double click on a row asks for the train's status.

#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>

class QTableWidget;

namespace xolvan {

class TxolvanMain;

class TreinenlijstWindow : public QWidget {
 public:
  TreinenlijstWindow(TxolvanMain& host, QWidget* parent);

  // Asked with the train number of a double-clicked row.
  std::function<void(const std::string& treinnummer)> OpenStatus;

  QTableWidget* Table() const { return table_; }
  // Fills the table from the running game (empties it when there is none).
  void Bijwerken();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  TxolvanMain& host_;
  QTableWidget* table_;
  QTimer timer_;
};

}  // namespace xolvan
