#pragma once
// A small area for tests of the railway world, written as definition lines.
//
//   track 1, eastbound (direction 0):
//     r1z (1000) -V11-> r1a (500) -11-> [1] r1b (300) -13-> r1c (500), exit east
//                                        |
//                                        rx (60): crossover, point "1" at both its ends
//                                        |
//     r2a (500) <-24- [1] r2b (300) <-22- r2c (500), entry "Oost2"
//   track 2, westbound (direction 1); signal 21 at r2b's e end runs eastbound on field E2;
//   exit west on r2a.
//
// Sections: 1Z, 1A, 1B, 1C (field E1, default direction 1), 2A, 2B and 2C (field E2, no default
// direction), WX on the crossover (section of point "1"). Signal 11 is controlled, 13 automatic
// with a distant part, V11 a distant signal only, 14 automatic on E1; restriction 11 -> 13 at
// 40 km/h; level crossing OW1; entry points West1 (r1z) and Oost2 (r2c); exits on r1c and r2a.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/world/TpCore.h"

namespace xolvan::test {

inline const std::vector<std::string>& DoubleTrackArea() {
  static const std::vector<std::string> lines = {
      "# double track with a crossover",
      "r r1z 1000 - j",
      "r r1a 500 120 j",
      "r r1b 300 80 j",
      "r r1c 500 - j",
      "r r2a 500 - j",
      "r r2b 300 - j",
      "r r2c 500 - j",
      "r rx 60 40 j",
      "c r1z e r1a b n j",
      "c r1a e r1b b n j",
      "c r1b e r1c b n j",
      "c r2a e r2b b n j",
      "c r2b e r2c b n j",
      "e E1 1",
      "e E2",
      "m r1z 1Z",
      "m r1a 1A",
      "m r1b 1B",
      "m r1c 1C E1",
      "m r2a 2A",
      "m r2b 2B E2",
      "m r2c 2C E2",
      "m rx WX",
      "c r1a e rx b j n 1 WX",
      "c r2b b rx e j n 1 WX",
      "s r1z e r1a b V11 n - - - j",
      "s r1a e r1b b 11 j",
      "s r1b e r1c b 13 a - - - j",
      "s r1c b r1b e 14 a E1 2",
      "s r2c b r2b e 22 j E2 1",
      "s r2b b r2a e 24 j E2 1",
      "s r2b e r2c b 21 a E2 2",
      "b 11 40 13 40",
      "o OW1",
      "vs West1 j r1z 10 v r 80 120",
      "vs Oost2 n r2c 490 a s 0 100 E2 1",
      "vd r1c v",
      "vd r2a a",
  };
  return lines;
}

// Feeds the lines to the core; every line must be accepted.
inline void LoadLines(TpCore& core, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    EXPECT_TRUE(core.RegelVerwerken(line)) << line << ": " << core.Foutmelding;
  }
}

}  // namespace xolvan::test
