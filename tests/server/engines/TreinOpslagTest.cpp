/*
 * Checks that a saved train list reads back unchanged, and that reading refuses, trims or reports
 * what it cannot restore. Each test builds trains on a TestTrack and serialises them with
 * WriteTrainList into a RecordWriter. The bytes then go through a RecordReader to ReadTrainList on
 * a second, fresh TestTrack, so rails and wagon types are found again by name on that track.
 * Records written field by field with WriteLayoutRecord give the layouts of versions 12 to 15. A
 * thrown EInOutError must leave no train in the target core, while ETreinWarning is thrown only
 * after the whole list was read.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "server/engines/TreinTestTrack.h"

namespace xolvan::test {
namespace {

// Sets every field of a plan point, with departure 60 after arrival, so a round trip can show each
// one kept. Station, arrival and Verwerkt come in as arguments, which tells the points of one
// train apart.
TpRijplanPunt Point(const char* station, ClockValue aankomst, bool verwerkt) {
  TpRijplanPunt p;
  p.Station = station;
  p.Spoor = "3a";
  p.Aankomst = aankomst;
  p.Vertrek = aankomst + 60;
  p.Wachttijd = 30;
  p.Stop = true;
  p.NieuwNummer = "4321";
  p.HeeftNieuwNummer = true;
  p.LoskoppelAantal = -2;
  p.LoskoppelNummer = "99";
  p.LoskoppelKeren = true;
  p.Verwerkt = verwerkt;
  return p;
}

// A train with every stored field set to a value of its own.
void FillTrain(TestTrack& track, TpTrein& t) {
  // D runs normal and C reversed, so the round trip must keep each wagon's own Omgekeerd flag;
  // ZoekWagon finds the unit by its type name in the test stock.
  t.Wagons = {{track.core.ZoekWagon("D"), false}, {track.core.ZoekWagon("C"), true}};
  t.Treinnummer = "1234";
  t.Rijplan.push_back(Point("Ut", 3600, false));
  t.Rijplan.push_back(Point("Gd", 7200, true));
  // Assigning a point makes HuidigPunt present, so the reader must restore the optional as
  // present, with these values.
  t.HuidigPunt = Point("Asd", 1800, true);
  t.VroegsteVertrek = 1900;
  t.KlaarGemeld = true;
  t.Defect = true;
  t.DefectTot = 2500;
  t.StsGepasseerd = true;
  t.RijdenOpZicht = true;
  t.Gereserveerd = 17;
  t.Snelheid = 42.125;
  // Stored as the rail's name, so after reading the train points at the loading track's b, not at
  // this track's rail.
  t.Rail = track.b;
  t.Positie = 123.5;
  t.Richting = 1;
  t.Toestand = TrainState::Running;
  t.VorigeVertraging = 3;
  t.Vertraging = -2;
  t.BaanSnelheid = 120;
  t.SeinLimiet = 80;
  t.VorigeSeinLimiet = 40;
  t.VorigeBaanSnelheid = 100;
  t.AfstandSeinLimiet = 12.25;
  t.AfstandBaanSnelheid = 300.5;
  t.VoorseinSnelheid = 60;
  t.AankondigingSnelheid = 70;
  t.StationSnelheid = 40;
  t.OpZicht = true;
}

// Compares only the point fields checked by name; the fields it skips are covered by the byte
// comparison after the loaded train is written again.
void ExpectSamePoint(const TpRijplanPunt& a, const TpRijplanPunt& b) {
  EXPECT_EQ(a.Station, b.Station);
  EXPECT_EQ(a.Spoor, b.Spoor);
  EXPECT_EQ(a.Aankomst, b.Aankomst);
  EXPECT_EQ(a.Vertrek, b.Vertrek);
  EXPECT_EQ(a.NieuwNummer, b.NieuwNummer);
  EXPECT_EQ(a.LoskoppelAantal, b.LoskoppelAantal);
  EXPECT_EQ(a.LoskoppelKeren, b.LoskoppelKeren);
  EXPECT_EQ(a.Verwerkt, b.Verwerkt);
}

TEST(TreinOpslag, RoundTripKeepsEveryStoredField) {
  TestTrack saved;
  FillTrain(saved, saved.core.AddTrain());
  RecordWriter out;
  WriteTrainList(out, saved.core);

  TestTrack loaded;
  RecordReader in(out.Bytes());
  // 15 is the newest layout the tests read, the first one with KlaarGemeld.
  ReadTrainList(in, loaded.core, 15);
  // AtEnd shows the reader took exactly the bytes the writer produced.
  EXPECT_TRUE(in.AtEnd());
  ASSERT_EQ(loaded.core.Treinen.size(), 1u);
  const TpTrein& t = loaded.core.Treinen.front();
  ASSERT_EQ(t.Wagons.size(), 2u);
  EXPECT_EQ(t.Wagons.front().Wagon, loaded.core.ZoekWagon("D"));
  EXPECT_TRUE(t.Wagons.back().Omgekeerd);
  EXPECT_EQ(t.Treinnummer, "1234");
  ASSERT_EQ(t.Rijplan.size(), 2u);
  ExpectSamePoint(t.Rijplan[1], Point("Gd", 7200, true));
  ASSERT_TRUE(t.HuidigPunt.has_value());
  ExpectSamePoint(*t.HuidigPunt, Point("Asd", 1800, true));
  EXPECT_EQ(t.Rail, loaded.b);
  EXPECT_EQ(t.Richting, 1);
  EXPECT_EQ(t.Toestand, TrainState::Running);
  EXPECT_TRUE(t.KlaarGemeld);
  EXPECT_DOUBLE_EQ(t.Snelheid, 42.125);
  EXPECT_DOUBLE_EQ(t.AfstandBaanSnelheid, 300.5);
  // FillTrain leaves these two fields alone; after reading they are expected to be null and
  // NoCallMade.
  EXPECT_EQ(t.StsGepasseerdSein, nullptr);
  EXPECT_EQ(t.LaatsteMeldReden, StandstillReason::NoCallMade);

  // Writing the loaded core again must yield the same bytes, so every written field is also read
  // back, including those not checked one by one above.
  RecordWriter again;
  WriteTrainList(again, loaded.core);
  EXPECT_EQ(again.Bytes(), out.Bytes());
}

// StsAanwijzing is written as set, but the train has no signal for it, so the reader is expected
// to drop the flag.
TEST(TreinOpslag, AuthorityWithoutItsSignalIsNotRestored) {
  TestTrack saved;
  TpTrein& t = saved.Train({"D"}, saved.a, 50, 0);
  t.StsAanwijzing = true;
  RecordWriter out;
  WriteTrainList(out, saved.core);
  TestTrack loaded;
  RecordReader in(out.Bytes());
  ReadTrainList(in, loaded.core, 15);
  EXPECT_FALSE(loaded.core.Treinen.front().StsAanwijzing);
}

// Of three trains, the one with Verwijderd set is skipped, so the list's leading count is 2 and
// only two trains read back.
TEST(TreinOpslag, JoinedTrainAwaitingRemovalIsNeitherWrittenNorCounted) {
  TestTrack track;
  track.Train({"D"}, track.a, 50, 0).Treinnummer = "1";
  track.Train({"C"}, track.a, 80, 0).Verwijderd = true;
  track.Train({"S"}, track.b, 50, 0).Treinnummer = "3";
  RecordWriter out;
  WriteTrainList(out, track.core);
  RecordReader in(out.Bytes());
  EXPECT_EQ(ReadInteger(in), 2);

  TestTrack loaded;
  RecordReader all(out.Bytes());
  ReadTrainList(all, loaded.core, 15);
  ASSERT_EQ(loaded.core.Treinen.size(), 2u);
  EXPECT_EQ(loaded.core.Treinen.front().Treinnummer, "3");  // stored order kept
  EXPECT_EQ(loaded.core.Treinen.back().Treinnummer, "1");
}

// A train record written field by field as the saved-game layout has it; versions before 15 lack
// KlaarGemeld.
void WriteLayoutRecord(RecordWriter& f, const char* number, const char* wagonType, const char* rail,
                       bool withReadyReport) {
  WriteInteger(f, 1);
  WriteString(f, wagonType);
  WriteBoolean(f, false);
  WriteString(f, number);
  WriteInteger(f, 0);      // plan
  WriteBoolean(f, false);  // no current point
  WriteInteger(f, -1);     // VroegsteVertrek
  // Only version 15 layouts have the KlaarGemeld boolean here; leaving it out for older versions
  // keeps every later field in its place.
  if (withReadyReport) WriteBoolean(f, true);
  WriteBoolean(f, false);  // Defect
  WriteInteger(f, 0);      // DefectTot
  WriteBoolean(f, false);  // StsGepasseerd
  WriteBoolean(f, false);  // StsAanwijzing
  WriteBoolean(f, false);  // RijdenOpZicht
  WriteInteger(f, -1);     // Gereserveerd
  WriteReal(f, 55.5);      // Snelheid
  WriteString(f, rail);
  WriteReal(f, 10);       // Positie
  WriteBoolean(f, true);  // Richting
  // Toestand takes one byte; the reader refuses 3, as the out-of-range test shows.
  WriteByte(f, 1);        // Toestand
  WriteInteger(f, 0);
  WriteInteger(f, 4);  // Vertraging
  // The remaining integers and reals hold fixed values; the version test reads back only number,
  // rail, speed, delay, OpZicht and KlaarGemeld.
  for (int i = 0; i < 4; ++i) WriteInteger(f, 80);
  WriteReal(f, 1);
  WriteReal(f, 2);
  for (int i = 0; i < 3; ++i) WriteInteger(f, -1);
  WriteBoolean(f, true);  // OpZicht
}

// Two records per version: reading the second one right proves the first was read with the layout
// its version asks for.
TEST(TreinOpslag, ReadsEveryVersionFrom12To15) {
  for (int version = 12; version <= 15; ++version) {
    RecordWriter f;
    WriteInteger(f, 2);
    WriteLayoutRecord(f, "100", "D", "a", version >= 15);
    WriteLayoutRecord(f, "200", "C", "b", version >= 15);
    TestTrack track;
    RecordReader in(f.Bytes());
    ReadTrainList(in, track.core, version);
    EXPECT_TRUE(in.AtEnd()) << version;
    ASSERT_EQ(track.core.Treinen.size(), 2u) << version;
    const TpTrein& second = track.core.Treinen.back();
    EXPECT_EQ(second.Treinnummer, "200") << version;
    EXPECT_EQ(second.Rail, track.b) << version;
    EXPECT_DOUBLE_EQ(second.Snelheid, 55.5) << version;
    EXPECT_EQ(second.Vertraging, 4) << version;
    EXPECT_TRUE(second.OpZicht) << version;
    // Before version 15 no ready report is stored, so the flag is expected to be false.
    EXPECT_EQ(second.KlaarGemeld, version >= 15) << version;
  }
}

// Three records: unknown wagon type X1, unknown rail nergens, unknown type X2. Reading goes on to
// the end and keeps the trains with a missing type, but without wagons. It drops the train on the
// missing rail. Only then does it throw one warning naming both types, comma separated, with the
// dropped train on a line of its own.
TEST(TreinOpslag, MissingWagonTypesAreReportedAfterTheWholeList) {
  RecordWriter f;
  WriteInteger(f, 3);
  WriteLayoutRecord(f, "100", "X1", "a", true);
  WriteLayoutRecord(f, "200", "D", "nergens", true);
  WriteLayoutRecord(f, "300", "X2", "b", true);
  TestTrack track;
  RecordReader in(f.Bytes());
  try {
    ReadTrainList(in, track.core, 15);
    FAIL() << "no warning";
  } catch (const ETreinWarning& w) {
    EXPECT_EQ(std::string(w.what()),
              "Kon wagontype niet vinden: X1, X2\r\n"
              "Trein 200 is weggelaten, want spoor nergens bestaat niet.");
  }
  EXPECT_TRUE(in.AtEnd());
  ASSERT_EQ(track.core.Treinen.size(), 2u);
  EXPECT_EQ(track.core.Treinen.front().Treinnummer, "100");
  EXPECT_TRUE(track.core.Treinen.front().Wagons.empty());
  EXPECT_EQ(track.core.Treinen.back().Treinnummer, "300");
}

// The count promises two trains but only one record follows, so the reader runs out of bytes; the
// train already read must not remain in the core.
TEST(TreinOpslag, FileEndingEarlyLeavesNoTrainBehind) {
  RecordWriter f;
  WriteInteger(f, 2);
  WriteLayoutRecord(f, "100", "D", "a", true);
  TestTrack track;
  RecordReader in(f.Bytes());
  EXPECT_THROW(ReadTrainList(in, track.core, 15), EInOutError);
  EXPECT_TRUE(track.core.Treinen.empty());
}

// Each case writes a filled train with one field set to a value the reader refuses. The message
// names the field, the value and train 1234, and the core must stay empty.
TEST(TreinOpslag, AValueOutOfRangeRefusesTheFileAndLeavesNoTrain) {
  struct Case {
    const char* name;
    void (*change)(TpTrein&);
    const char* message;
  };
  // -2147483647 - 1 is the most negative int written without an overflowing literal. The cases use
  // the largest int for times and dwell, the most negative for counts and delay, and NaN,
  // infinities and negatives for reals.
  const Case cases[] = {
      {"state beyond out of service", [](TpTrein& t) { t.Toestand = static_cast<TrainState>(3); },
       "ongeldige toestand 3"},
      {"dwell at the integer's limit", [](TpTrein& t) { t.HuidigPunt->Wachttijd = 2147483647; },
       "ongeldige wachttijd 2147483647"},
      {"planned arrival before the day", [](TpTrein& t) { t.Rijplan.back().Aankomst = -5; },
       "ongeldige aankomsttijd -5"},
      {"uncoupling count that overflows",
       [](TpTrein& t) { t.Rijplan.front().LoskoppelAantal = -2147483647 - 1; },
       "ongeldige loskoppeling -2147483648"},
      {"earliest departure at the integer's limit",
       [](TpTrein& t) { t.VroegsteVertrek = 2147483647; }, "ongeldige vertrektijd 2147483647"},
      {"delay that overflows", [](TpTrein& t) { t.Vertraging = -2147483647 - 1; },
       "ongeldige vertraging -2147483648"},
      {"speed not a number", [](TpTrein& t) { t.Snelheid = std::nan(""); },
       "ongeldige snelheid nan"},
      {"endless speed", [](TpTrein& t) { t.Snelheid = HUGE_VAL; }, "ongeldige snelheid inf"},
      {"negative speed", [](TpTrein& t) { t.Snelheid = -12.5; }, "ongeldige snelheid -12.5"},
      {"position not a number", [](TpTrein& t) { t.Positie = std::nan(""); },
       "ongeldige positie nan"},
      {"position far past the rail's end", [](TpTrein& t) { t.Positie = 1e300; },
       "ongeldige positie 1e+300"},
      {"position far before the rail's start", [](TpTrein& t) { t.Positie = -100.5; },
       "ongeldige positie -100.5"},
      {"distance since the signal limit endless",
       [](TpTrein& t) { t.AfstandSeinLimiet = -HUGE_VAL; },
       "ongeldige afstand sinds seinlimiet -inf"},
      {"distance since the track speed not a number",
       [](TpTrein& t) { t.AfstandBaanSnelheid = std::nan(""); },
       "ongeldige afstand sinds baansnelheid nan"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestTrack saved;
    FillTrain(saved, saved.core.AddTrain());
    c.change(saved.core.Treinen.front());
    RecordWriter out;
    WriteTrainList(out, saved.core);
    TestTrack loaded;
    RecordReader in(out.Bytes());
    try {
      ReadTrainList(in, loaded.core, 15);
      ADD_FAILURE() << "accepted";
    } catch (const EInOutError& e) {
      EXPECT_EQ(e.what(),
                "Fout in opgeslagen spel: " + std::string(c.message) + " van trein 1234.");
    }
    EXPECT_TRUE(loaded.core.Treinen.empty());
  }
}

// The train stands on rail b, 200 long. Positions from -100 to 300, both included, must load
// unchanged, while the previous test shows -100.5 and 1e300 refused.
TEST(TreinOpslag, PositionsJustPastARailEndLoad) {
  // A crash where a rail ends in itself can leave a train up to one step beyond the end.
  for (const double positie : {-100.0, -0.5, 0.0, 200.0, 212.75, 300.0}) {
    SCOPED_TRACE(positie);
    TestTrack saved;
    FillTrain(saved, saved.core.AddTrain());
    saved.core.Treinen.front().Positie = positie;
    RecordWriter out;
    WriteTrainList(out, saved.core);
    TestTrack loaded;
    RecordReader in(out.Bytes());
    ReadTrainList(in, loaded.core, 15);
    ASSERT_EQ(loaded.core.Treinen.size(), 1u);
    EXPECT_DOUBLE_EQ(loaded.core.Treinen.front().Positie, positie);
  }
}

}  // namespace
}  // namespace xolvan::test
