// The checker on faulty areas and timetables: each finding names the file and the line.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "AreaFixtures.h"
#include "AreaTools.h"
#include "support/TestSupport.h"

namespace xolvan::area {
namespace {

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

std::string At(const std::string& file, const std::string& text, const std::string& needle,
               const std::string& message) {
  const std::size_t at = text.find(needle);
  EXPECT_NE(at, std::string::npos) << needle;
  const auto line = 1 + std::count(text.begin(), text.begin() + at, '\n');
  return file + ":" + std::to_string(line) + ": " + message;
}

std::vector<std::string> Texts(const Diagnostics& messages) {
  std::vector<std::string> texts;
  for (const Diagnostic& d : messages) texts.push_back(d.Text());
  return texts;
}

InputFile FileOf(const std::string& name, const std::string& text) {
  return {name, {text.begin(), text.end()}};
}

struct FaultyArea {
  const char* name;
  std::string from;
  std::string to;
  std::string lineOf;
  std::string message;
};

TEST(AreaChecker, SampleAreaHasNoFindings) {
  EXPECT_EQ(Texts(Check(FileOf("a.xvs.txt", test::kCleanArea), nullptr, ".")),
            std::vector<std::string>{});
}

TEST(AreaChecker, FindsWhatWouldMakeTheSimulationMisbehave) {
  const FaultyArea cases[] = {
      {"route sections that do not join", "  secties 1B\n  recht", "  secties 1B 1C\n  recht",
       "  secties 1B 1C",
       "Rijweg van 102 naar r5: secties 1B en 1C sluiten op het spoor niet op elkaar aan."},
      {"route that does not start at its signal", "  secties 1B\n  recht", "  secties 1C\n  recht",
       "  secties 1C",
       "Rijweg van 102 naar r5: de eerste sectie 1C ligt niet direct achter sein 102."},
      {"signal at no rail end", "sein 104 punt=r4", "sein 106 punt=r6\nsein 104 punt=r4",
       "sein 106", "Sein 106 staat bij geen spooreinde: de definitieregels kennen het niet."},
      {"cells of an unknown section", "sectie 1B 7..9,1", "sectie 1X 7..9,1", "sectie 1X",
       "Hokje 7,1: sectie 1X bestaat niet."},
      {"cell of an unknown signal", "sein 102 0,1 5,1", "sein 102 0,1\nsein 10 5,1", "sein 10 5,1",
       "Hokje 5,1: sein 10 bestaat niet."},
      {"entry point on a rail without section", "vd D v\n",
       "vd D v\nr E 50 80 j\nvs Rechts n E 5 a r 80 80 - -\n", "vs Rechts",
       "Verschijnpunt Rechts ligt op spoor E, dat bij geen sectie hoort."},
      {"point with an unknown section", "wissel W1 sectie=1A", "wissel W1 sectie=1Z", "wissel W1",
       "Wissel W1: sectie 1Z bestaat niet."},
      {"section the railway does not have", "sectie 1C\n", "sectie 1C\nsectie 1Q\n", "sectie 1Q",
       "Sectie 1Q bestaat niet in de definitieregels."},
      {"refused definition line", "r A 300 80 j", "r A lang 80 j", "r A lang",
       "Lengte is geen getal"},
      {"point cell without point", "wissel W1 6,1 diagonaalrecht=j\n", "", "|(-----%",
       "Hokje 6,1: wisselhokje zonder wissel."},
      {"process-plan route over a missing route", "prlrijweg r2 r5", "prlrijweg r2 r9", "prlrijweg",
       "Procesplanrijweg: rijweg van r2 naar r9 bestaat niet."},
      {"route cell outside its screen", "hokjes 1B 1:7,1 1:8,1", "hokjes 1B 1:7,1 1:30,1",
       "hokjes 1B", "Rijweg van 102 naar r5: hokje 1:30,1 ligt buiten het scherm (12 bij 4)."},
      {"crossing over a missing section", "  secties 1B\n  nadering 1A",
       "  secties 1K\n  nadering 1A", "  secties 1K", "Overweg O1: sectie 1K bestaat niet."},
      {"cell outside the screen", "treinnummer 1B 9,3 positie=2 breedte=4\n",
       "treinnummer 1B 9,3 positie=2 breedte=4\nrecord spoor 20,20 0,0 sectie=1A\n", "record spoor",
       "Hokje 20,20: ligt buiten het scherm en wordt genegeerd."},
  };
  for (const FaultyArea& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = Replaced(test::kCleanArea, c.from, c.to);
    EXPECT_EQ(Texts(Check(FileOf("a.xvs.txt", text), nullptr, ".")),
              std::vector<std::string>{At("a.xvs.txt", text, c.lineOf, c.message)});
  }
}

TEST(AreaChecker, NamesLinesOfTheDecompiledTextForABinaryFile) {
  const std::string text = Replaced(test::kCleanArea, "wissel W1 sectie=1A", "wissel W1 sectie=1Z");
  const ToolResult compiled = Compile(FileOf("a.xvs.txt", text), false, nullptr, ".");
  ASSERT_TRUE(compiled.ok);
  const ToolResult decompiled = Decompile({"a.xvs", compiled.output});
  const std::string shown(decompiled.output.begin(), decompiled.output.end());
  EXPECT_EQ(Texts(Check({"a.xvs", compiled.output}, nullptr, ".")),
            std::vector<std::string>{
                At("a.xvs", shown, "wissel W1", "Wissel W1: sectie 1Z bestaat niet.")});
}

TEST(AreaChecker, CompileWithCheckRefusesAFaultyArea) {
  const std::string text = Replaced(test::kCleanArea, "prlrijweg r2 r5", "prlrijweg r2 r9");
  const ToolResult result = Compile(FileOf("a.xvs.txt", text), true, nullptr, ".");
  EXPECT_FALSE(result.ok);
  EXPECT_TRUE(result.output.empty());
  EXPECT_EQ(result.messages.size(), 1u);
}

class TimetableChecker : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(dir.File("sprinter.xvm"))
        << "# treinstellen\nSGM 50 100 1000 100 100 140 0.5 j j j\n";
    std::ofstream(dir.File("oude wagens.xvm")) << "Bc 26 40 0 0 50 140 0.6 n n n\n";
  }

  std::vector<std::string> CheckTimetable(const std::string& text) {
    const InputFile sim = FileOf("a.xvs.txt", test::kCleanArea);
    return Texts(Check(FileOf("d.xvd.txt", text), &sim, dir.Path().string()));
  }

  xolvan::test::TempDir dir;
};

TEST_F(TimetableChecker, FindsTrainsThatCannotRun) {
  const std::string& text = test::kTimetable;
  EXPECT_EQ(CheckTimetable(text),
            (std::vector<std::string>{
                At("d.xvd.txt", text, "verschijn 1235",
                   "Trein 1235: geen verschijnpunt; de trein verschijnt nooit."),
                At("d.xvd.txt", text, "verschijn 1235", "Trein 1235: geen wagons."),
            }));
}

TEST_F(TimetableChecker, FindsFaultsAgainstSimulationAndRollingStock) {
  const std::string clean = Replaced(test::kTimetable, "verschijn 1235 -\n", "");
  EXPECT_EQ(CheckTimetable(clean), std::vector<std::string>{});
  const FaultyArea cases[] = {
      {"other simulation", "simulatie=Voorbeeld", "simulatie=Ander", "dienstregeling simulatie",
       "Deze dienstregeling is voor de simulatie Ander, niet voor Voorbeeld."},
      {"unknown entry point", "punt=Links", "punt=Rechts", "verschijn 1234",
       "Trein 1234: verschijnpunt Rechts bestaat niet."},
      {"unknown wagon type", "omgekeerd SGM", "omgekeerd ICM", "verschijn 1234",
       "Trein 1234: wagontype ICM bestaat niet."},
      {"train without service", "verschijn 1234", "verschijn 1236", "verschijn 1236",
       "Trein 1236: er is geen dienst met dit nummer."},
      {"start after stop", "start 06:00", "start 27:00", "dienstregeling simulatie",
       "De starttijd ligt na de stoptijd."},
  };
  for (const FaultyArea& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = Replaced(clean, c.from, c.to);
    EXPECT_EQ(CheckTimetable(text),
              std::vector<std::string>{At("d.xvd.txt", text, c.lineOf, c.message)});
  }
}

TEST_F(TimetableChecker, NamesAMissingRollingStockFile) {
  std::filesystem::remove(dir.File("oude wagens.xvm"));
  const std::string text = Replaced(test::kTimetable, "verschijn 1235 -\n", "");
  EXPECT_EQ(CheckTimetable(text),
            std::vector<std::string>{
                At("d.xvd.txt", text, "materieel \"oude",
                   "Materieelbestand oude wagens.xvm ontbreekt in " + dir.Path().string() + ".")});
}

}  // namespace
}  // namespace xolvan::area
