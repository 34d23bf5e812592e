/*
 * Checks that TLog passes a written text to its OpMelding handler only once a handler is set. It
 * also checks that MessageArea stamps each text with the simulated clock and keeps the last ten
 * lines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/xolpTijd.h"
#include "client/interlocking/TLog.h"

namespace xolvan {
namespace {

// Restores the simulated clock when the scope ends, so tests that set the clock leave it unchanged
// for later tests.
class ClockGuard {
 public:
  ClockGuard() : saved_(SimClock()) {}
  ~ClockGuard() { SetSimClock(saved_); }

 private:
  ClockValue saved_;
};

TEST(TLog, TextsWrittenBeforeAHandlerIsAssignedAreDropped) {
  TLog log;
  log.Schrijf("Deze rijweg is al ingesteld.");
  std::vector<std::string> shown;
  log.OpMelding = [&](const std::string& tekst) { shown.push_back(tekst); };
  log.Schrijf("Ongeldig commando opgegeven.");
  EXPECT_EQ(shown, (std::vector<std::string>{"Ongeldig commando opgegeven."}));
}

TEST(MessageArea, EachEntryCarriesTheSimulatedTime) {
  ClockGuard guard;
  MessageArea area;
  SetSimClock(MakeClock(7, 5, 59));
  area.Add("Deze rijweg is al ingesteld.");
  SetSimClock(MakeClock(25, 0, 0));
  area.Add("Aankondiging trein 1234 op spoor 402.");
  SetSimClock(kNoTime);
  area.Add("Ongeldig commando opgegeven.");
  // Each stamp is hours and minutes followed by two spaces. 7:05:59 shows as 07:05, hour 25 wraps
  // to 01, and kNoTime shows as --:--. Lines are joined with no newline after the last one.
  EXPECT_EQ(area.Text(),
            "07:05  Deze rijweg is al ingesteld.\n"
            "01:00  Aankondiging trein 1234 op spoor 402.\n"
            "--:--  Ongeldig commando opgegeven.");
}

TEST(MessageArea, EleventhEntryPushesOutTheFirst) {
  ClockGuard guard;
  SetSimClock(MakeClock(12, 0, 0));
  MessageArea area;
  TLog log;
  log.OpMelding = [&](const std::string& tekst) { area.Add(tekst); };
  for (int i = 1; i <= 11; ++i) log.Schrijf("melding " + std::to_string(i));
  ASSERT_EQ(area.Lines().size(), 10u);
  EXPECT_EQ(area.Lines().front(), "12:00  melding 2");
  EXPECT_EQ(area.Lines().back(), "12:00  melding 11");
  EXPECT_EQ(area.Text().back(), '1');
  EXPECT_EQ(MessageArea().Text(), "");
}

}  // namespace
}  // namespace xolvan
