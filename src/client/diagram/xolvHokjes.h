#pragma once
// The cells of a track diagram. Every cell has a kind and, for every kind but the empty one, a
// record of that kind: the tile it shows and the interlocking elements whose state changes how
// it is drawn. Any cell may in addition carry one place of a train-number field.
//
// References into the interlocking model are not owned; the model outlives its diagrams.

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>

#include "client/model/xolvMeetpunt.h"
#include "client/model/xolvSeinen.h"
#include "client/model/xolvSporen.h"

namespace xolvan {

enum class CellKind : std::int32_t {
  Empty = 0,
  Track = 1,
  Text = 2,
  Signal = 3,
  Symbol = 4,
  Point = 5,
  Arrow = 6,
};

// Which branch of a combined track tile a locked route uses.
inline constexpr std::uint8_t kNoBranch = 0;
inline constexpr std::uint8_t kFallingBranch = 1;
inline constexpr std::uint8_t kRisingBranch = 2;

// `Symbool` is a tile column of the tile sheet; `Kleur` of every kind but text is a tile row.
// `Neutraal` and `RouteTak` are the route logic's marks: they never come from the simulation file,
// only from the route logic and saved games.
struct TrackElement {
  std::int32_t Symbool = 0;
  std::int32_t Kleur = 0;
  bool Neutraal = false;
  std::uint8_t RouteTak = kNoBranch;
  TvSein* Sein = nullptr;
  TvMeetpunt* Meetpunt = nullptr;
};

// One character of diagram text. `Naam` is the element the character labels (what a click on it
// adds to the command line); `IsNummer` marks the characters of signal and point numbers, which
// only screens with details show.
struct TvHokjeLetter {
  std::string Letter;      // one character, UTF-8
  std::uint8_t Kleur = 0;  // index into the text colour table
  std::string Naam;
  bool IsNummer = false;
};

struct SignalElement {
  std::int32_t Symbool = 0;
  std::int32_t Kleur = 0;
  TvSein* Sein = nullptr;
};

struct SymbolElement {
  std::int32_t Symbool = 0;
  std::int32_t Kleur = 0;
};

// The tile is one of the combined tiles (horizontal track with one leg); `DiagonaalRecht` says
// whether the leg is the point's straight route. `Wissel` is never null: drawing reads its
// position.
struct PointElement {
  std::int32_t Symbool = 0;
  std::int32_t Kleur = 0;
  TvMeetpunt* Meetpunt = nullptr;
  bool Neutraal = false;
  bool DiagonaalRecht = false;
  TvWissel* Wissel = nullptr;
};

// Lit while the direction field points the way this arrow stands for.
struct ArrowElement {
  std::int32_t Symbool = 0;
  std::int32_t Kleur = 0;
  TvErlaubnis* Erlaubnis = nullptr;
  std::uint8_t Richting = kNoDirection;
};

// One place of a field of `Breedte` cells in which a section's train number is written, centred.
struct TrainNumberPosition {
  TvMeetpunt* Meetpunt = nullptr;
  std::int32_t Positie = 0;  // 1-based place of this cell in the field
  std::int32_t Breedte = 0;
};

struct DiagramCell {
  // The alternatives are in the order of CellKind, so the kind always matches the record.
  using Record = std::variant<std::monostate, TrackElement, TvHokjeLetter, SignalElement,
                              SymbolElement, PointElement, ArrowElement>;

  Record Element;
  std::optional<TrainNumberPosition> TreinnrPositie;

  CellKind Soort() const { return static_cast<CellKind>(Element.index()); }

  const TrackElement* Track() const { return std::get_if<TrackElement>(&Element); }
  const TvHokjeLetter* Text() const { return std::get_if<TvHokjeLetter>(&Element); }
  const SignalElement* Signal() const { return std::get_if<SignalElement>(&Element); }
  const SymbolElement* Symbol() const { return std::get_if<SymbolElement>(&Element); }
  const PointElement* Point() const { return std::get_if<PointElement>(&Element); }
  const ArrowElement* Arrow() const { return std::get_if<ArrowElement>(&Element); }
};

static_assert(std::is_same_v<std::variant_alternative_t<static_cast<std::size_t>(CellKind::Track),
                                                        DiagramCell::Record>,
                             TrackElement>);
static_assert(std::is_same_v<std::variant_alternative_t<static_cast<std::size_t>(CellKind::Arrow),
                                                        DiagramCell::Record>,
                             ArrowElement>);

}  // namespace xolvan
