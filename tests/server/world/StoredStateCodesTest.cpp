// The state codes, times and counts of the world's saved-game block: every value they can have is
// read back, and a number that stands for none refuses the file.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/StoredRange.h"
#include "server/world/TpCore.h"
#include "server/world/TpToestand.h"
#include "server/world/WorldFixture.h"

namespace xolvan {
namespace {

// The codes that Block writes into the saved state; positional initialisation such as {2, 2, 1, 2,
// 4} fills bediening, stand, doelStand, defect and overweg in that order, and every other field
// stays 0.
struct Codes {
  std::int32_t bediening = 0;
  std::uint8_t stand = 0;
  std::uint8_t doelStand = 0;
  std::uint8_t defect = 0;
  std::uint8_t overweg = 0;
  ClockValue klaarTijd = 0;
  std::int32_t vertraging = 0;
  std::uint8_t monteur = 0;
  ClockValue monteurTijd = 0;
  std::uint8_t opdracht = 0;
  std::int32_t score = 0;
  std::int32_t stap = 0;
};

// A world block with signal 11, point 1 and crossing OW1 only, carrying the given codes.
std::vector<std::uint8_t> Block(const Codes& c) {
  // The values are written in the order ToestandLezen reads them: each kind of record is a count
  // followed by that many records, named first.
  RecordWriter f;
  WriteInteger(f, 0);  // sections
  WriteInteger(f, 0);  // direction fields
  // One signal, "11", whose command is the first code under test; the flags and integers after it
  // are written as false and 0.
  WriteInteger(f, 1);
  WriteString(f, "11");
  WriteInteger(f, c.bediening);
  for (int i = 0; i < 2; ++i) WriteBoolean(f, false);
  WriteInteger(f, 0);
  for (int i = 0; i < 2; ++i) {
    WriteBoolean(f, false);
    WriteInteger(f, 0);
  }
  // One point, "1", with its position, target position, completion time and fault codes.
  WriteInteger(f, 1);
  WriteString(f, "1");
  WriteByte(f, c.stand);
  WriteByte(f, c.doelStand);
  WriteInteger(f, c.klaarTijd);
  WriteByte(f, c.defect);
  WriteBoolean(f, false);
  // One crossing, "OW1", with its state code and kNoTime as its time.
  WriteInteger(f, 1);
  WriteString(f, "OW1");
  WriteByte(f, c.overweg);
  WriteInteger(f, kNoTime);
  // Train information for train "1234", carrying the delay under test.
  WriteInteger(f, 1);  // train information
  WriteString(f, "1234");
  WriteInteger(f, c.vertraging);
  WriteByte(f, 1);
  WriteString(f, "");
  // The technician's state, time and job code come next.
  WriteByte(f, c.monteur);
  WriteInteger(f, c.monteurTijd);
  WriteByte(f, c.opdracht);
  WriteString(f, "");
  // All seven scores get the same value, so a negative score appears in every one of them.
  for (int i = 0; i < 7; ++i) WriteInteger(f, c.score);
  // The step within the second comes last in the block.
  WriteInteger(f, c.stap);
  return f.Bytes();
}

// The largest accepted codes are 2 for the signal command, 2 for the point position, 1 for the
// target position, 2 for the point fault and 4 for the crossing state; each maps onto the enum
// value checked below.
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

// The outermost accepted times: a completion time of kLatestStoredClock, a delay of its negative,
// kNoTime for the technician and step 9.
TEST(StoredStateCodes, TheEdgesOfEachRangeAreReadBack) {
  TpCore core;
  test::LoadLines(core, test::DoubleTrackArea());
  RecordReader f(Block({.klaarTijd = kLatestStoredClock,
                        .vertraging = -kLatestStoredClock,
                        .monteur = TpMonteur::kWorking,
                        .monteurTijd = kNoTime,
                        .stap = 9}));
  ToestandLezen(f, core);
  EXPECT_EQ(core.ZoekWissel("1")->KlaarTijd, kLatestStoredClock);
  EXPECT_EQ(core.GeefTreinInfo("1234").Vertraging, -kLatestStoredClock);
  EXPECT_EQ(core.Monteur.Toestand, TpMonteur::kWorking);
  EXPECT_EQ(core.TickTeller, 9);
}

TEST(StoredStateCodes, ACodeThatStandsForNoStateRefusesTheFile) {
  struct Case {
    const char* name;
    Codes codes;
    const char* message;
  };
  // Each case goes one past an accepted edge: codes one above the highest accepted, times at the
  // integer's limit, a delay at the most negative int32 and steps outside 0 to 9.
  const Case cases[] = {
      {"negative signal command", {-1, 0, 0, 0, 0}, "ongeldige bediening -1 van sein 11"},
      {"signal command beyond the last", {3, 0, 0, 0, 0}, "ongeldige bediening 3 van sein 11"},
      {"point position beyond moving", {0, 3, 0, 0, 0}, "ongeldige stand 3 van wissel 1"},
      {"a point never moves towards moving", {0, 0, 2, 0, 0}, "ongeldige doelstand 2 van wissel 1"},
      {"point fault beyond the technician's", {0, 0, 0, 3, 0}, "ongeldige storing 3 van wissel 1"},
      {"crossing state beyond opening", {0, 0, 0, 0, 5}, "ongeldige toestand 5 van overweg OW1"},
      {"point movement ending before the day",
       {.klaarTijd = -2},
       "ongeldige omlooptijd -2 van wissel 1"},
      {"point movement ending at the integer's limit",
       {.klaarTijd = 2147483647},
       "ongeldige omlooptijd 2147483647 van wissel 1"},
      {"delay that overflows when added to a time",
       {.vertraging = -2147483647 - 1},
       "ongeldige vertraging -2147483648 van trein 1234"},
      {"technician state beyond working", {.monteur = 3}, "ongeldige toestand 3 van de monteur"},
      {"technician's work ending at the integer's limit",
       {.monteurTijd = 2147483647},
       "ongeldige tijd 2147483647 van de monteur"},
      {"technician job of no kind", {.opdracht = 1}, "ongeldige opdracht 1 van de monteur"},
      {"negative score", {.score = -1}, "ongeldige score -1 van de beoordeling"},
      {"tenth step of a second, which the clock never passes again",
       {.stap = 10},
       "ongeldige stap 10 van de seconde"},
      {"step count at the integer's limit",
       {.stap = 2147483647},
       "ongeldige stap 2147483647 van de seconde"},
      {"negative step count", {.stap = -1}, "ongeldige stap -1 van de seconde"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TpCore core;
    test::LoadLines(core, test::DoubleTrackArea());
    RecordReader f(Block(c.codes));
    // ToestandLezen must throw EInOutError; returning normally counts as a failure of the case.
    try {
      ToestandLezen(f, core);
      ADD_FAILURE() << "accepted";
    } catch (const EInOutError& e) {
      // The message is the fixed prefix, the case's text and a closing full stop.
      EXPECT_EQ(e.what(), "Fout in opgeslagen spel: " + std::string(c.message) + ".");
    }
  }
}

}  // namespace
}  // namespace xolvan
