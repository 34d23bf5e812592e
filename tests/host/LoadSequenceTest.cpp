// The load sequence in the host: screens and tabs, the window's state after loading, a failing
// load that keeps what was there, and the host's handling of server events.

#include <gtest/gtest.h>

#include <algorithm>

#include "client/model/TvCore.h"
#include "host/HostCommands.h"
#include "host/HostFixture.h"
#include "server/world/TpCore.h"

namespace xolvan::test {
namespace {

TEST_F(HostTest, LoadingShowsTheFirstScreenAndTheStartPanel) {
  ASSERT_TRUE(LoadSimulation(host, simPath));
  // Title is name and version from the file's identity lines.
  EXPECT_EQ(view.title, "Testbaan 2.0");
  EXPECT_EQ(view.tabs, (std::vector<std::string>{"Hoofd", "Zijlijn"}));
  EXPECT_EQ(view.selectedTab, 0);
  EXPECT_EQ(view.shownScreens, (std::vector<std::string>{"Hoofd"}));
  ASSERT_NE(host.HuidigScherm(), nullptr);
  EXPECT_EQ(host.HuidigScherm()->Nummer, 1);
  // The screen is 6 cells wide, so its largest x is 5.
  EXPECT_EQ(host.HuidigScherm()->Gleisplan->MaxX(), 5);
  EXPECT_TRUE(host.HuidigScherm()->Gleisplan->ShowSeinen());
  EXPECT_TRUE(view.panels[Paneel::Start]);
  EXPECT_FALSE(view.panels[Paneel::Openen]);
  EXPECT_TRUE(host.ActionEnabled(Actie::SGOpenen));
  EXPECT_TRUE(host.ActionEnabled(Actie::ScenOpen));
  EXPECT_FALSE(host.ActionEnabled(Actie::SGSave));
  EXPECT_TRUE(host.Gepauzeerd());

  // Tab 1 is the second screen; only that one stays shown.
  host.Execute(CommandoSoort::Tab, std::to_string(1));
  EXPECT_EQ(view.shownScreens, (std::vector<std::string>{"Zijlijn"}));
  EXPECT_EQ(host.HuidigScherm()->Naam, "Zijlijn");
}

TEST_F(HostTest, ProgramArgumentsTellSwitchesFromAbsoluteFileNames) {
  // simPath is absolute, so it begins with "/" like a switch.
  ASSERT_EQ(simPath.front(), '/');
  // "/x" is taken as a switch, simPath as the file to load despite its leading "/"; with no "/L"
  // no logging starts.
  host.Start({"/x", simPath, dir.File("tweede.xvs")});
  EXPECT_EQ(view.title, "Testbaan 2.0");
  EXPECT_FALSE(host.Kanaal().Logging());
}

TEST_F(HostTest, AFailedLogWriteIsToldOnceInTheMessageAreaAndTheGameGoesOn) {
  // Every write to this device fails for want of space.
  TxolvanMain logged{HostPorts{gebruiker, view, klok, geluid, &pump, "/dev/full"}};
  // "/L" starts logging to the host's log file, here one where every write fails.
  logged.Start({"/L", simPath});
  EXPECT_TRUE(logged.Kanaal().Logging());
  ASSERT_TRUE(StartWithTimetable(logged, dienstPath));
  EXPECT_EQ(Steps(logged, 400), 400);
  // After the failure logging is off, and the message area tells it once, not once a step.
  EXPECT_FALSE(logged.Kanaal().Logging());
  EXPECT_EQ(CountMessages(logged, kLogFailure), 1);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(HostTest, AFailingLoadKeepsTheRunningGame) {
  StartGame();
  Steps(host, 30);
  const ClockValue klokVoor = SimClock();
  const TpCore* core = host.Core();

  const std::string bad = dir.File("kapot.xvs");
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* message;
  };
  RecordWriter refused;
  WriteString(refused, "XOLVAN.3");
  WriteInteger(refused, 3);
  WriteString(refused, "Kapot");
  WriteString(refused, "1");
  // Three lines: name, version, and a definition line whose length "lang" is no number. The
  // message shows the line with its tab as a space.
  WriteString(refused, "r\tX lang");
  std::vector<std::uint8_t> truncated = SimulationFile().Bytes();
  // Cut 20 bytes off the end of a valid simulation.
  truncated.resize(truncated.size() - 20);
  // A few bytes a screen, each asking for the largest grid, or for a grid of one cell.
  auto screens = [](int count, std::int32_t breedte, std::int32_t hoogte) {
    RecordWriter f;
    WriteString(f, "XOLVAN.3");
    WriteInteger(f, 2);
    WriteString(f, "Groot");
    WriteString(f, "1");
    WriteByte(f, 'p');
    for (int i = 1; i <= count; ++i) {
      WriteInteger(f, i);
      WriteString(f, "");
      WriteBoolean(f, false);
      WriteInteger(f, breedte);
      WriteInteger(f, hoogte);
      WriteByte(f, 'p');
    }
    WriteInteger(f, 0);
    return f.Bytes();
  };
  const Case cases[] = {
      {"not a simulation", {'x', 0}, "Fout: Dit is geen geldig bestand."},
      {"refused definition line", refused.Bytes(),
       "Fout bij laden simulatie: Regel: 3 (r X lang)\r\nFout: Lengte is geen getal"},
      {"truncated", truncated, "Fout: Onverwacht einde van het bestand."},
      {"large screens from a small file", screens(4, 1024, 512),
       "Fout: Fout in simulatiebestand: de schermen zijn te groot voor de grootte van het bestand "
       "(nog 86 hokjes toegestaan, 524288 gevraagd)."},
      {"too many screens", screens(300, 1, 1),
       "Fout: Fout in simulatiebestand: te veel schermen (toegestaan: 256)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gebruiker.shown.clear();
    WriteAllBytes(bad, c.bytes);
    view.fileAnswers = {bad};
    // Measures the heap's peak during the load; the bound is 256 MiB.
    HeapPeak::Start();
    host.Execute(CommandoSoort::SimulatieOpenen);
    // Whatever a small file asks for, its load stays far below what the machine has.
    EXPECT_LT(HeapPeak::Bytes(), std::int64_t{256} << 20);
    // One message titled "Simulatie openen", then the error itself.
    ASSERT_EQ(gebruiker.shown.size(), 2u);
    EXPECT_EQ(gebruiker.shown[0].title, "Simulatie openen");
    EXPECT_EQ(gebruiker.shown[1].title + ": " + gebruiker.shown[1].text, c.message);
    // The running game stays: the same core, still started and running, the clock unmoved, both
    // tabs left.
    EXPECT_EQ(host.Core(), core);
    EXPECT_TRUE(host.Gestart());
    EXPECT_FALSE(host.Gepauzeerd());
    EXPECT_EQ(SimClock(), klokVoor);
    EXPECT_EQ(view.tabs.size(), 2u);
  }
  // What is no regular file is not opened: a FIFO would wait for a writer, /dev/zero never ends.
  for (const std::string& path : MakeNonRegularFiles(dir, "baan.xvs")) {
    SCOPED_TRACE(path);
    gebruiker.shown.clear();
    view.fileAnswers = {path};
    host.Execute(CommandoSoort::SimulatieOpenen);
    ASSERT_EQ(gebruiker.shown.size(), 2u);
    EXPECT_EQ(gebruiker.shown[1].title + ": " + gebruiker.shown[1].text,
              "Fout: Fout bij openen bestand.");
    EXPECT_EQ(host.Core(), core);
  }
  // The kept game still steps after all the refused loads.
  EXPECT_EQ(Steps(host, 10), 10);
}

TEST_F(HostTest, OpeningAnotherSimulationEndsTheGame) {
  StartGame({"sdk 1000"});
  view.fileAnswers = {simPath};
  host.Execute(CommandoSoort::SimulatieOpenen);
  EXPECT_FALSE(host.Gestart());
  EXPECT_FALSE(host.SpelBezig());
  // A new simulation also drops the scenario lines and the trains of the old timetable; a new
  // start then works.
  EXPECT_TRUE(host.ScenarioRegels().empty());
  EXPECT_TRUE(Core().Treindiensten.empty());
  EXPECT_TRUE(view.panels[Paneel::Start]);
  ASSERT_TRUE(StartWithTimetable(host, dienstPath));
  EXPECT_EQ(Steps(host, 10), 10);
}

TEST_F(HostTest, ANewTrainNumberOnAnOccupiedSectionIsAnnounced) {
  StartGame();
  TvGleisplan& hoofd = *host.Logica().Schermen().front().Gleisplan;
  // Drains the redraws collected so far, so only cells dirtied by the next message count.
  hoofd.TakeRedraws([](std::int32_t, std::int32_t) {});
  const std::size_t played = geluid.played.size();
  // Train 5678 on MA; MA lies before S1, whose track is "1", so the announcement names track 1.
  host.Kanaal().SendToClient("m:MA,b,5678");
  const TvMeetpunt& ma = *Model().FindSection("MA");
  EXPECT_TRUE(ma.Bezet);
  EXPECT_EQ(host.Berichten().Lines().back(), "08:00  Aankondiging trein 5678 op spoor 1.");
  EXPECT_EQ(geluid.played.size(), played + 1);
  // MA's two cells, (0,1) and (1,1), are marked for redraw; MC's cell at (3,1) is not.
  EXPECT_TRUE(hoofd.IsDirty(0, 1));
  EXPECT_TRUE(hoofd.IsDirty(1, 1));
  EXPECT_FALSE(hoofd.IsDirty(3, 1));
}

TEST_F(HostTest, ServerEventsReachTheWindowsAndTheMessageArea) {
  StartGame();
  std::vector<std::string> channel;
  host.OnKanaalBericht = [&](bool naarServer, const std::string& m) {
    channel.push_back((naarServer ? "> " : "< ") + m);
  };
  host.Kanaal().SendToClient("defect:s,S1,gl");
  host.Kanaal().SendToClient("defect:s,S2,g");
  ASSERT_GE(host.Berichten().Lines().size(), 2u);
  const auto& lines = host.Berichten().Lines();
  // "gl" reads as the yellow lamp, "g" as the green one.
  EXPECT_EQ(lines[lines.size() - 2], "08:00  Sein S1 heeft een defecte gele lamp.");
  EXPECT_EQ(lines.back(), "08:00  Sein S2 heeft een defecte groene lamp.");
  // Messages from the server are recorded with "< ".
  EXPECT_EQ(channel.front(), "< defect:s,S1,gl");

  // A ringing message marks an incoming call and opens one conversation.
  host.Kanaal().SendToClient("comm_bel:r");
  EXPECT_TRUE(host.InkomendeOproep());
  EXPECT_EQ(Model().Gesprekken().size(), 1u);

  // An unknown point W9 is answered with an error; rfind at 0 checks only the prefix "err:".
  EXPECT_EQ(SendRaw(host, "w:W9,a").rfind("err:", 0), 0u);
  EXPECT_EQ(SendRaw(host, "w:W1,a"), "ok");
}

}  // namespace
}  // namespace xolvan::test
