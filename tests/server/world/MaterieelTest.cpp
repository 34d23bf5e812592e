/*
 * Checks the rolling-stock reader. It covers how MaterieelfileLezen turns the text lines of one
 * file into wagon types with their units, and which words it refuses. It also covers how
 * TpCore::MaterieelLaden finds a file in SimMap, puts it at the front of the list so its types win
 * in ZoekWagon, and adds nothing when any line, the file or its name is refused. A last test shows
 * ReadWagonList reading a whole wagon list before it names the types it could not find.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "server/world/TpCore.h"
#include "support/TestSupport.h"

namespace xolvan::test {
namespace {

void WriteText(const std::string& path, const std::string& text) {
  // Binary mode writes the text byte for byte, so CR, LF and non-ASCII bytes reach the reader
  // unchanged.
  std::ofstream(path, std::ios::binary) << text;
}

// Parses a one-line file named "m" and returns the refusal text, or "(accepted)".
std::string RefusalOf(const std::string& line) {
  try {
    MaterieelfileLezen("m", line);
  } catch (const EMatfileError& e) {
    return e.what();
  }
  return "(accepted)";
}

TEST(Materieelregels, RefusedLinesNameTheWord) {
  struct Case {
    const char* name;
    const char* line;
    const char* message;
  };
  // The words after the type are read in this order: length, weight, power, force, brake, top
  // speed, cw, and three yes/no flags. Eleven words is the most allowed.
  const Case cases[] = {
      {"comma in type", "mD,2 20", "Materieeltype mag geen komma bevatten: mD,2"},
      {"type begins with dash", "-x 20", "Materieeltype mag niet '-' zijn"},
      {"decimal comma in length", "mD 23,5", "Materieellengte is geen getal: 23,5"},
      {"weight with decimals", "mD 20 80.5", "Gewicht van materieel is geen getal: 80.5"},
      {"power not a number", "mD 20 80 veel", "Vermogen van materieel is geen getal: veel"},
      {"force not a number", "mD 20 80 1 2x", "Trekkracht van materieel is geen getal: 2x"},
      {"brake not a number", "mD 20 80 1 2 -", "Remkracht van materieel is geen getal: -"},
      {"speed not a number", "mD 20 80 1 2 3 1e2",
       "Maximumsnelheid van materieel is geen getal: 1e2"},
      {"cw not a number", "mD 20 80 1 2 3 4 nan", "cw-Waarde van materieel is geen getal: nan"},
      {"twelve words", "mD 20 80 1 2 3 4 0.5 j j j x",
       "Te veel parameters voor materieel opgegeven"},
      {"weight beyond range", "mD 20 2147484", "Gewicht van materieel is geen getal: 2147484"},
      {"length beyond range", "mD 1e999", "Materieellengte is geen getal: 1e999"},
      {"negative length", "mD -0.5", "Materieellengte moet tussen 0 en 10000 m liggen: -0.5"},
      {"length past any unit", "mD 1e300",
       "Materieellengte moet tussen 0 en 10000 m liggen: 1e300"},
      {"speed below no limit", "mD 20 80 1 2 3 -2",
       "Maximumsnelheid van materieel mag niet kleiner dan -1 zijn: -2"},
      {"negative cw", "mD 20 80 1 2 3 4 -0.1",
       "cw-Waarde van materieel moet tussen 0 en 100 liggen: -0.1"},
      {"cw past any shape", "mD 20 80 1 2 3 4 1e9",
       "cw-Waarde van materieel moet tussen 0 en 100 liggen: 1e9"},
  };
  for (const Case& c : cases) EXPECT_EQ(RefusalOf(c.line), c.message) << c.name;
}

TEST(Materieelregels, ReadsUnitsInFileUnits) {
  // Comment lines, lines holding only whitespace, and blank lines are skipped. CRLF and LF both
  // end a line, tabs separate words, and leading spaces are ignored.
  const TpMaterieelFile file =
      MaterieelfileLezen("m",
                         "# comment\r\n"
                         "\t  \r\n"
                         "mD-2 \t 23.5  80 1500 -200 +150 140 7.5e-1 J j n\r\n"
                         "\n"
                         "kort 10\n"
                         "  ingesprongen 1 2 3 4 5 6 7 x J j");
  ASSERT_EQ(file.Wagons.size(), 3u);
  const TpWagon& w = file.Wagons[0];
  EXPECT_EQ(w.Naam, "mD-2");
  EXPECT_DOUBLE_EQ(w.Lengte, 23.5);
  // Weight, power and forces are multiplied by 1000 (80 becomes 80000). A leading minus or plus
  // sign is accepted, and cw may use an exponent.
  EXPECT_EQ(w.Massa, 80000);
  EXPECT_EQ(w.Vermogen, 1500000);
  EXPECT_EQ(w.Trekkracht, -200000);
  EXPECT_EQ(w.Remkracht, 150000);
  EXPECT_EQ(w.MaxSnelheid, 140);
  EXPECT_DOUBLE_EQ(w.Cw, 0.75);
  EXPECT_TRUE(w.Elektrisch);
  EXPECT_TRUE(w.StuurstandVoor);
  EXPECT_FALSE(w.StuurstandAchter);

  const TpWagon& shortLine = file.Wagons[1];
  EXPECT_EQ(shortLine.Naam, "kort");
  EXPECT_DOUBLE_EQ(shortLine.Lengte, 10);
  // Words left out give zero and no, so a line may hold only a type and a length.
  EXPECT_EQ(shortLine.Massa, 0);
  EXPECT_EQ(shortLine.MaxSnelheid, 0);
  EXPECT_FALSE(shortLine.StuurstandVoor);

  const TpWagon& indented = file.Wagons[2];
  EXPECT_EQ(indented.Naam, "ingesprongen");
  // Uppercase J counts as yes; x, like n, counts as no.
  EXPECT_FALSE(indented.Elektrisch);
  EXPECT_TRUE(indented.StuurstandVoor);
  EXPECT_TRUE(indented.StuurstandAchter);
}

class MaterieelLaden : public ::testing::Test {
 protected:
  TempDir dir;
  TpCore core;
  void SetUp() override { core.SimMap = dir.Path().string(); }
  std::string File(const std::string& name) { return dir.File(name); }
};

TEST_F(MaterieelLaden, LatestLoadedFileProvidesTheType) {
  WriteText(File("oud.xvm"), "ICM 27 50 1000 100 100 140 0.5 j j j\nmP 26 55\n");
  WriteText(File("nieuw.xvm"), "# newer\nICM 28 60\n");
  core.MaterieelLaden("oud");
  core.MaterieelLaden("nieuw");
  ASSERT_EQ(core.MaterieelFiles.size(), 2u);
  EXPECT_EQ(core.MaterieelFiles.front().Naam, "nieuw");
  // ICM comes from the newer file, while mP, which only the older file has, is still found there.
  EXPECT_EQ(core.ZoekWagon("ICM")->Massa, 60000);
  EXPECT_EQ(core.ZoekWagon("mP")->Massa, 55000);
  // The lookup is case-sensitive.
  EXPECT_EQ(core.ZoekWagon("icm"), nullptr);
}

TEST_F(MaterieelLaden, FolderWithTrailingSeparator) {
  WriteText(File("m.xvm"), "a 1\n");
  core.SimMap += "/";
  core.MaterieelLaden("m");
  EXPECT_NE(core.ZoekWagon("a"), nullptr);
}

TEST_F(MaterieelLaden, Windows1252TextBecomesUtf8) {
  WriteText(File("m.xvm"), "Caf\xE9rijtuig 25\n");
  core.MaterieelLaden("m");
  // The file's byte text is turned into UTF-8, and the name is found in that form.
  EXPECT_NE(core.ZoekWagon("Caf\xC3\xA9rijtuig"), nullptr);
}

TEST_F(MaterieelLaden, MissingFileAddsNothing) {
  EXPECT_THROW(core.MaterieelLaden("weg"), EInOutError);
  EXPECT_TRUE(core.MaterieelFiles.empty());
}

TEST_F(MaterieelLaden, WhatIsNoRegularFileIsRefusedUnread) {
  // Makes entries named fifo-m, nul-m and map-m that are not regular files. Each one fails with
  // the same message as a file that cannot be opened.
  MakeNonRegularFiles(dir, "m.xvm");
  for (const std::string name : {"fifo-m", "nul-m", "map-m"}) {
    try {
      core.MaterieelLaden(name);
      ADD_FAILURE() << name << " accepted";
    } catch (const EInOutError& e) {
      EXPECT_EQ(std::string(e.what()),
                "Bestand " + File(name + ".xvm") + " kan niet worden geopend.");
    }
  }
  EXPECT_TRUE(core.MaterieelFiles.empty());
}

TEST_F(MaterieelLaden, RefusedLineAddsNothing) {
  WriteText(File("m.xvm"), "goed 20\nfout 2,5\nlater 20\n");
  try {
    core.MaterieelLaden("m");
    // The first line is valid, but one refused line refuses the whole file.
    FAIL() << "accepted";
  } catch (const EMatfileError& e) {
    EXPECT_STREQ(e.what(), "Materieellengte is geen getal: 2,5");
  }
  EXPECT_TRUE(core.MaterieelFiles.empty());
  // Corrected, the file can be loaded at once.
  WriteText(File("m.xvm"), "goed 20\nfout 2.5\n");
  // A refused load leaves nothing behind, so the corrected file loads under the same name.
  core.MaterieelLaden("m");
  EXPECT_EQ(core.MaterieelFiles.front().Wagons.size(), 2u);
}

TEST_F(MaterieelLaden, NamesThatLeaveTheFolderAreRefused) {
  const std::filesystem::path sub = dir.Path() / "sim";
  std::filesystem::create_directories(sub / "deeper");
  core.SimMap = sub.string();
  WriteText(File("buiten.xvm"), "a 1\n");
  WriteText((sub / "deeper" / "binnen.xvm").string(), "a 1\n");
  // Going up, either path separator, a subfolder inside SimMap, and a full path are all refused,
  // and the name is quoted in the message.
  for (const std::string& name : std::vector<std::string>{
           "../buiten", "..\\buiten", "deeper/binnen", "deeper\\binnen", "..", File("buiten")}) {
    try {
      core.MaterieelLaden(name);
      ADD_FAILURE() << name << " accepted";
    } catch (const EMatfileError& e) {
      EXPECT_EQ(std::string(e.what()), "Ongeldige naam van materieelbestand: " + name);
    }
  }
  EXPECT_TRUE(core.MaterieelFiles.empty());
}

TEST(WagonLijst, UnknownTypesAreNamedAfterTheWholeList) {
  TpMaterieelFiles files;
  files.push_front(MaterieelfileLezen("m", "A 10\nB 12\n"));
  RecordWriter out;
  WriteInteger(out, 4);
  for (const char* name : {"A", "X", "B", "Y"}) {
    WriteString(out, name);
    WriteBoolean(out, name[0] == 'B');
  }
  // The field after the list shows where the reader stops.
  WriteString(out, "volgend veld");
  RecordReader in(out.Bytes());
  TpWagonLijst wagons;
  try {
    ReadWagonList(in, files, wagons);
    FAIL() << "no warning";
  } catch (const ETreinWarning& w) {
    // The types that were not found are named only once the whole list has been read.
    EXPECT_STREQ(w.what(), "Kon wagontype niet vinden: X, Y");
  }
  // A and B are kept here. Clearing an item's wagons when a type is missing happens in the
  // timetable reader, not in this one.
  ASSERT_EQ(wagons.size(), 2u);
  EXPECT_TRUE(wagons.back().Omgekeerd);
  // The missing types still used up their bytes, so the reader is at the next field.
  EXPECT_EQ(ReadString(in), "volgend veld");
}

}  // namespace
}  // namespace xolvan::test
