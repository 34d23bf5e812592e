#pragma once
// The performance window "Prestatie-beoordeling": a thin view of its logic
// (client/windows/PrestatieVenster), which binds the logic's hook when it is made and shows the
// three bars and five labels the logic computed from the server's score.

#include <QDialog>

class QLabel;
class QProgressBar;

namespace xolvan {

class PrestatieVenster;

class PrestatieWindow : public QDialog {
 public:
  PrestatieWindow(PrestatieVenster& logica, QWidget* parent);

 private:
  void Refresh();

  PrestatieVenster& logica_;
  QProgressBar* opTijdProgress_;
  QLabel* opTijdLabel_;
  QProgressBar* drieProgress_;
  QLabel* drieLabel_;
  QLabel* vertragingVeroorzaakLabel_;
  QLabel* vertragingVerminderLabel_;
  QProgressBar* correctPerronProgress_;
  QLabel* correctPerronLabel_;
};

}  // namespace xolvan
