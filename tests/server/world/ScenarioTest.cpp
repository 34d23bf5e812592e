/*
 * Checks how ScenarioRegel applies one scenario line to a TpCore: whether the line is accepted,
 * what Foutmelding it leaves, and which field of the core it changes. A table of lines runs each
 * against a fresh core to cover comment, blank and unknown lines and the parameter commands.
 * Further tests run lines against a TickWorld loaded with DoubleTrackArea: blocking a section,
 * copying one entry point's fields onto another, and the Stap's Leegmaken undoing all of it
 * between games.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "server/engines/StapTestWorld.h"
#include "server/world/TpCore.h"
#include "server/world/TpScenario.h"

namespace xolvan::test {
namespace {

// Each case holds the line, the expected result of ScenarioRegel, the exact Foutmelding it must
// leave ("" when accepted) and a predicate on the core afterwards.
TEST(Scenarioregels, AcceptOrRefuseWithTheExactMessage) {
  struct Case {
    const char* line;
    bool accepted;
    const char* message;
    std::function<bool(const TpCore&)> effect;
  };
  // The exact values of a freshly constructed TpCore; used as the effect wherever a line must
  // leave the core unchanged.
  auto defaults = [](const TpCore& core) {
    return core.Punctualiteit == 0.875 && core.WisselDefectKans == 0.0025 &&
           core.WisselEchtDefectKans == 0.2 && core.SectieStoringKans == 1.0 / 1500 &&
           core.SeinStoringKans == 0.00025 && core.TreinDefectKans == 0.005;
  };
  // The cases show that only a '#' in the very first column marks a comment, a lone unknown word
  // is accepted while one with parameters is refused, and surplus words after c and w are ignored.
  // pct divides by 100 with no cap: 87.5 gives 0.875, 250 gives 2.5. For wdk, wde, mdk, sdk and
  // tdk a count N of at least 1 is stored as 1/N, e.g. 400 gives 0.0025 and 8e3 gives 1/8000. "pct
  // 90 95" is refused yet keeps 0.9: the first value is applied before the surplus is detected.
  const Case cases[] = {
      {"# k 1A", true, "", defaults},
      {"", true, "", defaults},
      {" \t ", true, "", defaults},
      {"pct", true, "", defaults},
      {"onbekend", true, "", defaults},
      {"onbekend x", false, "Dit commando bestaat niet.", defaults},
      {" # k 1A", false, "Dit commando bestaat niet.", defaults},
      {"c n 11 13 met meer woorden", true, "", defaults},
      {"w 1 r extra", true, "", defaults},
      {"pct 100", true, "", [](const TpCore& c) { return c.Punctualiteit == 1; }},
      {"pct\t87.5", true, "", [](const TpCore& c) { return c.Punctualiteit == 0.875; }},
      {"pct 250", true, "", [](const TpCore& c) { return c.Punctualiteit == 2.5; }},
      {"pct 0", true, "", [](const TpCore& c) { return c.Punctualiteit == 0; }},
      {"pct 87,5", false, "Punctualiteitswaarde 87,5 is geen getal", defaults},
      {"pct 90 95", false, "Te veel parameters",
       [](const TpCore& c) { return c.Punctualiteit == 0.9; }},
      {"wdk 1", true, "", [](const TpCore& c) { return c.WisselDefectKans == 1; }},
      {"wdk 400", true, "", [](const TpCore& c) { return c.WisselDefectKans == 1.0 / 400; }},
      {"wdk 0.5", false, "De waarde 0.5 voor de wissel-defect-kans is geen getal groter dan 1",
       defaults},
      {"wdk vaak", false, "De waarde vaak voor de wissel-defect-kans is geen getal groter dan 1",
       defaults},
      {"wde 2", true, "", [](const TpCore& c) { return c.WisselEchtDefectKans == 0.5; }},
      {"wde -3", false, "De waarde -3 voor de wissel-echt-defect-kans is geen getal groter dan 1",
       defaults},
      {"mdk 3000", true, "", [](const TpCore& c) { return c.SectieStoringKans == 1.0 / 3000; }},
      {"mdk nan", false, "De waarde nan voor de sectiestoring-kans is geen getal groter dan 1",
       defaults},
      {"sdk 8e3", true, "", [](const TpCore& c) { return c.SeinStoringKans == 1.0 / 8000; }},
      {"sdk 0", false, "De waarde 0 voor de seinstoring-kans is geen getal groter dan 1", defaults},
      {"tdk 100", true, "", [](const TpCore& c) { return c.TreinDefectKans == 0.01; }},
      {"tdk inf", false, "De waarde inf voor de trein-defect-kans is geen getal groter dan 1",
       defaults},
      {"tdk 100 200", false, "Te veel parameters",
       [](const TpCore& c) { return c.TreinDefectKans == 0.01; }},
  };
  // A new TpCore per case keeps one line's effect from leaking into the next case.
  for (const Case& c : cases) {
    // Tags every failure below with the scenario line that caused it.
    SCOPED_TRACE(c.line);
    TpCore core;
    EXPECT_EQ(ScenarioRegel(core, c.line), c.accepted);
    EXPECT_EQ(core.Foutmelding, c.message);
    EXPECT_TRUE(c.effect(core));
  }
}

// Blocking sets Blokkade and VastBezet at once, but Bezet appears only once Opstarten has run, and
// that step also puts the section's message into w.sent.
TEST(Scenarioregels, BlockedSectionShowsOccupiedFromTheFirstStep) {
  TickWorld w(DoubleTrackArea());
  ASSERT_TRUE(ScenarioRegel(w.core, "k 2A"));
  EXPECT_TRUE(w.Meetpunt("2A").Blokkade);
  EXPECT_TRUE(w.Meetpunt("2A").VastBezet);
  w.stap.Opstarten();
  EXPECT_TRUE(w.Meetpunt("2A").Bezet);
  EXPECT_NE(std::find(w.sent.begin(), w.sent.end(), "m:2A,b,"), w.sent.end());

  // An unknown section name is refused with the name quoted in the message.
  EXPECT_FALSE(ScenarioRegel(w.core, "k 9Z"));
  EXPECT_EQ(w.core.Foutmelding, "Meetpunt 9Z niet gevonden");
  // With two names the first is blocked before the surplus is found, so a refused line can still
  // have changed the world, as the next check shows.
  EXPECT_FALSE(ScenarioRegel(w.core, "k 2B 2C"));
  EXPECT_EQ(w.core.Foutmelding, "Te veel parameters");
  EXPECT_TRUE(w.Meetpunt("2B").Blokkade) << "the line did its first word before the refusal";
}

// "vsv A B" gives entry point A every field of B except its Naam, and leaves B alone.
TEST(Scenarioregels, EntryPointTakesOverTheFieldsOfAnother) {
  TickWorld w(DoubleTrackArea());
  // Copied by value before the command, so the comparisons use Oost2's fields as loaded.
  const TpVerschijnPunt oost = *w.core.ZoekVerschijnPunt("Oost2");
  ASSERT_TRUE(ScenarioRegel(w.core, "vsv West1 Oost2"));
  const TpVerschijnPunt& west = *w.core.ZoekVerschijnPunt("West1");
  EXPECT_EQ(west.Naam, "West1");
  EXPECT_EQ(west.Rail, oost.Rail);
  EXPECT_EQ(west.Vertraagbaar, oost.Vertraagbaar);
  EXPECT_EQ(west.Afstand, oost.Afstand);
  EXPECT_EQ(west.Richting, oost.Richting);
  EXPECT_EQ(west.Modus, oost.Modus);
  EXPECT_EQ(west.Startsnelheid, oost.Startsnelheid);
  EXPECT_EQ(west.Baanvaksnelheid, oost.Baanvaksnelheid);
  EXPECT_EQ(west.Erlaubnis, oost.Erlaubnis);
  EXPECT_EQ(west.ErlaubnisRichting, oost.ErlaubnisRichting);
  EXPECT_EQ(w.core.ZoekVerschijnPunt("Oost2")->Rail, oost.Rail) << "the other one is unchanged";

  // Copying an entry point onto itself is accepted and changes neither its name nor its rail.
  ASSERT_TRUE(ScenarioRegel(w.core, "vsv Oost2 Oost2"));
  EXPECT_EQ(w.core.ZoekVerschijnPunt("Oost2")->Naam, "Oost2");
  EXPECT_EQ(w.core.ZoekVerschijnPunt("Oost2")->Rail, oost.Rail);

  // Either unknown name is reported by name; a third word gives the surplus message.
  const struct {
    const char* line;
    const char* message;
  } refused[] = {
      {"vsv Noord Oost2", "Verschijnpunt Noord niet gevonden"},
      {"vsv West1 Zuid", "Verschijnpunt Zuid niet gevonden"},
      {"vsv West1 Oost2 West1", "Te veel parameters"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.line);
    EXPECT_FALSE(ScenarioRegel(w.core, r.line));
    EXPECT_EQ(w.core.Foutmelding, r.message);
  }
}

// Leegmaken must restore the entry points to their loaded fields as well as every scenario
// parameter.
TEST(Scenarioregels, LeegmakenRestoresTheDefaults) {
  TickWorld w(DoubleTrackArea());
  // Snapshots taken before any scenario line, so they hold the loaded values that the reset must
  // bring back.
  const TpVerschijnPunt west = *w.core.ZoekVerschijnPunt("West1");
  const TpVerschijnPunt oost = *w.core.ZoekVerschijnPunt("Oost2");
  // Replacements that chain, applied twice as by two games: the reset undoes them all.
  for (int game = 0; game < 2; ++game) {
    // After "vsv West1 Oost2", West1 holds Oost2's fields; "vsv Oost2 West1" then copies those
    // same fields back, so both points end up on Oost2's rail, and the reset cannot recover West1
    // from the other point.
    for (const char* line : {"pct 50", "wdk 1", "wde 1", "mdk 1", "sdk 1", "tdk 1",
                             "vsv West1 Oost2", "vsv Oost2 West1"}) {
      ASSERT_TRUE(ScenarioRegel(w.core, line)) << line;
    }
    EXPECT_EQ(w.core.ZoekVerschijnPunt("Oost2")->Rail, oost.Rail);
    EXPECT_EQ(w.core.ZoekVerschijnPunt("West1")->Rail, oost.Rail);
    // The second round starts from the reset state; if the reset left anything behind it would
    // show in the second comparison.
    w.stap.Leegmaken();
    for (const TpVerschijnPunt* loaded : {&west, &oost}) {
      SCOPED_TRACE(loaded->Naam);
      const TpVerschijnPunt& punt = *w.core.ZoekVerschijnPunt(loaded->Naam);
      EXPECT_EQ(punt.Rail, loaded->Rail);
      EXPECT_EQ(punt.Afstand, loaded->Afstand);
      EXPECT_EQ(punt.Richting, loaded->Richting);
      EXPECT_EQ(punt.Modus, loaded->Modus);
      EXPECT_EQ(punt.Startsnelheid, loaded->Startsnelheid);
      EXPECT_EQ(punt.Erlaubnis, loaded->Erlaubnis);
    }
  }
  // Checked once after the second reset: every parameter changed in both rounds is back at the
  // value of a fresh TpCore.
  EXPECT_EQ(w.core.Punctualiteit, 0.875);
  EXPECT_EQ(w.core.WisselDefectKans, 0.0025);
  EXPECT_EQ(w.core.WisselEchtDefectKans, 0.2);
  EXPECT_EQ(w.core.SectieStoringKans, 1.0 / 1500);
  EXPECT_EQ(w.core.SeinStoringKans, 0.00025);
  EXPECT_EQ(w.core.TreinDefectKans, 0.005);
}

}  // namespace
}  // namespace xolvan::test
