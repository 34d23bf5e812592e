#pragma once
// The window "Tijdwegdiagram": one tab per line of the area, each train's planned path (thin,
// dashed) and actual path (solid, late trains in a warning colour), and the current time as a
// line. It shows an hour by default and follows the clock until the user scrolls; it zooms in
// time, names the train under the mouse and opens a train's status window on a double click. The
// data and the drawing are the host's time-distance diagram (graph/); this is only the view.

#include <QString>
#include <QTimer>
#include <QWidget>
#include <vector>

#include "graph/TijdwegDiagram.h"
#include "graph/TijdwegTekening.h"

class QPushButton;
class QScrollBar;
class QTabWidget;

namespace xolvan {

class TpCore;
class TxolvanMain;

class TijdwegWindow : public QWidget {
 public:
  TijdwegWindow(TxolvanMain& host, QWidget* parent);

  // Follows the loaded simulation's lines, timetable and clock, and repaints.
  void Bijwerken();
  // The shown line as an image: SVG for a name ending in .svg, else what the name's suffix says
  // (PNG without one). False when it cannot be written.
  bool Opslaan(const QString& bestand);

  QTabWidget* Tabs() const { return tabs_; }
  ClockValue Van() const { return van_; }
  ClockValue Duur() const { return duur_; }
  void Zoomen(double factor);
  void Schuiven(ClockValue seconden);

  // For the line views.
  bool Inhoud(int lijn, TijdwegInhoud& inhoud);
  TijdwegBeeld Beeld(double breedte, double hoogte) const;
  void TreinStatusOpenen(const std::string& treinnummer);

 private:
  void RebuildTabs(const std::vector<TijdwegLijn>& lijnen);
  void SaveDialog();
  void ShowRange();

  TxolvanMain& host_;
  const TpCore* core_ = nullptr;
  QTabWidget* tabs_;
  QScrollBar* scroll_;
  QTimer timer_;
  std::vector<std::vector<TijdwegPad>> gepland_;
  ClockValue van_ = 0;
  ClockValue duur_ = 3600;
  bool volgen_ = true;
};

}  // namespace xolvan
