/*
 * Checks how set routes and element states are written to and read from a saved game. Round-trip
 * tests write one Area with RecordWriter and read the bytes into a second, identical Area, so
 * loaded pointers must land on that second area's own objects. Other tests build byte streams by
 * hand with SectionBytes to fix the layout and the name matching. Damaged streams must throw
 * EInOutError with the exact message shown to the player. ReadElementStates also takes a file
 * version, which decides whether train numbers are present.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "client/interlocking/SectionBytes.h"
#include "client/model/InterlockingFile.h"

namespace xolvan {
namespace {

using test::SectionBytes;

// The same little area, built twice: once to play and save, once to load into.
struct Area {
  // Members are initialised in declaration order, so core exists first, sections exist before
  // points name them, and signals exist before Route links them.
  TvCore core;
  TvMeetpunt& m1 = *core.CreateSection("M1");
  TvMeetpunt& m2 = *core.CreateSection("M2");
  TvMeetpunt& m3 = *core.CreateSection("M3");
  TvWissel& w1 = *core.CreatePoint("W1", "M1", false, "G1");
  TvWissel& w2 = *core.CreatePoint("W2", "M2", false, "G2");
  // W3 shares group G1 with W1, which decides the write order checked in the layout test.
  TvWissel& w3 = *core.CreatePoint("W3", "M2", true, "G1");
  TvSein& s1 = core.CreateSignal("S1", "r1");
  TvSein& s2 = core.CreateSignal("S2", "r2");
  TvSein& s3 = core.CreateSignal("S3", "r3");
  TvRijweg& r12 = Route(s1, "r2", &s2, {&m1, &m2});
  // The destination is given as "R3" while S3 sits at "r3".
  TvRijweg& r23 = Route(s2, "R3", &s3, {&m3});

  // Called from the member initialisers above, which is only valid because core and the signals
  // and sections it uses are declared earlier.
  TvRijweg& Route(TvSein& van, const char* naar, TvSein* naarSein,
                  std::initializer_list<TvMeetpunt*> secties) {
    TvRijweg& r = core.CreateRoute(van, naar);
    r.NaarSein = naarSein;
    for (TvMeetpunt* m : secties) r.AddSection(*m);
    return r;
  }
};

TEST(SavedSetRoutes, RoundTripRestoresRoutesAndTheirLocks) {
  Area saved;
  // The flags read back below show the second argument as ROZ and the third as Automatisch.
  TvActieveRijweg& passed = saved.core.AddSetRoute(saved.r12, true, false);
  passed.Toestand = RouteState::Passed;
  // Locks are set by hand on sections, points and signals, so the test checks they are saved and
  // resolved to the right loaded entry.
  saved.m2.Rijweg = &passed;
  saved.m2.OnverwachtBezet = true;
  TvActieveRijweg& cancelling = saved.core.AddSetRoute(saved.r23, false, true);
  cancelling.Toestand = RouteState::Cleared;
  cancelling.Herroepen = true;
  cancelling.HerroepWacht = true;
  cancelling.HerroepTijd = MakeClock(8, 15, 30);
  saved.m3.Rijweg = &cancelling;
  saved.w2.Rijweg = &cancelling;
  saved.w3.Rijweg = &cancelling;
  saved.s2.RijwegVan = &cancelling;
  saved.s3.RijwegNaar = &cancelling;
  // A third entry for the same route r12 makes the loaded links tell entries apart by position,
  // not by route.
  TvActieveRijweg& requested = saved.core.AddSetRoute(saved.r12, false, false);
  saved.m1.Rijweg = &requested;
  saved.w1.Rijweg = &requested;
  saved.s1.RijwegVan = &requested;
  saved.s2.RijwegNaar = &requested;

  RecordWriter w;
  WriteSetRoutes(w, saved.core);
  Area loaded;
  RecordReader f(w.Bytes());
  ReadSetRoutes(f, loaded.core);
  EXPECT_TRUE(f.AtEnd());

  // The entries come back in the order they were added.
  ASSERT_EQ(loaded.core.ActieveRijwegen().size(), 3u);
  auto it = loaded.core.ActieveRijwegen().begin();
  const TvActieveRijweg& first = *it++;
  const TvActieveRijweg& second = *it++;
  const TvActieveRijweg& third = *it;
  EXPECT_EQ(first.Rijweg, &loaded.r12);
  EXPECT_TRUE(first.ROZ);
  EXPECT_FALSE(first.Automatisch);
  EXPECT_EQ(first.Toestand, RouteState::Passed);
  // A route with no pending cancel carries no cancel time.
  EXPECT_EQ(first.HerroepTijd, kNoTime);
  EXPECT_EQ(second.Rijweg, &loaded.r23);
  EXPECT_TRUE(second.Automatisch);
  EXPECT_EQ(second.Toestand, RouteState::Cleared);
  EXPECT_TRUE(second.Herroepen);
  EXPECT_TRUE(second.HerroepWacht);
  EXPECT_EQ(second.HerroepTijd, MakeClock(8, 15, 30));
  EXPECT_EQ(third.Rijweg, &loaded.r12);
  EXPECT_EQ(third.Toestand, RouteState::Requested);

  EXPECT_EQ(loaded.m1.Rijweg, &third);
  EXPECT_EQ(loaded.m2.Rijweg, &first);
  EXPECT_TRUE(loaded.m2.OnverwachtBezet);
  EXPECT_EQ(loaded.m3.Rijweg, &second);
  EXPECT_FALSE(loaded.m3.OnverwachtBezet);
  EXPECT_EQ(loaded.w1.Rijweg, &third);
  EXPECT_EQ(loaded.w2.Rijweg, &second);
  EXPECT_EQ(loaded.w3.Rijweg, &second);
  EXPECT_EQ(loaded.s1.RijwegVan, &third);
  EXPECT_EQ(loaded.s2.RijwegVan, &second);
  EXPECT_EQ(loaded.s2.RijwegNaar, &third);
  EXPECT_EQ(loaded.s3.RijwegNaar, &second);
  // The flashing of a pending cancel comes back with it.
  EXPECT_TRUE(loaded.s2.HerroepKnipper);
  // s1 only starts a requested route with no cancel pending, so it must not flash.
  EXPECT_FALSE(loaded.s1.HerroepKnipper);
}

TEST(SavedSetRoutes, NamesAreMatchedAsTheModelMatchesThem) {
  SectionBytes b;
  // A route block gives the count, the from and to names, two flags, the state byte, two more
  // flags and a cancel time, where -1 means none; state 1 loads as Locked.
  b.Int(1).Text("R1").Text("r2").Bool(false).Bool(false).Byte(1).Bool(false).Bool(false).Int(-1);
  // Next come counted lists of points, of sections each with a flag, of start signals and of end
  // signals.
  b.Int(1).Text("w1");              // points ignore letter case
  b.Int(1).Text("M1").Bool(false);  // sections are exact
  b.Int(1).Text("s1");              // signals ignore letter case
  // No end signals, so s2 stays free.
  b.Int(0);
  Area area;
  RecordReader f = b.Reader();
  ReadSetRoutes(f, area.core);
  const TvActieveRijweg& entry = area.core.ActieveRijwegen().front();
  // "R1" to "r2" resolves to r12 because route names are matched regardless of case.
  EXPECT_EQ(entry.Rijweg, &area.r12);
  EXPECT_EQ(entry.Toestand, RouteState::Locked);
  EXPECT_EQ(area.w1.Rijweg, &entry);
  EXPECT_EQ(area.m1.Rijweg, &entry);
  EXPECT_EQ(area.s1.RijwegVan, &entry);
}

TEST(SavedSetRoutes, DamagedBlocksAreRefused) {
  // Writes one route block for r1 to r2 with the given state and cancel time, ready for the lists
  // that follow.
  auto header = [](SectionBytes& b, std::uint8_t toestand, std::int32_t herroepTijd = -1) {
    b.Int(1).Text("r1").Text("r2").Bool(false).Bool(false).Byte(toestand);
    b.Bool(false).Bool(false).Int(herroepTijd);
  };
  struct Case {
    const char* what;
    std::function<void(SectionBytes&)> build;
    const char* message;
  };
  const Case cases[] = {
      {"unknown route", [](SectionBytes& b) { b.Int(1).Text("r1").Text("r7"); },
       "Fout in opgeslagen spel: rijweg van r1 naar r7 niet gevonden."},
      {"state beyond passed", [&](SectionBytes& b) { header(b, 4); },
       "Fout in opgeslagen spel: ongeldige toestand 4 van rijweg van r1 naar r2."},
      {"unknown point",
       [&](SectionBytes& b) {
         header(b, 0);
         b.Int(1).Text("W7");
       },
       "Fout in opgeslagen spel: wissel W7 niet gevonden."},
      {"section in other letter case",
       [&](SectionBytes& b) {
         header(b, 0);
         b.Int(0).Int(1).Text("m1").Bool(false);
       },
       "Fout in opgeslagen spel: sectie m1 niet gevonden."},
      {"unknown end signal",
       [&](SectionBytes& b) {
         header(b, 0);
         // Zero points, sections and start signals, then one unknown end signal.
         b.Int(0).Int(0).Int(0).Int(1).Text("S7");
       },
       "Fout in opgeslagen spel: sein S7 niet gevonden."},
      {"cut short",
       [&](SectionBytes& b) {
         header(b, 0);
         // Stops after the point and section counts, before the signal lists.
         b.Int(0).Int(0);
       },
       "Onverwacht einde van het bestand."},
      {"negative number of routes", [](SectionBytes& b) { b.Int(-1); },
       "Fout in opgeslagen spel: ongeldig aantal ingestelde rijwegen -1."},
      {"cancel time that would overflow",
       [&](SectionBytes& b) { header(b, 0, std::numeric_limits<std::int32_t>::max()); },
       "Fout in opgeslagen spel: ongeldige herroeptijd 2147483647 van rijweg van r1 naar r2."},
      {"cancel time before the first day", [&](SectionBytes& b) { header(b, 0, -2); },
       "Fout in opgeslagen spel: ongeldige herroeptijd -2 van rijweg van r1 naar r2."},
      {"negative number of sections",
       [&](SectionBytes& b) {
         header(b, 0);
         b.Int(0).Int(-3);
       },
       "Fout in opgeslagen spel: ongeldig aantal secties -3."},
  };
  for (const Case& c : cases) {
    SectionBytes b;
    c.build(b);
    Area area;
    RecordReader f = b.Reader();
    try {
      ReadSetRoutes(f, area.core);
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const EInOutError& e) {
      EXPECT_STREQ(e.what(), c.message) << c.what;
    }
    // Whatever was restored before the damage points only at live entries.
    for (const TvMeetpunt& m : area.core.Meetpunten()) {
      if (m.Rijweg) {
        // Each case holds at most one route, so the front entry is the only one a restored lock
        // may name.
        EXPECT_EQ(m.Rijweg, &area.core.ActieveRijwegen().front()) << c.what;
      }
    }
  }
}

TEST(SavedElementStates, RoundTripRestoresCommandsBlocksAndOccupation) {
  Area saved;
  saved.w1.GevraagdeStand = kDiverging;
  saved.w1.RijwegVerhinderd = true;
  // Because 9 is no position, a point command outside the known positions is written as 4 and read
  // back as undetermined.
  saved.w2.GevraagdeStand = 9;  // not a position: saved as 4, loaded as undetermined
  saved.w3.GevraagdeStand = kStraight;
  saved.w1.Groep->BedieningVerhinderd = true;
  saved.m2.Bezet = true;
  saved.m2.Treinnummer = "4021";
  // A train number is restored exactly as written, including its leading star.
  saved.m3.Treinnummer = "*00003";

  RecordWriter w;
  WriteElementStates(w, saved.core);
  Area loaded;
  RecordReader f(w.Bytes());
  // Version 15 is a current file, so train numbers are read.
  ReadElementStates(f, 15, loaded.core);
  EXPECT_TRUE(f.AtEnd());

  EXPECT_EQ(loaded.w1.GevraagdeStand, kDiverging);
  EXPECT_TRUE(loaded.w1.RijwegVerhinderd);
  EXPECT_EQ(loaded.w2.GevraagdeStand, kUndetermined);
  EXPECT_EQ(loaded.w3.GevraagdeStand, kStraight);
  EXPECT_FALSE(loaded.w3.RijwegVerhinderd);
  EXPECT_TRUE(loaded.w1.Groep->BedieningVerhinderd);
  EXPECT_FALSE(loaded.w2.Groep->BedieningVerhinderd);
  EXPECT_FALSE(loaded.m1.Bezet);
  EXPECT_TRUE(loaded.m2.Bezet);
  EXPECT_EQ(loaded.m2.Treinnummer, "4021");
  EXPECT_EQ(loaded.m3.Treinnummer, "*00003");
}

TEST(SavedElementStates, PointsAreWrittenGroupByGroupWithTheirCommandAsStored) {
  Area area;
  // Points are written group by group: W1 and W3 of G1, then W2 of G2. Each gives its name,
  // command byte and blocked flag; kNoneCommanded is written as 3 and the out-of-range 200 as 4.
  area.w1.GevraagdeStand = kNoneCommanded;
  area.w3.GevraagdeStand = 200;
  area.w3.RijwegVerhinderd = true;
  RecordWriter w;
  WriteElementStates(w, area.core);
  SectionBytes expected;
  expected.Int(3).Text("W1").Byte(3).Bool(false).Text("W3").Byte(4).Bool(true);
  expected.Text("W2").Byte(3).Bool(false);
  // Groups follow, each with its name and operation-blocked flag, then sections with their
  // occupied flag and train number.
  expected.Int(2).Text("G1").Bool(false).Text("G2").Bool(false);
  expected.Int(3).Text("M1").Bool(false).Text("").Text("M2").Bool(false).Text("");
  expected.Text("M3").Bool(false).Text("");
  EXPECT_EQ(w.Bytes(), expected.Bytes());
}

TEST(SavedElementStates, TrainNumbersCameWithVersion14) {
  for (int version : {13, 14, 15}) {
    SectionBytes b;
    // The command byte 2 must replace the kStraight set below with kUndetermined in every version.
    b.Int(1).Text("w1").Byte(2).Bool(false).Int(0).Int(1).Text("M2").Bool(true);
    // Files before version 14 have no train number after a section, so the reader must not read
    // one.
    if (version > 13) b.Text("123");
    Area area;
    area.w1.GevraagdeStand = kStraight;
    RecordReader f = b.Reader();
    ReadElementStates(f, version, area.core);
    EXPECT_TRUE(f.AtEnd()) << version;
    EXPECT_EQ(area.w1.GevraagdeStand, kUndetermined) << version;
    EXPECT_TRUE(area.m2.Bezet) << version;
    // An older file leaves the train number empty.
    EXPECT_EQ(area.m2.Treinnummer, version > 13 ? "123" : "") << version;
  }
}

TEST(SavedElementStates, UnknownElementsAreRefused) {
  struct Case {
    const char* what;
    std::function<void(SectionBytes&)> build;
    const char* message;
  };
  const Case cases[] = {
      {"point", [](SectionBytes& b) { b.Int(1).Text("W9").Byte(0).Bool(false); },
       "Fout in opgeslagen spel: wissel W9 niet gevonden."},
      {"group in other letter case",
       [](SectionBytes& b) { b.Int(0).Int(1).Text("g1").Bool(false); },
       "Fout in opgeslagen spel: wisselgroep g1 niet gevonden."},
      {"section", [](SectionBytes& b) { b.Int(0).Int(0).Int(1).Text("M9").Bool(true).Text(""); },
       "Fout in opgeslagen spel: sectie M9 niet gevonden."},
      {"cut short", [](SectionBytes& b) { b.Int(0).Int(0).Int(2).Text("M1").Bool(true).Text(""); },
       "Onverwacht einde van het bestand."},
  };
  for (const Case& c : cases) {
    SectionBytes b;
    c.build(b);
    Area area;
    RecordReader f = b.Reader();
    try {
      ReadElementStates(f, 15, area.core);
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const EInOutError& e) {
      EXPECT_STREQ(e.what(), c.message) << c.what;
    }
  }
}

}  // namespace
}  // namespace xolvan
