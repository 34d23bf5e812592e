/*
 * Tests the record byte format used for saved files. It covers each field's exact bytes, how reads
 * treat odd and short input, the eight-bit string form on disk, saving through a temporary file,
 * and opening only regular files. The SpellOut test at the end checks how text is spoken over the
 * radio.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "base/xolvMisc.h"
#include "support/TestSupport.h"

namespace xolvan {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(RecordStream, FieldsAreStoredInTheirExactByteLayout) {
  RecordWriter w;
  WriteString(w, "");
  WriteString(w, "Ab");
  WriteInteger(w, -1);
  WriteInteger(w, 0x01020304);
  WriteBoolean(w, true);
  WriteBoolean(w, false);
  WriteByte(w, 200);
  WriteReal(w, 1.0);
  // Strings end with a zero byte, and integers take four bytes, low byte first (0x01020304 gives
  // 4, 3, 2, 1). Booleans and bytes take one byte each, and a real takes eight.
  const Bytes expected = {0, 'A', 'b', 0,    0xFF, 0xFF, 0xFF, 0xFF, 4,    3,    2,   1,
                          1, 0,   200, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F};
  EXPECT_EQ(w.Bytes(), expected);

  RecordReader r(w.Bytes());
  EXPECT_EQ(ReadString(r), "");
  EXPECT_EQ(ReadString(r), "Ab");
  EXPECT_EQ(ReadInteger(r), -1);
  EXPECT_EQ(ReadInteger(r), 0x01020304);
  EXPECT_TRUE(ReadBoolean(r));
  EXPECT_FALSE(ReadBoolean(r));
  EXPECT_EQ(ReadByte(r), 200);
  EXPECT_EQ(ReadReal(r), 1.0);
  // AtEnd confirms that the reads took exactly the bytes the writes made.
  EXPECT_TRUE(r.AtEnd());
}

TEST(RecordStream, BooleanIsTrueOnlyForOne) {
  // Any byte other than 1, even 2 or 255, reads as false.
  RecordReader r(Bytes{1, 2, 255, 0});
  EXPECT_TRUE(ReadBoolean(r));
  EXPECT_FALSE(ReadBoolean(r));
  EXPECT_FALSE(ReadBoolean(r));
  EXPECT_FALSE(ReadBoolean(r));
}

TEST(RecordStream, LastStringWithoutTerminatorReadsCompletely) {
  RecordReader r(Bytes{'x', 0, 'e', 'n', 'd'});
  EXPECT_EQ(ReadString(r), "x");
  // A string at the end of the bytes with no zero byte still reads to the end. A read with nothing
  // left throws.
  EXPECT_EQ(ReadString(r), "end");
  EXPECT_THROW(ReadString(r), EInOutError);
}

TEST(RecordStream, ShortReadsRaiseAndConsumeNothing) {
  RecordReader r(Bytes{1, 2, 3});
  EXPECT_THROW(ReadInteger(r), EInOutError);
  // The failed read left the position at 0, so the ReadByte that follows still gets the first
  // byte.
  EXPECT_EQ(r.Position(), 0u);
  EXPECT_THROW(ReadReal(r), EInOutError);
  EXPECT_EQ(ReadByte(r), 1);
  RecordReader empty;
  EXPECT_THROW(ReadByte(empty), EInOutError);
  EXPECT_THROW(ReadBoolean(empty), EInOutError);
}

TEST(RecordStream, StringsAreEightBitWesternEuropeanOnDisk) {
  RecordWriter w;
  WriteString(w, "één €");
  // Text given in UTF-8 is stored one byte per character and turned back into UTF-8 when it is
  // read.
  const Bytes expected = {0xE9, 0xE9, 'n', ' ', 0x80, 0};
  EXPECT_EQ(w.Bytes(), expected);
  RecordReader r(w.Bytes());
  EXPECT_EQ(ReadString(r), "één €");
}

TEST(RecordStream, EveryByteValueSurvivesARoundTrip) {
  Bytes all;
  // Byte values 1 to 255 are followed by the terminator. None of them may change when read as a
  // string and written again.
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<std::uint8_t>(b));
  all.push_back(0);
  RecordReader r(all);
  RecordWriter w;
  WriteString(w, ReadString(r));
  EXPECT_EQ(w.Bytes(), all);
}

TEST(RecordStream, SaveReplacesTheFileOnlyWhenComplete) {
  test::TempDir dir;
  const std::string path = dir.File("stand.xvo");
  test::WriteAllBytes(path, {9, 9});
  RecordWriter w;
  WriteInteger(w, 7);
  // The old content must be replaced, and the temporary file path + ".tmp" must be gone
  // afterwards.
  w.SaveToFile(path);
  EXPECT_EQ(test::ReadAllBytes(path), (Bytes{7, 0, 0, 0}));
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

  const std::string unreachable = dir.File("no-such-folder/stand.xvo");
  // A save into a folder that does not exist throws instead of failing quietly.
  EXPECT_THROW(w.SaveToFile(unreachable), EInOutError);

  RecordReader r;
  // Open reports a missing file by returning false, not by throwing.
  EXPECT_FALSE(r.Open(dir.File("missing.xvs")));
  ASSERT_TRUE(r.Open(path));
  EXPECT_EQ(ReadInteger(r), 7);
}

TEST(RecordStream, OpenRefusesWhatIsNoRegularFile) {
  test::TempDir dir;
  for (const std::string& path : test::MakeNonRegularFiles(dir, "baan.xvs")) {
    RecordReader r;
    EXPECT_FALSE(r.Open(path)) << path;
  }
}

// Digits become Dutch words and letters become radio words, joined by blanks. A character with no
// word adds an empty word. A blank goes before a word only once something has been written, so
// "-7" has no leading blank but "7-" has a trailing one.
TEST(SpellOut, SpeaksDigitsAndLettersAsOverTheRadio) {
  struct Case {
    const char* text;
    const char* spoken;
  } cases[] = {
      {"3456", "drie vier vijf zes"},
      {"a12", "Alfa één twee"},
      {"12-3", "één twee  drie"},  // a character without a word leaves two blanks
      {"-7", "zeven"},
      {"7-", "zeven "},
      {"xZ", "X-ray Zulu"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(SpellOut(c.text), c.spoken) << c.text;
}

}  // namespace
}  // namespace xolvan
