// Broken sources: every error names the file and the line, and nothing is produced.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AreaFixtures.h"
#include "AreaTools.h"

namespace xolvan::area {
namespace {

// Replaces only the first occurrence of `from`. If `from` is absent, it records a non-fatal
// failure that names it and returns the text unchanged, so a case whose anchor no longer matches
// the fixture fails visibly instead of compiling an unbroken source.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Returns the 1-based line of the first occurrence of `needle` by counting the newlines before it.
// For example, a needle that starts the third line has two newlines before it, giving 3. The
// needle is expected to be present.
int LineOf(const std::string& text, const std::string& needle) {
  const std::size_t at = text.find(needle);
  EXPECT_NE(at, std::string::npos) << needle;
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + at, '\n'));
}

// One broken source: which fixture text to start from, the single substitution that breaks it,
// where the error should be reported and the exact message expected.
struct BrokenSource {
  const char* name;
  // Points at one of the two fixture texts. The test compares this pointer with the area fixture's
  // address to pick the file name, so it must be the fixture's own address and not a copy.
  const std::string* base;
  std::string from;
  std::string to;
  // An empty value is used where the substitution deletes the offending text, so no line is left
  // to search for.
  std::string lineOf;  // text on the line the message names; empty: the last line
  std::string message;
};

// Each case compiles one broken text and expects a failed result, no output, and exactly one
// message of the form "file:line: message".
TEST(AreaSourceErrors, NameFileAndLineAndProduceNothing) {
  const std::string* area = &test::kArea;
  const std::string* timetable = &test::kTimetable;
  // A `lineOf` that spans a newline, such as "  secties 1A\noverweg", pins the match to the
  // occurrence followed by that next line. The line reported is still that of its first part. Some
  // errors land on a line other than the one changed: lowering the format version is reported at
  // the signal line that needs version 3.
  const BrokenSource cases[] = {
      {"unknown record", area, "sectie 1C\n", "sectiee 1C\n", "sectiee 1C",
       "Onbekend record sectiee in [interlocking]."},
      {"entry under a record without entries", area, "richtingveld E1\n",
       "richtingveld E1\n  secties 1A\n", "  secties 1A\noverweg",
       "'secties' hoort hier niet: het volgt op een overweg, sein, rijweg of inactief-regel die "
       "het kent."},
      {"yes/no spelled out", area, "groep=G1", "groep=G1 omgekeerd=ja", "omgekeerd=ja",
       "'ja' is geen j of n."},
      {"unknown field", area, "groep=G1", "groep=G1 kleur=3", "kleur=3",
       "Onbekend veld kleur bij wissel."},
      {"open quote", area, "onbekend x \"iets anders\"", "onbekend x \"iets anders", "onbekend x",
       "Tekst zonder sluitend aanhalingsteken."},
      {"signal field before version 3", area, "formaat=3", "formaat=2", "sein 102 punt",
       "Veld en richting bij een sein bestaan pas vanaf formaat 3."},
      {"screen without size", area, "breedte=12 hoogte=4", "breedte=12", "scherm 1",
       "Geef breedte en hoogte van het scherm op."},
      {"character without 8-bit form", area, "naam=Hoofdscherm", "naam=Hoofdscherm\xC5\x91",
       "scherm 1",
       "Het teken \xC5\x91 kan niet in het bestand: alleen West-Europese tekens (Windows-1252)."},
      {"legend character twice", area, "legenda . symbool 0,4\n",
       "legenda . symbool 0,4\nlegenda . spoor 1,0\n", "legenda . spoor",
       "Teken . staat al in de legenda."},
      {"grid row too wide", area, "|(-----%-->  | 1", "|(-----%-->   | 1", "|(-----%",
       "Rasterregel is breder dan het scherm (12)."},
      {"blank without legend in the grid", area, "|           .| 3", "|\t          .| 3", "|\t",
       "Kolom 0: Teken zonder legenda in het raster."},
      {"attribute on a cell of another kind", area, "sein 102 0,1 5,1", "sein 102 0,1 3,0",
       "sein 102 0,1 3,0", "Hokje 3,0 is een teksthokje; sein past daar niet."},
      {"attribute outside the grid", area, "sectie 1C 7..11,2", "sectie 1C 7..12,2",
       "sectie 1C 7..12,2", "Hokje 12,2 ligt buiten het scherm."},
      {"attribute twice on a cell", area, "sectie 1C 7..11,2", "sectie 1C 7..11,2 8,2",
       "sectie 1C 7..11,2 8,2", "Hokje 8,2 heeft al een sectie."},
      {"escaped definition line without quotes", area, "\\\"\"\n", "\\x\n", "\\x",
       "Na \\ hoort één tekst tussen aanhalingstekens."},
      {"parts out of order", area, "[schermen]\n", "[schermen]\n[interlocking]\n",
       "[interlocking]\nscherm",
       "Deel [interlocking] komt hier niet meer: de volgorde is [definitie], [interlocking], "
       "[schermen]."},
      {"time without two-digit minutes", timetable, "vertrek=06:01", "vertrek=6:1", "vertrek=6:1",
       "'6:1' is geen tijd (uu:mm of uu:mm:ss)."},
      {"wagons under a service", timetable, "dienst 1235\n", "dienst 1235\n  wagons X\n",
       "  wagons X", "Wagons horen onder een verschijnitem."},
      {"stop time missing", timetable, "stop 26:30:15\n", "", "",
       "De stoptijd ontbreekt (stop uu:mm)."},
  };
  for (const BrokenSource& c : cases) {
    // Adds the case name to every failure reported in this iteration.
    SCOPED_TRACE(c.name);
    const std::string text = Replaced(*c.base, c.from, c.to);
    // The extension tells the compiler which kind of source this is, area or timetable. The same
    // name also prefixes the expected message.
    const std::string file = c.base == area ? "bron.xvs.txt" : "bron.xvd.txt";
    const ToolResult result = Compile({file, {text.begin(), text.end()}}, false, nullptr, ".");
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.output.empty());
    const int line = c.lineOf.empty() ? static_cast<int>(std::count(text.begin(), text.end(), '\n'))
                                      : LineOf(text, c.lineOf);
    // Exactly one message is expected: a single broken line must not cause follow-on errors.
    ASSERT_EQ(result.messages.size(), 1u) << result.messages[0].Text();
    EXPECT_EQ(result.messages[0].Text(), file + ":" + std::to_string(line) + ": " + c.message);
  }
}

// Two independent broken lines give two messages in source order, so compiling goes on after the
// first error.
TEST(AreaSourceErrors, ReportsEveryBrokenLineNotOnlyTheFirst) {
  std::string text = Replaced(test::kArea, "sectie 1C\n", "sectiee 1C\n");
  text = Replaced(text, "koppeling volgend", "koppeling vast");
  const ToolResult result = Compile({"b.xvs.txt", {text.begin(), text.end()}}, false, nullptr, ".");
  ASSERT_EQ(result.messages.size(), 2u);
  // The first message is checked only by its line field, the second by its full text.
  EXPECT_EQ(result.messages[0].line, LineOf(text, "sectiee"));
  EXPECT_EQ(result.messages[1].Text(), "b.xvs.txt:" + std::to_string(LineOf(text, "koppeling")) +
                                           ": 'vast' is geen getal van 0 tot en met 255.");
}

// A name and content that match neither kind are refused with a message that carries the file name
// but no line number.
TEST(AreaSourceErrors, SourceOfUnknownKindIsRefused) {
  const std::string text = "# niets\nregel 1\n";
  const ToolResult result = Compile({"x.txt", {text.begin(), text.end()}}, false, nullptr, ".");
  EXPECT_FALSE(result.ok);
  ASSERT_EQ(result.messages.size(), 1u);
  EXPECT_EQ(result.messages[0].Text(),
            "x.txt: Onbekend soort bestand: geen simulatie of dienstregeling, en geen tekstbron "
            "die begint met 'simulatie' of 'dienstregeling'.");
}

}  // namespace
}  // namespace xolvan::area
