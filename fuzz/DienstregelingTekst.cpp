// The area tools' timetable text source.

#include "AreaFuzz.h"
#include "FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  xolvan::fuzz::CheckAreaSource("fuzz.txt", std::vector<std::uint8_t>(data, data + size));
  return 0;
}
