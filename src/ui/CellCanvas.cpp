/*
 * Paints diagram cells into an RGB32 image by copying raw scan lines. The source is the tile
 * sheet, a black tile, or a glyph image that is rendered on first use and then cached by glyph and
 * colours. The constructor replaces a sheet that is missing or too small with a black one, so tile
 * copies stay inside it. MakeImage sizes the target, and Copy skips any cell that would not fit in
 * it.
 */
#include "ui/CellCanvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <cstring>

namespace xolvan {

namespace {

// qRgb gives an opaque colour, so the same colours always produce the same glyph key.
QRgb ToQRgb(const Rgb& c) {
  return qRgb(c.R, c.G, c.B);
}

}  // namespace

CellCanvas::CellCanvas()
    : sheet_(QImage(QStringLiteral(":/gr_bmp.png")).convertToFormat(QImage::Format_RGB32)),
      font_(CellFont()) {
  // The baseline offset where Glyph draws the text.
  ascent_ = QFontMetrics(font_).ascent();
  // A sheet that is missing or too small would make every copy read outside it: draw black.
  if (sheet_.width() < kTileSheetWidth || sheet_.height() < kTileSheetHeight) {
    sheet_ = QImage(kTileSheetWidth, kTileSheetHeight, QImage::Format_RGB32);
    sheet_.fill(Qt::black);
  }
  blank_ = QImage(kTileWidth, kTileHeight, QImage::Format_RGB32);
  blank_.fill(Qt::black);
}

QImage CellCanvas::MakeImage(const TvGleisplan& plan) {
  const PixelRect size = ControlRect(plan, 1);
  // At least 1 × 1, so an empty plan still yields a valid image.
  QImage image(std::max(size.Width, 1), std::max(size.Height, 1), QImage::Format_RGB32);
  image.fill(Qt::black);
  return image;
}

void CellCanvas::Copy(QImage& target, std::int32_t x, std::int32_t y, const QImage& source, int sx,
                      int sy) {
  const PixelRect cell = CellRect(x, y, 1);
  // The whole cell must lie inside the target; otherwise nothing is drawn, and no partial cell is
  // drawn.
  if (cell.X < 0 || cell.Y < 0 || cell.X + cell.Width > target.width() ||
      cell.Y + cell.Height > target.height()) {
    return;
  }
  // Both images are RGB32, 4 bytes per pixel, so each tile row is one memcpy. A cell at X = 16
  // starts 64 bytes into its scan line.
  const std::size_t rowBytes = static_cast<std::size_t>(kTileWidth) * sizeof(QRgb);
  for (int row = 0; row < kTileHeight; ++row) {
    std::memcpy(target.scanLine(cell.Y + row) + cell.X * static_cast<int>(sizeof(QRgb)),
                source.constScanLine(sy + row) + sx * static_cast<int>(sizeof(QRgb)), rowBytes);
  }
}

void CellCanvas::Paint(QImage& target, std::int32_t x, std::int32_t y, const CellPicture& picture) {
  switch (picture.Content) {
    case CellContent::Black:
      Copy(target, x, y, blank_, 0, 0);
      break;
    case CellContent::Tile: {
      const PixelRect source = TileSource(picture.TileColumn, picture.TileRow);
      Copy(target, x, y, sheet_, source.X, source.Y);
      break;
    }
    case CellContent::Character:
      Copy(target, x, y, Glyph(picture), 0, 0);
      break;
  }
}

const QImage& CellCanvas::Glyph(const CellPicture& picture) {
  GlyphKey key;
  // Only the first sizeof(key.glyph) bytes of the glyph go into the key, together with the ink and
  // ground colours.
  std::memcpy(&key.glyph, picture.GlyphBytes.data(), sizeof(key.glyph));
  key.ink = ToQRgb(picture.Ink);
  key.ground = ToQRgb(picture.Ground);
  auto found = glyphs_.find(key);
  // A cached image is returned by reference. unordered_map nodes do not move on rehash, so the
  // reference stays valid.
  if (found != glyphs_.end()) return found->second;

  QImage image(kTileWidth, kTileHeight, QImage::Format_RGB32);
  const PixelRect ground = CharacterGround(0, 0, 1);
  const PixelRect band = BottomBand(0, 0, 1);
  image.fill(QColor::fromRgb(key.ground));
  {
    QPainter painter(&image);
    painter.setFont(font_);
    painter.setPen(QColor::fromRgb(key.ink));
    // The clip keeps the text inside the character ground, so it cannot reach the bottom band.
    painter.setClipRect(ground.X, ground.Y, ground.Width, ground.Height);
    const std::string_view glyph = picture.Glyph();
    painter.drawText(0, ascent_,
                     QString::fromUtf8(glyph.data(), static_cast<qsizetype>(glyph.size())));
    painter.setClipping(false);
    // The band is blacked out after unclipping, whatever the ground colour.
    painter.fillRect(band.X, band.Y, band.Width, band.Height, Qt::black);
  }
  // The painter's scope has already ended, so the image is complete when it is moved into the
  // cache.
  return glyphs_.emplace(key, std::move(image)).first->second;
}

}  // namespace xolvan
