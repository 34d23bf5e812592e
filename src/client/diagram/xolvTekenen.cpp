/*
 * Turns one diagram cell into a CellPicture, and maps between cells and pixels. DrawCell looks up
 * the cell and lets a train-number character that falls on it take over the picture. Otherwise it
 * dispatches on the cell kind to a Draw function, which starts from the stored tile column and row
 * and swaps in others for section state, route branch, point position, signal aspect, blink phase
 * and display options. It then adds selection-frame and grid-border edge bits. Every tile passes
 * through Tile, which turns any off-sheet coordinate into the blank tile, and the geometry
 * functions are plain arithmetic on tile size and scale.
 */
#include "client/diagram/xolvTekenen.h"

#include <algorithm>
#include <cmath>

#include "base/TextCodec.h"
#include "base/xolpTijd.h"

namespace xolvan {
namespace {

// Indexed by TvHokjeLetter::Kleur through TextColour; the last entry, white, also serves every
// index past the table.
constexpr std::array<Rgb, 16> kTextColours{{
    {0, 0, 0},
    {0, 0, 128},
    {0, 128, 0},
    {0, 128, 128},
    {128, 0, 0},
    {128, 0, 128},
    {128, 128, 0},
    {192, 192, 192},
    {128, 128, 128},
    {0, 0, 255},
    {0, 255, 0},
    {0, 255, 255},
    {255, 0, 0},
    {255, 0, 255},
    {255, 255, 0},
    {255, 255, 255},
}};

// Tile rows of the track shapes.
constexpr std::int32_t kOccupiedRow = 2;
constexpr std::int32_t kLockedRow = 3;

// Track tile columns that the substitutions below pick or produce.
constexpr std::int32_t kHorizontal = 0;
constexpr std::int32_t kCrossedHorizontal = 1;
constexpr std::int32_t kFallingLeft = 3;   // left edge to the bottom
constexpr std::int32_t kFallingRight = 4;  // top to the right edge
constexpr std::int32_t kRisingLeft = 5;    // left edge to the top
constexpr std::int32_t kRisingRight = 6;   // bottom to the right edge
// DrawTrack replaces these by plain horizontal track unless the keep conditions there hold.
constexpr std::int32_t kDiamondLeft = 16;
constexpr std::int32_t kDiamondRight = 17;
constexpr std::int32_t kJointRight = 18;
constexpr std::int32_t kJointLeft = 19;
// A leg with a joint tick: +21 for the tick at the side, +17 for the tick at the top or bottom.
constexpr std::int32_t kSideJoint = 21;
// Worked: kFallingLeft 3 becomes 24 with a side tick or 20 with an end tick; every result stays
// below kTileColumns, the highest being 27 for kRisingRight with a side tick.
constexpr std::int32_t kEndJoint = 17;
// Point cells store a horizontal track with one leg; the leg alone is 8 columns to the left.
constexpr std::int32_t kLegOfCombined = 8;

// Signal tiles come in pairs; these offsets select the picture of the pair.
constexpr std::int32_t kProceedPair = 2;
constexpr std::int32_t kNoRoutePair = 4;
constexpr std::int32_t kNoSignalPair = 6;
// Active arrows stand two columns left of their inactive form.
constexpr std::int32_t kActiveArrow = 2;

// Symbols come from the file; the offsets that pick a tile from a symbol are added in a wider type,
// so a hostile symbol lands off the sheet instead of overflowing.
CellPicture Tile(std::int64_t column, std::int64_t row) {
  CellPicture picture;
  picture.Content = CellContent::Tile;
  // Content is Tile, but column and row keep their blank defaults unless both lie on the sheet, so
  // an off-sheet request yields the blank tile rather than a source rectangle outside the sheet.
  if (column >= 0 && column < kTileColumns && row >= 0 && row < kTileRows) {
    picture.TileColumn = static_cast<std::int32_t>(column);
    picture.TileRow = static_cast<std::int32_t>(row);
  }
  return picture;
}

CellPicture Blank() {
  return Tile(kBlankTileColumn, kBlankTileRow);
}

CellPicture Character(std::string_view glyph, Rgb ink, Rgb ground) {
  CellPicture picture;
  picture.Content = CellContent::Character;
  picture.Ink = ink;
  picture.Ground = ground;
  // A glyph longer than the four-byte buffer is cut to four bytes, so GlyphSize never exceeds the
  // buffer.
  picture.GlyphSize = static_cast<std::uint8_t>(std::min(glyph.size(), picture.GlyphBytes.size()));
  std::copy_n(glyph.begin(), picture.GlyphSize, picture.GlyphBytes.begin());
  return picture;
}

bool IsLeadByte(char ch) {
  // True for any byte that is not a UTF-8 continuation byte (10xxxxxx), so ASCII bytes and lead
  // bytes both start a character.
  return (static_cast<std::uint8_t>(ch) & 0xC0) != 0x80;
}

// The k-th character (from 1) of a UTF-8 text; k must lie within the text.
std::string_view NthCharacter(std::string_view text, std::size_t k) {
  std::size_t begin = 0;
  // Stops on the k-th character start; for k = 2 in "aé" it stops at byte 1.
  for (std::size_t seen = 0; begin < text.size(); ++begin) {
    if (IsLeadByte(text[begin]) && ++seen == k) break;
  }
  // Then takes the continuation bytes that follow, so a two-byte character such as é is returned
  // whole.
  std::size_t end = begin + 1;
  while (end < text.size() && !IsLeadByte(text[end])) ++end;
  return text.substr(begin, end - begin);
}

bool Locked(const TvMeetpunt& meetpunt) {
  return meetpunt.Rijweg != nullptr;
}
bool Blinks(const TvMeetpunt* meetpunt) {
  return meetpunt && meetpunt->Knipperen;
}

// The character of a train-number field that falls on this cell, if any. The number is centred in
// the field; an odd blank goes to the right. Places are counted in a byte, like the places and
// widths stored in the simulation file.
std::optional<std::string_view> TrainNumberCharacter(const TvGleisplan& plan,
                                                     const TrainNumberPosition& position) {
  // With the option that shows all train-number places, every place shows X whatever the number
  // is.
  if (plan.LaatAlleTreinnrPosZien()) return std::string_view("X");
  const std::string& number = position.Meetpunt->Treinnummer;
  const auto length = static_cast<std::int64_t>(Utf8Length(number));
  const std::int64_t pad = std::int64_t{position.Breedte} - length;
  // Worked: field width 6 and number "1234" give pad 2 and pad/2 1, so places 2 to 5 show
  // characters 1 to 4 and places 1 and 6 are blank; with width 5, pad/2 is 0 and the one blank
  // falls at place 5. A number longer than the field gives a negative pad, so characters at its
  // ends fall outside the field.
  const auto k = static_cast<std::uint8_t>(std::int64_t{position.Positie} - pad / 2);
  // Places in the field's blanks fall outside 1..length, and DrawCell then draws the cell's own
  // contents there.
  if (k < 1 || k > length) return std::nullopt;
  return NthCharacter(number, k);
}

// Another section on a neighbouring track cell: a section joint that screens with details mark.
bool SectionsDiffer(const TvGleisplan& plan, const TvMeetpunt* own, std::int32_t x,
                    std::int32_t y) {
  // GetCell yields null outside the grid, and non-track neighbours or track without a section
  // never count, so the diagram's edge and text or signals beside track produce no joint.
  const DiagramCell* neighbour = plan.GetCell(x, y);
  const TrackElement* track = neighbour ? neighbour->Track() : nullptr;
  return track && own && track->Meetpunt && track->Meetpunt != own;
}

// A route shows only the branch of a combined tile it runs over.
std::int32_t RouteBranchColumn(std::int32_t c, std::uint8_t routeTak) {
  // Columns 7 to 14 are combined tiles; a route keeps only the leg or horizontal part of its own
  // branch, e.g. column 9 becomes kFallingLeft on a falling route and kRisingRight on a rising
  // one. Any other column, or kNoBranch, is returned unchanged.
  if (routeTak == kFallingBranch) {
    switch (c) {
      case 7:
      case 10:
      case 12:
        return kFallingRight;
      case 8:
      case 9:
      case 11:
        return kFallingLeft;
      case 13:
      case 14:
        return kHorizontal;
    }
  } else if (routeTak == kRisingBranch) {
    switch (c) {
      case 7:
      case 9:
      case 14:
        return kRisingRight;
      case 8:
      case 10:
      case 13:
        return kRisingLeft;
      case 11:
      case 12:
        return kHorizontal;
    }
  }
  return c;
}

std::int32_t WithJoints(const TvGleisplan& plan, std::int32_t x, std::int32_t y,
                        const TvMeetpunt* own, std::int32_t c) {
  auto differs = [&](std::int32_t nx, std::int32_t ny) {
    return SectionsDiffer(plan, own, nx, ny);
  };
  // When both neighbours differ the left joint wins, because it is assigned last.
  if (c == kHorizontal || c == kCrossedHorizontal) {
    if (differs(x + 1, y)) c = kJointRight;
    if (differs(x - 1, y)) c = kJointLeft;
  }
  // Each adjustment moves c out of 3..6, so the later tests fail: a diagonal gets at most one
  // tick, and a side tick takes precedence over an end tick.
  if ((c == kFallingRight || c == kRisingRight) && differs(x + 1, y)) c += kSideJoint;
  if ((c == kFallingLeft || c == kRisingLeft) && differs(x - 1, y)) c += kSideJoint;
  // Falling-left and rising-right legs meet the cell below (y + 1); the other two meet the cell
  // above.
  if ((c == kFallingLeft || c == kRisingRight) && differs(x, y + 1)) c += kEndJoint;
  if ((c == kFallingRight || c == kRisingLeft) && differs(x, y - 1)) c += kEndJoint;
  return c;
}

CellPicture DrawTrack(const TvGleisplan& plan, std::int32_t x, std::int32_t y,
                      const TrackElement& track) {
  std::int32_t c = track.Symbool;
  std::int32_t r = track.Kleur;
  const TvMeetpunt* meetpunt = track.Meetpunt;
  // Only stored rows 0 and 1 follow section state; other stored rows are drawn as they are, and
  // neutral track or track without a section keeps its stored row.
  if ((r == 0 || r == 1) && !track.Neutraal && meetpunt) {
    // A locked section shows the locked row, or the occupied row once a train is on it, and shows
    // only the branch its route uses.
    if (Locked(*meetpunt)) {
      r = meetpunt->Bezet ? kOccupiedRow : kLockedRow;
      c = RouteBranchColumn(c, track.RouteTak);
    } else if (meetpunt->Bezet) {
      r = kOccupiedRow;
    }
  }
  if (c == kDiamondLeft || c == kDiamondRight) {
    const bool routeFromSignal = track.Sein && track.Sein->RijwegVan;
    // Diamonds stay only when point positions are hidden, and then only on a row at or past
    // kLockedRow with a route set from the cell's signal, or on a row up to kOccupiedRow while all
    // train-number places are shown; otherwise they draw as plain horizontal track.
    const bool keep =
        !plan.ShowPointPositions() && ((r >= kLockedRow && routeFromSignal) ||
                                       (r <= kOccupiedRow && plan.LaatAlleTreinnrPosZien()));
    if (!keep) c = kHorizontal;
  }
  // Joints are added after the diamond substitution, so a diamond drawn as horizontal track can
  // still take a joint.
  if (plan.ShowPointPositions()) c = WithJoints(plan, x, y, meetpunt, c);
  // In the dark blink phase a blinking section's track goes black, except on neutral track and
  // while point positions are shown.
  if (Blinks(meetpunt) && plan.KnipperGedoofd() && !plan.ShowPointPositions() && !track.Neutraal) {
    return Blank();
  }
  return Tile(c, r);
}

CellPicture DrawSignal(const TvGleisplan& plan, const SignalElement& signal) {
  if (!plan.ShowSeinen()) return Blank();
  std::int64_t c = signal.Symbool;
  const TvSein* sein = signal.Sein;
  // Columns are widened so a file symbol plus an offset cannot overflow before Tile's range check;
  // a cell without a signal takes the no-signal picture, and no blink applies to it.
  if (!sein) return Tile(c + kNoSignalPair, signal.Kleur);
  // Aspect "g" picks the proceed picture; otherwise a signal with no route set from it picks the
  // no-route picture, and one with a route keeps the stored column.
  if (sein->Beeld == "g") {
    c += kProceedPair;
  } else if (!sein->RijwegVan) {
    c += kNoRoutePair;
  }
  // The blink test comes after the column is chosen and blanks the cell only in the dark phase.
  if (plan.KnipperGedoofd() && (sein->HerroepKnipper || sein->Opdracht == "gk")) return Blank();
  return Tile(c, signal.Kleur);
}

CellPicture DrawPoint(const TvGleisplan& plan, const PointElement& point) {
  std::int64_t c = point.Symbool;
  std::int32_t r = point.Kleur;
  const TvMeetpunt* meetpunt = point.Meetpunt;
  const TvWissel& wissel = *point.Wissel;
  // Unlike track, a point that is both locked and occupied shows the occupied row, since the
  // second test overrides the first, and its column is not narrowed to a route branch.
  if ((r == 0 || r == 1) && !point.Neutraal && meetpunt) {
    if (Locked(*meetpunt)) r = kLockedRow;
    if (meetpunt->Bezet) r = kOccupiedRow;
  }
  // A known position is shown while positions are on or the point lies in a route. The combined
  // tile is then reduced to the leg alone (c − 8) when the position runs along the leg, or to
  // horizontal track otherwise: DiagonaalRecht true with position straight gives the leg,
  // diverging gives horizontal.
  if (wissel.Stand != kUndetermined && (plan.ShowPointPositions() || wissel.Rijweg)) {
    const bool alongDiagonal = (wissel.Stand == kStraight && point.DiagonaalRecht) ||
                               (wissel.Stand == kDiverging && !point.DiagonaalRecht);
    c = alongDiagonal ? c - kLegOfCombined : kHorizontal;
  }
  // Points of undetermined position blink only when the screen asks for it.
  if (wissel.Stand == kUndetermined && plan.OnbekendeWisselsKnipperen() && plan.KnipperGedoofd()) {
    return Blank();
  }
  if (Blinks(meetpunt) && plan.KnipperGedoofd() && !point.Neutraal) return Blank();
  return Tile(c, r);
}

CellPicture DrawArrow(const TvGleisplan& plan, const ArrowElement& arrow) {
  const TvErlaubnis* field = arrow.Erlaubnis;
  // A null field leaves the arrow inactive; the conflicting direction lights the arrows of both
  // directions.
  const bool active =
      field && (field->Richting == arrow.Richting || field->Richting == kConflictingDirection);
  // Widened so that a symbol below kActiveArrow lands off the sheet and draws blank.
  if (active) return Tile(std::int64_t{arrow.Symbool} - kActiveArrow, arrow.Kleur);
  if (plan.ShowInactieveRichtingen()) return Tile(arrow.Symbool, arrow.Kleur);
  return Blank();
}

CellPicture DrawText(const TvGleisplan& plan, const TvHokjeLetter& letter) {
  // Signal and point numbers are hidden unless the screen shows them; other text always shows, on
  // black.
  if (letter.IsNummer && !plan.ShowSeinWisselNummers()) return Blank();
  return Character(letter.Letter, TextColour(letter.Kleur), kBlack);
}

CellPicture DrawContents(const TvGleisplan& plan, std::int32_t x, std::int32_t y,
                         const DiagramCell& cell) {
  switch (cell.Soort()) {
    case CellKind::Empty:
      // An empty cell is plain black rather than the blank tile, so IsBlank is false for it.
      return CellPicture{};
    case CellKind::Track:
      return DrawTrack(plan, x, y, *cell.Track());
    case CellKind::Text:
      return DrawText(plan, *cell.Text());
    case CellKind::Signal:
      return DrawSignal(plan, *cell.Signal());
    case CellKind::Symbol:
      return Tile(cell.Symbol()->Symbool, cell.Symbol()->Kleur);
    case CellKind::Point:
      return DrawPoint(plan, *cell.Point());
    case CellKind::Arrow:
      return DrawArrow(plan, *cell.Arrow());
  }
  return CellPicture{};
}

std::uint8_t FrameEdges(const SelectionFrame& frame, std::int32_t x, std::int32_t y) {
  const bool inRows = y >= frame.Top && y <= frame.Bottom;
  const bool inColumns = x >= frame.Left && x <= frame.Right;
  std::uint8_t edges = 0;
  // Worked: a frame with Left 2, Right 4, Top 1 and Bottom 3 gives cell (2,1) kLeftEdge|kTopEdge =
  // 3 and cell (3,3) kBottomEdge; cell (3,2), and any cell outside the frame, gets 0.
  if (inRows && x == frame.Left) edges |= kLeftEdge;
  if (inRows && x == frame.Right) edges |= kRightEdge;
  if (inColumns && y == frame.Top) edges |= kTopEdge;
  if (inColumns && y == frame.Bottom) edges |= kBottomEdge;
  return edges;
}

void AddFrames(const TvGleisplan& plan, std::int32_t x, std::int32_t y, CellPicture& picture) {
  // Selection frames are drawn only while a selection mode is active; a secondary frame with a
  // negative Top counts as absent.
  if (plan.SelectionMode() > 0) {
    picture.PrimaryFrame = FrameEdges(plan.PrimaryFrame(), x, y);
    if (plan.SecondaryFrame().Top >= 0)
      picture.SecondaryFrame = FrameEdges(plan.SecondaryFrame(), x, y);
  }
  if (plan.LaatAlleTreinnrPosZien()) {
    // With all train-number places shown, the whole grid is outlined; MaxX and MaxY are its last
    // column and row.
    const SelectionFrame grid{0, 0, plan.MaxX(), plan.MaxY()};
    picture.Border = FrameEdges(grid, x, y);
  }
}

std::int32_t FloorDiv(std::int32_t a, std::int32_t b) {
  const std::int32_t q = a / b;
  // Integer division truncates toward zero, so the quotient is stepped down when the remainder is
  // nonzero and the signs differ: FloorDiv(-1, 16) is -1 rather than 0, so a pixel left of the
  // control maps to column -1.
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

Rgb TextColour(std::uint8_t index) {
  return index < kTextColours.size() ? kTextColours[index] : kTextColours.back();
}

std::optional<CellPicture> DrawCell(const TvGleisplan& plan, std::int32_t x, std::int32_t y) {
  const DiagramCell* cell = plan.GetCell(x, y);
  if (!cell) return std::nullopt;
  std::optional<std::string_view> number;
  // A field place without a section, or a place in the field's blanks, draws the cell's contents,
  // so track shows around a short number.
  if (cell->TreinnrPositie && cell->TreinnrPositie->Meetpunt) {
    number = TrainNumberCharacter(plan, *cell->TreinnrPositie);
  }
  // The train-number character replaces the cell's own picture entirely; frames are added
  // afterwards in both cases.
  CellPicture picture = number ? Character(*number, kTrainNumberInk, kTrainNumberGround)
                               : DrawContents(plan, x, y, *cell);
  AddFrames(plan, x, y, picture);
  return picture;
}

std::int32_t ScaleFromDpi(double dotsPerInch) {
  if (!std::isfinite(dotsPerInch) || dotsPerInch <= 0) return 1;
  // Worked: 96 dpi gives 1, 144 gives 1.5 rounded to 2, 240 gives 2.5 rounded to 2, and 336 gives
  // 3.5 rounded to 4; at 48 dpi or less the rounded value is 0 and is raised to 1.
  return static_cast<std::int32_t>(std::max<std::int64_t>(1, RoundHalfEven(dotsPerInch / 96)));
}

PixelRect CellRect(std::int32_t x, std::int32_t y, std::int32_t scale) {
  return {x * kTileWidth * scale, y * kTileHeight * scale, kTileWidth * scale, kTileHeight * scale};
}

PixelRect CharacterGround(std::int32_t x, std::int32_t y, std::int32_t scale) {
  PixelRect rect = CellRect(x, y, scale);
  // Worked at scale 2: the cell is 16 × 32, the ground is its top 16 × 30, and BottomBand is the
  // last 2 rows, starting at y + 30.
  rect.Height -= scale;
  return rect;
}

PixelRect BottomBand(std::int32_t x, std::int32_t y, std::int32_t scale) {
  PixelRect rect = CellRect(x, y, scale);
  rect.Y += rect.Height - scale;
  rect.Height = scale;
  return rect;
}

PixelRect EdgeLine(const PixelRect& cell, std::uint8_t edge) {
  switch (edge) {
    case kLeftEdge:
      return {cell.X, cell.Y, 1, cell.Height};
    case kRightEdge:
      return {cell.X + cell.Width - 1, cell.Y, 1, cell.Height};
    case kTopEdge:
      return {cell.X, cell.Y, cell.Width, 1};
    case kBottomEdge:
      return {cell.X, cell.Y + cell.Height - 1, cell.Width, 1};
  }
  // Zero or a combination of bits matches no case and gives an empty rectangle.
  return {cell.X, cell.Y, 0, 0};
}

PixelRect TileSource(std::int32_t column, std::int32_t row) {
  // Tiles are 9 and 17 pixels apart because of the white separating line; the last tile (27, 5)
  // starts at (243, 85) and ends at the sheet's 251 × 101 edge.
  return {(kTileWidth + 1) * column, (kTileHeight + 1) * row, kTileWidth, kTileHeight};
}

PixelRect ControlRect(const TvGleisplan& plan, std::int32_t scale) {
  // MaxX and MaxY are the last indices, hence the + 1.
  return {0, 0, kTileWidth * scale * (plan.MaxX() + 1), kTileHeight * scale * (plan.MaxY() + 1)};
}

CellRange CellsInArea(const TvGleisplan& plan, const PixelRect& area, std::int32_t scale) {
  // An empty area returns the default range, whose Empty() is true.
  if (area.Width <= 0 || area.Height <= 0) return CellRange{};
  CellRange range;
  range.FirstColumn = std::max(ColumnAtPixel(area.X, scale), 0);
  range.FirstRow = std::max(RowAtPixel(area.Y, scale), 0);
  // X + Width − 1 is the last pixel covered: at scale 1, an area from x 4 with width 12 covers
  // pixels 4 to 15 and so columns 0 and 1. Both ends are clamped to the grid, which leaves an
  // empty range when the area lies wholly outside it.
  range.LastColumn = std::min(ColumnAtPixel(area.X + area.Width - 1, scale), plan.MaxX());
  range.LastRow = std::min(RowAtPixel(area.Y + area.Height - 1, scale), plan.MaxY());
  return range;
}

std::int32_t ColumnAtPixel(std::int32_t px, std::int32_t scale) {
  return FloorDiv(px, kTileWidth * scale);
}

std::int32_t RowAtPixel(std::int32_t py, std::int32_t scale) {
  return FloorDiv(py, kTileHeight * scale);
}

}  // namespace xolvan
