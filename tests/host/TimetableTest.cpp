// Timetable files in the host: the header checks with their messages, the question for another
// version, and the file the host writes.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "host/HostCommands.h"
#include "host/HostFixture.h"
#include "server/world/TpCore.h"

namespace xolvan::test {
namespace {

TEST_F(HostTest, RefusedTimetablesLoadNothing) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* message;
  };
  RecordWriter wrongMagic;
  WriteString(wrongMagic, "XOLVANDIENST.2");
  std::vector<std::uint8_t> withoutStock = TimetableFile(dir.Path().string(), "mat");
  const Case cases[] = {
      {"wrong magic", wrongMagic.Bytes(), "Fout: Ongeldig bestandstype."},
      {"other simulation", TimetableFile(dir.Path().string(), "mat", "Anderebaan"),
       "Fout: Deze dienstregeling is niet voor deze simulatie, maar voor de simulatie "
       "Anderebaan."},
  };
  ASSERT_TRUE(LoadSimulation(host, simPath));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gebruiker.shown.clear();
    WriteAllBytes(dienstPath, c.bytes);
    EXPECT_FALSE(StartWithTimetable(host, dienstPath));
    EXPECT_EQ(Errors(), (std::vector<std::string>{c.message}));
    EXPECT_TRUE(Core().Treindiensten.empty());
    EXPECT_FALSE(host.Gestart());
    EXPECT_TRUE(view.panels[Paneel::Start]);
  }

  gebruiker.shown.clear();
  EXPECT_FALSE(StartWithTimetable(host, dir.File("bestaat-niet.xvd")));
  EXPECT_EQ(Errors(), (std::vector<std::string>{"Fout: Fout bij openen bestand."}));

  // A rolling-stock file that has gone: reported, nothing loaded, and the program goes on.
  gebruiker.shown.clear();
  WriteAllBytes(dienstPath, withoutStock);
  std::filesystem::remove(dir.File("mat.xvm"));
  EXPECT_FALSE(StartWithTimetable(host, dienstPath));
  EXPECT_EQ(
      Errors(),
      (std::vector<std::string>{"Fout: Materieelbestand voor dienstregeling ontbreekt: mat"}));
  EXPECT_TRUE(Core().Treindiensten.empty());
  EXPECT_TRUE(Core().MaterieelFiles.empty());
  EXPECT_FALSE(host.Gestart());
}

TEST_F(HostTest, AnotherVersionLoadsOnlyWhenTheUserAgrees) {
  WriteAllBytes(dienstPath, TimetableFile(dir.Path().string(), "mat", "Testbaan", "1.9"));
  ASSERT_TRUE(LoadSimulation(host, simPath));
  gebruiker.answer = false;
  EXPECT_FALSE(StartWithTimetable(host, dienstPath));
  ASSERT_EQ(gebruiker.shown.size(), 1u);
  EXPECT_EQ(gebruiker.shown[0].kind, "question");
  EXPECT_EQ(gebruiker.shown[0].title, "Waarschuwing");
  EXPECT_EQ(gebruiker.shown[0].text,
            "Deze dienstregeling is voor een andere versie van deze simulatie.\r\n"
            "Toch proberen deze in te laden?");
  EXPECT_TRUE(Core().Treindiensten.empty());

  gebruiker.answer = true;
  EXPECT_TRUE(StartWithTimetable(host, dienstPath));
  EXPECT_EQ(Core().Treindiensten.size(), 1u);
  EXPECT_TRUE(host.Gestart());
}

TEST_F(HostTest, CancellingTheTimetableDialogStartsNothing) {
  ASSERT_TRUE(LoadSimulation(host, simPath));
  view.fileAnswers = {std::nullopt};
  host.Execute(CommandoSoort::StartMetDienstregeling);
  EXPECT_EQ(view.dialogTitles, (std::vector<std::string>{"Dienstregeling openen"}));
  EXPECT_FALSE(host.Gestart());
  EXPECT_TRUE(view.panels[Paneel::Start]);
}

TEST_F(HostTest, ASavedTimetableLoadsAgain) {
  StartGame();
  const std::string path = dir.File("kopie.xvd");
  ASSERT_TRUE(host.Execute(CommandoSoort::DienstregelingOpslaan, path).done);
  const std::vector<std::uint8_t> bytes = ReadAllBytes(path);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 15), std::string("XOLVANDIENST.1\0", 15));
  EXPECT_EQ(bytes, ReadAllBytes(dienstPath));
  EXPECT_FALSE(
      host.Execute(CommandoSoort::DienstregelingOpslaan, dir.File("geen-map/kopie.xvd")).done);
  EXPECT_EQ(Errors(), (std::vector<std::string>{"Fout: Fout bij openen bestand."}));
}

TEST_F(HostTest, TheEditorOpensOnTheRunningCoreWhileTheGameWaitsAndItsChangesAreSaved) {
  StartGame();
  std::vector<bool> pausedInEditor;
  view.timetableEditor = [&](TpCore& core) {
    pausedInEditor.push_back(host.Gepauzeerd());
    EXPECT_EQ(&core, host.Core());
    core.Treindiensten.front().Naam = "4321";
  };
  host.Execute(CommandoSoort::DienstregelingBewerken);
  EXPECT_EQ(pausedInEditor, std::vector<bool>{true});
  EXPECT_FALSE(host.Gepauzeerd());
  const std::string path = dir.File("bewerkt.xvd");
  ASSERT_TRUE(host.Execute(CommandoSoort::DienstregelingOpslaan, path).done);
  const std::vector<std::uint8_t> bytes = ReadAllBytes(path);
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), std::begin("4321"), std::end("4321")),
            bytes.end());
}

TEST_F(HostTest, EditingFirstOpensTheEditorBeforeTheGameStarts) {
  ASSERT_TRUE(LoadSimulation(host, simPath));
  int opened = 0;
  view.timetableEditor = [&](TpCore&) {
    ++opened;
    EXPECT_TRUE(host.SpelBezig());
    EXPECT_FALSE(host.Gestart());
  };
  host.Execute(CommandoSoort::DienstregelingEerst);
  EXPECT_EQ(opened, 1);
}

}  // namespace
}  // namespace xolvan::test
