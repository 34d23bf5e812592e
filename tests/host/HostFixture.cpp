/*
 * Builds the small test area as files and gives the fixture its steps. The interlocking, the
 * screens and the area lines go into the simulation file. The timetable is made by feeding the
 * area lines to a fresh core, adding one train, and letting the core write it. WriteArea puts the
 * simulation, stock and timetable in the scratch folder before each HostTest host is used. The
 * fixture methods then drive the host by commands and steps.
 */
#include "host/HostFixture.h"

#include <cstring>
#include <tuple>

#include "host/HostCommands.h"
#include "host/Opname.h"
#include "server/world/TpCore.h"

namespace xolvan::test {

namespace {

// A single tag character, written as one byte ahead of each record.
void Letter(RecordWriter& f, char c) {
  WriteByte(f, static_cast<std::uint8_t>(c));
}

// A screen's track cell at x, y, tied to the section in `meetpunt`; the two fixed integers and the
// empty string are the same for every cell here.
void Track(RecordWriter& f, std::int32_t x, std::int32_t y, const std::string& meetpunt) {
  Letter(f, 'r');
  WriteInteger(f, x);
  WriteInteger(f, y);
  WriteInteger(f, 1);
  WriteInteger(f, 0);
  WriteString(f, meetpunt);
  WriteString(f, "");
}

}  // namespace

// Sections MA to ME, point W1 in MB, signals S1 and S2 with their sections, the route r2 from S1
// to S2, then the screen side of MB, MC and W1. The letter 'p' follows each group.
void WriteInterlocking(RecordWriter& f, bool planRoute) {
  for (const char* m : {"MA", "MB", "MC", "MD", "ME"}) {
    Letter(f, 'm');
    WriteString(f, m);
  }
  Letter(f, 'w');
  WriteString(f, "W1");
  WriteString(f, "MB");
  WriteString(f, "G1");
  WriteBoolean(f, false);
  for (auto [sein, punt, tnv] : {std::tuple{"S1", "r1", "MA"}, std::tuple{"S2", "r2", "MC"}}) {
    Letter(f, 's');
    WriteString(f, sein);
    WriteString(f, punt);
    WriteString(f, "");
    WriteString(f, tnv);
    WriteString(f, "");
    WriteByte(f, 0);
    Letter(f, 'h');
    WriteString(f, tnv);
    Letter(f, 'p');
  }
  Letter(f, 'r');
  WriteString(f, "r2");
  WriteString(f, "MC");
  WriteString(f, "S1");
  WriteString(f, "S2");
  WriteBoolean(f, false);
  WriteString(f, "");
  WriteByte(f, 0);
  for (const char* m : {"MB", "MC"}) {
    Letter(f, 'm');
    WriteString(f, m);
  }
  Letter(f, 'w');
  WriteString(f, "W1");
  WriteBoolean(f, true);
  for (auto [x, m] : {std::pair{2, "MB"}, std::pair{3, "MC"}}) {
    Letter(f, 'k');
    WriteInteger(f, 1);
    WriteInteger(f, x);
    WriteInteger(f, 1);
    WriteBoolean(f, false);
    WriteString(f, m);
  }
  Letter(f, 'p');
  // A route of 2 tracks, "r1" then "r2", written only when asked; the final 'p' is written either
  // way.
  if (planRoute) {
    Letter(f, 'l');
    WriteByte(f, 0);
    WriteInteger(f, 2);
    WriteString(f, "r1");
    WriteString(f, "r2");
  }
  Letter(f, 'p');
}

// Screen 1 "Hoofd" is 6 by 3 cells with MA at (0,1) and (1,1), MB at (2,1), MC at (3,1). Screen 2
// "Zijlijn" is 4 by 3 with MD at (1,1). A number 0 follows the last screen.
void WriteScreens(RecordWriter& f) {
  WriteInteger(f, 1);
  WriteString(f, "Hoofd");
  WriteBoolean(f, true);
  WriteInteger(f, 6);
  WriteInteger(f, 3);
  Track(f, 0, 1, "MA");
  Track(f, 1, 1, "MA");
  Track(f, 2, 1, "MB");
  Track(f, 3, 1, "MC");
  Letter(f, 'p');
  WriteInteger(f, 2);
  WriteString(f, "Zijlijn");
  WriteBoolean(f, false);
  WriteInteger(f, 4);
  WriteInteger(f, 3);
  Track(f, 1, 1, "MD");
  Letter(f, 'p');
  WriteInteger(f, 0);
}

RecordWriter SimulationFile(const std::string& naam, const std::string& versie) {
  RecordWriter f;
  WriteString(f, "XOLVAN.3");
  const std::vector<std::string>& lines = AreaLines();
  // The count includes the two identity lines: 21 for the lines shown, of which 19 are written
  // from index 2 on.
  WriteInteger(f, static_cast<std::int32_t>(lines.size()));
  WriteString(f, naam);
  WriteString(f, versie);
  for (std::size_t i = 2; i < lines.size(); ++i) WriteString(f, lines[i]);
  WriteInterlocking(f);
  WriteScreens(f);
  return f;
}

// Feeds the area lines to a fresh core, then gives it a game from 08:00 to 09:00 and train 1234,
// bound for Oost at 08:10, appearing at `tijd` at West with unit E. The core writes the timetable
// after the header, name and version.
std::vector<std::uint8_t> TimetableFile(const std::string& folder, const std::string& stock,
                                        const std::string& naam, const std::string& versie,
                                        ClockValue tijd) {
  TpCore core;
  for (std::size_t i = 2; i < AreaLines().size(); ++i) {
    // A refused line fails the test and names that line.
    EXPECT_TRUE(core.RegelVerwerken(AreaLines()[i])) << AreaLines()[i];
  }
  core.SimMap = folder;
  core.MaterieelLaden(stock);
  core.StartTijd = MakeClock(8, 0, 0);
  core.StopTijd = MakeClock(9, 0, 0);
  TpTreindienst& dienst = core.Treindiensten.emplace_back();
  dienst.Naam = "1234";
  TpRijplanPunt& punt = dienst.Punten.emplace_back();
  punt.Station = "Oost";
  punt.Aankomst = MakeClock(8, 10, 0);
  TpVerschijnItem& item = core.VerschijnItems.emplace_back();
  item.Treinnummer = "1234";
  item.Tijd = tijd;
  // Lookups by name: "West" comes from the area's "vs West" line and "E" from the stock loaded
  // above.
  item.VerschijnPunt = core.ZoekVerschijnPunt("West");
  item.Voorganger = "-";
  item.Wagons.push_back({core.ZoekWagon("E"), false});
  RecordWriter f;
  WriteString(f, "XOLVANDIENST.1");
  WriteString(f, naam);
  WriteString(f, versie);
  core.DienstregelingSchrijven(f, false);
  return f.Bytes();
}

void WriteArea(const TempDir& dir) {
  SimulationFile().SaveToFile(dir.File("baan.xvs"));
  WriteAllBytes(dir.File("mat.xvm"), std::vector<std::uint8_t>(kStock, kStock + strlen(kStock)));
  WriteAllBytes(dir.File("dienst.xvd"), TimetableFile(dir.Path().string(), "mat"));
}

HostTest::HostTest() {
  WriteArea(dir);
  // A fixed seed, so every test's game begins alike.
  host.Seed = 7;
}

void HostTest::StartGame(const std::vector<std::string>& scenario) {
  ASSERT_TRUE(LoadSimulation(host, simPath))
      << (gebruiker.shown.empty() ? "" : gebruiker.shown.back().text);
  if (!scenario.empty()) {
    // A scenario file with its header lines and EOT, then one given line after another.
    std::string text = "XOLVANSCEN.1\n-\n-\nEOT\n";
    for (const std::string& regel : scenario) text += regel + "\n";
    const std::string path = dir.File("scenario.xvc");
    WriteAllBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
    ASSERT_TRUE(host.Execute(CommandoSoort::ScenarioBestand, path)) << path;
  }
  ASSERT_TRUE(StartWithTimetable(host, dienstPath));
  ASSERT_TRUE(host.Gestart());
  ASSERT_FALSE(host.Gepauzeerd());
}

bool HostTest::RunUntil(const std::function<bool()>& done, int seconds) {
  // Ten steps per simulated second: 60 seconds allow 600 steps. `done` is checked before each step
  // and once more after the last.
  for (int i = 0; i < seconds * 10; ++i) {
    if (done()) return true;
    // A step that does not run ends the wait with false.
    if (Steps(host, 1) != 1) return false;
  }
  return done();
}

std::optional<std::string> HostTest::ReplayHeadless(const std::string& recordPath) {
  const Outcome begun = host.Execute(CommandoSoort::Afspelen, recordPath);
  // A refused replay gives its reason; otherwise the replay runs to its end.
  if (!begun) return begun.reason;
  host.Execute(CommandoSoort::Tot, "einde");
  return std::nullopt;
}

std::vector<std::uint8_t> HostTest::SavedBytes() {
  // Each call overwrites the same file and reads it back.
  const std::string path = dir.File("peek.xvo");
  EXPECT_TRUE(SaveGame(host, path));
  return ReadAllBytes(path);
}

std::vector<std::string> HostTest::Errors() const {
  std::vector<std::string> texts;
  for (const ShownMessage& m : gebruiker.shown) {
    // Only messages of kind "error", as "title: text".
    if (m.kind == "error") texts.push_back(m.title + ": " + m.text);
  }
  return texts;
}

}  // namespace xolvan::test
