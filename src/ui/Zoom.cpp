#include "ui/Zoom.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace xolvan {

namespace {

constexpr std::array kSteps = {0.5, 0.75, 1.0, 1.25, 1.5, 1.75, 2.0, 2.5,
                               3.0, 3.5,  4.0, 5.0,  6.0, 7.0,  8.0};
// Scales closer than this count as equal, so that a step from a fitted scale never lands on
// almost the same scale.
constexpr double kSame = 1e-6;

}  // namespace

bool ValidZoom(double scale) {
  return std::isfinite(scale) && scale >= kMinZoom && scale <= kMaxZoom;
}

bool WholeScale(double scale) {
  return std::abs(scale - std::round(scale)) < kSame;
}

double ZoomIn(double scale) {
  const auto next =
      std::find_if(kSteps.begin(), kSteps.end(), [&](double s) { return s > scale + kSame; });
  return next != kSteps.end() ? *next : std::max(scale, kSteps.back());
}

double ZoomOut(double scale) {
  const auto next =
      std::find_if(kSteps.rbegin(), kSteps.rend(), [&](double s) { return s < scale - kSame; });
  return next != kSteps.rend() ? *next : std::min(scale, kSteps.front());
}

double FitZoom(std::int32_t imageWidth, std::int32_t imageHeight, std::int32_t areaWidth,
               std::int32_t areaHeight) {
  if (imageWidth <= 0 || imageHeight <= 0) return 1;
  const double scale = std::min(static_cast<double>(std::max(areaWidth, 0)) / imageWidth,
                                static_cast<double>(std::max(areaHeight, 0)) / imageHeight);
  return std::clamp(scale, kMinZoom, kMaxZoom);
}

std::int32_t ScaledPixel(std::int32_t u, double scale) {
  return static_cast<std::int32_t>(std::lround(u * scale));
}

PixelRect ScaledRect(const PixelRect& rect, double scale) {
  const std::int32_t left = ScaledPixel(rect.X, scale);
  const std::int32_t top = ScaledPixel(rect.Y, scale);
  return {left, top, ScaledPixel(rect.X + rect.Width, scale) - left,
          ScaledPixel(rect.Y + rect.Height, scale) - top};
}

std::int32_t TileAtPixel(std::int32_t px, std::int32_t tileSize, double scale) {
  // The pixel's middle decides, so a pixel belongs to the tile whose rounded edges enclose it.
  return static_cast<std::int32_t>(std::floor((px + 0.5) / (tileSize * scale)));
}

}  // namespace xolvan
