#pragma once
// Track sections and direction fields as the signaller's side sees them. The server reports
// occupation, train numbers and directions into these records; the route logic writes the locks
// and the flashing.

#include <cstdint>
#include <string>

namespace xolvan {

struct TvActieveRijweg;

// Direction values of a direction field: none, the two directions, or conflicting (its sections
// are held in different directions).
inline constexpr std::uint8_t kNoDirection = 0;
inline constexpr std::uint8_t kConflictingDirection = 4;

// 1 and 2 are each other's opposite; every other value has no opposite.
constexpr std::uint8_t OppositeDirection(std::uint8_t richting) {
  return richting == 1 ? 2 : richting == 2 ? 1 : kNoDirection;
}

struct TvErlaubnis {
  std::string Naam;
  std::uint8_t Richting = kNoDirection;
  bool Vastgelegd = false;  // held: only its holder may change the direction
};

struct TvMeetpunt {
  std::string Naam;
  bool Bezet = false;
  std::string Treinnummer;
  TvActieveRijweg* Rijweg = nullptr;  // the set route that has locked the section
  bool OnverwachtBezet = false;
  // Announcement track: computed after loading.
  bool IsSpoor = false;
  std::string SpoorPunt;
  TvErlaubnis* SpoorErlaubnis = nullptr;
  std::uint8_t SpoorRichting = kNoDirection;
  bool Knipperen = false;
};

}  // namespace xolvan
