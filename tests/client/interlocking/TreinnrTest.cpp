/*
 * Drives a small route area from RijwegBaan by setting route 402 to 404 and letting a train enter
 * M1. It checks the describer commands that then clear the number in front of the signal and write
 * a number at the route's end section. It also checks the text of star numbers and numbers changed
 * by hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/interlocking/RijwegBaan.h"
#include "client/interlocking/xolvTreinnummers.h"

namespace xolvan {
namespace {

using test::RijwegBaan;
using Lines = std::vector<std::string>;

// Sets 402 -> 404, lets a train run into M1 and returns the describer commands that followed.
Lines NumbersAfterPassing(RijwegBaan& baan) {
  baan.Type("n 402 404");
  baan.Seconds(1);
  baan.TakeCommands();
  baan.Report("m:M1,b,");
  Lines numbers;
  for (const std::string& c : baan.TakeCommands()) {
    // Keeps only describer commands. rfind at position 0 tests whether a command starts with m:.
    if (c.rfind("m:", 0) == 0) numbers.push_back(c);
  }
  return numbers;
}

struct StepCase {
  const char* name;
  const char* inFront;  // number in front of the signal (A1)
  const char* atEnd;    // number at the route's end (M2)
  Lines sent;
};

TEST(Treinnummer, StepsFromTheSignalToTheEndOfTheRoute) {
  // A1 is cleared in every case. The number is written to M2 unless a star number would cover a
  // real one.
  const StepCase cases[] = {
      {"real number onto an empty box", "1234", "", {"m:A1,", "m:M2,1234"}},
      {"real number replaces another real one", "1234", "5678", {"m:A1,", "m:M2,1234"}},
      {"star number replaces a star number", "*00009", "*00003", {"m:A1,", "m:M2,*00009"}},
      {"star number never covers a real one", "*00009", "5678", {"m:A1,"}},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.name);
    RijwegBaan baan;
    baan.Report(std::string("m:A1,v,") + c.inFront);
    baan.Report(std::string("m:M2,v,") + c.atEnd);
    EXPECT_EQ(NumbersAfterPassing(baan), c.sent);
  }
}

TEST(Treinnummer, RouteWithoutEndSectionOnlyClearsTheNumberInFront) {
  RijwegBaan baan;
  baan.r402_404.TnvMeetpunt = nullptr;
  baan.Report("m:A1,v,1234");
  EXPECT_EQ(NumbersAfterPassing(baan), Lines{"m:A1,"});
}

TEST(Treinnummer, TrainsWithoutNumberGetStarNumbersThatCountOn) {
  RijwegBaan baan;
  const Lines first = NumbersAfterPassing(baan);
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(first[0].substr(0, 6), "m:M2,*");
  // The digits after m:M2,* are the counter value this train received.
  const std::uint32_t counter = std::stoul(first[0].substr(6));

  // The next train comes up to a signal without a describer section in front of it.
  RijwegBaan next;
  // With no describer section in front, there is no number to carry. The new star number is one
  // higher, so the counter carries over from one area to the next.
  next.s1.TnvMeetpunt = nullptr;
  EXPECT_EQ(NumbersAfterPassing(next), Lines{"m:M2," + SternummerTekst(counter + 1)});
}

TEST(Treinnummer, StarNumbersArePaddedToFiveDigits) {
  EXPECT_EQ(SternummerTekst(1), "*00001");
  EXPECT_EQ(SternummerTekst(42), "*00042");
  // Numbers with more than five digits are kept whole.
  EXPECT_EQ(SternummerTekst(123456), "*123456");
  EXPECT_TRUE(IsSternummer("*00001"));
  EXPECT_FALSE(IsSternummer("1234"));
  EXPECT_FALSE(IsSternummer(""));
}

TEST(Treinnummer, ChangingByHandSendsTheTextAsEntered) {
  RijwegBaan baan;
  // Both texts go out unchanged, including the space and the empty text.
  baan.logic.TreinnummerWijzigen(baan.m3, "12 34");
  baan.logic.TreinnummerWijzigen(baan.m3, "");
  EXPECT_EQ(baan.TakeCommands(), (Lines{"m:M3,12 34", "m:M3,"}));
}

}  // namespace
}  // namespace xolvan
