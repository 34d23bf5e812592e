// Loading a simulation file: magic and version, identity and definition lines, the sections
// handed to the plugged-in readers, screen records, and every way a load can fail.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/xolvMisc.h"
#include "host/SimulatieBestand.h"
#include "server/world/TpCore.h"
#include "support/TestSupport.h"

namespace xolvan {
namespace {

// Holds what SimulationFile writes for one screen; width and height are only written from version
// 2 on.
struct Screen {
  std::int32_t nummer;
  std::string naam;
  bool details;
  std::int32_t breedte;
  std::int32_t hoogte;
};

// Writes a simulation file. The interlocking section is one string; each screen's diagram
// section is one string holding its name.
RecordWriter SimulationFile(const std::string& magic, const std::vector<std::string>& lines,
                            const std::vector<Screen>& screens, int versie) {
  RecordWriter f;
  WriteString(f, magic);
  // The definition lines are preceded by their count.
  WriteInteger(f, static_cast<std::int32_t>(lines.size()));
  for (const std::string& line : lines) WriteString(f, line);
  WriteString(f, "interlocking");
  for (const Screen& s : screens) {
    WriteInteger(f, s.nummer);
    // A number of zero or below gets no name, flag or cells; the loader ends at zero and skips a
    // negative number.
    if (s.nummer <= 0) continue;
    WriteString(f, s.naam);
    WriteBoolean(f, s.details);
    if (versie >= 2) {
      WriteInteger(f, s.breedte);
      WriteInteger(f, s.hoogte);
    }
    WriteString(f, "cells of " + s.naam);
  }
  // The zero screen number ends the file; anything after it is not read.
  WriteInteger(f, 0);
  return f;
}

// Readers that record what they were given.
struct Recorder {
  // Every field starts empty or at zero, so a reader that was never called stays visible, e.g.
  // afterLoadVersie 0 after a refused line.
  int interlockingVersie = 0;
  std::string interlocking;
  std::vector<ScreenHeader> screens;
  std::vector<std::string> cells;
  int afterLoadVersie = 0;

  SimulationSectionReaders Readers() {
    SimulationSectionReaders readers;
    // The readers capture this, so the Recorder must outlive the load and stay at its address;
    // resetting it by assignment keeps that address.
    readers.interlocking = [this](RecordReader& file, int versie) {
      interlockingVersie = versie;
      interlocking = ReadString(file);
    };
    readers.screen = [this](const ScreenHeader& header, RecordReader& file) {
      screens.push_back(header);
      cells.push_back(ReadString(file));
    };
    readers.afterLoad = [this](int versie) { afterLoadVersie = versie; };
    return readers;
  }
};

// A name, a version, then definition lines: a tab separates like a blank and the comment line is
// accepted, as the rails A and B loaded in the first test show.
const std::vector<std::string> kLines = {"Testbaan", "1.2", "r A 100", "r\tB 200", "# comment"};

class SimulatieBestandTest : public ::testing::Test {
 protected:
  // Writes the file and loads it into the fixture's core with the fixture's recorder.
  SimulationLoadResult Load(const RecordWriter& file) {
    file.SaveToFile(path);
    return LoadSimulationFile(path, core, recorder.Readers());
  }

  test::TempDir dir;
  // dir is declared before path, so it is built first; path's initializer depends on that order.
  std::string path = dir.File("baan.xvs");
  TpCore core;
  Recorder recorder;
};

TEST_F(SimulatieBestandTest, LoadsEverySectionInOrder) {
  RecordWriter file = SimulationFile(
      "XOLVAN.3", kLines,
      {{1, "Noord", true, 80, 30}, {-4, "", false, 0, 0}, {2, "Zuid", false, 90, 40}}, 3);
  WriteString(file, "nothing after the end is read");
  SimulationLoadResult result = Load(file);
  ASSERT_TRUE(result.ok) << result.melding;
  EXPECT_EQ(result.versie, 3);
  EXPECT_EQ(core.SimNaam, "Testbaan");
  EXPECT_EQ(core.SimVersie, "1.2");
  // SimMap is the folder holding the file, as an absolute path.
  EXPECT_TRUE(std::filesystem::equivalent(core.SimMap, dir.Path()));
  EXPECT_TRUE(std::filesystem::path(core.SimMap).is_absolute());
  EXPECT_NE(core.ZoekRail("A"), nullptr);
  EXPECT_NE(core.ZoekRail("B"), nullptr);

  EXPECT_EQ(recorder.interlockingVersie, 3);
  EXPECT_EQ(recorder.interlocking, "interlocking");
  ASSERT_EQ(recorder.screens.size(), 2u);  // the negative number is skipped
  EXPECT_EQ(recorder.screens[0].nummer, 1);
  EXPECT_EQ(recorder.screens[0].naam, "Noord");
  EXPECT_TRUE(recorder.screens[0].details);
  EXPECT_EQ(recorder.screens[0].breedte, 80);
  EXPECT_EQ(recorder.screens[0].hoogte, 30);
  EXPECT_EQ(recorder.screens[1].naam, "Zuid");
  EXPECT_FALSE(recorder.screens[1].details);
  EXPECT_EQ(recorder.cells, (std::vector<std::string>{"cells of Noord", "cells of Zuid"}));
  EXPECT_EQ(recorder.afterLoadVersie, 3);
}

TEST_F(SimulatieBestandTest, VersionOneScreensAre126By37) {
  SimulationLoadResult result =
      Load(SimulationFile("XOLVAN.1", kLines, {{7, "Alles", false, 0, 0}}, 1));
  ASSERT_TRUE(result.ok) << result.melding;
  EXPECT_EQ(result.versie, 1);
  ASSERT_EQ(recorder.screens.size(), 1u);
  EXPECT_EQ(recorder.screens[0].breedte, 126);
  EXPECT_EQ(recorder.screens[0].hoogte, 37);
  EXPECT_EQ(recorder.cells[0], "cells of Alles");
}

TEST_F(SimulatieBestandTest, AScreenSizeOutOfRangeRefusesTheFile) {
  struct Case {
    std::int32_t breedte;
    std::int32_t hoogte;
    const char* message;
  };
  const Case cases[] = {
      {-2147483647 - 1, 30,
       "Fout in simulatiebestand: ongeldige schermbreedte -2147483648 (toegestaan: 0 tot en met "
       "1024)."},
      {80, -2147483647 - 1,
       "Fout in simulatiebestand: ongeldige schermhoogte -2147483648 (toegestaan: 0 tot en met "
       "512)."},
      {1025, 30,
       "Fout in simulatiebestand: ongeldige schermbreedte 1025 (toegestaan: 0 tot en met 1024)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    recorder = Recorder();
    const SimulationLoadResult result =
        Load(SimulationFile("XOLVAN.3", kLines, {{1, "Noord", true, c.breedte, c.hoogte}}, 3));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.melding, c.message);
    // No screen reader is called when the size is refused, so the size is checked before the
    // screen is handed on.
    EXPECT_TRUE(recorder.screens.empty());
  }
}

TEST_F(SimulatieBestandTest, RelativePathGivesAnAbsoluteFolder) {
  SimulationFile("XOLVAN.2", kLines, {}, 2).SaveToFile(path);
  // The current folder is changed for this scope only, so a relative path can be given.
  test::ScopedCurrentDir inDir(dir.Path());
  SimulationLoadResult result = LoadSimulationFile("./baan.xvs", core, recorder.Readers());
  ASSERT_TRUE(result.ok) << result.melding;
  EXPECT_TRUE(std::filesystem::path(core.SimMap).is_absolute());
  EXPECT_TRUE(std::filesystem::equivalent(core.SimMap, dir.Path()));
  // SimMap has no trailing slash, even when the file was given as "./baan.xvs".
  EXPECT_NE(core.SimMap.back(), '/');
}

TEST_F(SimulatieBestandTest, RefusedLineNamesItsNumberWithTabsAsBlanks) {
  std::vector<std::string> lines = {"Testbaan", "1", "r\tA\tlang", "r B 10"};
  SimulationLoadResult result = Load(SimulationFile("XOLVAN.2", lines, {}, 2));
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.titel, "Fout bij laden simulatie");
  // The message shows the line with its tabs turned into blanks.
  EXPECT_EQ(result.melding, "Regel: 3 (r A lang)\r\nFout: Lengte is geen getal");
  // The load stops there: no later line, no other section.
  EXPECT_EQ(core.ZoekRail("B"), nullptr);
  EXPECT_EQ(recorder.interlocking, "");
  EXPECT_EQ(recorder.afterLoadVersie, 0);
}

TEST_F(SimulatieBestandTest, FilesThatCannotBeLoaded) {
  RecordWriter fullFile = SimulationFile("XOLVAN.2", kLines, {{1, "Noord", true, 80, 30}}, 2);
  const std::vector<std::uint8_t>& all = fullFile.Bytes();
  // Keeps the first keep bytes of the full file; the cast lets the iterator be moved by a signed
  // count.
  auto cut = [&](std::size_t keep) {
    return std::vector<std::uint8_t>(all.begin(), all.begin() + static_cast<long>(keep));
  };
  RecordWriter wrongMagic;
  WriteString(wrongMagic, "XOLVAN.4");
  RecordWriter lowerCase;
  WriteString(lowerCase, "xolvan.2");

  struct Case {
    const char* why;
    std::vector<std::uint8_t> bytes;
    const char* melding;
    const char* titel;
  };
  const Case cases[] = {
      {"unknown version", wrongMagic.Bytes(), "Dit is geen geldig bestand.", "Fout"},
      {"magic in the wrong case", lowerCase.Bytes(), "Dit is geen geldig bestand.", "Fout"},
      {"empty file", {}, "Dit is geen geldig bestand.", "Fout"},
      {"no end to the magic", {'X', 'O', 'L'}, "Dit is geen geldig bestand.", "Fout"},
      {"ends inside the definition lines", cut(30), "Onverwacht einde van het bestand.", "Fout"},
      {"ends inside the screens", cut(all.size() - 6), "Onverwacht einde van het bestand.", "Fout"},
      {"no terminating screen number", cut(all.size() - 4), "Onverwacht einde van het bestand.",
       "Fout"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Each case loads into a fresh core, so a half-finished load cannot affect the next case.
    TpCore fresh;
    test::WriteAllBytes(path, c.bytes);
    SimulationLoadResult result = LoadSimulationFile(path, fresh, recorder.Readers());
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.melding, c.melding);
    EXPECT_EQ(result.titel, c.titel);
  }
}

TEST_F(SimulatieBestandTest, MissingFileCannotBeOpened) {
  SimulationLoadResult result =
      LoadSimulationFile(dir.File("bestaat-niet.xvs"), core, recorder.Readers());
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.melding, "Fout bij openen bestand.");
  EXPECT_EQ(result.titel, "Fout");
}

TEST_F(SimulatieBestandTest, ErrorOfASectionReaderFailsTheLoad) {
  SimulationFile("XOLVAN.2", kLines, {}, 2).SaveToFile(path);
  SimulationSectionReaders readers;
  // A reader's EXolvanError becomes the load's message, with title "Fout".
  readers.interlocking = [](RecordReader&, int) {
    throw EXolvanError("Onbekend element in de beveiliging.");
  };
  SimulationLoadResult result = LoadSimulationFile(path, core, readers);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.melding, "Onbekend element in de beveiliging.");
  EXPECT_EQ(result.titel, "Fout");
}

}  // namespace
}  // namespace xolvan
