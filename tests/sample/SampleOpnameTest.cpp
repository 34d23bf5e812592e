// A morning of the sample in which the signaller works the windows as the widgets do: answers and
// refuses calls, calls the repair service and a train, throws and blocks points from the diagram,
// changes a describer number, adds a process plan during the game and works its lines, with the
// railway running on while the windows are open. Replayed from its record alone, without any
// window, the game sends every message again, in order, and ends in the same saved game.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "SampleHost.h"
#include "client/model/TvCore.h"
#include "host/HostCommands.h"
#include "host/HostPorts.h"
#include "host/TxolvanMain.h"
#include "support/TestSupport.h"

namespace xolvan::test {
namespace {

// The sample's host, with every message on the channel kept.
struct SampleHost : QuietHost {
  explicit SampleHost(std::vector<std::string>& channel) {
    host.OnKanaalBericht = [&channel](bool naarServer, const std::string& bericht) {
      channel.push_back((naarServer ? "> " : "< ") + bericht);
    };
  }
};

// The signaller at the windows: the call list, the conversation and its input dialogs, bound to
// the window logic's hooks as the widgets bind them.
class WindowPlayer {
 public:
  explicit WindowPlayer(TxolvanMain& host) : host_(host) {
    TelefoonVenster& telefoon = host.Telefoon();
    telefoon.AskWhomToCall = [] { return true; };
    telefoon.ShowModal = [this, &telefoon] {
      if (telefoon.Lines().empty()) {
        telefoon.Opbellen();
        return;
      }
      telefoon.SelectLine(0);
      // Every third call is refused.
      if (++calls_ % 3 == 0) {
        telefoon.Weigeren();
      } else {
        telefoon.Opnemen();
      }
    };
    GesprekVenster& gesprek = host.Gesprek();
    gesprek.AskText = [](TekstInvoer& invoer) {
      invoer.Tekst = "1";
      return true;
    };
    gesprek.ShowModal = [this, &gesprek] {
      // Every fourth conversation the signaller hangs up before the party has said anything.
      if (++conversations_ % 4 == 0) {
        Steps(host_, 3);
        return;
      }
      // The railway runs on while the window is open; two answers, then the window is closed.
      int answered = 0;
      for (int step = 0; step < 900; ++step) {
        if (gesprek.GesprekToestand() == GesprekVenster::Toestand::Geen) return;
        if (gesprek.AnswersEnabled() && answered < 2) {
          const int count = static_cast<int>(gesprek.Answers().size());
          gesprek.SelectAnswer(choice_++ % count);
          gesprek.StuurBericht();
          ++answered;
        }
        Steps(host_, 1);
      }
    };
  }

 private:
  TxolvanMain& host_;
  int calls_ = 0;
  int conversations_ = 0;
  int choice_ = 0;
};

// The first section whose describer shows a number; null when none does.
const TvMeetpunt* SectionWithTrain(const TvCore& model) {
  for (const TvMeetpunt& m : model.Meetpunten()) {
    if (!m.Treinnummer.empty() && m.Treinnummer[0] != '*') return &m;
  }
  return nullptr;
}

// The first point the diagram's "Wissel omzetten" may throw now; null when none.
const TvWissel* ThrowablePoint(TxolvanMain& host) {
  for (TvWissel& w : HostProbe::Client(host).Model()->AlleWissels()) {
    if (host.Logica().KanWisselOmleggen(w)) return &w;
  }
  return nullptr;
}

// An action of the diagram's pop-up menu, as the window hands it to the host.
void Handel(TxolvanMain& host, const Handeling& handeling) {
  host.Execute(CommandoSoort::Handeling, HandelingTekst(handeling));
}

void Paint(ProcesplanFrame& frame) {
  for (std::size_t i = 0; i < frame.RegelAantal(); ++i) frame.RegelTekenen(i);
}

void Play(SampleHost& s, const std::string& dir) {
  TxolvanMain& host = s.host;
  WindowPlayer player(host);
  ProcesplanFrame* vennebroek = host.Procesplan().Frame("PPFrame0");
  ASSERT_NE(vennebroek, nullptr);
  ProcesplanFrame* heidewolde = nullptr;
  host.Execute(CommandoSoort::Pauze);
  ASSERT_TRUE(host.Gestart());
  for (int minute = 0; minute < 75; ++minute) {
    ASSERT_EQ(Steps(host, 600), 600);
    if (host.Telefoon().CallsWaiting() || minute == 3) host.Execute(CommandoSoort::Telefoon);
    if (minute == 6) {
      if (const TvMeetpunt* m = SectionWithTrain(*host.Model())) {
        host.Gesprek().Call(TvMessageWie{"t", m->Treinnummer});
      }
    }
    if (minute == 8 || minute == 9) {
      const TvWissel* w = ThrowablePoint(host);
      ASSERT_NE(w, nullptr);
      Handel(host, {.soort = HandelingSoort::Wissel, .naam = w->Naam});
    }
    if (minute == 11 || minute == 13) {
      const TvWissel& w = *host.Model()->AlleWissels().begin();
      Handel(host, {.soort = HandelingSoort::Bediening, .naam = w.Naam, .aan = minute == 11});
      Handel(host, {.soort = HandelingSoort::Rijweg, .naam = w.Naam, .aan = minute == 11});
    }
    if (minute == 15) {
      if (const TvMeetpunt* m = SectionWithTrain(*host.Model())) {
        Handel(host,
               {.soort = HandelingSoort::Treinnummer, .naam = m->Naam, .tekst = m->Treinnummer});
      }
    }
    if (minute == 20) {
      heidewolde = host.Procesplan().PlanToevoegen(dir + "/Heidewolde.xvp", s.gebruiker);
      ASSERT_NE(heidewolde, nullptr);
    }
    if (minute == 21) heidewolde->AutomatischGeklikt();
    if (minute >= 25 && minute < 45 && vennebroek->RegelAantal() > 2) {
      Paint(*vennebroek);
      vennebroek->Selecteer(minute % 3);
      switch (minute % 4) {
        case 0:
          vennebroek->GeenARI();
          break;
        case 1:
          vennebroek->Bewerk(*host.Procesplan().Core(), s.gebruiker, [&](PlanregelBewerking& b) {
            Steps(host, 40);
            b.InstelMin = b.InstelMin == "59" ? "58" : "59";
            b.Opslaan();
            Steps(host, 20);
          });
          break;
        case 2:
          vennebroek->VerwerkVertraging();
          break;
        default:
          vennebroek->VoerNuUit();
          break;
      }
    }
  }
}

TEST(SampleOpname, TheWindowsActionsAreReplayedExactly) {
  const char* folder = std::getenv("XOLVAN_SAMPLE_DIR");
  ASSERT_NE(folder, nullptr) << "XOLVAN_SAMPLE_DIR is not set";
  const std::string dir(folder);
  TempDir scratch;
  const std::string recordPath = scratch.File("ochtend.xvr");

  std::vector<std::string> played;
  std::vector<std::uint8_t> savedPlayed;
  Opname opname;
  {
    SampleHost s(played);
    s.host.Seed = 23;
    SetSimClock(0);
    ASSERT_TRUE(LoadSimulation(s.host, dir + "/sample.xvs"));
    ASSERT_TRUE(LoadTimetable(s.host, dir + "/sample.xvd"));
    s.host.Execute(CommandoSoort::DienstregelingEerst);
    const Outcome scenario = s.host.Execute(CommandoSoort::ScenarioBestand, dir + "/Storingen.xvc");
    ASSERT_TRUE(scenario) << scenario.reason;
    ProcesplanFrame* frame =
        s.host.Procesplan().PlanToevoegen(dir + "/Vennebroek.xvp", s.gebruiker);
    ASSERT_NE(frame, nullptr);
    frame->AutomatischGeklikt();
    Play(s, dir);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(SaveRecord(s.host, recordPath));
    opname = s.host.HuidigeOpname();
    savedPlayed = s.SavedBytes();
  }

  // The game used every kind of window action.
  std::map<std::string, int> kinds;
  for (const OpnameGebeurtenis& g : opname.gebeurtenissen) {
    if (g.soort == OpnameSoort::Procesplan) ++kinds["procesplan toegevoegd"];
    if (g.soort != OpnameSoort::Handeling) continue;
    const std::optional<Handeling> h = HandelingLezen(g.tekst);
    ASSERT_TRUE(h) << g.tekst;
    // A plan's action is named by its third word, after the frame.
    std::vector<std::string> words;
    std::istringstream in(g.tekst);
    for (std::string w; in >> w;) words.push_back(w);
    ++kinds[h->soort == HandelingSoort::Plan ? words.at(2) : words.at(0)];
  }
  for (const char* kind :
       {"bellen", "opnemen", "weigeren", "antwoord", "ophangen", "wissel", "bediening", "rijweg",
        "treinnummer", "procesplan toegevoegd", "automatisch", "geenari", "bewerk", "opslaan",
        "bewerkt", "vertraging"}) {
    EXPECT_GT(kinds[kind], 0) << kind;
  }
  const auto later = std::ranges::find_if(opname.bestanden, [](const OpnameBestand& b) {
    return b.soort == kOpnameProcesplan && b.later;
  });
  ASSERT_NE(later, opname.bestanden.end());
  EXPECT_EQ(later->pad, dir + "/Heidewolde.xvp");

  std::vector<std::string> replayed;
  SampleHost s(replayed);
  const Outcome begun = s.host.Execute(CommandoSoort::Afspelen, recordPath);
  ASSERT_TRUE(begun) << begun.reason;
  s.host.Execute(CommandoSoort::Tot, "einde");
  EXPECT_FALSE(s.host.Replaying());
  for (std::size_t i = 0; i < std::min(played.size(), replayed.size()); ++i) {
    ASSERT_EQ(replayed[i], played[i]) << "first difference at message " << i + 1;
  }
  EXPECT_EQ(replayed.size(), played.size());
  EXPECT_EQ(OpnameTekst(s.host.HuidigeOpname()), OpnameTekst(opname));
  EXPECT_TRUE(s.SavedBytes() == savedPlayed) << "the replay ends in the same saved game";
}

}  // namespace
}  // namespace xolvan::test
