/*
 * Tests the train status window over an in-memory string channel wired as the host wires it.
 * Openen sends "tsr:<number>"; the fake server answers "ok", then each report line as
 * "smsg:<line>", then "smsg:--", and the reader passes each line to the window through
 * OnStatusRegel. ShowModal is replaced by a callback that steps the simulated clock and calls
 * PerSeconde while the window is shown. What Openen leaves behind is checked after it returns. The
 * last test drives the memo writes, StatusRegel, StatusKlaar and StatusLeeg, directly against
 * RegelTeller.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/TStringComm.h"
#include "base/xolpTijd.h"
#include "client/comm/TvReadMsg.h"
#include "client/comm/TvSendMsg.h"
#include "client/model/TvCore.h"
#include "client/windows/TreinStatusVenster.h"
#include "support/TestSupport.h"

namespace xolvan {
namespace {

using Lines = std::vector<std::string>;

// The status window wired as the host wires it, and a server that answers "tsr" with "ok" and the
// report it holds for the train, or refuses it when it holds none.
struct Statuslijn {
  TStringComm comm;
  HeadlessPump pump;
  TvSendMsg send{comm, pump};
  TvReadMsg read{send};
  TvCore core;
  test::RecordingGebruiker gebruiker;
  TreinStatusVenster status{send, gebruiker};

  std::map<std::string, Lines> reports;
  Lines commands;
  int closes = 0;

  Statuslijn() {
    comm.OnServerReceive = [this](const std::string& command) {
      commands.push_back(command);
      // substr(4) strips the four characters "tsr:", so "tsr:1234" looks up the report held under
      // "1234".
      const auto it = reports.find(command.substr(4));
      if (it == reports.end()) {
        // With no report held, the refusal reaches the window, which turns it into the "Fout"
        // warning or a close.
        comm.SendToClient("err:unknown train");
        return;
      }
      comm.SendToClient("ok");
      for (const std::string& line : it->second) comm.SendToClient("smsg:" + line);
      // The "--" end line also reaches the window; the first test counts it as one of the five
      // changes.
      comm.SendToClient("smsg:--");
    };
    comm.OnClientReceive = [this](const std::string& m) { read.ReadMsg(m); };
    read.Core = &core;
    read.OnStatusRegel = [this](const std::string& t) { status.OnStatusRegel(t); };
    // Close only counts calls, so a test can see whether and when the window asked to close.
    status.Close = [this] { ++closes; };
  }
};

Lines Report(int n, const std::string& tag) {
  Lines lines;
  // Each line carries a comma and a colon, so a line split on either would fail the comparison;
  // Report(2, "a") gives {"a regel 0, met: komma", "a regel 1, met: komma"}.
  for (int i = 0; i < n; ++i) lines.push_back(tag + " regel " + std::to_string(i) + ", met: komma");
  return lines;
}

TEST(TreinStatus, OpensWithTheReportAndRefreshesInPlaceOnEvenSeconds) {
  Statuslijn lijn;
  lijn.reports["1234"] = Report(6, "a");
  int changes = 0;
  lijn.status.ShowModal = [&] {
    EXPECT_EQ(lijn.status.Lines(), Report(6, "a"));
    EXPECT_EQ(lijn.status.RegelTeller, 0u);
    EXPECT_TRUE(lijn.status.Visible());

    // Odd seconds ask for nothing.
    lijn.reports["1234"] = Report(4, "b");
    // Second 1 is odd, so PerSeconde sends nothing and the command list holds only the opening
    // "tsr:1234".
    SetSimClock(MakeClock(8, 0, 1));
    lijn.status.PerSeconde();
    EXPECT_EQ(lijn.commands.size(), 1u);

    // The shorter report overwrites the longer one line by line and cuts off the rest.
    lijn.status.Changed = [&] {
      ++changes;
      if (changes == 1) {
        EXPECT_EQ(lijn.status.Lines().size(), 6u);
      }
    };
    SetSimClock(MakeClock(8, 0, 2));
    lijn.status.PerSeconde();
    EXPECT_EQ(lijn.status.Lines(), Report(4, "b"));
    EXPECT_EQ(lijn.status.RegelTeller, 0u);
  };
  lijn.status.Openen("1234");

  EXPECT_EQ(lijn.commands, (Lines{"tsr:1234", "tsr:1234"}));
  // Five changes: four report lines written in place plus the end line that cuts off the last two
  // old lines.
  EXPECT_EQ(changes, 5);  // four lines and the end line
  EXPECT_FALSE(lijn.status.Visible());
  EXPECT_EQ(lijn.closes, 0);
  EXPECT_TRUE(lijn.gebruiker.shown.empty());
}

TEST(TreinStatus, ClosesAtTheNextEvenSecondOnceTheTrainHasGone) {
  Statuslijn lijn;
  lijn.reports["1234"] = Report(3, "a");
  lijn.status.ShowModal = [&] {
    // With no reports held, the next request is refused as an unknown train.
    lijn.reports.clear();
    SetSimClock(MakeClock(8, 0, 3));
    lijn.status.PerSeconde();
    EXPECT_EQ(lijn.closes, 0);
    SetSimClock(MakeClock(8, 0, 4));
    lijn.status.PerSeconde();
    // The refusal at second 4 closes the window without showing a warning, as the empty gebruiker
    // list confirms.
    EXPECT_EQ(lijn.closes, 1);
    // Closing: nothing more is asked for.
    SetSimClock(MakeClock(8, 0, 6));
    lijn.status.PerSeconde();
  };
  lijn.status.Openen("1234");
  EXPECT_EQ(lijn.commands, (Lines{"tsr:1234", "tsr:1234"}));
  EXPECT_EQ(lijn.closes, 1);
  EXPECT_TRUE(lijn.gebruiker.shown.empty());
  // The window keeps the last report it received after the train has gone.
  EXPECT_EQ(lijn.status.Lines(), Report(3, "a"));
}

TEST(TreinStatus, UnknownTrainIsReportedAndTheWindowNotShown) {
  Statuslijn lijn;
  bool shown = false;
  lijn.status.ShowModal = [&] { shown = true; };
  lijn.status.Openen("1234");
  EXPECT_FALSE(shown);
  ASSERT_EQ(lijn.gebruiker.shown.size(), 1u);
  EXPECT_EQ(lijn.gebruiker.shown[0].kind, "warning");
  EXPECT_EQ(lijn.gebruiker.shown[0].title, "Fout");
  EXPECT_EQ(lijn.gebruiker.shown[0].text, "Er is geen trein onder nummer 1234.");

  // Not shown, so the host's timer asks for nothing.
  SetSimClock(MakeClock(8, 0, 2));
  lijn.status.PerSeconde();
  EXPECT_EQ(lijn.commands, Lines{"tsr:1234"});
}

TEST(TreinStatus, MemoLinesAreWrittenAtTheCounter) {
  Statuslijn lijn;
  // Lines are written at RegelTeller; StatusKlaar resets it to 0, so "drie" overwrites "een",
  // leaving {"drie", "twee"} with the counter at 1.
  lijn.status.StatusRegel("een");
  lijn.status.StatusRegel("twee");
  lijn.status.StatusKlaar();
  lijn.status.StatusRegel("drie");
  EXPECT_EQ(lijn.status.Lines(), (Lines{"drie", "twee"}));
  EXPECT_EQ(lijn.status.RegelTeller, 1u);
  lijn.status.StatusLeeg();
  EXPECT_TRUE(lijn.status.Lines().empty());
  EXPECT_EQ(lijn.status.RegelTeller, 0u);
}

}  // namespace
}  // namespace xolvan
