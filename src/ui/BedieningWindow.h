#pragma once
// The help window "Bediening": the keys and mouse actions, the commands of the command line, a
// legend of the diagram drawn with the diagram's own tiles, and for the loaded area every start
// signal with the routes that can be set from it and the process plans' chains that start there.

#include <QWidget>

class QTextBrowser;

namespace xolvan {

class TvCore;

class BedieningWindow : public QWidget {
 public:
  explicit BedieningWindow(QWidget* parent);

  // Writes the text again for this area (none: the area part says that none is loaded).
  void Bijwerken(const TvCore* core);
  QTextBrowser* Browser() const { return browser_; }

 private:
  QTextBrowser* browser_;
};

}  // namespace xolvan
