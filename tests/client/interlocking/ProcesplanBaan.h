#pragma once
// A small line for the process plans over the scripted server (ScriptedServer.h).
//
//   AK      A1          M1          M2          M3
//  [===]  [====]S1 --[====]S2 --[====]S3 --[====]S4
//                                          \-[M5]-/
//
// Tracks 1 to 4 are the route points r1 (S1) to r4 (S4). Routes 1-2, 2-3 and 3-4 over one section
// each; a second route 3-4 runs over M5. Trains are announced for S1 on AK; A1 is the describer
// section in front of S1, and each route's end section is its describer section.
// Process-plan routes: 1-4 variant 0 over M1, M2, M3; 3-4 variant 0 over M5 and variant 1 over
// M3; 1-2 variant 0; 1-3 variant 0; 2-4 variant 0 over M2, M3.

#include <functional>
#include <string>
#include <vector>

#include "base/Ports.h"
#include "client/interlocking/ScriptedServer.h"
#include "client/model/InterlockingFile.h"

namespace xolvan::test {

struct ProcesplanBaan : ScriptedServer<SilentSound> {
  // The host's forwarding to the process plans (or their window), bound by the test.
  std::function<void(TvMeetpunt&)> numberShown;
  std::function<void(TvMeetpunt&)> numberGone;
  std::function<void()> sectionFreed;
  std::function<void(const TvTreinInfo&)> delayInfo;

  TvMeetpunt& ak = *core.CreateSection("AK");
  TvMeetpunt& a1 = *core.CreateSection("A1");
  TvMeetpunt& m1 = *core.CreateSection("M1");
  TvMeetpunt& m2 = *core.CreateSection("M2");
  TvMeetpunt& m3 = *core.CreateSection("M3");
  TvMeetpunt& m5 = *core.CreateSection("M5");
  TvSein& s1 = core.CreateSignal("S1", "r1");
  TvSein& s2 = core.CreateSignal("S2", "r2");
  TvSein& s3 = core.CreateSignal("S3", "r3");
  TvSein& s4 = core.CreateSignal("S4", "r4");
  TvRijweg& r12 = Route(s1, "r2", s2, m1);
  TvRijweg& r23 = Route(s2, "r3", s3, m2);
  TvRijweg& r34 = Route(s3, "r4", s4, m3);
  TvRijweg& r34via5 = Route(s3, "r4", s4, m5);

  ProcesplanBaan() {
    s1.TnvMeetpunt = &a1;
    s1.AankondigMeetpunt = &ak;
    s1.AddApproachSection(a1);
    s2.TnvMeetpunt = &m1;
    s3.TnvMeetpunt = &m2;
    s4.TnvMeetpunt = &m3;
    Chain(0, {&r12, &r23, &r34});
    Chain(0, {&r34via5});
    Chain(1, {&r34});
    Chain(0, {&r12});
    Chain(0, {&r12, &r23});
    Chain(0, {&r23, &r34});
    MarkEndSignals(core);

    // The host's section handler.
    read.OnMeetpunt = [this](TvMeetpunt& m, bool wasBezet, const std::string& vorigNummer) {
      if (wasBezet && !m.Bezet) {
        logic.MeetpuntVrij(m);
        if (sectionFreed) sectionFreed();
      }
      if (!wasBezet && m.Bezet) logic.MeetpuntBezet(m);
      if (m.Treinnummer != vorigNummer) {
        if (!m.Treinnummer.empty() && numberShown) numberShown(m);
        if (m.Treinnummer.empty() && numberGone) numberGone(m);
      }
      logic.RijwegenBijwerken();
    };
    read.OnTreinInfo = [this](const TvTreinInfo& info) {
      if (delayInfo) delayInfo(info);
    };
    logic.ZetCore(&core);
    logic.NietGestart = false;
    SetSimClock(MakeClock(10, 0, 0));
  }

  TvRijweg& Route(TvSein& van, const char* naar, TvSein& naarSein, TvMeetpunt& sectie) {
    TvRijweg& r = core.CreateRoute(van, naar);
    r.NaarSein = &naarSein;
    r.TnvMeetpunt = &sectie;
    r.AddSection(sectie);
    return r;
  }

  void Chain(std::uint8_t dwang, std::initializer_list<TvRijweg*> routes) {
    TvPrlRijweg& prl = core.CreateProcessPlanRoute(dwang);
    for (TvRijweg* r : routes) prl.Rijwegen.push_back(r);
    prl.VanPunt = prl.Rijwegen.front()->VanSein->RijwegPunt;
    prl.NaarPunt = prl.Rijwegen.back()->NaarPunt;
  }

  // The host's route work of every simulated second: signals of routes set under the command
  // lock are cleared here.
  void RouteWork() { logic.RijwegenBijwerken(); }

  void At(int hours, int minutes, int seconds = 0) {
    SetSimClock(MakeClock(hours, minutes, seconds));
  }
};

}  // namespace xolvan::test
