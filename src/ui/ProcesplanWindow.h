#pragma once
// The process-plan window "Procesplan Rijwegen": a thin view of the window logic
// (client/windows/ProcesplanVenster). It binds the logic's hooks when it is made and builds one
// frame widget per loaded plan, in two columns; the frames draw the plan lines the logic hands them
// and forward clicks, keys and the popup menu to it. The edit dialog "Planregel bewerken" edits the
// fields of the logic's PlanregelBewerking and lets it validate them.
//
// The window is a top-level window owned by the main window and stays in front of it. It is
// hidden, not destroyed, when the user closes it; OnClosed then tells the host.

#include <QString>
#include <QWidget>
#include <functional>
#include <map>

#include "ui/Dialogs.h"

class QPushButton;

namespace xolvan {

class Gebruiker;
class ProcesplanFrame;
class ProcesplanFrameWidget;
class ProcesplanVenster;
class PlanColumn;

class ProcesplanWindow : public QWidget {
 public:
  ProcesplanWindow(ProcesplanVenster& logica, Gebruiker& gebruiker, Runner run, QWidget* parent);

  // The user closed the window.
  std::function<void()> OnClosed;
  // The folder where the open dialog starts (the simulation's folder).
  std::function<QString()> StartFolder;
  // A plan file the user added (after it loaded).
  std::function<void(const QString& bestand)> OnPlanAdded;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void AddPlan();
  // The columns of the logic changed: frame widgets are made for new frames and dropped for
  // frames that went.
  void RebuildColumns();

  ProcesplanVenster& logica_;
  Gebruiker& gebruiker_;
  Runner run_;
  PlanColumn* liPanel_;
  PlanColumn* rePanel_;
  std::map<const ProcesplanFrame*, ProcesplanFrameWidget*> frames_;
};

}  // namespace xolvan
