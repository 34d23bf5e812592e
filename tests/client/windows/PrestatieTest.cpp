/*
 * Tests the score window. ScoreTonen turns seven counters into percentage bars and labels, and a
 * score report arriving over the message channel fills the counters and opens the window. The
 * second test wires a TStringComm loopback: the server side answers SendScore with "ok" followed
 * by score lines, TvReadMsg reads them into the core, and OnScoreKlaar passes the core to the
 * window, whose ShowModal hook captures the labels.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/TStringComm.h"
#include "client/comm/TvReadMsg.h"
#include "client/comm/TvSendMsg.h"
#include "client/model/TvCore.h"
#include "client/windows/PrestatieVenster.h"

namespace xolvan {
namespace {

TEST(Prestatie, BarsAndLabelsFromTheCounters) {
  const struct {
    const char* name;
    int punct0, punct3, punctn, delayad, delayrm, platfj, platfn;
    int opTijd;
    const char* opTijdLabel;
    int drie;
    const char* drieLabel;
    int perron;
    const char* perronLabel;
  } cases[] = {
      {"before any arrival", 0, 0, 0, 0, 0, 0, 0, 0, "0% van 0", 0, "0%", 0, "0% van 0"},
      {"three on time, one within three minutes, one later", 3, 1, 1, 7, 2, 2, 1, 60, "60% van 5",
       80, "80%", 67, "67% van 3"},
      {"halves go to the even neighbour", 1, 2, 5, 0, 0, 3, 5, 12, "12% van 8", 38, "38%", 38,
       "38% van 8"},
      {"a half reached through a repeating fraction", 3, 0, 21, 0, 0, 21, 3, 12, "12% van 24", 12,
       "12%", 88, "88% van 24"},
      {"everything right", 4, 0, 0, 0, 15, 4, 0, 100, "100% van 4", 100, "100%", 100, "100% van 4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh window per case, so no counter carries over.
    PrestatieVenster venster;
    venster.ScorePunct0 = c.punct0;
    venster.ScorePunct3 = c.punct3;
    venster.ScorePunctN = c.punctn;
    venster.ScoreDelayAd = c.delayad;
    venster.ScoreDelayRm = c.delayrm;
    venster.ScorePlatfJ = c.platfj;
    venster.ScorePlatfN = c.platfn;
    venster.ScoreTonen();
    EXPECT_EQ(venster.OpTijdProgress, c.opTijd);
    EXPECT_EQ(venster.OpTijdLabel, c.opTijdLabel);
    EXPECT_EQ(venster.DrieProgress, c.drie);
    EXPECT_EQ(venster.DrieLabel, c.drieLabel);
    // The two delay counters are shown as plain numbers, without a percentage.
    EXPECT_EQ(venster.VertragingVeroorzaakLabel, std::to_string(c.delayad));
    EXPECT_EQ(venster.VertragingVerminderLabel, std::to_string(c.delayrm));
    EXPECT_EQ(venster.CorrectPerronProgress, c.perron);
    EXPECT_EQ(venster.CorrectPerronLabel, c.perronLabel);
  }
}

TEST(Prestatie, ScoreReportOpensTheWindowWithTheNewCounters) {
  TStringComm comm;
  HeadlessPump pump;
  TvSendMsg send{comm, pump};
  TvReadMsg read{send};
  TvCore core;
  PrestatieVenster venster;
  comm.OnClientReceive = [&](const std::string& m) { read.ReadMsg(m); };
  // The server answers the score request synchronously with "ok" and the score lines, so all of it
  // has arrived before SendScore returns.
  comm.OnServerReceive = [&](const std::string&) {
    comm.SendToClient("ok");
    for (const char* line : {"start", "punct0,3", "punct3,1", "punctn,1", "delayad,12", "delayrm,4",
                             "platfj,9", "platfn,1", "done"}) {
      comm.SendToClient(std::string("score:") + line);
    }
  };
  read.Core = &core;
  read.OnScoreKlaar = [&] { venster.OnScoreKlaar(core); };
  std::string seen;
  // Captures the labels at the moment the window would open, which is after the counters are
  // applied.
  venster.ShowModal = [&] {
    seen = venster.OpTijdLabel + " | " + venster.DrieLabel + " | " +
           venster.VertragingVeroorzaakLabel + " | " + venster.VertragingVerminderLabel + " | " +
           venster.CorrectPerronLabel;
  };
  send.SendScore();
  // 3, 1 and 1 give 60% of 5 and 80%; 9 right platforms out of 10 give 90%.
  EXPECT_EQ(seen, "60% van 5 | 80% | 12 | 4 | 90% van 10");
}

}  // namespace
}  // namespace xolvan
