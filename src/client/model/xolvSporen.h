#pragma once
// Points, point groups, level crossings and the coupling rules between points.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace xolvan {

struct TvActieveRijweg;
struct TvMeetpunt;
struct TvWisselGroep;

// Point positions. `Stand` holds what the server reported (straight, diverging or undetermined);
// `GevraagdeStand` what the client commanded (straight, diverging or none yet).
inline constexpr std::uint8_t kStraight = 0;
inline constexpr std::uint8_t kDiverging = 1;
inline constexpr std::uint8_t kUndetermined = 2;
inline constexpr std::uint8_t kNoneCommanded = 3;

// The opposite of straight is diverging and back; any other value turns into one that never
// matches a position and cannot be commanded.
constexpr std::uint8_t OppositePosition(std::uint8_t stand) {
  return stand == kStraight ? kDiverging : stand == kDiverging ? kStraight : kNoneCommanded;
}

struct TvWissel {
  std::string Naam;
  TvWisselGroep* Groep = nullptr;
  bool Omgekeerd = false;
  std::uint8_t Stand = kUndetermined;
  std::uint8_t GevraagdeStand = kNoneCommanded;
  // Position reports received so far: a throw that waits for its reply tells by it whether the
  // railway reported the point meanwhile.
  std::uint32_t PositionReports = 0;
  TvMeetpunt* Meetpunt = nullptr;
  TvActieveRijweg* Rijweg = nullptr;
  bool RijwegVerhinderd = false;
};

// The group owns its points. Points are added only through TvCore::CreatePoint, which keeps the
// core's name index right.
struct TvWisselGroep {
  std::string Naam;
  std::deque<TvWissel> Wissels;
  bool BedieningVerhinderd = false;
};

struct TvOverweg {
  std::string Naam;
  bool Gesloten = false;
  bool SluitenGevraagd = false;
  std::vector<TvMeetpunt*> Secties;           // newest first
  std::vector<TvMeetpunt*> Naderingssecties;  // newest first
};

enum class CouplingKind : std::uint8_t { Binding = 0, Following = 1 };

// When A goes to StandA, B goes to StandB; and, read backwards, B in the opposite of StandB puts
// A in the opposite of StandA.
struct TvWisselKoppeling {
  CouplingKind Soort = CouplingKind::Binding;
  TvWissel* WisselA = nullptr;
  std::uint8_t StandA = kStraight;
  TvWissel* WisselB = nullptr;
  std::uint8_t StandB = kStraight;
};

}  // namespace xolvan
