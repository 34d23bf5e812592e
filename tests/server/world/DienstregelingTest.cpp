/*
 * Checks that a timetable can be read from its binary record form and written back into it, in a
 * plain form and in a saved form. The saved form also carries run-time fields. Helpers build a
 * body field by field with RecordWriter, and a fixture puts small rolling-stock files in a
 * temporary folder set as SimMap. Loads that fail must leave the core empty. ReplaceTimetable must
 * keep the rolling-stock files that trains already use, and it must change nothing when the new
 * body is refused.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "server/world/TpCore.h"
#include "server/world/TpTrein.h"
#include "support/TestSupport.h"

namespace xolvan::test {
namespace {

// Writes one route point in the order the reader expects. The departure is always two minutes
// after the arrival. Only the saved form adds the Verwerkt byte at the end.
void WritePoint(RecordWriter& f, const char* station, ClockValue aankomst, const char* nieuw,
                bool saved, bool verwerkt) {
  WriteString(f, station);
  WriteString(f, "2");
  WriteInteger(f, aankomst);
  WriteInteger(f, aankomst + 120);
  WriteInteger(f, 60);
  WriteBoolean(f, true);   // Stop
  WriteBoolean(f, false);  // Keren
  WriteString(f, nieuw);
  WriteInteger(f, -1);  // LoskoppelAantal
  WriteString(f, "77");
  WriteBoolean(f, true);   // LoskoppelKeren
  WriteBoolean(f, false);  // Koppelen
  if (saved) WriteBoolean(f, verwerkt);
}

// One appearance item as the body holds it: train number, time, entry-point name, wagon types with
// their reversed flag, and predecessor.
struct ItemFields {
  const char* number;
  ClockValue time;
  const char* entry;
  std::vector<std::pair<const char*, bool>> wagons;
  const char* voorganger;
};

// In the saved form, three run-time fields follow the item: Verschenen, VoorgangerWeg and
// VoorgangerWegTijd. The read test expects them back as true, true and 5000.
void WriteItem(RecordWriter& f, const ItemFields& item, bool saved) {
  WriteString(f, item.number);
  WriteInteger(f, item.time);
  WriteString(f, item.entry);
  WriteString(f, "Ut");
  WriteInteger(f, static_cast<std::int32_t>(item.wagons.size()));
  for (const auto& [type, reversed] : item.wagons) {
    WriteString(f, type);
    WriteBoolean(f, reversed);
  }
  WriteString(f, item.voorganger);
  WriteInteger(f, 180);
  if (saved) {
    WriteBoolean(f, true);
    WriteBoolean(f, true);
    WriteInteger(f, 5000);
  }
}

// A timetable body as the file holds it.
std::vector<std::uint8_t> Body(const std::vector<const char*>& stockFiles,
                               const std::vector<ItemFields>& items, bool saved) {
  // The layout is: start time, stop time, rolling-stock file names, then two services ("100" with
  // two points and "101" with none), then the items.
  RecordWriter f;
  WriteInteger(f, MakeClock(6, 0, 0));
  WriteInteger(f, MakeClock(10, 0, 0));
  WriteInteger(f, static_cast<std::int32_t>(stockFiles.size()));
  for (const char* name : stockFiles) WriteString(f, name);
  WriteInteger(f, 2);
  WriteString(f, "100");
  WriteInteger(f, 2);
  WritePoint(f, "Asd", MakeClock(8, 10, 0), "", saved, true);
  WritePoint(f, "Ut", MakeClock(8, 40, 0), "101", saved, false);
  WriteString(f, "101");
  WriteInteger(f, 0);
  WriteInteger(f, static_cast<std::int32_t>(items.size()));
  for (const ItemFields& item : items) WriteItem(f, item, saved);
  return f.Bytes();
}

const std::vector<ItemFields> kItems = {
    {"100", MakeClock(8, 5, 0), "West", {{"A", false}, {"B2", true}}, "-"},
    {"101", MakeClock(9, 0, 0), "Oost", {{"B2", false}}, "100"},
};

class Dienstregeling : public ::testing::Test {
 protected:
  TempDir dir;
  TpCore core;
  std::string warning;  // what the last load asked the host to show

  void SetUp() override {
    core.SimMap = dir.Path().string();
    // Type A is in a.xvm and also in b.xvm, where it has length 99, so which file wins can be
    // seen. fout.xvm holds a length with a decimal comma, which the reader refuses.
    std::ofstream(dir.File("a.xvm")) << "A 20 80\n";
    std::ofstream(dir.File("b.xvm")) << "B2 25 40\nA 99\n";
    std::ofstream(dir.File("fout.xvm")) << "F 2,5\n";
    AddEntries(core);
  }

  static void AddEntries(TpCore& c) {
    // Items find their entry point by name. Adding at the front leaves "Oost" first.
    c.VerschijnPunten.emplace_front().Naam = "West";
    c.VerschijnPunten.emplace_front().Naam = "Oost";
  }

  // Reads into a fresh core so no earlier load mixes in. It expects the whole body to be used up,
  // then writes the same form back.
  std::vector<std::uint8_t> Rewrite(const std::vector<std::uint8_t>& body, bool saved) {
    TpCore fresh;
    fresh.SimMap = core.SimMap;
    AddEntries(fresh);
    RecordReader in(body);
    warning = fresh.DienstregelingLezen(in, saved);
    EXPECT_TRUE(in.AtEnd());
    RecordWriter out;
    fresh.DienstregelingSchrijven(out, saved);
    return out.Bytes();
  }

  // Returns the error text, or "(loaded)" when the body is accepted.
  std::string LoadFailure(const std::vector<std::uint8_t>& body) {
    RecordReader in(body);
    try {
      warning = core.DienstregelingLezen(in, false);
    } catch (const EFysiekeError& e) {
      return e.what();
    }
    return "(loaded)";
  }
};

TEST_F(Dienstregeling, EmptyTimetableIsFiveIntegers) {
  core.StartTijd = 3600;
  core.StopTijd = 7200;
  RecordWriter out;
  core.DienstregelingSchrijven(out, false);
  RecordWriter expected;
  // Start, stop, no files, no services, no items.
  for (std::int32_t v : {3600, 7200, 0, 0, 0}) WriteInteger(expected, v);
  EXPECT_EQ(out.Bytes(), expected.Bytes());
}

TEST_F(Dienstregeling, RewriteGivesTheSameBytesButReversedStockOrder) {
  for (bool saved : {false, true}) {
    const std::vector<std::uint8_t> body = Body({"a", "b"}, kItems, saved);
    // Each loaded file goes to the front of the list, and the writer goes from front to back, so
    // one rewrite reverses the file names and a second rewrite restores them.
    EXPECT_EQ(Rewrite(body, saved), Body({"b", "a"}, kItems, saved)) << saved;
    EXPECT_EQ(Rewrite(Rewrite(body, saved), saved), body) << saved;
  }
  // Every wagon type was found, so the load gave no warning.
  EXPECT_TRUE(warning.empty());
}

TEST_F(Dienstregeling, ReadsServicesItemsAndRunTimeFields) {
  RecordReader in(Body({"a", "b"}, kItems, true));
  warning = core.DienstregelingLezen(in, true);
  EXPECT_EQ(core.StartTijd, MakeClock(6, 0, 0));
  EXPECT_EQ(core.StopTijd, MakeClock(10, 0, 0));
  ASSERT_EQ(core.MaterieelFiles.size(), 2u);
  // The file read last is at the front.
  EXPECT_EQ(core.MaterieelFiles.front().Naam, "b");
  ASSERT_EQ(core.Treindiensten.size(), 2u);
  const TpTreindienst& first = core.Treindiensten.front();
  ASSERT_EQ(first.Punten.size(), 2u);
  EXPECT_TRUE(first.Punten[0].Verwerkt);
  EXPECT_FALSE(first.Punten[0].HeeftNieuwNummer);
  EXPECT_TRUE(first.Punten[1].HeeftNieuwNummer);
  EXPECT_EQ(first.Punten[1].NieuwNummer, "101");
  EXPECT_EQ(first.Punten[1].LoskoppelAantal, -1);
  ASSERT_EQ(core.VerschijnItems.size(), 2u);
  const TpVerschijnItem& item = core.VerschijnItems.front();
  EXPECT_EQ(item.VerschijnPunt, core.ZoekVerschijnPunt("West"));
  ASSERT_EQ(item.Wagons.size(), 2u);
  // Type A is looked up from the front, so b.xvm's A, with length 99, is used rather than a.xvm's.
  EXPECT_DOUBLE_EQ(item.Wagons.front().Wagon->Lengte, 99);  // b.xvm was loaded last
  EXPECT_TRUE(item.Wagons.back().Omgekeerd);
  EXPECT_TRUE(item.Verschenen);
  EXPECT_TRUE(item.VoorgangerWeg);
  EXPECT_EQ(item.VoorgangerWegTijd, 5000);
  EXPECT_EQ(core.VerschijnItems.back().Voorganger, "100");
}

// The plain form has no run-time bytes, so those fields stay at their cleared values.
TEST_F(Dienstregeling, PlainFormLeavesRunTimeFieldsClear) {
  RecordReader in(Body({"a"}, {{"100", 0, "West", {}, "-"}}, false));
  warning = core.DienstregelingLezen(in, false);
  EXPECT_TRUE(in.AtEnd());
  EXPECT_FALSE(core.Treindiensten.front().Punten[0].Verwerkt);
  EXPECT_FALSE(core.VerschijnItems.front().Verschenen);
  EXPECT_EQ(core.VerschijnItems.front().VoorgangerWegTijd, 0);
}

TEST_F(Dienstregeling, StaleNewNumberIsWrittenEmpty) {
  // HeeftNieuwNummer is left unset. The test expects the writer to write an empty number rather
  // than the one still held in NieuwNummer.
  TpRijplanPunt p;
  p.NieuwNummer = "stale";
  core.Treindiensten.push_back({"1", {p}});
  RecordWriter out;
  core.DienstregelingSchrijven(out, false);
  RecordReader in(out.Bytes());
  for (int i = 0; i < 4; ++i) ReadInteger(in);  // times, no files, one service
  EXPECT_EQ(ReadString(in), "1");
  EXPECT_EQ(ReadInteger(in), 1);
  EXPECT_EQ(ReadPlanPoint(in, false).NieuwNummer, "");
}

TEST_F(Dienstregeling, MissingWagonTypesCostTheItemAllItsWagons) {
  const std::vector<ItemFields> items = {
      {"100", MakeClock(8, 5, 0), "West", {{"A", false}, {"X", false}}, "-"},
      {"200", MakeClock(13, 0, 0), "Oost", {{"Y", false}, {"Z", true}}, "-"},
      {"300", MakeClock(14, 0, 0), "Oost", {{"A", false}}, "200"},
  };
  RecordReader in(Body({"a"}, items, false));
  warning = core.DienstregelingLezen(in, false);
  EXPECT_TRUE(in.AtEnd());
  // A header line comes first, then one line per failed item, each ending in CRLF. The time is
  // written as hours:minutes without zero padding, so 8:05 appears as 8:5. All missing types of an
  // item are listed on one line.
  EXPECT_EQ(warning,
            "Bij het inladen van de verschijnitems:\r\n"
            "Trein 100 om 8:5: Kon wagontype niet vinden: X\r\n"
            "Trein 200 om 13:0: Kon wagontype niet vinden: Y, Z\r\n");
  ASSERT_EQ(core.VerschijnItems.size(), 3u);
  // Item 100 loses its type A as well, because one missing type clears all of an item's wagons.
  // Item 300 has only A, so it keeps its one wagon.
  EXPECT_TRUE(core.VerschijnItems.front().Wagons.empty());
  EXPECT_EQ(core.VerschijnItems.back().Wagons.size(), 1u);
  EXPECT_EQ(core.VerschijnItems.back().Voorganger, "200");
}

TEST_F(Dienstregeling, UnknownOrEmptyEntryPointLeavesTheItemWithout) {
  RecordReader in(Body({}, {{"1", 0, "nergens", {}, "-"}, {"2", 0, "", {}, "-"}}, false));
  warning = core.DienstregelingLezen(in, false);
  // An unknown or empty entry-point name leaves the item without one. The load does not fail.
  EXPECT_EQ(core.VerschijnItems.front().VerschijnPunt, nullptr);
  EXPECT_EQ(core.VerschijnItems.back().VerschijnPunt, nullptr);
}

TEST_F(Dienstregeling, BadRollingStockFilesStopTheLoadAndLeaveNothing) {
  struct Case {
    const char* name;
    const char* file;
    std::string message;
  };
  const Case cases[] = {
      {"missing file", "weg", "Materieelbestand voor dienstregeling ontbreekt: weg"},
      {"refused line", "fout", "Materieellengte is geen getal: 2,5"},
      {"name outside the folder", "../a", "Ongeldige naam van materieelbestand: ../a"},
  };
  for (const Case& c : cases) {
    // The bad file sits between two good ones. "a" has already been read, yet afterwards no file,
    // no service and no start time are kept: the whole load is undone.
    EXPECT_EQ(LoadFailure(Body({"a", c.file, "b"}, kItems, false)), c.message) << c.name;
    EXPECT_TRUE(core.MaterieelFiles.empty()) << c.name;
    EXPECT_TRUE(core.Treindiensten.empty()) << c.name;
    EXPECT_EQ(core.StartTijd, 0) << c.name;
  }
}

TEST_F(Dienstregeling, FileEndingEarlyLeavesNothing) {
  std::vector<std::uint8_t> body = Body({"a"}, kItems, false);
  // Cutting three bytes makes the last item end early.
  body.erase(body.end() - 3, body.end());
  RecordReader in(body);
  EXPECT_THROW(warning = core.DienstregelingLezen(in, false), EInOutError);
  EXPECT_TRUE(core.MaterieelFiles.empty());
  EXPECT_TRUE(core.Treindiensten.empty());
  EXPECT_TRUE(core.VerschijnItems.empty());
  // The throw comes before the warning is assigned, so it stays empty.
  EXPECT_TRUE(warning.empty());
}

// The editor's changes replayed: the lists are replaced, the files already loaded stay where they
// are for the trains that run with their units, and the new ones are read, all in the body's order.
TEST_F(Dienstregeling, ReplacingKeepsLoadedFilesAndReadsNewOnesInTheBodysOrder) {
  const std::vector<ItemFields> before = {{"100", MakeClock(8, 5, 0), "West", {{"A", false}}, "-"}};
  RecordReader in(Body({"a"}, before, true));
  warning = core.DienstregelingLezen(in, true);
  // The train holds a pointer into the loaded file's wagon list. That pointer must stay valid
  // through the replacement.
  TpWagon* unit = &core.MaterieelFiles.front().Wagons.front();
  TpTrein& trein = core.AddTrain();
  trein.Wagons.push_back({unit, false});

  const std::vector<ItemFields> after = {{"101", MakeClock(9, 0, 0), "Oost", {{"B2", true}}, "-"}};
  const std::vector<std::uint8_t> edited = Body({"b", "a"}, after, true);
  RecordReader replacement(edited);
  EXPECT_EQ(core.ReplaceTimetable(replacement), "");
  RecordWriter out;
  core.DienstregelingSchrijven(out, true);
  // Unlike a plain load, the files come out in the body's own order, so the written bytes equal
  // the edited body.
  EXPECT_EQ(out.Bytes(), edited);
  EXPECT_EQ(&core.MaterieelFiles.back().Wagons.front(), unit);
  EXPECT_EQ(trein.Wagons.front().Wagon, unit);
  ASSERT_EQ(core.VerschijnItems.size(), 1u);
  EXPECT_TRUE(core.VerschijnItems.front().Verschenen);
  // B2 resolves to the newly read file b.
  EXPECT_EQ(core.VerschijnItems.front().Wagons.front().Wagon, core.ZoekWagon("B2"));
}

TEST_F(Dienstregeling, ReplacingRefusesWhatCannotBeAndChangesNothing) {
  RecordReader in(Body({"a"}, {{"100", MakeClock(8, 5, 0), "West", {{"A", false}}, "-"}}, true));
  warning = core.DienstregelingLezen(in, true);
  TpWagon* unit = &core.MaterieelFiles.front().Wagons.front();
  TpTrein& trein = core.AddTrain();
  trein.Treinnummer = "9";
  trein.Wagons.push_back({unit, false});
  RecordWriter was;
  // The timetable as it stands, to compare against after each refused replacement.
  core.DienstregelingSchrijven(was, true);

  std::vector<std::uint8_t> trailing = Body({"a"}, {}, true);
  // One byte too many after a complete body.
  trailing.push_back(0);
  std::vector<std::uint8_t> notABoolean = Body({"a"}, {}, true);
  notABoolean[notABoolean.size() - 13] = 2;  // Verwerkt of the first service's last point
  struct Case {
    const char* name;
    std::vector<std::uint8_t> body;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"drops the file a train runs with", Body({"b"}, {}, true),
       "Fout in dienstregeling: materieelbestand a is nog in gebruik door trein 9."},
      {"a refused rolling-stock file", Body({"fout", "a"}, {}, true),
       "Materieellengte is geen getal: 2,5"},
      {"a time out of range", Body({"a"}, {{"1", -5, "West", {}, "-"}}, true),
       "Fout in dienstregeling: ongeldige tijd -5 van verschijnitem 1."},
      {"bytes after the body", trailing, "Fout in dienstregeling: gegevens na het einde."},
      {"a Boolean byte of 2", notABoolean, ""},
  };
  for (const Case& c : cases) {
    RecordReader replacement(c.body);
    std::string message = "(replaced)";
    try {
      warning = core.ReplaceTimetable(replacement);
    } catch (const EXolvanError& e) {
      message = e.what();
    }
    if (c.message.empty()) {
      EXPECT_NE(message, "(replaced)") << c.name;
    } else {
      EXPECT_EQ(message, c.message) << c.name;
    }
    RecordWriter now;
    core.DienstregelingSchrijven(now, true);
    // Each refusal leaves the timetable and the loaded units exactly as they were.
    EXPECT_EQ(now.Bytes(), was.Bytes()) << c.name;
    EXPECT_EQ(&core.MaterieelFiles.front().Wagons.front(), unit) << c.name;
  }
}

}  // namespace
}  // namespace xolvan::test
