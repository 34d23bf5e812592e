#pragma once
// What a cell of a track diagram shows, decided without any toolkit.
//
// How data flows: the widget takes the diagram's redraw requests (TvGleisplan::TakeRedraws) and,
// for every cell to paint, asks DrawCell for its picture. DrawCell reads the cell, the screen's
// display properties and the state of the interlocking elements the cell refers to, and answers
// with a small value: a tile of the tile sheet, a character with its colours, or plain black,
// plus the frame lines to draw over it. The widget then only copies tiles and writes glyphs, with
// the pixel geometry below. Nothing is cached: a picture is always computed from the current
// state, and computing one allocates nothing.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/Rgb.h"
#include "client/diagram/TvGleisplan.h"

namespace xolvan {

// ---- The tile sheet "gr_bmp": 28 × 6 tiles of 8 × 16 pixels with a white line of one pixel
// between them.
inline constexpr std::int32_t kTileColumns = 28;
inline constexpr std::int32_t kTileRows = 6;
inline constexpr std::int32_t kTileWidth = 8;
inline constexpr std::int32_t kTileHeight = 16;
inline constexpr std::int32_t kTileSheetWidth = 251;
inline constexpr std::int32_t kTileSheetHeight = 101;
// Entirely black: what a cell shows when its element is switched off or in the dark blink phase.
inline constexpr std::int32_t kBlankTileColumn = 0;
inline constexpr std::int32_t kBlankTileRow = 4;

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kTrainNumberInk{255, 255, 255};
inline constexpr Rgb kTrainNumberGround{192, 192, 192};
inline constexpr Rgb kPrimaryFrameColour{0, 128, 0};
inline constexpr Rgb kSecondaryFrameColour{0, 0, 255};
inline constexpr Rgb kBorderColour{255, 255, 255};  // dotted

// The 16 colours of text cells. Indices above 15 have no colour of their own and write white, so
// that the character stays readable on the black ground.
Rgb TextColour(std::uint8_t index);

enum class CellContent : std::uint8_t {
  Black,      // fill the cell black
  Tile,       // copy tile (TileColumn, TileRow) onto the cell, stretched by the scale
  Character,  // fill CharacterGround in Ground, write Glyph in Ink at the cell's top-left, then
              // fill BottomBand black
};

// Cell edges on which a frame line runs, one bit each.
inline constexpr std::uint8_t kLeftEdge = 1;
inline constexpr std::uint8_t kTopEdge = 2;
inline constexpr std::uint8_t kRightEdge = 4;
inline constexpr std::uint8_t kBottomEdge = 8;

struct CellPicture {
  CellContent Content = CellContent::Black;
  std::int32_t TileColumn = kBlankTileColumn;  // always inside the sheet
  std::int32_t TileRow = kBlankTileRow;
  Rgb Ink;
  Rgb Ground;
  std::array<char, 4> GlyphBytes{};  // one UTF-8 character
  std::uint8_t GlyphSize = 0;
  // Drawn over the contents in this order: the primary selection frame (solid, primary colour),
  // the secondary one (solid, secondary colour), the border of the grid (dotted, border colour).
  std::uint8_t PrimaryFrame = 0;
  std::uint8_t SecondaryFrame = 0;
  std::uint8_t Border = 0;

  std::string_view Glyph() const { return {GlyphBytes.data(), GlyphSize}; }
  bool ShowsTile(std::int32_t column, std::int32_t row) const {
    return Content == CellContent::Tile && TileColumn == column && TileRow == row;
  }
  bool IsBlank() const { return ShowsTile(kBlankTileColumn, kBlankTileRow); }
};

// The picture of the cell at (x, y); none outside the grid. A tile that the cell's data or its
// substitutions would take from outside the sheet is drawn blank.
std::optional<CellPicture> DrawCell(const TvGleisplan& plan, std::int32_t x, std::int32_t y);

// ---- Pixel geometry. S, the scale, multiplies every size of a cell; frame lines stay one pixel.

struct PixelRect {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The screen's pixels per inch over 96, rounded to the nearest integer with halves to the even
// neighbour; never below 1, so that a screen reporting a tiny or no density still shows cells.
std::int32_t ScaleFromDpi(double dotsPerInch);

PixelRect CellRect(std::int32_t x, std::int32_t y, std::int32_t scale);
// The part of a cell that a character and its ground fill, and the black band below it.
PixelRect CharacterGround(std::int32_t x, std::int32_t y, std::int32_t scale);
PixelRect BottomBand(std::int32_t x, std::int32_t y, std::int32_t scale);
// The one-pixel line of a frame on one edge (a single k...Edge bit) of a cell rectangle.
PixelRect EdgeLine(const PixelRect& cell, std::uint8_t edge);
// Where tile (column, row) lies in the sheet, 8 × 16 pixels.
PixelRect TileSource(std::int32_t column, std::int32_t row);
// Width and height of the whole grid; the control is exactly this size.
PixelRect ControlRect(const TvGleisplan& plan, std::int32_t scale);

// The cells a paint of the pixel area must draw: every cell of the grid that the area touches.
struct CellRange {
  std::int32_t FirstColumn = 0;
  std::int32_t FirstRow = 0;
  std::int32_t LastColumn = -1;
  std::int32_t LastRow = -1;
  bool Empty() const { return LastColumn < FirstColumn || LastRow < FirstRow; }
  friend bool operator==(const CellRange&, const CellRange&) = default;
};
CellRange CellsInArea(const TvGleisplan& plan, const PixelRect& area, std::int32_t scale);

// The column and row under a pixel of the control (which may lie outside the grid).
std::int32_t ColumnAtPixel(std::int32_t px, std::int32_t scale);
std::int32_t RowAtPixel(std::int32_t py, std::int32_t scale);

}  // namespace xolvan
