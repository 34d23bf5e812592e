// Round trips: a text compiles and decompiles to itself; a binary file decompiles and compiles to
// the same bytes, for every file version and for records a grid cannot hold.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "AreaFixtures.h"
#include "AreaSyntax.h"
#include "AreaTools.h"
#include "base/xolvMisc.h"
#include "client/diagram/DiagramFile.h"
#include "client/model/InterlockingFile.h"
#include "server/world/TpCore.h"

namespace xolvan::area {
namespace {

std::vector<std::uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}
std::string Text(const std::vector<std::uint8_t>& bytes) {
  return {bytes.begin(), bytes.end()};
}

// Joins every diagnostic's text, one per line, so a failed expectation shows all messages the tool
// gave.
std::string MessagesOf(const ToolResult& result) {
  std::string text;
  for (const Diagnostic& d : result.messages) text += d.Text() + "\n";
  return text;
}

// Compiles the source with the same arguments every round trip here uses. A failed compile is
// reported but its output is still returned, so the caller's comparison also shows what came out.
std::vector<std::uint8_t> CompileText(const std::string& text, const std::string& name) {
  const ToolResult result = Compile({name, Bytes(text)}, false, nullptr, ".");
  EXPECT_TRUE(result.ok) << MessagesOf(result);
  return result.output;
}

std::string DecompileBytes(const std::vector<std::uint8_t>& bytes) {
  const ToolResult result = Decompile({"bestand", bytes});
  EXPECT_TRUE(result.ok) << MessagesOf(result);
  return Text(result.output);
}

TEST(AreaRoundTrip, SimulationTextComesBackUnchanged) {
  const std::vector<std::uint8_t> bytes = CompileText(test::kArea, "voorbeeld.xvs.txt");
  EXPECT_EQ(DecompileBytes(bytes), test::kArea);
}

TEST(AreaRoundTrip, CompiledSimulationLoadsThroughTheProgramsReaders) {
  // Reads the compiled file in the order the program reads it. Any value in the wrong place breaks
  // every read after it.
  RecordReader f(CompileText(test::kCleanArea, "voorbeeld.xvs.txt"));
  EXPECT_EQ(ReadString(f), "XOLVAN.3");
  ASSERT_EQ(ReadInteger(f), 20);  // name, version and 18 definition lines
  TpCore world;
  EXPECT_EQ(ReadString(f), "Voorbeeld");
  EXPECT_EQ(ReadString(f), "1.0");
  // Records 3 to 20 are the 18 definition lines after the name and version. Each must be accepted
  // by the world's line parser, and the index is printed when one is not.
  for (int i = 3; i <= 20; ++i) ASSERT_TRUE(world.RegelVerwerken(ReadString(f))) << i;
  TvCore model;
  // The 3 matches the version in the magic string "XOLVAN.3".
  ReadInterlockingSection(model, f, 3);
  ASSERT_NE(model.FindRoute("r2", "r5"), nullptr);
  EXPECT_EQ(model.FindRoute("r2", "r5")->Hokjes.size(), 3u);
  ASSERT_EQ(ReadInteger(f), 1);
  EXPECT_EQ(ReadString(f), "Hoofdscherm");
  EXPECT_TRUE(ReadBoolean(f));
  EXPECT_EQ(ReadInteger(f), 12);
  EXPECT_EQ(ReadInteger(f), 4);
  // The grid takes its largest coordinates, so width 12 and height 4 become SetMaxX(11) and
  // SetMaxY(3).
  TvGleisplan plan(model);
  plan.SetMaxX(11);
  plan.SetMaxY(3);
  ReadDiagramSection(plan, f);
  const PointElement* point = plan.GetCell(6, 1)->Point();
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point->Wissel, model.FindPoint("W1"));
  EXPECT_TRUE(point->DiagonaalRecht);
  EXPECT_EQ(plan.GetCell(0, 1)->Signal()->Sein, model.FindSignal("102"));
  EXPECT_EQ(plan.GetCell(5, 1)->Track()->Sein, model.FindSignal("102"));
  EXPECT_EQ(plan.GetCell(3, 0)->Text()->Letter, "s");
  EXPECT_EQ(plan.GetCell(7, 0)->Text()->IsNummer, true);
  EXPECT_EQ(plan.GetCell(3, 3)->TreinnrPositie->Positie, 2);
  EXPECT_EQ(plan.GetCell(3, 3)->TreinnrPositie->Breedte, 3);
  EXPECT_EQ(plan.GetCell(0, 2)->Arrow()->Erlaubnis, model.FindDirectionField("E1"));
  // The values after the diagram section are read in order. The file must end right after them, so
  // an extra or missing byte fails.
  EXPECT_EQ(ReadInteger(f), -3);
  EXPECT_EQ(ReadInteger(f), 0);
  EXPECT_EQ(ReadByte(f), 0x00);
  EXPECT_EQ(ReadByte(f), 0xFF);
  EXPECT_TRUE(f.AtEnd());
}

// Simulation files written byte by byte, as another tool might have: records out of grid order,
// a cell outside the grid, a stray byte, a cell written twice, definition lines that need
// quoting, trailing bytes. Versions differ in the screen size and the signal's direction field.
std::vector<std::uint8_t> HandMadeSimulation(int version) {
  RecordWriter f;
  WriteString(f, "XOLVAN." + std::to_string(version));
  // The count 6 covers the name, the version and the four definition lines written below.
  WriteInteger(f, 6);
  WriteString(f, "Hand");
  WriteString(f, "v\xC3\xA9\xC3\xA9n");  // "véén"
  WriteString(f, "r A 100");
  WriteString(f, "[kop]");
  WriteString(f, "r B 10\t ");
  WriteString(f, "#\x01");
  WriteByte(f, 'm');
  WriteString(f, "S 1");
  WriteByte(f, 's');
  WriteString(f, "Sein=1");
  WriteString(f, "r1");
  WriteString(f, "");
  WriteString(f, "S 1");
  // Only version 3 carries this field, so "veld=E" must appear in the text for version 3 alone.
  if (version >= 3) {
    WriteString(f, "E");
    WriteByte(f, 2);
  }
  WriteByte(f, 'h');
  WriteString(f, "S 1");
  WriteByte(f, 'p');
  WriteByte(f, 'l');
  WriteByte(f, 0);
  WriteInteger(f, 1);
  WriteString(f, "");
  WriteByte(f, 'f');
  WriteByte(f, 7);
  WriteString(f, "a");
  WriteByte(f, 9);
  WriteString(f, "#b");
  WriteByte(f, 3);
  WriteByte(f, 'Z');
  WriteString(f, "x");
  WriteByte(f, 'p');

  // Shows up in the text as "scherm -5".
  WriteInteger(f, -5);
  WriteInteger(f, 2);
  WriteString(f, "Twee");
  WriteBoolean(f, false);
  // Only from version 2 on do these two integers exist, and with them the "hoogte=" key in the
  // text.
  if (version >= 2) {
    WriteInteger(f, 8);
    WriteInteger(f, 3);
  }
  // Writes one 'r' record: the tag, x, y, the integers 0 and 1, the section name and an empty
  // string.
  auto track = [&](std::int32_t x, std::int32_t y, const char* section) {
    WriteByte(f, 'r');
    WriteInteger(f, x);
    WriteInteger(f, y);
    WriteInteger(f, 0);
    WriteInteger(f, 1);
    WriteString(f, section);
    WriteString(f, "");
  };
  track(1, 1, "S 1");
  WriteByte(f, 't');  // a text cell holding a blank
  WriteInteger(f, 2);
  WriteInteger(f, 1);
  WriteByte(f, ' ');
  WriteByte(f, 7);
  WriteString(f, "");
  WriteBoolean(f, false);
  track(0, 0, "S 1");  // before the cells above
  track(1, 1, "");     // the same cell again
  // 'k' is byte 107, so the text shows it as "record byte 107".
  WriteByte(f, 'k');   // a stray byte
  // x = 300 lies outside the grid, so this record can only come back as a record line.
  track(300, 1, "S 1");
  // This 'd' record at 0,2 has a width byte of 200 and appears as "record treinnummer 0,2 ...
  // breedte=200".
  WriteByte(f, 'd');
  WriteInteger(f, 0);
  WriteInteger(f, 2);
  WriteString(f, "S 1");
  WriteByte(f, 0);
  WriteByte(f, 200);
  WriteByte(f, 'p');
  WriteInteger(f, 0);
  WriteByte(f, 'X');
  return f.Bytes();
}

TEST(AreaRoundTrip, HandMadeBinaryComesBackByteForByteInEveryVersion) {
  for (int version : {1, 2, 3}) {
    SCOPED_TRACE(version);
    const std::vector<std::uint8_t> bytes = HandMadeSimulation(version);
    const std::string text = DecompileBytes(bytes);
    EXPECT_EQ(CompileText(text, "hand.xvs.txt"), bytes) << text;
    EXPECT_EQ(text.find("hoogte=") != std::string::npos, version >= 2) << text;
    EXPECT_EQ(text.find("veld=E") != std::string::npos, version >= 3) << text;
  }
}

TEST(AreaRoundTrip, HandMadeBinaryShowsWhatTheGridCannotHoldAsRecords) {
  const std::string text = DecompileBytes(HandMadeSimulation(2));
  // Each expected line ends in "\n", so a match cannot be a prefix of a longer line.
  EXPECT_NE(text.find("\\\"[kop]\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\\\"r B 10\\t \"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\\\"#\\x01\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("legenda _ tekst \" \"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("| *_     | 1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("record spoor 0,0 0,1 sectie=\"S 1\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("record byte 107\n"), std::string::npos) << text;
  EXPECT_NE(text.find("record treinnummer 0,2 sectie=\"S 1\" positie=0 breedte=200\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("koppeling 7 a 9 \"#b\" geen\n"), std::string::npos) << text;
  EXPECT_NE(text.find("onbekend Z x\n"), std::string::npos) << text;
  EXPECT_NE(text.find("scherm -5\n"), std::string::npos) << text;
  EXPECT_NE(text.find("restbytes 58\n"), std::string::npos) << text;
}

TEST(AreaRoundTrip, BinaryThatTheProgramCouldNotHaveWrittenIsRefused) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* message;
  };
  // A well-formed header and a 'w' record whose last boolean byte is 2 instead of 0 or 1.
  RecordWriter boolTwo;
  WriteString(boolTwo, "XOLVAN.1");
  WriteInteger(boolTwo, 2);
  WriteString(boolTwo, "n");
  WriteString(boolTwo, "v");
  WriteByte(boolTwo, 'w');
  WriteString(boolTwo, "W");
  WriteString(boolTwo, "");
  WriteString(boolTwo, "");
  WriteByte(boolTwo, 2);
  // Announces 5 definition lines but writes none, so decoding runs out of bytes.
  RecordWriter truncated;
  WriteString(truncated, "XOLVAN.2");
  WriteInteger(truncated, 5);
  const Case cases[] = {
      {"bool of 2", boolTwo.Bytes(),
       "bestand: Ja/nee-veld met waarde 2 op positie 22: dit maakt het programma zelf nooit."},
      {"no magic", Bytes("XOLVAN.9"), "bestand: Dit is geen simulatie- of dienstregelingsbestand."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ToolResult result = Decompile({"bestand", c.bytes});
    EXPECT_FALSE(result.ok);
    // Exactly one message is allowed, so a refusal must not also report follow-on errors.
    ASSERT_EQ(result.messages.size(), 1u);
    EXPECT_EQ(result.messages[0].Text(), c.message);
  }
  const ToolResult cut = Decompile({"bestand", truncated.Bytes()});
  EXPECT_FALSE(cut.ok);
  // A cut-off file gives no partial text at all.
  EXPECT_TRUE(cut.output.empty());
}

TEST(AreaRoundTrip, TimetableTextComesBackUnchanged) {
  const std::vector<std::uint8_t> bytes = CompileText(test::kTimetable, "dienst.xvd.txt");
  EXPECT_EQ(DecompileBytes(bytes), test::kTimetable);
}

TEST(AreaRoundTrip, TimesOfAnyNumberOfHoursComeBackUnchanged) {
  // Covers negative, zero and the largest int32 time. Formatting then parsing must give back each
  // value.
  for (const std::int32_t t : {-1, 0, 59, 3600 + 61, 100 * 3600, 1000 * 3600 + 61, 2147483647}) {
    EXPECT_EQ(ParseTime(FormatTime(t)), t) << FormatTime(t);
  }
  // 1000 * 3600 + 61 seconds is 1000 hours, 1 minute and 1 second. Hours are not limited to two
  // digits.
  EXPECT_EQ(FormatTime(1000 * 3600 + 61), "1000:01:01");
}

TEST(AreaRoundTrip, TimetableBinaryComesBackByteForByte) {
  RecordWriter f;
  WriteString(f, "XOLVANDIENST.1");
  WriteString(f, "Sim");
  WriteString(f, "2");
  WriteInteger(f, 3600);
  WriteInteger(f, -7);
  WriteInteger(f, 0);
  WriteInteger(f, 1);
  WriteString(f, "#12");
  WriteInteger(f, 1);
  WriteString(f, "");
  WriteString(f, "-");
  // 86400 + 61 formats as 24:01:01, because hours do not wrap at a day.
  WriteInteger(f, 86400 + 61);
  WriteInteger(f, -1);
  WriteInteger(f, 0);
  WriteBoolean(f, true);
  WriteBoolean(f, false);
  WriteString(f, "a b");
  WriteInteger(f, 3);
  WriteString(f, "");
  WriteBoolean(f, false);
  WriteBoolean(f, true);
  WriteInteger(f, 1);
  WriteString(f, "#12");
  WriteInteger(f, 0);
  WriteString(f, "");
  WriteString(f, "");
  WriteInteger(f, 2);
  WriteString(f, "=");
  WriteBoolean(f, true);
  WriteString(f, "x");
  WriteBoolean(f, false);
  WriteString(f, "");
  WriteInteger(f, -30);
  const std::string text = DecompileBytes(f.Bytes());
  EXPECT_EQ(CompileText(text, "dienst.xvd.txt"), f.Bytes()) << text;
  EXPECT_NE(text.find("stop -7\n"), std::string::npos) << text;
  // Matches the whole point line in one piece, so every field and its order are checked together.
  EXPECT_NE(text.find("  punt \"\" - aankomst=24:01:01 wachttijd=0 stop=j nieuwnummer=\"a b\""),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("  omgekeerd \"=\"\n  wagons x\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace xolvan::area

namespace xolvan::area {
namespace {

// Diagram sections of random records, in grid order and in any order, with names that need
// quoting and text cells of every byte: each decompiles and compiles to the same bytes.
TEST(AreaRoundTrip, RandomDiagramSectionsComeBackByteForByte) {
  // A fixed seed makes every run draw the same records. next(n) takes the state without its lowest
  // 8 bits, modulo n.
  std::uint32_t state = 12345;
  auto next = [&](std::uint32_t n) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % n;
  };
  const char* names[] = {"", "1A", "b c", "#", "=", "W\xC3\xA9"};
  // 'r' and 'd' appear twice, so each is drawn with chance 2 in 10.
  const char tags[] = {'r', 's', 't', 'l', 'w', 'e', 'd', 'r', 'd', 'x'};
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    SimulationSource source;
    source.formaat = 2;
    Screen& screen = source.schermen.emplace_back();
    screen.nummer = 1;
    screen.breedte = 10;
    screen.hoogte = 5;
    // Even rounds sort the records into grid order; odd rounds keep the drawn order.
    const bool gridOrder = round % 2 == 0;
    for (int i = 0; i < 40; ++i) {
      DiagramRecord r;
      r.tag = static_cast<std::uint8_t>(tags[next(10)]);
      // In grid order x is 0 to 9, inside width 10. Otherwise next(12) - 1 gives -1 to 10, one
      // column past each edge.
      r.x = static_cast<std::int32_t>(next(gridOrder ? 10 : 12)) - (gridOrder ? 0 : 1);
      r.y = static_cast<std::int32_t>(next(5));
      r.symbool = static_cast<std::int32_t>(next(28));
      r.kleur = static_cast<std::int32_t>(next(6));
      r.naam = names[next(6)];
      // Only 'r' and 'w' records get a second name.
      if (r.tag == 'r' || r.tag == 'w') r.naam2 = names[next(6)];
      r.letter = static_cast<std::uint8_t>(next(256));
      r.tekstKleur = static_cast<std::uint8_t>(next(16));
      r.flag = next(2) == 1;
      r.richting = static_cast<std::uint8_t>(next(3));
      r.positie = static_cast<std::uint8_t>(next(4));
      r.breedte = static_cast<std::uint8_t>(next(4));
      screen.records.push_back(r);
    }
    // stable_sort keeps records on the same cell in their drawn order, so duplicate cells still
    // come back in sequence.
    if (gridOrder) {
      std::stable_sort(screen.records.begin(), screen.records.end(),
                       [](const DiagramRecord& a, const DiagramRecord& b) {
                         return std::tie(a.y, a.x) < std::tie(b.y, b.x);
                       });
    }
    const std::vector<std::uint8_t> bytes = WriteSimulationBinary(source);
    const std::string text = DecompileBytes(bytes);
    EXPECT_EQ(CompileText(text, "random.xvs.txt"), bytes) << text;
  }
}

}  // namespace
}  // namespace xolvan::area
