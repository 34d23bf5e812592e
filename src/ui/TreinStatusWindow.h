#pragma once
// The train status window "Treinstatus": a thin view of its logic
// (client/windows/TreinStatusVenster). It binds the logic's hooks when it is made and shows the
// train's report in a fixed-pitch memo, rewritten in place as the report is refreshed, so the text
// does not jump while it is read.

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace xolvan {

class TreinStatusVenster;

class TreinStatusWindow : public QDialog {
 public:
  TreinStatusWindow(TreinStatusVenster& logica, QWidget* parent);

 private:
  void Refresh();

  TreinStatusVenster& logica_;
  QPlainTextEdit* statusMemo_;
  QPushButton* closeBut_;
};

}  // namespace xolvan
