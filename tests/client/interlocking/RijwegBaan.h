#pragma once
// A small area for the route logic over the scripted server (ScriptedServer.h).
//
//        A1     M1 (W1 W2)    M2           M3 (W3, OW1)   M4
//   ---[====]S1[=========]---[====]S2-----[==========]--[====]S3---
//                   \---[M5] (unprotected track "408")
//
// Routes: 402 -> 404 (S1 to S2 over M1, M2, W1 straight), 404 -> 406 (S2 to S3 over M3, M4, W3
// straight; stored in capitals), 402 -> 408 (S1 over M1, M5, W1 diverging, to unprotected track).
// Level crossing OW1 lies on M3 with M2 as its approach. The screen numbered 1 shows M1 and M3.

#include <string>
#include <vector>

#include "base/Ports.h"
#include "client/interlocking/ScriptedServer.h"
#include "client/model/InterlockingFile.h"

namespace xolvan::test {

class RecordingSound : public SoundPort {
 public:
  static constexpr SoundHandle kAankondiging = 7;
  std::vector<std::string> loaded;
  std::vector<SoundHandle> played;

  SoundHandle LoadSound(const std::string& name) override {
    loaded.push_back(name);
    return name == "snd_aank" ? kAankondiging : kNoSound;
  }
  void PlaySound(SoundHandle sound, bool) override { played.push_back(sound); }
};

struct RijwegBaan : ScriptedServer<RecordingSound> {
  TvMeetpunt& a1 = *core.CreateSection("A1");
  TvMeetpunt& m1 = *core.CreateSection("M1");
  TvMeetpunt& m2 = *core.CreateSection("M2");
  TvMeetpunt& m3 = *core.CreateSection("M3");
  TvMeetpunt& m4 = *core.CreateSection("M4");
  TvMeetpunt& m5 = *core.CreateSection("M5");
  TvWissel& w1 = *core.CreatePoint("W1", "M1", false, "G1");
  TvWissel& w2 = *core.CreatePoint("W2", "M1", false, "G1");
  TvWissel& w3 = *core.CreatePoint("W3", "M3", false, "G3");
  TvSein& s1 = core.CreateSignal("S1", "r402");
  TvSein& s2 = core.CreateSignal("S2", "r404");
  TvSein& s3 = core.CreateSignal("S3", "r406");
  TvOverweg& ow1 = *core.CreateCrossing("OW1");
  TvRijweg& r402_404 = Route(s1, "r404", &s2, {&m1, &m2}, {{&w1, true}}, &m2);
  TvRijweg& r404_406 = Route(s2, "R406", &s3, {&m3, &m4}, {{&w3, true}}, &m4);
  TvRijweg& r402_408 = Route(s1, "r408", nullptr, {&m1, &m5}, {{&w1, false}}, &m5);

  RijwegBaan() {
    s1.AddApproachSection(a1);
    s1.TnvMeetpunt = &a1;
    s2.AddApproachSection(m2);
    s2.TnvMeetpunt = &m2;
    s3.AddApproachSection(m4);
    s3.TnvMeetpunt = &m4;
    r402_408.NaarOnbeveiligd = true;
    ow1.Secties.push_back(&m3);
    ow1.Naderingssecties.push_back(&m2);
    MarkEndSignals(core);

    // The host's handlers for sections and points.
    read.OnMeetpunt = [this](TvMeetpunt& m, bool wasBezet, const std::string& vorigNummer) {
      if (wasBezet && !m.Bezet) logic.MeetpuntVrij(m);
      if (!wasBezet && m.Bezet) logic.MeetpuntBezet(m);
      if (m.Treinnummer != vorigNummer && !m.Treinnummer.empty()) logic.Aankondigen(m);
      logic.RijwegenBijwerken();
    };
    read.OnWissel = [this](TvWissel& w) {
      if (w.GevraagdeStand == kNoneCommanded) w.GevraagdeStand = w.Stand;
      logic.WisselGemeld(w);
      logic.RijwegenBijwerken();
    };
    logic.ZetCore(&core);
    logic.NietGestart = false;
    SetSimClock(MakeClock(8, 0, 0));
    // Every point starts reported straight, and commanded so.
    for (TvWissel& w : core.AlleWissels()) Report("w:" + w.Naam + ",r");
  }

  TvRijweg& Route(TvSein& van, const char* naar, TvSein* naarSein,
                  std::initializer_list<TvMeetpunt*> secties,
                  std::initializer_list<TvRijwegWissel> wissels, TvMeetpunt* tnv) {
    TvRijweg& r = core.CreateRoute(van, naar);
    r.NaarSein = naarSein;
    r.TnvMeetpunt = tnv;
    for (TvMeetpunt* m : secties) r.AddSection(*m);
    for (const TvRijwegWissel& w : wissels) r.AddPoint(*w.Wissel, w.Recht);
    return r;
  }

  void Type(const std::string& text) { logic.VoerCommandoUit(text); }
  std::vector<std::string> TakeLog() {
    std::vector<std::string> taken;
    taken.swap(logged);
    return taken;
  }

  // The railway finishes every point move that was commanded.
  void PointsArrive() {
    for (TvWissel& w : core.AlleWissels()) {
      if (w.GevraagdeStand <= kDiverging && w.Stand != w.GevraagdeStand) {
        Report("w:" + w.Naam + (w.GevraagdeStand == kDiverging ? ",a" : ",r"));
      }
    }
  }

  // Simulated seconds pass; the host's per-second work runs once.
  void Seconds(int n) {
    SetSimClock(SimClock() + n);
    logic.RijwegenBijwerken();
    logic.OverwegenBijwerken();
  }

  std::size_t SetRouteCount() const { return core.ActieveRijwegen().size(); }
};

}  // namespace xolvan::test
