#pragma once
// The diagram's zoom: the steps of "Inzoomen" and "Uitzoomen", the scale at which a screen fits
// its window, and the mapping between the diagram widget's pixels and the tile pixels of its cells
// at any scale. At a whole scale the mapping is the drawing's own (CellRect, ColumnAtPixel), so
// whole scales stay pixel-exact; between them the widget's edges are rounded to whole pixels.

#include <cstdint>

#include "client/diagram/xolvTekenen.h"

namespace xolvan {

inline constexpr double kMinZoom = 0.5;
inline constexpr double kMaxZoom = 8;

// A scale that may be used: finite and from kMinZoom to kMaxZoom.
bool ValidZoom(double scale);
bool WholeScale(double scale);
// The next step up or down from `scale`; the same scale at either end of the steps.
double ZoomIn(double scale);
double ZoomOut(double scale);
// The largest scale at which an image of that size fits an area of that size (within the zoom's
// range; 1 for an empty image).
double FitZoom(std::int32_t imageWidth, std::int32_t imageHeight, std::int32_t areaWidth,
               std::int32_t areaHeight);

// Where tile pixel `u` (along either axis) begins in the widget.
std::int32_t ScaledPixel(std::int32_t u, double scale);
// A rectangle of tile pixels in widget pixels.
PixelRect ScaledRect(const PixelRect& rect, double scale);
// The tile (column or row, `tileSize` pixels long) that widget pixel `px` lies in.
std::int32_t TileAtPixel(std::int32_t px, std::int32_t tileSize, double scale);

}  // namespace xolvan
