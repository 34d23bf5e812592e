/*
 * Registers the bundled bitmap font once, through a function-local static, and builds a 16-pixel
 * fixed-pitch font with antialiasing off and bitmaps preferred.
 */
#include "ui/CellFont.h"

#include <QFontDatabase>

namespace xolvan {

void LoadCellFont() {
  static const bool loaded =
      QFontDatabase::addApplicationFont(QStringLiteral(":/xolvancel16.otb")) >= 0;
  (void)loaded;
}

QFont CellFont() {
  LoadCellFont();
  QFont font(QStringLiteral("Xolvan Cel"));
  font.setPixelSize(16);
  font.setStyleHint(QFont::TypeWriter);
  font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferBitmap));
  return font;
}

}  // namespace xolvan
