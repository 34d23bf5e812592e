#pragma once
// Delay information about a train, as exchanged with the server.

#include <cstdint>
#include <string>

namespace xolvan {

struct TvTreinInfo {
  std::string Treinnummer;
  std::int32_t Vertraging = 0;  // seconds, positive when late
  std::uint8_t Soort = 0;       // 0 an estimate ("st"), 1 measured ("ex")
  std::string Post;             // the process plan that measured it
};

}  // namespace xolvan
