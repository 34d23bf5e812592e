#pragma once
// Paints diagram cells, as DrawCell decides them, into an image of one pixel per tile pixel:
// tiles are copied row by row from the tile sheet, characters come from a small cache of glyph
// images written once in the cell font. The diagram widget keeps such an image per screen and
// shows it stretched by the screen's scale, so the pixels stay sharp at every scale.

#include <QFont>
#include <QImage>
#include <cstdint>
#include <unordered_map>

#include "client/diagram/xolvTekenen.h"
#include "ui/CellFont.h"

namespace xolvan {

class CellCanvas {
 public:
  CellCanvas();

  // The image a grid of this size needs (scale 1).
  static QImage MakeImage(const TvGleisplan& plan);
  // Paints the cell's picture at cell (x, y) of `target`, without its frame lines.
  void Paint(QImage& target, std::int32_t x, std::int32_t y, const CellPicture& picture);

 private:
  struct GlyphKey {
    std::uint32_t glyph = 0;
    std::uint32_t ink = 0;
    std::uint32_t ground = 0;
    bool operator==(const GlyphKey&) const = default;
  };
  struct GlyphHash {
    std::size_t operator()(const GlyphKey& k) const {
      return std::hash<std::uint64_t>()((std::uint64_t{k.glyph} << 32) ^
                                        (std::uint64_t{k.ink} << 8) ^ k.ground);
    }
  };

  const QImage& Glyph(const CellPicture& picture);
  void Copy(QImage& target, std::int32_t x, std::int32_t y, const QImage& source, int sx, int sy);

  QImage sheet_;
  QImage blank_;
  QFont font_;
  int ascent_ = 12;
  std::unordered_map<GlyphKey, QImage, GlyphHash> glyphs_;
};

}  // namespace xolvan
