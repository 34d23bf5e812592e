/*
 * Tests for the simulation clock's text forms and arithmetic, random times drawn from now,
 * half-to-even rounding, the random generator's seeded and scripted sequences, character padding
 * and message field splitting. The simulation clock is global state, so each test that sets it
 * puts it back to 0 at the end, and later tests start from the same time.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "base/MsgFields.h"
#include "base/Random.h"
#include "base/xolpTijd.h"

namespace xolvan {
namespace {

TEST(Clock, TextForms) {
  struct Case {
    ClockValue t;
    bool seconds;
    const char* text;
  } cases[] = {
      {0, false, "00:00"},         {3723, true, "01:02:03"},  {25 * 3600, false, "01:00"},
      {kNoTime, true, "--:--:--"}, {kNoTime, false, "--:--"}, {86399, true, "23:59:59"},
  };
  // The cases show hours wrapping past a day (25 hours gives 01:00), kNoTime printed as dashes in
  // either form, and the last second of a day.
  for (const auto& c : cases) EXPECT_EQ(FormatClock(c.t, c.seconds), c.text) << c.t;

  // FormatMinSec does not cap the minutes at 60: 3723 s is 62 minutes and 3 seconds.
  EXPECT_EQ(FormatMinSec(3723), "62:03");
  EXPECT_EQ(FormatMinSec(330), "05:30");
  EXPECT_EQ(FormatMinSec(kNoTime), "--:--");
}

TEST(Clock, SplitAndMake) {
  EXPECT_EQ(MakeClock(0, 1, 0), 60);
  // 26 hours splits into one day and 2 hours; minutes and seconds pass through unchanged.
  const ClockParts p = SplitClock(MakeClock(26, 7, 9));
  EXPECT_EQ(p.hours, 2);
  EXPECT_EQ(p.minutes, 7);
  EXPECT_EQ(p.seconds, 9);
  EXPECT_EQ(p.days, 1);
}

TEST(Clock, ReachedAtExactlyTheTime) {
  // ClockReached holds when the clock is at or past the given time, so the time itself already
  // counts as reached.
  SetSimClock(100);
  EXPECT_TRUE(ClockReached(100));
  EXPECT_TRUE(ClockReached(99));
  EXPECT_FALSE(ClockReached(101));
  SetSimClock(0);
}

TEST(Clock, RandomTimeRoundsEachPartHalfToEven) {
  SetSimClock(1000);
  RandomGenerator toeval;
  {
    // 7.5 s rounds to 8 and 22.5 s to 22, in either part of the sum.
    ScriptedRandom script(toeval, {0.0625, 0.1875, 0.0});
    // The results fit a low bound plus the draw times the span, in minutes, with each part rounded
    // to whole seconds half to even. Here 0.375 min is 22.5 s, which gives 22, and 0.0625 × 2 min
    // is 7.5 s, which gives 8.
    EXPECT_EQ(RandomClockFromNow(toeval, 0.375, 2.375), 1000 + 22 + 8);
    // With the draw 0.1875 the two parts swap: 0.125 min is 7.5 s, giving 8, and 0.1875 × 2 min is
    // 22.5 s, giving 22.
    EXPECT_EQ(RandomClockFromNow(toeval, 0.125, 2.125), 1000 + 8 + 22);
    // A zero draw gives the low bound alone, 2 minutes or 120 s.
    EXPECT_EQ(RandomClockFromNow(toeval, 2, 4), 1000 + 120);
  }
  for (int i = 0; i < 200; ++i) {
    // The bounds are 1 s and 20 s written in minutes, so every unscripted result lies from 1001 to
    // 1020.
    const ClockValue t = RandomClockFromNow(toeval, 1.0 / 60, 1.0 / 3);
    EXPECT_GE(t, 1001);
    EXPECT_LE(t, 1020);
  }
  SetSimClock(0);
}

TEST(Clock, RoundHalfEven) {
  // Halves go to the even neighbour, also below zero; other values such as 2.6 round to the
  // nearest whole number.
  EXPECT_EQ(RoundHalfEven(0.5), 0);
  EXPECT_EQ(RoundHalfEven(1.5), 2);
  EXPECT_EQ(RoundHalfEven(2.5), 2);
  EXPECT_EQ(RoundHalfEven(-0.5), 0);
  EXPECT_EQ(RoundHalfEven(-1.5), -2);
  EXPECT_EQ(RoundHalfEven(2.6), 3);
}

TEST(Random, SeededRunsRepeatAndStayBelowOne) {
  RandomGenerator toeval;
  toeval.Seed(42);
  std::vector<double> first;
  // The draws are kept so that, after reseeding with the same seed, each new draw can be checked
  // against them one by one.
  for (int i = 0; i < 1000; ++i) first.push_back(toeval.Draw());
  toeval.Seed(42);
  for (double v : first) {
    EXPECT_EQ(toeval.Draw(), v);
    EXPECT_GE(v, 0.0);
    EXPECT_LT(v, 1.0);
  }
}

// Records and console cases replay a game from its seed: the draws for a seed never change.
TEST(Random, DrawsTheSameSequenceForTheSameSeedAsEver) {
  struct Case {
    const char* name;
    std::optional<std::uint64_t> seed;
    std::vector<double> draws;
  };
  // Fixed expected draws with and without a seed. A generator that was never seeded has its own
  // fixed sequence, and that is checked too.
  const Case cases[] = {
      {"not seeded yet",
       std::nullopt,
       {0x1.c271be2ef4ba8p-1, 0x1.4b044f345c238p-2, 0x1.d2fdbca73c8dcp-3}},
      {"seed 42", 42, {0x1.82a3befaddcbcp-1, 0x1.472f1f73724ap-1, 0x1.81192cfe1cbcfp-1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RandomGenerator toeval;
    if (c.seed) toeval.Seed(*c.seed);
    for (double expected : c.draws) EXPECT_EQ(toeval.Draw(), expected);
  }
}

TEST(Random, AScriptGoesBeforeItsOwnGeneratorOnly) {
  RandomGenerator scripted;
  RandomGenerator other;
  RandomGenerator reference;
  {
    // The script is bound to this generator only, so other keeps drawing the same values as
    // reference.
    ScriptedRandom script(scripted, {0.25, 0.75, 0.5});
    EXPECT_EQ(scripted.Draw(), 0.25);
    EXPECT_EQ(other.Draw(), reference.Draw());
    // DrawInt(4) uses the scripted 0.75 and gives 3.
    EXPECT_EQ(scripted.DrawInt(4), 3);
  }
  // The leftover 0.5 was dropped when the script went out of scope, and scripted values did not
  // advance the engine, so this is the unseeded engine's first draw.
  EXPECT_EQ(scripted.Draw(), 0x1.c271be2ef4ba8p-1) << "unused values end with the script";
  {
    ScriptedRandom script(scripted, {0.5});
    EXPECT_EQ(scripted.Draw(), 0.5);
    // This is the engine's second draw, because the draw before the script took the first.
    EXPECT_EQ(scripted.Draw(), 0x1.4b044f345c238p-2) << "the engine after the script";
  }
}

TEST(PadString, PadsOnEitherSideAndLeavesLongTextAlone) {
  // The text is padded on the left when the last argument is false and on the right when it is
  // true. A text already longer than the width comes back whole.
  EXPECT_EQ(PadString("42", 5, '0', false), "00042");
  EXPECT_EQ(PadString("ab", 4, ' ', true), "ab  ");
  EXPECT_EQ(PadString("123456", 5, '0', false), "123456");
  EXPECT_EQ(PadString("één", 5, '.', true), "één..");  // counts characters, not bytes
}

TEST(MessageSyntax, KeywordAndFields) {
  MsgParts p = SplitMessage("w:12,a");
  EXPECT_EQ(p.keyword, "w");
  std::string_view rest = p.args;
  // NextField takes the text up to the next comma and removes it, with the comma, from rest. On an
  // empty rest it returns an empty field.
  EXPECT_EQ(NextField(rest), "12");
  EXPECT_EQ(NextField(rest), "a");
  EXPECT_EQ(rest, "");
  EXPECT_EQ(NextField(rest), "");

  // A message without a colon is all keyword, with empty arguments.
  p = SplitMessage("ok");
  EXPECT_EQ(p.keyword, "ok");
  EXPECT_EQ(p.args, "");

  p = SplitMessage("tel:t,1234,let op: tekst, met komma");
  EXPECT_EQ(p.keyword, "tel");
  rest = p.args;
  EXPECT_EQ(NextField(rest), "t");
  EXPECT_EQ(NextField(rest), "1234");
  EXPECT_EQ(rest, "let op: tekst, met komma");  // the last field takes the rest
}

}  // namespace
}  // namespace xolvan
