// Scenario files: which files are offered, what the window shows, the host's own scenario
// commands and applying a scenario once per game.

#include <gtest/gtest.h>

#include <filesystem>

#include "client/model/TvCore.h"
#include "host/HostCommands.h"
#include "host/HostFixture.h"
#include "server/world/TpCore.h"

namespace xolvan::test {
namespace {

// The text is written byte for byte, so the "\r\n" line ends in these tests reach the file as
// written.
void WriteText(const std::string& path, const std::string& text) {
  WriteAllBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

class ScenarioTest : public HostTest {
 protected:
  // Every test needs a loaded simulation because Keuze() takes SimMap, SimNaam and SimVersie from
  // Core().
  void SetUp() override { ASSERT_TRUE(LoadSimulation(host, simPath)); }
  // A new ScenarioKeuze is built on each call, so it lists the folder as it is at that moment.
  ScenarioKeuze Keuze() { return ScenarioKeuze(Core().SimMap, Core().SimNaam, Core().SimVersie); }
};

TEST_F(ScenarioTest, OnlyFittingFilesAreListed) {
  // A file is listed only with extension .xvc, magic exactly "XOLVANSCEN.1", at least three lines,
  // and name and version that match the simulation or are "-".
  const std::pair<const char*, const char*> files[] = {
      {"fits.xvc", "XOLVANSCEN.1\r\nTestbaan\r\n2.0\r\nBeschrijving\r\nEOT\r\nsdk 10\r\n"},
      {"any.xvc", "XOLVANSCEN.1\r\n-\r\n-\r\n"},
      {"format2.xvc", "XOLVANSCEN.2\r\n-\r\n-\r\n"},
      {"trailing.xvc", "XOLVANSCEN.1x\r\n-\r\n-\r\n"},
      {"otherversion.xvc", "XOLVANSCEN.1\r\n-\r\n1.0\r\n"},
      {"othersim.xvc", "XOLVANSCEN.1\r\nAnderebaan\r\n-\r\n"},
      {"short.xvc", "XOLVANSCEN.1\r\n-\r\n"},
      {"notascenario.txt", "XOLVANSCEN.1\r\n-\r\n-\r\n"},
  };
  for (auto [name, text] : files) WriteText(dir.File(name), text);
  // A folder with the scenario extension is skipped and raises no error.
  std::filesystem::create_directory(dir.File("folder.xvc"));
  // "Standaard" comes first, then the fitting file names without their extension.
  EXPECT_EQ(Keuze().Items(), (std::vector<std::string>{"Standaard", "any", "fits"}));
}

TEST_F(ScenarioTest, TheSelectedItemGivesDescriptionAndLines) {
  // Lines before "EOT" form the description, joined with "\n"; lines after it are the scenario
  // lines.
  WriteText(dir.File("spits.xvc"),
            "XOLVANSCEN.1\r\nTestbaan\r\n-\r\nDrukke spits.\r\nVeel storingen.\r\nEOT\r\n"
            "sdk 10\r\nc n 1 2\r\n");
  ScenarioKeuze keuze = Keuze();
  // Index 0 is the built-in "Standaard" item with its own description and no lines.
  EXPECT_EQ(keuze.Selected(), 0);
  EXPECT_EQ(keuze.Beschrijving(), "Standaardscenario zonder bijzonderheden.");
  EXPECT_TRUE(keuze.Regels().empty());
  ASSERT_TRUE(keuze.SelectName("spits"));
  EXPECT_EQ(keuze.Beschrijving(), "Drukke spits.\nVeel storingen.");
  EXPECT_EQ(keuze.Regels(), (std::vector<std::string>{"sdk 10", "c n 1 2"}));

  // Changed or gone between listing and selection.
  WriteText(dir.File("spits.xvc"), "XOLVANSCEN.2\r\n-\r\n-\r\nEOT\r\nsdk 10\r\n");
  keuze.Select(1);
  EXPECT_EQ(keuze.Beschrijving(),
            "Scenariobestand is tussentijds gewijzigd! Scenario is nu niet meer geschikt voor "
            "deze simulatie.");
  EXPECT_TRUE(keuze.Regels().empty());
  std::filesystem::remove(dir.File("spits.xvc"));
  // Once the file is gone, selecting it gives the open error and no lines.
  keuze.Select(1);
  EXPECT_EQ(keuze.Beschrijving(), "Fout bij openen bestand!");
  EXPECT_TRUE(keuze.Regels().empty());
}

TEST_F(ScenarioTest, AFileWithItsExtensionInCapitalsOpensAsListed) {
  WriteText(dir.File("SPITS.XVC"), "XOLVANSCEN.1\r\n-\r\n-\r\nDrukke spits.\r\nEOT\r\nsdk 10\r\n");
  ScenarioKeuze keuze = Keuze();
  // The listed name keeps its capitals and the extension is still recognised.
  ASSERT_EQ(keuze.Items(), (std::vector<std::string>{"Standaard", "SPITS"}));
  keuze.Select(1);
  EXPECT_EQ(keuze.Beschrijving(), "Drukke spits.");
  EXPECT_EQ(keuze.Regels(), (std::vector<std::string>{"sdk 10"}));
}

TEST_F(ScenarioTest, OkTakesTheLinesAndCancelKeepsThePreviousOnes) {
  WriteText(dir.File("spits.xvc"), "XOLVANSCEN.1\r\n-\r\n-\r\nEOT\r\nsdk 10\r\n");
  // The window's result decides: true takes the selected scenario's lines.
  view.scenarioWindow = [](ScenarioKeuze& k) { return k.SelectName("spits"); };
  host.Execute(CommandoSoort::ScenarioKiezen);
  EXPECT_EQ(host.ScenarioRegels(), (std::vector<std::string>{"sdk 10"}));
  // SelectName succeeds, so the window returns false, which acts as cancel and keeps "sdk 10".
  view.scenarioWindow = [](ScenarioKeuze& k) { return !k.SelectName("Standaard"); };
  host.Execute(CommandoSoort::ScenarioKiezen);
  EXPECT_EQ(host.ScenarioRegels(), (std::vector<std::string>{"sdk 10"}));
  // With a name as argument no window is involved; an unknown name leaves the command not done.
  EXPECT_TRUE(host.Execute(CommandoSoort::ScenarioKiezen, "Standaard").done);
  EXPECT_TRUE(host.ScenarioRegels().empty());
  EXPECT_FALSE(host.Execute(CommandoSoort::ScenarioKiezen, "bestaat-niet").done);
}

TEST_F(ScenarioTest, HostScenarioLines) {
  struct Case {
    const char* line;
    bool ok;
    const char* fout;
    // Every case reads the same w1 in order, so a change made by one case carries into those after
    // it.
    std::uint8_t gevraagd;  // W1's commanded position afterwards
  };
  const Case cases[] = {
      {"# commentaar", true, "", kStraight},
      {"  # geen commentaar", false, "Dit commando bestaat niet.", kStraight},
      {"", true, "", kStraight},
      {"xyz 1", false, "Dit commando bestaat niet.", kStraight},
      {"sdk 10", true, "", kStraight},
      {"w", true, "", kStraight},
      {"w W1", true, "", kStraight},
      {"w W9 r", false, "Wissel W9 niet gevonden.", kStraight},
      {"w W1 x", false, "Wisselstand moet recht (r) of afbuigend (a) zijn.", kStraight},
      {"w\tw1 a", true, "", kDiverging},
      {"w W1 r extra", false, "Te veel parameters", kStraight},
  };
  // The timetable is loaded and the game paused before the lines run, so W1 exists in Model() and
  // no step moves anything between cases.
  host.Execute(CommandoSoort::DienstregelingEerst);
  ASSERT_TRUE(LoadTimetable(host, dienstPath));
  host.Execute(CommandoSoort::Pauze);
  Steps(host, 5);
  TvWissel& w1 = *Model().FindPoint("W1");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::string fout;
    EXPECT_EQ(HostProbe::ScenarioLine(host, c.line, fout), c.ok);
    EXPECT_EQ(fout, c.fout);
    EXPECT_EQ(w1.GevraagdeStand, c.gevraagd);
  }
}

TEST_F(ScenarioTest, ARouteCommandActsAsIfTyped) {
  // The route line in the scenario sets the same route "1 2" would set when typed.
  StartGame({"c n 1 2"});
  ASSERT_EQ(Model().ActieveRijwegen().size(), 1u);
  EXPECT_EQ(Model().ActieveRijwegen().front().Rijweg->NaarPunt, "r2");
}

TEST_F(ScenarioTest, AScenarioIsAppliedOncePerGameWithItsErrorsReported) {
  StartGame({"sdk 1000", "bestaatniet 1"});
  std::vector<std::string> warnings;
  for (const ShownMessage& m : gebruiker.shown) {
    if (m.kind == "warning") warnings.push_back(m.title + ": " + m.text);
  }
  ASSERT_EQ(warnings.size(), 2u);  // the server's refusal, then the host's
  // rfind with position 0 only matches at the start, so this checks the server's message begins
  // with the line.
  EXPECT_EQ(warnings[0].rfind("Fout in scenario: Regel: bestaatniet 1\r\n", 0), 0u);
  EXPECT_EQ(warnings[1], "Fout in scenario: Regel: bestaatniet 1\r\nDit commando bestaat niet.");
  EXPECT_DOUBLE_EQ(Core().SeinStoringKans, 0.001);
  EXPECT_TRUE(HostProbe::ScenarioApplied(host));

  gebruiker.shown.clear();
  // Clearing the value shows whether a second apply would set it again.
  Core().SeinStoringKans = 0;
  // A second apply in the same game does nothing: no message and SeinStoringKans stays 0.
  HostProbe::ApplyScenario(host);
  EXPECT_TRUE(gebruiker.shown.empty());
  EXPECT_EQ(Core().SeinStoringKans, 0);
}

}  // namespace
}  // namespace xolvan::test
