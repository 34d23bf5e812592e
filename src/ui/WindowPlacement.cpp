#include "ui/WindowPlacement.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace xolvan {

namespace {

const char* const kPlaced = "xolvanGeplaatst";

bool OwnedBy(const QWidget& window, const QWidget& owner) {
  for (const QWidget* w = window.parentWidget(); w != nullptr; w = w->parentWidget()) {
    if (w == &owner) return true;
  }
  return false;
}

}  // namespace

WindowPlacement::WindowPlacement(QWidget& mainWindow) : QObject(&mainWindow), main_(mainWindow) {}

void WindowPlacement::Centre(QWidget& window) const {
  const QRect free = main_.screen() != nullptr ? main_.screen()->availableGeometry() : QRect();
  QSize size = window.frameGeometry().size();
  if (free.isValid() && (size.width() > free.width() || size.height() > free.height())) {
    window.resize(window.size().boundedTo(free.size()));
    size = window.frameGeometry().size();
  }
  QRect place(QPoint(), size);
  place.moveCenter(main_.frameGeometry().center());
  if (free.isValid()) {
    place.moveRight(std::min(place.right(), free.right()));
    place.moveBottom(std::min(place.bottom(), free.bottom()));
    place.moveLeft(std::max(place.left(), free.left()));
    place.moveTop(std::max(place.top(), free.top()));
  }
  window.move(place.topLeft());
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event) {
  // The show event comes before the window reaches the screen, so it opens in its place.
  if (event->type() == QEvent::Show && watched->isWidgetType()) {
    auto* window = static_cast<QWidget*>(watched);
    const Qt::WindowType type = window->windowType();
    // A maximised or full-screen window is placed by its state (where nothing honours the
    // state, its owner centred it before showing it).
    const bool placedByState =
        (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) != 0;
    if (window->isWindow() && window != &main_ && (type == Qt::Window || type == Qt::Dialog) &&
        !placedByState && !window->property(kPlaced).toBool() && OwnedBy(*window, main_)) {
      window->setProperty(kPlaced, true);
      Centre(*window);
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace xolvan
