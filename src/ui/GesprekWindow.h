#pragma once
// The conversation window "Telefoongesprek": a thin view of the conversation logic
// (client/windows/GesprekVenster). It binds the logic's hooks when it is made, including the three
// input dialogs that complete an answer, shows what was said and the answers the signaller may
// give, and forwards clicks. However the window closes, the logic hangs up once it has.

#include <QDialog>

#include "ui/Dialogs.h"

class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace xolvan {

class GesprekVenster;

class GesprekWindow : public QDialog {
 public:
  GesprekWindow(GesprekVenster& logica, Runner run, QWidget* parent);

 private:
  void Refresh();

  GesprekVenster& logica_;
  Runner run_;
  QPlainTextEdit* berichtMemo_;
  QListWidget* watList_;
  QPushButton* okBut_;
  QPushButton* ophangBut_;
};

}  // namespace xolvan
