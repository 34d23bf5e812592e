#pragma once
// Every window of the program opens centred on the main window, also where no window manager
// places it (without one a new window would open at the screen's top-left corner, over the main
// window's menu). Installed on the application, the filter places each window the first time it
// is shown; afterwards it stays where the user put it.

#include <QObject>

class QWidget;

namespace xolvan {

class WindowPlacement : public QObject {
 public:
  explicit WindowPlacement(QWidget& mainWindow);

  // Centres `window` on the main window (for a window about to be shown maximised, so that it
  // opens in the middle where no window manager maximises it), inside the main window's screen; a
  // window larger than the screen's free area first shrinks to it.
  void Centre(QWidget& window) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget& main_;
};

}  // namespace xolvan
