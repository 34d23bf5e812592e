#pragma once
// The bundled fixed-pitch cell font "Xolvan Cel" (8 × 16 pixels, no grey pixels): diagram text,
// train numbers and the main window's text.

#include <QFont>

namespace xolvan {

// Registers the font from the resources; once is enough, more calls do nothing.
void LoadCellFont();
QFont CellFont();

}  // namespace xolvan
