#pragma once
// Delay information about a train, as exchanged with the server.

#include <cstdint>
#include <string>

namespace xolvan {

// Whether a delay is the server's estimate or was measured by a process plan; sent as "st" and
// "ex".
enum class DelaySource : std::uint8_t {
  Estimated = 0,
  Measured = 1,
};

struct TvTreinInfo {
  std::string Treinnummer;
  std::int32_t Vertraging = 0;  // seconds, positive when late
  DelaySource Soort = DelaySource::Estimated;
  std::string Post;  // the process plan that measured it
};

}  // namespace xolvan
