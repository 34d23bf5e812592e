// The state codes of the world's saved-game block: every code a state can have is read back, and
// a number that stands for no state refuses the file.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/world/TpCore.h"
#include "server/world/TpToestand.h"
#include "server/world/WorldFixture.h"

namespace xolvan {
namespace {

struct Codes {
  std::int32_t bediening;
  std::uint8_t stand;
  std::uint8_t doelStand;
  std::uint8_t defect;
  std::uint8_t overweg;
};

// A world block with signal 11, point 1 and crossing OW1 only, carrying the given codes.
std::vector<std::uint8_t> Block(const Codes& c) {
  RecordWriter f;
  WriteInteger(f, 0);  // sections
  WriteInteger(f, 0);  // direction fields
  WriteInteger(f, 1);
  WriteString(f, "11");
  WriteInteger(f, c.bediening);
  for (int i = 0; i < 2; ++i) WriteBoolean(f, false);
  WriteInteger(f, 0);
  for (int i = 0; i < 2; ++i) {
    WriteBoolean(f, false);
    WriteInteger(f, 0);
  }
  WriteInteger(f, 1);
  WriteString(f, "1");
  WriteByte(f, c.stand);
  WriteByte(f, c.doelStand);
  WriteInteger(f, 0);
  WriteByte(f, c.defect);
  WriteBoolean(f, false);
  WriteInteger(f, 1);
  WriteString(f, "OW1");
  WriteByte(f, c.overweg);
  WriteInteger(f, kNoTime);
  WriteInteger(f, 0);  // train information
  WriteByte(f, 0);     // the technician
  WriteInteger(f, 0);
  WriteByte(f, 0);
  WriteString(f, "");
  for (int i = 0; i < 8; ++i) WriteInteger(f, 0);  // counters
  return f.Bytes();
}

TEST(StoredStateCodes, TheHighestCodeOfEachStateIsReadBack) {
  TpCore core;
  test::LoadLines(core, test::DoubleTrackArea());
  RecordReader f(Block({2, 2, 1, 2, 4}));
  ToestandLezen(f, core);
  EXPECT_EQ(core.ZoekSein("11")->Bediening, SignalCommand::ProceedOntoOccupiedTrack);
  const TpWissel& wissel = *core.ZoekWissel("1");
  EXPECT_EQ(wissel.Stand, PointPosition::Moving);
  EXPECT_EQ(wissel.DoelStand, PointPosition::Diverging);
  EXPECT_EQ(wissel.Defect, PointFault::NeedsTechnician);
  EXPECT_EQ(core.ZoekOverweg("OW1")->Toestand, CrossingState::Opening);
}

TEST(StoredStateCodes, ACodeThatStandsForNoStateRefusesTheFile) {
  struct Case {
    const char* name;
    Codes codes;
    const char* message;
  };
  const Case cases[] = {
      {"negative signal command", {-1, 0, 0, 0, 0}, "ongeldige bediening -1 van sein 11"},
      {"signal command beyond the last", {3, 0, 0, 0, 0}, "ongeldige bediening 3 van sein 11"},
      {"point position beyond moving", {0, 3, 0, 0, 0}, "ongeldige stand 3 van wissel 1"},
      {"a point never moves towards moving", {0, 0, 2, 0, 0}, "ongeldige doelstand 2 van wissel 1"},
      {"point fault beyond the technician's", {0, 0, 0, 3, 0}, "ongeldige storing 3 van wissel 1"},
      {"crossing state beyond opening", {0, 0, 0, 0, 5}, "ongeldige toestand 5 van overweg OW1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TpCore core;
    test::LoadLines(core, test::DoubleTrackArea());
    RecordReader f(Block(c.codes));
    try {
      ToestandLezen(f, core);
      ADD_FAILURE() << "accepted";
    } catch (const EInOutError& e) {
      EXPECT_EQ(e.what(), "Fout in opgeslagen spel: " + std::string(c.message) + ".");
    }
  }
}

}  // namespace
}  // namespace xolvan
