// Draws the track diagram's tile sheet "gr_bmp" and writes it as a 24-bit PNG.
//
// The sheet holds 28 × 6 tiles of 8 × 16 pixels on a black ground, with a white line of one
// pixel between them: tile (c, r) lies at (9c, 17r). Rows 0 to 3 repeat the track shapes in the
// four state colours, row 4 holds other symbols, row 5 the signal heads. Shapes are defined in
// tile coordinates (x from 0 to 8, y from 0 to 16, pixel (i, j) covering [i, i+1) × [j, j+1)) and
// filled where a pixel's centre falls inside them, so every line meets the cell edges exactly
// where the next cell's line continues: tracks at the band of pixel rows 6 to 9 on the left and
// right edges, and at pixel columns 3 and 4 (legs: 2.5 to 5.5) on the top and bottom edges.
//
// Usage: TileSheet <output.png>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

struct Colour {
  std::uint8_t r, g, b;
};

constexpr Colour kWhite{255, 255, 255};
constexpr Colour kBlack{0, 0, 0};
constexpr Colour kGrey{148, 148, 148};
constexpr Colour kDarkGrey{82, 82, 82};
constexpr Colour kBlue{67, 151, 229};
constexpr Colour kYellow{255, 255, 0};
constexpr Colour kGreen{66, 198, 66};
constexpr Colour kOrange{255, 132, 0};
constexpr Colour kRed{255, 0, 0};

constexpr int kColumns = 28;
constexpr int kRows = 6;
constexpr int kTileW = 8;
constexpr int kTileH = 16;
constexpr int kSheetW = kColumns * (kTileW + 1) - 1;  // 251
constexpr int kSheetH = kRows * (kTileH + 1) - 1;     // 101

struct Point {
  double x, y;
};

class Sheet {
 public:
  Sheet() : pixels_(static_cast<std::size_t>(kSheetW) * kSheetH, kWhite) {
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kColumns; ++c) {
        for (int y = 0; y < kTileH; ++y) {
          for (int x = 0; x < kTileW; ++x) Set(c, r, x, y, kBlack);
        }
      }
    }
  }

  void Set(int c, int r, int x, int y, Colour colour) {
    if (x < 0 || x >= kTileW || y < 0 || y >= kTileH) return;
    pixels_[static_cast<std::size_t>(17 * r + y) * kSheetW + static_cast<std::size_t>(9 * c + x)] =
        colour;
  }

  const std::vector<Colour>& Pixels() const { return pixels_; }

 private:
  std::vector<Colour> pixels_;
};

// One tile being drawn: shapes in tile coordinates, filled by pixel centres.
class Tile {
 public:
  Tile(Sheet& sheet, int column, int row) : sheet_(sheet), c_(column), r_(row) {}

  // Every pixel whose centre lies in the convex hull of the points.
  void Hull(std::vector<Point> points, Colour colour) {
    const std::vector<Point> hull = ConvexHull(std::move(points));
    for (int y = 0; y < kTileH; ++y) {
      for (int x = 0; x < kTileW; ++x) {
        if (Inside(hull, {x + 0.5, y + 0.5})) sheet_.Set(c_, r_, x, y, colour);
      }
    }
  }
  void Rect(double x0, double y0, double x1, double y1, Colour colour) {
    Hull({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, colour);
  }
  // Pixels whose centre lies between the radii around the centre; inner 0 gives a disc.
  void Ring(Point centre, double inner, double outer, Colour colour) {
    for (int y = 0; y < kTileH; ++y) {
      for (int x = 0; x < kTileW; ++x) {
        const double d = std::hypot(x + 0.5 - centre.x, y + 0.5 - centre.y);
        if (d >= inner && d <= outer) sheet_.Set(c_, r_, x, y, colour);
      }
    }
  }
  // A thin line along a quarter ellipse around the centre, from angle a0 to a1 (degrees,
  // y pointing down), one pixel wide.
  void Arc(Point centre, double rx, double ry, double a0, double a1, Colour colour) {
    constexpr double kPi = 3.14159265358979323846;
    for (int i = 0; i <= 200; ++i) {
      const double a = (a0 + (a1 - a0) * i / 200.0) * kPi / 180.0;
      const double x = centre.x + rx * std::cos(a);
      const double y = centre.y + ry * std::sin(a);
      sheet_.Set(c_, r_, std::clamp(static_cast<int>(std::floor(x)), 0, kTileW - 1),
                 std::clamp(static_cast<int>(std::floor(y)), 0, kTileH - 1), colour);
    }
  }
  // A diamond around the centre, its half-diagonal r; filled, or only its outline.
  void Diamond(Point centre, double r, Colour colour, bool outline) {
    for (int y = 0; y < kTileH; ++y) {
      for (int x = 0; x < kTileW; ++x) {
        const double d = std::abs(x + 0.5 - centre.x) + std::abs(y + 0.5 - centre.y);
        if (d <= r && (!outline || d > r - 1.5)) sheet_.Set(c_, r_, x, y, colour);
      }
    }
  }

 private:
  static double Cross(Point o, Point a, Point b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
  }
  static std::vector<Point> ConvexHull(std::vector<Point> p) {
    std::sort(p.begin(), p.end(),
              [](Point a, Point b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<Point> hull(2 * p.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
      while (k >= 2 && Cross(hull[k - 2], hull[k - 1], p[i]) <= 0) --k;
      hull[k++] = p[i];
    }
    for (std::size_t i = p.size() - 1, t = k + 1; i-- > 0;) {
      while (k >= t && Cross(hull[k - 2], hull[k - 1], p[i]) <= 0) --k;
      hull[k++] = p[i];
    }
    hull.resize(k - 1);
    return hull;
  }
  static bool Inside(const std::vector<Point>& hull, Point q) {
    for (std::size_t i = 0; i < hull.size(); ++i) {
      if (Cross(hull[i], hull[(i + 1) % hull.size()], q) < -1e-9) return false;
    }
    return true;
  }

  Sheet& sheet_;
  int c_, r_;
};

// ---- Track shapes (rows 0 to 3)

// Where lines meet the edges: the band of rows 6 to 9 on the sides, the middle of top and bottom.
constexpr double kBandTop = 6, kBandBottom = 10;
constexpr double kLegLeft = 2, kLegRight = 6;

void Horizontal(Tile& t, Colour c) {
  t.Rect(0, kBandTop, kTileW, kBandBottom, c);
}
void Vertical(Tile& t, Colour c) {
  t.Rect(3, 0, 5, kTileH, c);
}

// Legs 3 to 6: falling from the left edge to the bottom, falling from the top to the right edge,
// rising from the left edge to the top, rising from the bottom to the right edge.
void Leg(Tile& t, int leg, Colour c) {
  const Point leftTop{0, kBandTop}, leftBottom{0, kBandBottom};
  const Point rightTop{kTileW, kBandTop}, rightBottom{kTileW, kBandBottom};
  const Point topLeft{kLegLeft, 0}, topRight{kLegRight, 0};
  const Point bottomLeft{kLegLeft, kTileH}, bottomRight{kLegRight, kTileH};
  switch (leg) {
    case 3:
      t.Hull({leftTop, leftBottom, bottomLeft, bottomRight}, c);
      break;
    case 4:
      t.Hull({topLeft, topRight, rightTop, rightBottom}, c);
      break;
    case 5:
      t.Hull({leftTop, leftBottom, topLeft, topRight}, c);
      break;
    case 6:
      t.Hull({bottomLeft, bottomRight, rightTop, rightBottom}, c);
      break;
  }
}

// A joint tick: a short line across the track where it meets an edge.
enum class Side { Left, Right, Top, Bottom };
void Tick(Tile& t, Side side, Colour c) {
  switch (side) {
    case Side::Left:
      t.Rect(0, 3, 1, 13, c);
      break;
    case Side::Right:
      t.Rect(kTileW - 1, 3, kTileW, 13, c);
      break;
    case Side::Top:
      t.Rect(1, 0, 7, 1, c);
      break;
    case Side::Bottom:
      t.Rect(1, kTileH - 1, 7, kTileH, c);
      break;
  }
}

void TrackRow(Sheet& sheet, int row, Colour c) {
  auto tile = [&](int column) { return Tile(sheet, column, row); };
  {
    Tile t = tile(0);
    Horizontal(t, c);
  }
  {
    Tile t = tile(1);
    Horizontal(t, c);
    t.Rect(3, 0, 5, kTileH, kOrange);
  }
  {
    Tile t = tile(2);
    Vertical(t, c);
  }
  for (int leg = 3; leg <= 6; ++leg) {
    Tile t = tile(leg);
    Leg(t, leg, c);
  }
  const std::array<std::array<int, 2>, 4> pairs{{{4, 6}, {5, 3}, {3, 6}, {4, 5}}};
  for (int i = 0; i < 4; ++i) {
    Tile t = tile(7 + i);
    Leg(t, pairs[i][0], c);
    Leg(t, pairs[i][1], c);
  }
  for (int leg = 3; leg <= 6; ++leg) {
    Tile t = tile(8 + leg);  // 11 to 14
    Horizontal(t, c);
    Leg(t, leg, c);
  }
  {
    Tile t = tile(15);
    t.Rect(1, kBandTop, 3, kBandBottom, c);
    t.Rect(5, kBandTop, 7, kBandBottom, c);
  }
  // The diamond marker spans two cells; its centre lies on their common edge.
  for (int half = 0; half < 2; ++half) {
    Tile t = tile(16 + half);
    const Point centre{half == 0 ? 8.0 : 0.0, 8.0};
    Horizontal(t, c);
    if (row <= 2) {
      t.Rect(half == 0 ? 1 : 0, 2, half == 0 ? 8 : 7, 14, kYellow);
      t.Diamond(centre, 5.5, kRed, false);
    } else {
      t.Diamond(centre, 6.5, kGreen, false);
    }
  }
  {
    Tile t = tile(18);
    Horizontal(t, c);
    Tick(t, Side::Right, c);
  }
  {
    Tile t = tile(19);
    Horizontal(t, c);
    Tick(t, Side::Left, c);
  }
  const std::array<std::pair<int, Side>, 8> joints{{{3, Side::Bottom},
                                                    {4, Side::Top},
                                                    {5, Side::Top},
                                                    {6, Side::Bottom},
                                                    {3, Side::Left},
                                                    {4, Side::Right},
                                                    {5, Side::Left},
                                                    {6, Side::Right}}};
  for (int i = 0; i < 8; ++i) {
    Tile t = tile(20 + i);
    Leg(t, joints[i].first, c);
    Tick(t, joints[i].second, c);
  }
}

// ---- Other symbols (row 4)

void SymbolRow(Sheet& sheet) {
  auto tile = [&](int column) { return Tile(sheet, column, 4); };
  tile(1).Rect(0, 0, kTileW, kTileH, kGrey);
  tile(2).Rect(0, 0, kTileW, kTileH / 2, kGrey);
  tile(3).Rect(0, kTileH / 2, kTileW, kTileH, kGrey);
  for (int column : {4, 5, 15, 20, 21, 22, 23, 24, 25, 26, 27}) {
    tile(column).Rect(0, 0, kTileW, kTileH, kWhite);
  }
  // The bracket: column 7 is its left half "[", column 6 its right half "]".
  {
    Tile t = tile(7);
    t.Rect(1, 2, 2, 14, kWhite);
    t.Rect(1, 2, kTileW, 3, kWhite);
    t.Rect(1, 13, kTileW, 14, kWhite);
  }
  {
    Tile t = tile(6);
    t.Rect(6, 2, 7, 14, kWhite);
    t.Rect(0, 2, 7, 3, kWhite);
    t.Rect(0, 13, 7, 14, kWhite);
  }
  // Thin lines and curves; the quarter ellipses run from an edge at mid-height to the middle of
  // the top or bottom edge.
  tile(8).Arc({8, 16}, 4.5, 8.5, 180, 270, kGrey);
  tile(9).Rect(0, 7, kTileW, 8, kGrey);
  tile(10).Arc({0, 16}, 3.5, 8.5, 270, 360, kGrey);
  tile(11).Arc({8, 0}, 4.5, 7.5, 90, 180, kGrey);
  tile(12).Rect(3, 0, 4, kTileH, kGrey);
  tile(13).Arc({0, 0}, 3.5, 7.5, 0, 90, kGrey);
  tile(14).Rect(3, 0, 5, kTileH, kOrange);
  for (int half = 0; half < 2; ++half) {
    const Point centre{half == 0 ? 8.0 : 0.0, 8.0};
    tile(16 + half).Diamond(centre, 6.5, kWhite, true);
    tile(18 + half).Diamond(centre, 6.5, kGrey, true);
  }
}

// ---- Signal heads (row 5): a ring of six pixels and a short mast at mid-height.

void Head(Tile t, Colour colour, bool filled) {
  t.Ring({4, 8}, filled ? 0.0 : 2.0, 3.2, colour);
}

void Mast(Tile t, Colour colour, bool mirrored) {
  if (mirrored) {
    t.Rect(2, 7, kTileW, 9, colour);
    t.Rect(2, 4, 3, 12, colour);
  } else {
    t.Rect(0, 7, 6, 9, colour);
    t.Rect(5, 4, 6, 12, colour);
  }
}

void SignalRow(Sheet& sheet) {
  struct Pair {
    Colour colour;
    bool filled;
  };
  const std::array<Pair, 4> pairs{
      {{kRed, false}, {kGrey, true}, {kGrey, false}, {kDarkGrey, false}}};
  for (int i = 0; i < 4; ++i) {
    Head(Tile(sheet, 2 * i, 5), pairs[i].colour, pairs[i].filled);
    Mast(Tile(sheet, 2 * i + 1, 5), pairs[i].colour, false);
    Mast(Tile(sheet, 8 + 2 * i, 5), pairs[i].colour, true);
    Head(Tile(sheet, 9 + 2 * i, 5), pairs[i].colour, pairs[i].filled);
  }
  for (int column = 16; column < kColumns; ++column) {
    Tile(sheet, column, 5).Rect(0, 0, kTileW, kTileH, kWhite);
  }
}

// ---- PNG output

void Chunk(std::string& out, const char* type, const std::string& data) {
  auto put32 = [&](std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(v >> shift));
  };
  put32(static_cast<std::uint32_t>(data.size()));
  const std::string body = std::string(type, 4) + data;
  out += body;
  put32(static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

bool WritePng(const Sheet& sheet, const std::string& path) {
  std::string raw;
  for (int y = 0; y < kSheetH; ++y) {
    raw.push_back(0);  // no filter
    for (int x = 0; x < kSheetW; ++x) {
      const Colour& c = sheet.Pixels()[static_cast<std::size_t>(y) * kSheetW + x];
      raw.push_back(static_cast<char>(c.r));
      raw.push_back(static_cast<char>(c.g));
      raw.push_back(static_cast<char>(c.b));
    }
  }
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()),
                Z_BEST_COMPRESSION) != Z_OK) {
    return false;
  }
  packed.resize(size);

  std::string header;
  for (std::uint32_t v : {std::uint32_t{kSheetW}, std::uint32_t{kSheetH}}) {
    for (int shift = 24; shift >= 0; shift -= 8) header.push_back(static_cast<char>(v >> shift));
  }
  header +=
      std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter, no interlace

  std::string png("\x89PNG\r\n\x1a\n", 8);
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", packed);
  Chunk(png, "IEND", "");
  std::ofstream file(path, std::ios::binary);
  file.write(png.data(), static_cast<std::streamsize>(png.size()));
  return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: TileSheet <output.png>\n";
    return 2;
  }
  Sheet sheet;
  const std::array<Colour, 4> trackColours{kGrey, kBlue, kYellow, kGreen};
  for (int row = 0; row < 4; ++row) TrackRow(sheet, row, trackColours[row]);
  SymbolRow(sheet);
  SignalRow(sheet);
  if (!WritePng(sheet, argv[1])) {
    std::cerr << "cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
