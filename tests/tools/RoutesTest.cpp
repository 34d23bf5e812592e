// Derived routes: "rijwegen afleiden" in a source gives the routes and process-plan routes of its
// layout, which load through the program's readers and can be set by the route logic.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "AreaFiles.h"
#include "AreaTools.h"
#include "base/Ports.h"
#include "base/TStringComm.h"
#include "base/xolvMisc.h"
#include "client/comm/TvReadMsg.h"
#include "client/comm/TvSendMsg.h"
#include "client/diagram/DiagramFile.h"
#include "client/diagram/TvGleisplan.h"
#include "client/interlocking/TRijwegLogica.h"
#include "client/model/InterlockingFile.h"

namespace xolvan::area {
namespace {

// Two tracks joined by a crossover (W1 facing on the north track, W2 trailing on the south one);
// the south track then splits at W3 into a loop (3R straight, 3L diverging) that joins again at
// W4 before the exit on T. Signal 104 faces the dead end of D. Signal 102 has direction field E1,
// which holds only the crossover.
//
//   0,1 ..: A(1A) 102| B(1B) W1 -- C(1C) 104| D(1D) (dead end)
//                         \ X(1X)
//   0,3 ..: P(2P) 202| Q(2Q) + -- W3 -- R(3R) 206| + T(3T) -> exit
//                                  \__ L(3L) ___208/
const std::string kLayout = R"(simulatie formaat=3 naam=Afleiden versie=1

[definitie]
r A 100 80 j
r B 100 80 j
r C 100 80 j
r D 100 80 j
r X 100 40 j
r P 100 80 j
r Q 100 80 j
r R 100 80 j
r L 100 40 j
r T 100 80 j
e E1 1
m A 1A -
m B 1B -
m C 1C -
m D 1D -
m X 1X E1
m P 2P -
m Q 2Q -
m R 3R -
m L 3L -
m T 3T -
c A e B b n j
c B e C b n j
c B e X b j n W1 1B
c C e D b n j
c P e Q b n j
c Q b X e j n W2 2Q
c Q e R b n j
c Q e L b j n W3 2Q
c R e T b n j
c T b L e j n W4 3T
s A e B b 102 j E1 1
s C e D b 104 j
s P e Q b 202 j
s R e T b 206 j
s L e T b 208 j
vs Noord n A 10 v r 80 80 - -
vs Zuid n P 10 v r 80 80 - -
vd T v

[interlocking]
sectie 1A
sectie 1B
sectie 1C
sectie 1D
sectie 1X
sectie 2P
sectie 2Q
sectie 3R
sectie 3L
sectie 3T
richtingveld E1
wissel W1 sectie=1B groep=G1
wissel W2 sectie=2Q groep=G2
wissel W3 sectie=2Q groep=G3
wissel W4 sectie=3T groep=G4
sein 102 punt=r102 tnv=1A
sein 104 punt=r104 tnv=1C
sein 202 punt=r202 tnv=2P
sein 206 punt=r206 tnv=3R
sein 208 punt=r208 tnv=3L
rijwegen afleiden
)";

const std::string kScreens = R"(
[schermen]
scherm 1 naam=Afleiden breedte=16 hoogte=6
legenda - spoor 0,0
legenda % wissel 11,0
legenda + spoor 12,0
legenda * spoor 14,0
legenda "\\" spoor 3,0
legenda ` spoor 4,0
legenda / spoor 5,0
|                | 0
|----%-----      | 1
|    `\          | 2
|-----+--%---*-- | 3
|        `---/   | 4
|                | 5
sectie 1A 0..2,1
sectie 1B 3..4,1
sectie 1C 5..7,1
sectie 1D 8..9,1
sectie 1X 4..5,2
sectie 2P 0..2,3
sectie 2Q 3..8,3
sectie 3R 9..11,3
sectie 3T 12..14,3
sectie 3L 8..12,4
sein 102 2,1
sein 104 7,1
sein 202 2,3
sein 206 11,3
sein 208 12,4
wissel W1 4,1
wissel W3 8,3
)";

const std::string kDerivedRoutes = R"(rijweg 102 r104 eindsein=104 tnv=1C
  secties 1B 1C
  recht W1
rijweg 102 r206 eindsein=206 tnv=3R veld=E1 richting=1
  secties 1B 1X 2Q 3R
  afbuigend W1 W2
  recht W3
  hokjes 2Q richting1=j 1:5,3
rijweg 102 r208 eindsein=208 tnv=3L veld=E1 richting=1
  secties 1B 1X 2Q 3L
  afbuigend W1 W2 W3
  hokjes 2Q richting1=j 1:5,3
rijweg 104 r1D tnv=1D
  secties 1D
rijweg 202 r206 eindsein=206 tnv=3R
  secties 2Q 3R
  recht W2 W3
  hokjes 2Q 1:5,3
rijweg 202 r208 eindsein=208 tnv=3L
  secties 2Q 3L
  recht W2
  afbuigend W3
  hokjes 2Q 1:5,3
rijweg 206 r3T tnv=3T
  secties 3T
  recht W4
  hokjes 3T richting1=j 1:12,3
rijweg 208 r3T tnv=3T
  secties 3T
  afbuigend W4
  hokjes 3T 1:12,3
)";

const std::string kDerivedProcessPlanRoutes = R"(prlrijweg r102 r104
prlrijweg r102 r104 r1D
prlrijweg r102 r206
prlrijweg r102 r206 r3T
prlrijweg r102 r208 r3T dwang=1
prlrijweg r102 r208
prlrijweg r104 r1D
prlrijweg r202 r206
prlrijweg r202 r206 r3T
prlrijweg r202 r208 r3T dwang=1
prlrijweg r202 r208
prlrijweg r206 r3T
prlrijweg r208 r3T
)";

std::vector<std::uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

std::vector<std::uint8_t> Compiled(const std::string& source) {
  const ToolResult result = Compile({"afleiden.xvs.txt", Bytes(source)}, true, nullptr, ".");
  for (const Diagnostic& d : result.messages) ADD_FAILURE() << d.Text();
  EXPECT_TRUE(result.ok);
  return result.output;
}

// The records after the hand-written ones of kLayout, as the decompiler writes them.
std::string DerivedPart(const std::vector<std::uint8_t>& binary) {
  const ToolResult text = Decompile({"afleiden.xvs", binary});
  EXPECT_TRUE(text.ok);
  const std::string all(text.output.begin(), text.output.end());
  const std::size_t from = all.find("sein 208 punt=r208 tnv=3L\n");
  const std::size_t to = all.find("\n[schermen]");
  if (from == std::string::npos || to == std::string::npos) return all;
  const std::size_t start = all.find('\n', from) + 1;
  return all.substr(start, to - start);
}

TEST(RijwegenAfleiden, GivesEveryRouteWithSectionsPointsAndBranchCellsAndTheChains) {
  const std::vector<std::uint8_t> binary = Compiled(kLayout + kScreens);
  EXPECT_EQ(DerivedPart(binary), kDerivedRoutes + kDerivedProcessPlanRoutes);
}

TEST(RijwegenAfleiden, CompiledOutputRoundTripsAndPassesTheChecker) {
  const std::vector<std::uint8_t> binary = Compiled(kLayout + kScreens);
  const ToolResult text = Decompile({"afleiden.xvs", binary});
  ASSERT_TRUE(text.ok);
  const std::string decompiled(text.output.begin(), text.output.end());
  EXPECT_EQ(decompiled.find("rijwegen afleiden"), std::string::npos);
  EXPECT_EQ(Compiled(decompiled), binary);
  EXPECT_TRUE(Check({"afleiden.xvs", binary}, nullptr, ".").empty());
  EXPECT_TRUE(Check({"afleiden.xvs.txt", Bytes(kLayout + kScreens)}, nullptr, ".").empty());
}

TEST(RijwegenAfleiden, HandWrittenRecordsWinOverDerivedOnes) {
  const std::string hand =
      "rijwegen afleiden\n"
      "rijweg 202 R206 tnv=2Q\n  secties 2Q 3R\n  recht W2 W3\n"
      "prlrijweg r202 r206 r3T dwang=4\n";
  const std::string derived =
      DerivedPart(Compiled(Replaced(kLayout, "rijwegen afleiden\n", hand) + kScreens));
  // The hand-written route replaces the derived one of the same start point and destination,
  // letter case aside; the hand-written chain from r202 to r3T leaves that pair without derived
  // ones, and no process plan names a track "R206" (tracks are found by "r" and their name).
  const std::string expected =
      Replaced(kDerivedRoutes,
               "rijweg 202 r206 eindsein=206 tnv=3R\n  secties 2Q 3R\n  recht W2 W3\n"
               "  hokjes 2Q 1:5,3\n",
               "") +
      "rijweg 202 R206 tnv=2Q\n  secties 2Q 3R\n  recht W2 W3\n"
      "prlrijweg r202 r206 r3T dwang=4\n"
      "prlrijweg r102 r104\n"
      "prlrijweg r102 r104 r1D\n"
      "prlrijweg r102 r206\n"
      "prlrijweg r102 r206 r3T\n"
      "prlrijweg r102 r208 r3T dwang=1\n"
      "prlrijweg r102 r208\n"
      "prlrijweg r104 r1D\n"
      "prlrijweg r202 r208\n"
      "prlrijweg r206 r3T\n"
      "prlrijweg r208 r3T\n";
  EXPECT_EQ(derived, expected);
}

TEST(RijwegenAfleiden, OptionsLimitTheChains) {
  const std::string derived = DerivedPart(Compiled(
      Replaced(kLayout, "rijwegen afleiden\n", "rijwegen afleiden ketens=1\n") + kScreens));
  EXPECT_EQ(derived.find("r102 r104 r1D"), std::string::npos);
  EXPECT_NE(derived.find("prlrijweg r102 r104\n"), std::string::npos);
  const std::string none = DerivedPart(Compiled(
      Replaced(kLayout, "rijwegen afleiden\n", "rijwegen afleiden procesplan=n\n") + kScreens));
  EXPECT_EQ(none, kDerivedRoutes);
}

struct BadDirective {
  const char* name;
  std::string to;
  int line;  // of the directive
  std::string message;
};

TEST(RijwegenAfleiden, BadDirectivesAreRefusedWithTheirLine) {
  const int line = 65;
  const BadDirective cases[] = {
      {"second directive", "rijwegen afleiden\nrijwegen afleiden\n", line + 1,
       "Rijwegen worden al afgeleid op regel 65."},
      {"other word", "rijwegen maken\n", line, "Bedoeld is 'rijwegen afleiden'."},
      {"no chains", "rijwegen afleiden ketens=0\n", line, "Ketens is minstens 1."},
      {"entries under the directive", "rijwegen afleiden\n  secties 1A\n", line + 1,
       "'secties' hoort hier niet: het volgt op een overweg, sein, rijweg of inactief-regel die "
       "het kent."},
  };
  for (const BadDirective& c : cases) {
    const ToolResult result = Compile(
        {"afleiden.xvs.txt", Bytes(Replaced(kLayout, "rijwegen afleiden\n", c.to) + kScreens)},
        false, nullptr, ".");
    EXPECT_FALSE(result.ok) << c.name;
    ASSERT_EQ(result.messages.size(), 1u) << c.name;
    EXPECT_EQ(result.messages[0].Text(),
              "afleiden.xvs.txt:" + std::to_string(c.line) + ": " + c.message)
        << c.name;
  }
}

struct LineCase {
  const char* name;
  std::string pSection;     // direction field of P's section
  std::string oSection;     // direction field of O's section
  std::string fieldSignal;  // the signal that has direction field F1, running east
  std::string extra;        // entry and exit points
  std::vector<std::string> routes;
};

// A line W - P - O from west to east: 10 faces east at the end of W, 11 west at the begin of P, 12
// east at the end of P, towards the dead end of O. Each case adds lines to the definition.
std::string LineLayout(const LineCase& c) {
  const auto signal = [&](const std::string& line, const std::string& naam) {
    return line + " " + naam + " j" + (c.fieldSignal == naam ? " F1 1" : "") + "\n";
  };
  return "simulatie formaat=3 naam=Lijn versie=1\n\n[definitie]\n"
         "r W 100 80 j\nr P 100 80 j\nr O 100 80 j\ne F1 0\n"
         "m W 1W -\nm P 1P " +
         c.pSection + "\nm O 1O " + c.oSection +
         "\n"
         "c W e P b n j\nc P e O b n j\n" +
         signal("s W e P b", "10") + signal("s P b W e", "11") + signal("s P e O b", "12") +
         c.extra +
         "\n[interlocking]\nsectie 1W\nsectie 1P\nsectie 1O\nrichtingveld F1\n"
         "sein 10 punt=r10 tnv=1W\nsein 11 punt=r3 tnv=1P\nsein 12 punt=r3 tnv=1P\n"
         "rijwegen afleiden\n\n[schermen]\n";
}

// "BEGINSEIN NAARPUNT" of every route of a compiled source, in file order, with the direction
// field it claims.
std::vector<std::string> RouteNames(const std::vector<std::uint8_t>& binary) {
  const ToolResult text = Decompile({"lijn.xvs", binary});
  EXPECT_TRUE(text.ok);
  std::vector<std::string> names;
  std::istringstream lines(std::string(text.output.begin(), text.output.end()));
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("rijweg ")) continue;
    const std::size_t end = line.find(' ', line.find(' ', 7) + 1);
    std::string name = line.substr(7, end == std::string::npos ? end : end - 7);
    const std::size_t field = line.find(" veld=");
    if (field != std::string::npos) name += line.substr(field);
    names.push_back(name);
  }
  return names;
}

TEST(RijwegenAfleiden, RunsOnlyTheWayTheLineIsRunAndClaimsTheFieldsItRunsInto) {
  // 11 ends at the dead end of W, where 10 stands facing back: its track is 10's route point.
  const std::vector<std::string> all{"10 r3", "11 r10", "12 r1O"};
  const std::vector<std::string> notEast{"10 r3", "11 r10"};
  const std::vector<std::string> eastClaimsF1{"10 r3 veld=F1 richting=1", "11 r10", "12 r1O"};
  const LineCase cases[] = {
      {"no entry or exit on O", "-", "-", "", "", all},
      {"trains enter O running west", "-", "-", "", "vs Oost n O 50 a r 80 80 - -\n", notEast},
      {"trains leave from O running west", "-", "-", "", "vd O a\n", notEast},
      {"trains enter O westward and leave it eastward", "-", "-", "",
       "vs Oost n O 50 a r 80 80 - -\nvd O v\n", all},
      {"O's section has a direction field", "-", "F1", "", "vs Oost n O 50 a r 80 80 - -\n", all},
      {"the entry point has a direction field", "-", "-", "", "vs Oost n O 50 a r 80 80 F1 1\n",
       all},
      // 10 governs F1, but its route stops at 12, short of the field: it claims nothing.
      {"the start signal's field lies beyond its route", "-", "F1", "10", "", all},
      {"the route runs into the start signal's field", "F1", "-", "10", "", eastClaimsF1},
      // 12 governs F1 but runs off it; 10 has no field and runs onto it, up to 12.
      {"the route runs into the end signal's field", "F1", "-", "12", "", eastClaimsF1},
  };
  for (const LineCase& c : cases) {
    EXPECT_EQ(RouteNames(Compiled(LineLayout(c))), c.routes) << c.name;
  }
}

// The derived area loaded by the program's readers, with the route logic wired to a scripted
// server that accepts every command, as the host wires it.
struct LoadedArea {
  HeadlessPump pump;
  TStringComm comm;
  TvSendMsg send{comm, pump};
  TvReadMsg read{send};
  TLog log;
  SilentSound sound;
  TvCore core;
  TRijwegLogica logic{log, send, sound};
  std::vector<std::string> commands;
  std::vector<std::string> logged;

  explicit LoadedArea(const std::vector<std::uint8_t>& binary) {
    const SimulationSource source = ReadSimulationBinary(binary);
    RecordReader interlocking(WriteInterlockingBinary(source));
    ReadInterlockingSection(core, interlocking, source.formaat);
    logic.ZetCore(&core);
    for (const Screen& screen : source.schermen) {
      TTablist& tab = logic.SchermToevoegen(screen.nummer, screen.naam);
      tab.Gleisplan->SetMaxX(screen.breedte - 1);
      tab.Gleisplan->SetMaxY(screen.hoogte - 1);
      RecordReader diagram(WriteDiagramBinary(screen));
      ReadDiagramSection(*tab.Gleisplan, diagram);
    }
    MarkAnnouncementTracks(core, source.formaat);
    MarkEndSignals(core);

    read.Core = &core;
    comm.OnServerReceive = [this](const std::string& m) {
      commands.push_back(m);
      comm.SendToClient("ok");
    };
    comm.OnClientReceive = [this](const std::string& m) { read.ReadMsg(m); };
    read.OnWissel = [this](TvWissel& w) {
      if (w.GevraagdeStand == kNoneCommanded) w.GevraagdeStand = w.Stand;
      logic.WisselGemeld(w);
      logic.RijwegenBijwerken();
    };
    read.OnMeetpunt = [this](TvMeetpunt& m, bool wasBezet, const std::string&) {
      if (wasBezet && !m.Bezet) logic.MeetpuntVrij(m);
      if (!wasBezet && m.Bezet) logic.MeetpuntBezet(m);
      logic.RijwegenBijwerken();
    };
    log.OpMelding = [this](const std::string& tekst) { logged.push_back(tekst); };
    logic.NietGestart = false;
    SetSimClock(MakeClock(8, 0, 0));
    for (TvWissel& w : core.AlleWissels()) comm.SendToClient("w:" + w.Naam + ",r");
  }

  std::vector<std::string> TakeCommands() {
    std::vector<std::string> taken;
    taken.swap(commands);
    return taken;
  }
};

TEST(RijwegenAfleiden, DerivedRouteIsSetByTheRouteLogic) {
  LoadedArea area(Compiled(kLayout + kScreens));
  ASSERT_NE(area.core.FindRoute("r102", "r206"), nullptr);
  EXPECT_TRUE(area.core.FindSignal("206")->IsEindsein);

  area.logic.VoerCommandoUit("n 102 206");
  EXPECT_EQ(area.TakeCommands(), (std::vector<std::string>{"e:E1,c,1", "w:W2,a", "w:W1,a"}));
  area.comm.SendToClient("e:E1,1,j");
  area.comm.SendToClient("w:W1,a");
  area.comm.SendToClient("w:W2,a");
  SetSimClock(SimClock() + 1);
  area.logic.RijwegenBijwerken();
  EXPECT_EQ(area.TakeCommands(), std::vector<std::string>{"s:102,g"});

  // The route lights the crossover's branch of the junction cell on the south track.
  const TrackElement* junction = area.logic.Schermen().front().Gleisplan->GetCell(5, 3)->Track();
  ASSERT_NE(junction, nullptr);
  EXPECT_EQ(junction->RouteTak, 1);
  EXPECT_TRUE(area.logged.empty());
}

}  // namespace
}  // namespace xolvan::area
