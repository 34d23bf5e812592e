// The checker on faulty areas and timetables: each finding names the file and the line.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "AreaFixtures.h"
#include "AreaText.h"
#include "AreaTools.h"
#include "server/world/DienstregelingControle.h"
#include "server/world/TpCore.h"
#include "support/TestSupport.h"

namespace xolvan::area {
namespace {

// Only the first occurrence is replaced. A missing `from` fails the test but returns the text
// unchanged, so the remaining checks still run.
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

// Flattens diagnostics to their texts, so whole lists compare with EXPECT_EQ and print readably on
// a mismatch.
std::vector<std::string> Texts(const Diagnostics& messages) {
  std::vector<std::string> texts;
  for (const Diagnostic& d : messages) texts.push_back(d.Text());
  return texts;
}

// The name is what each finding is prefixed with; the text is handed over as its bytes.
InputFile FileOf(const std::string& name, const std::string& text) {
  return {name, {text.begin(), text.end()}};
}

// One case: the first `from` in a clean text becomes `to`, and exactly one finding, `message` at
// the first line that holds `lineOf`, is expected.
struct FaultyArea {
  const char* name;
  std::string from;
  std::string to;
  std::string lineOf;
  std::string message;
};

// The second argument is the simulation to check against, none for an area; "." is the folder for
// other files.
TEST(AreaChecker, SampleAreaHasNoFindings) {
  EXPECT_EQ(Texts(Check(FileOf("a.xvs.txt", test::kCleanArea), nullptr, ".")),
            std::vector<std::string>{});
}

TEST(AreaChecker, FindsWhatWouldMakeTheSimulationMisbehave) {
  // Each lineOf must first occur on the line the finding names, e.g. "sein 106" only on the
  // inserted line, and "|(-----%" on grid row 1, whose column 6 is the cell left without its
  // point.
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
  // Every case starts from the clean area, so its one change is the only possible cause, and an
  // extra or missing finding fails the comparison.
  for (const FaultyArea& c : cases) {
    // All cases share one assertion, so the case name is added to any failure.
    SCOPED_TRACE(c.name);
    const std::string text = Replaced(test::kCleanArea, c.from, c.to);
    EXPECT_EQ(Texts(Check(FileOf("a.xvs.txt", text), nullptr, ".")),
              std::vector<std::string>{At("a.xvs.txt", text, c.lineOf, c.message)});
  }
}

// A binary file has no lines of its own: the expected line is counted in `shown`, the text form
// that the compiled bytes are turned back into.
TEST(AreaChecker, NamesLinesOfTheDecompiledTextForABinaryFile) {
  const std::string text = Replaced(test::kCleanArea, "wissel W1 sectie=1A", "wissel W1 sectie=1Z");
  // Compiled without the check, so the faulty area still becomes bytes;
  // CompileWithCheckRefusesAFaultyArea covers the other setting.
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
  // With the check on, one finding is enough to refuse: no bytes come out and that finding is the
  // only message.
  const ToolResult result = Compile(FileOf("a.xvs.txt", text), true, nullptr, ".");
  EXPECT_FALSE(result.ok);
  EXPECT_TRUE(result.output.empty());
  EXPECT_EQ(result.messages.size(), 1u);
}

// The sample area with boards for the timetable's stations: signal 102 at the end of A is also
// the platform board of Links 1, automatic signal 104 at the end of B that of Midden 2a, and a
// board of Rechts stands at the end of D, before rail F, where trains now leave. A board of
// Achter 1 at the begin of B faces trains running back towards A; one of Zijspoor 1 stands at the
// end of C, the diverging leg of W1, before the dead-end rail G.
std::string TimetableArea() {
  // Each Replaced must hit its line once; on a miss the test fails there and the area is left as
  // it was.
  std::string area = Replaced(test::kCleanArea, "s A e B b 102 j E1 1\n",
                              "s A e B b 102 j E1 1 - n - n 1 Links\n");
  area = Replaced(area, "s B e D b 104 a\n", "s B e D b 104 a - - - n - n 2a Midden\n");
  // Rail F and the exit on it take the place of the exit on D, so a train passing Rechts at the
  // end of D still has an exit beyond it.
  return Replaced(area, "vd D v\n",
                  "r F 100 80 j\nc D e F b n j\ns D e F b R n - - - n - n - Rechts\n"
                  "s B b A e X n - - - n - n 1 Achter\nr G 100 40 j\nc C e G b n j\n"
                  "s C e G b Z n - - - n - n 1 Zijspoor\nvd F v\n");
}

// The fixture timetable with services for the numbers it renumbers and uncouples into.
std::string CleanTimetable() {
  // Dropping train 1235, which has neither entry point nor wagons, and giving 1235 and 91234
  // services through Rechts clears all four findings that FindsTrainsThatCannotRun expects from
  // the fixture as it stands.
  const std::string text = Replaced(test::kTimetable, "verschijn 1235 -\n", "");
  return Replaced(text, "dienst 1235\n",
                  "dienst 1235\n  punt Rechts \"\" aankomst=06:20 vertrek=06:30 stop=j\n\n"
                  "dienst 91234\n  punt Rechts \"\" aankomst=06:20 vertrek=06:35 stop=j\n");
}

// Each test gets its own folder for rolling stock; SetUp writes the two files the fixture
// timetable names, sprinter and oude wagens, with the .xvm extension.
class TimetableChecker : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(dir.File("sprinter.xvm"))
        << "# treinstellen\nSGM 50 100 1000 100 100 140 0.5 j j j\n";
    std::ofstream(dir.File("oude wagens.xvm")) << "Bc 26 40 0 0 50 140 0.6 n n n\n";
  }

  // The checker's path: the timetable text checked against TimetableArea, with dir as the folder
  // where rolling-stock files are looked up.
  std::vector<std::string> CheckTimetable(const std::string& text) {
    const InputFile sim = FileOf("a.xvs.txt", TimetableArea());
    return Texts(Check(FileOf("d.xvd.txt", text), &sim, dir.Path().string()));
  }

  // What the timetable editor shows: the timetable loaded as the program loads it, checked.
  std::vector<std::string> EditorFindings(const std::string& text, bool pointsMoving = false) {
    // Both parses share one error list, which must stay empty, so a case fails only on the finding
    // it is about.
    Diagnostics errors;
    const std::string area = TimetableArea();
    const SimulationSource sim =
        ParseSimulationText({area.begin(), area.end()}, "a.xvs.txt", errors);
    const TimetableSource timetable =
        ParseTimetableText({text.begin(), text.end()}, "d.xvd.txt", errors);
    EXPECT_TRUE(errors.empty());
    TpCore core;
    core.SimMap = dir.Path().string();
    // Only the definition lines are fed to the core here.
    for (const SourceLine& line : sim.definities) {
      EXPECT_TRUE(core.RegelVerwerken(line.text)) << line.text;
    }
    // The timetable reaches the core through its binary form; the three leading strings are read
    // past before DienstregelingLezen takes the rest.
    RecordReader f(WriteTimetableBinary(timetable));
    for (int header = 0; header < 3; ++header) ReadString(f);
    core.DienstregelingLezen(f, false);
    // With every point Moving, stations on either leg must still be found;
    // SearchesBothLegsOfEveryPoint relies on this.
    if (pointsMoving) {
      for (TpWissel& wissel : core.Wissels) wissel.Stand = PointPosition::Moving;
    }
    std::vector<std::string> found;
    for (const DienstregelingBevinding& b : DienstregelingControleren(core)) {
      // Exactly one of the two pointers is null: each finding belongs to a service or to an item,
      // never to both or neither.
      EXPECT_NE(b.Dienst == nullptr, b.Item == nullptr) << b.Melding;
      found.push_back(b.Melding);
    }
    return found;
  }

  xolvan::test::TempDir dir;
};

TEST_F(TimetableChecker, FindsTrainsThatCannotRun) {
  const std::string& text = test::kTimetable;
  // The findings come in this order: two at the first line holding "dienst 1234", the service's
  // own line since its punt lines follow it, then two at "verschijn 1235".
  EXPECT_EQ(CheckTimetable(text),
            (std::vector<std::string>{
                At("d.xvd.txt", text, "dienst 1234",
                   "Dienst 1234: het nieuwe treinnummer 1235 in Rechts heeft een dienst die niet "
                   "langs Rechts komt."),
                At("d.xvd.txt", text, "dienst 1234",
                   "Dienst 1234: het treinnummer 91234 van de losgekoppelde wagons in Rechts heeft "
                   "geen dienst."),
                At("d.xvd.txt", text, "verschijn 1235",
                   "Trein 1235: geen verschijnpunt; de trein verschijnt nooit."),
                At("d.xvd.txt", text, "verschijn 1235", "Trein 1235: geen wagons."),
            }));
}

TEST_F(TimetableChecker, FindsFaultsAgainstSimulationAndRollingStock) {
  const std::string clean = CleanTimetable();
  // The cleaned timetable must pass first, so each case's single finding comes from its own
  // change.
  EXPECT_EQ(CheckTimetable(clean), std::vector<std::string>{});
  // In the last case start becomes 27:00 against the stop of 26:30:15; the clean text shows a stop
  // past 24:00 is accepted, and the finding lands on the header line.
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
  // Same scheme as the area cases: one change to the clean text, one finding at the line holding
  // lineOf.
  for (const FaultyArea& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = Replaced(clean, c.from, c.to);
    EXPECT_EQ(CheckTimetable(text),
              std::vector<std::string>{At("d.xvd.txt", text, c.lineOf, c.message)});
  }
}

// Each case gives the same reason in the editor and, at its service's or item's line, in the
// checker.
TEST_F(TimetableChecker, FindsServicesThatWillNotRun) {
  const std::string clean = CleanTimetable();
  // The editor path gives bare messages; the checker adds file and line, and both must give the
  // same message.
  EXPECT_EQ(EditorFindings(clean), std::vector<std::string>{});
  // In the time case the arrival at Midden, 06:00:30, lies before the departure from Links at
  // 06:01, which the message writes as 06:01:00.
  const FaultyArea cases[] = {
      {"unknown station", "punt Midden 2a", "punt Midwolde 2a", "dienst 1234",
       "Dienst 1234: station Midwolde komt in het gebied niet voor."},
      {"wrong platform", "punt Midden 2a", "punt Midden 3", "dienst 1234",
       "Dienst 1234: station Midden heeft geen perron 3."},
      {"departure before arrival", "aankomst=06:10 vertrek=06:12", "aankomst=06:10 vertrek=06:08",
       "dienst 1234", "Dienst 1234: in Midden ligt het vertrek (06:08) voor de aankomst (06:10)."},
      {"time before the point before", "aankomst=06:10 vertrek=06:12",
       "aankomst=06:00:30 vertrek=06:12", "dienst 1234",
       "Dienst 1234: de tijd in Midden (06:00:30) ligt voor de tijd in Links (06:01:00)."},
      {"renumbering into no service", "nieuwnummer=1235", "nieuwnummer=1299", "dienst 1234",
       "Dienst 1234: het nieuwe treinnummer 1299 in Rechts heeft geen dienst."},
      {"uncoupling into no service", "loskoppelnummer=91234", "loskoppelnummer=91299",
       "dienst 1234",
       "Dienst 1234: het treinnummer 91299 van de losgekoppelde wagons in Rechts heeft geen "
       "dienst."},
      {"renumbering into a service elsewhere", "punt Rechts \"\" aankomst=06:20 vertrek=06:30",
       "punt Midden 2a aankomst=06:20 vertrek=06:30", "dienst 1234",
       "Dienst 1234: het nieuwe treinnummer 1235 in Rechts heeft een dienst die niet langs Rechts "
       "komt."},
      {"start station the service does not pass", "startstation=Links", "startstation=Elders",
       "verschijn 1234", "Trein 1234: startstation Elders komt in dienst 1234 niet voor."},
      {"platform the track does not lead to", "punt Midden 2a", "punt Achter 1", "verschijn 1234",
       "Trein 1234: na Links is Achter perron 1 over het spoor niet te bereiken."},
      {"reversal that leads away from every exit",
       "stop=j keren=j nieuwnummer=1235 loskoppel=-2 loskoppelnummer=91234 loskoppelkeren=j "
       "koppelen=j",
       "vertrek=06:22 stop=j keren=j", "verschijn 1234",
       "Trein 1234: na Rechts leidt het spoor naar geen verdwijnpunt."},
  };
  for (const FaultyArea& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = Replaced(clean, c.from, c.to);
    // EditorFindings has no file lines, so it is compared with the bare message.
    EXPECT_EQ(EditorFindings(text), std::vector<std::string>{c.message});
    EXPECT_EQ(CheckTimetable(text),
              std::vector<std::string>{At("d.xvd.txt", text, c.lineOf, c.message)});
  }
}

// Achter lies behind Midden: the train reaches it only by reversing at Midden, and Rechts only by
// reversing again at Achter; a train that does not reverse at the end runs on to the exit.
TEST_F(TimetableChecker, FollowsTheTrainWhereItReverses) {
  // Midden gets keren=j and a stop at Achter after it that also reverses; Rechts loses its
  // renumbering and uncoupling and gets a departure at 06:22, so the train runs on to the exit.
  const std::string text =
      Replaced(Replaced(CleanTimetable(), "wachttijd=60 stop=j\n",
                        "wachttijd=60 stop=j keren=j\n"
                        "  punt Achter 1 aankomst=06:14 vertrek=06:16 stop=j keren=j\n"),
               "stop=j keren=j nieuwnummer=1235 loskoppel=-2 loskoppelnummer=91234 "
               "loskoppelkeren=j koppelen=j",
               "vertrek=06:22 stop=j");
  // Both paths must follow the two reversals and find nothing to report.
  EXPECT_EQ(EditorFindings(text), std::vector<std::string>{});
  EXPECT_EQ(CheckTimetable(text), std::vector<std::string>{});
}

// Zijspoor lies on the leg W1 does not stand in, and a train that ends there standing needs no
// exit; where the points stand, or that they are moving, does not matter.
TEST_F(TimetableChecker, SearchesBothLegsOfEveryPoint) {
  // The Midden and Rechts points are replaced by one stop at Zijspoor with no departure, so the
  // train ends there standing.
  const std::string text =
      Replaced(CleanTimetable(),
               "  punt Midden 2a aankomst=06:10 vertrek=06:12 wachttijd=60 stop=j\n  punt Rechts "
               "\"\" aankomst=06:20 stop=j keren=j nieuwnummer=1235 loskoppel=-2 "
               "loskoppelnummer=91234 loskoppelkeren=j koppelen=j\n",
               "  punt Zijspoor 1 aankomst=06:10 stop=j\n");
  EXPECT_EQ(EditorFindings(text), std::vector<std::string>{});
  // true sets every point Moving before the check.
  EXPECT_EQ(EditorFindings(text, true), std::vector<std::string>{});
  EXPECT_EQ(CheckTimetable(text), std::vector<std::string>{});
  // A departure at Zijspoor makes the train run on towards dead-end rail G, beyond which no exit
  // lies, so the one finding appears at the train's verschijn line.
  const std::string onwards =
      Replaced(text, "aankomst=06:10 stop=j", "aankomst=06:10 vertrek=06:12 stop=j");
  const std::string message = "Trein 1234: na Zijspoor leidt het spoor naar geen verdwijnpunt.";
  EXPECT_EQ(EditorFindings(onwards), std::vector<std::string>{message});
  EXPECT_EQ(CheckTimetable(onwards),
            std::vector<std::string>{At("d.xvd.txt", onwards, "verschijn 1234", message)});
}

TEST_F(TimetableChecker, NamesAMissingRollingStockFile) {
  // Removes one of the two files SetUp wrote; the finding is placed at the first line holding
  // materieel "oude and names the folder in full.
  std::filesystem::remove(dir.File("oude wagens.xvm"));
  const std::string text = CleanTimetable();
  EXPECT_EQ(CheckTimetable(text),
            std::vector<std::string>{
                At("d.xvd.txt", text, "materieel \"oude",
                   "Materieelbestand oude wagens.xvm ontbreekt in " + dir.Path().string() + ".")});
}

}  // namespace
}  // namespace xolvan::area
