#pragma once
// The small area of the widget tests: the area of the host tests (host/HostFixture.h) written as a
// simulation file with its interlocking and two screens.

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "base/xolvMisc.h"
#include "host/HostFixture.h"

namespace xolvan::test {

inline void Tag(RecordWriter& f, char c) {
  WriteByte(f, static_cast<std::uint8_t>(c));
}

inline void TrackCell(RecordWriter& f, std::int32_t x, std::int32_t y, const char* meetpunt) {
  Tag(f, 'r');
  for (std::int32_t v : {x, y, 0, 0}) WriteInteger(f, v);
  WriteString(f, meetpunt);
  WriteString(f, "");
}

inline void SignalCell(RecordWriter& f, std::int32_t x, std::int32_t y, std::int32_t symbool,
                       const char* sein) {
  Tag(f, 's');
  for (std::int32_t v : {x, y, symbool, 5}) WriteInteger(f, v);
  WriteString(f, sein);
}

// The interlocking of the host tests, with the signals' route points named after the signals,
// so that clicking a signal types what a route request needs.
inline void Interlocking(RecordWriter& f) {
  for (const char* m : {"MA", "MB", "MC", "MD", "ME"}) {
    Tag(f, 'm');
    WriteString(f, m);
  }
  Tag(f, 'w');
  WriteString(f, "W1");
  WriteString(f, "MB");
  WriteString(f, "G1");
  WriteBoolean(f, false);
  for (auto [sein, punt, tnv] : {std::tuple{"S1", "rS1", "MA"}, std::tuple{"S2", "rS2", "MC"}}) {
    Tag(f, 's');
    WriteString(f, sein);
    WriteString(f, punt);
    WriteString(f, "");
    WriteString(f, tnv);
    WriteString(f, "");
    WriteByte(f, 0);
    Tag(f, 'h');
    WriteString(f, tnv);
    Tag(f, 'p');
  }
  Tag(f, 'r');
  WriteString(f, "rS2");
  WriteString(f, "MC");
  WriteString(f, "S1");
  WriteString(f, "S2");
  WriteBoolean(f, false);
  WriteString(f, "");
  WriteByte(f, 0);
  for (const char* m : {"MB", "MC"}) {
    Tag(f, 'm');
    WriteString(f, m);
  }
  Tag(f, 'w');
  WriteString(f, "W1");
  WriteBoolean(f, true);
  Tag(f, 'p');
  Tag(f, 'p');
}

// Screen "Hoofd", 12 × 4 cells: MA in columns 0-3, MB 4-5, MC 6-8, ME 9-10 on row 1; signal S1
// (mast, head) at columns 2-3 and S2 at 7-8 of row 0; MA's train number in columns 0-3 of
// `numberRow`: below the track (row 2), or on it (row 1), where a press selects the train.
// Screen "Zijlijn" shows MD.
inline RecordWriter AreaFile(std::int32_t numberRow = 2) {
  RecordWriter f;
  WriteString(f, "XOLVAN.3");
  const std::vector<std::string>& lines = AreaLines();
  WriteInteger(f, static_cast<std::int32_t>(lines.size()));
  for (const std::string& line : lines) WriteString(f, line);
  Interlocking(f);

  WriteInteger(f, 1);
  WriteString(f, "Hoofd");
  WriteBoolean(f, true);
  WriteInteger(f, 12);
  WriteInteger(f, 4);
  const char* sections[] = {"MA", "MA", "MA", "MA", "MB", "MB", "MC", "MC", "MC", "ME", "ME"};
  for (std::int32_t x = 0; x < 11; ++x) TrackCell(f, x, 1, sections[x]);
  SignalCell(f, 2, 0, 8, "S1");
  SignalCell(f, 3, 0, 9, "S1");
  SignalCell(f, 7, 0, 8, "S2");
  SignalCell(f, 8, 0, 9, "S2");
  for (std::int32_t x = 0; x < 4; ++x) {
    Tag(f, 'd');
    WriteInteger(f, x);
    WriteInteger(f, numberRow);
    WriteString(f, "MA");
    WriteByte(f, static_cast<std::uint8_t>(x + 1));
    WriteByte(f, 4);
  }
  Tag(f, 'p');

  WriteInteger(f, 2);
  WriteString(f, "Zijlijn");
  WriteBoolean(f, false);
  WriteInteger(f, 4);
  WriteInteger(f, 3);
  TrackCell(f, 1, 1, "MD");
  Tag(f, 'p');
  WriteInteger(f, 0);
  return f;
}

}  // namespace xolvan::test
