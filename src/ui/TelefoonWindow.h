#pragma once
// The call list "Telefoon": a thin view of the call-list logic (client/windows/TelefoonVenster). It
// binds the logic's hooks when it is made, shows the waiting calls and forwards clicks; the logic
// decides when the list fills, closes and hands over to the conversation window.

#include <QDialog>

#include "ui/Dialogs.h"

class QListWidget;
class QPushButton;

namespace xolvan {

class TelefoonVenster;

class TelefoonWindow : public QDialog {
 public:
  TelefoonWindow(TelefoonVenster& logica, Runner run, QWidget* parent);

 private:
  void Refresh();

  TelefoonVenster& logica_;
  Runner run_;
  QListWidget* gesprekkenList_;
  QPushButton* opneemBut_;
  QPushButton* weigerBut_;
};

}  // namespace xolvan
