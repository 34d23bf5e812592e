// The definition lines of the simulation file: what each command builds and every refusal text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/world/TpCore.h"
#include "server/world/WorldFixture.h"

namespace xolvan {
namespace {

// Rails A (100), B (200), C (300); A's e end joined straight to B's begin; field F with default
// direction 1; section MA on A in F; controlled signal SA at A's e end towards B.
const std::vector<std::string> kBase = {
    "r A 100", "r B 200", "r C 300", "c A e B b n j", "e F 1", "m A MA F", "s A e B b SA j",
};

// One definition line with the exact Foutmelding it must leave; nullptr means RegelVerwerken must
// accept the line and leave Foutmelding untouched.
struct LineCase {
  const char* why;
  const char* line;
  const char* message;  // nullptr: accepted
};

// Read against kBase, so A, B, C, F, MA and SA exist. Empty lines, lines with # in the first
// column and a command word with no parameters are accepted without effect, even when the command
// is unknown. An unknown command with a parameter is refused. Messages differ in whether they end
// with a full stop, so each is matched exactly. Direction values 257 and -255 equal 1 modulo 256,
// and 258 equals 2, so refusing them shows the range is checked on the full integer, not on its
// low byte.
const LineCase kLineCases[] = {
    {"comment in first column", "#r A 1 2 3 4 5 6", nullptr},
    {"empty line", "", nullptr},
    {"only separators", " \t  \t", nullptr},
    {"unknown command without parameters", "zz", nullptr},
    {"command word alone", "r", nullptr},
    {"comment mark after a blank is no comment", " # r A", "Dit commando bestaat niet."},
    {"unknown command with a parameter", "zz 1", "Dit commando bestaat niet."},
    {"command names are lower case", "R X", "Dit commando bestaat niet."},
    {"rail: too many", "r X 1 2 j extra", "Te veel parameters"},
    {"rail: length not a number", "r X lang", "Lengte is geen getal"},
    {"rail: length not given", "r X -", "Lengte is geen getal"},
    {"rail: length beyond 32 bits", "r X 99999999999", "Lengte is geen getal"},
    {"rail: length with trailing text", "r X 10m", "Lengte is geen getal"},
    {"rail: negative length", "r X -1", "Lengte mag niet negatief zijn"},
    {"rail: most negative length", "r X -2147483648", "Lengte mag niet negatief zijn"},
    {"rail: length zero", "r X 0", nullptr},
    {"rail: speed not a number", "r X 10 snel", "Maximumsnelheid is geen getal"},
    {"rail: signed numbers", "r X +10 -5 j", nullptr},
    {"rail: tabs separate words", "r\tX\t\t10 \t - j", nullptr},
    {"connection: first rail unknown", "c Q e B b", "Rail Q niet gevonden."},
    {"connection: second rail unknown", "c A e Q b", "Rail Q niet gevonden."},
    {"connection: section without point", "c A e B b n j - MA",
     "Meetpunt opgegeven terwijl hier geen wissel is."},
    {"connection: no section given without point", "c A e B b n j x -", nullptr},
    {"connection: point section unknown", "c B e C b j n W1 MQ", "Meetpunt MQ niet gevonden."},
    {"connection: too many", "c A e B b n j - - x", "Te veel parameters"},
    {"connection: point without name", "c B e C b j",
     "Wisselnaam ontbreekt: een wissel moet een naam krijgen."},
    {"connection: point without name, boundary given", "c B e C b j j",
     "Wisselnaam ontbreekt: een wissel moet een naam krijgen."},
    {"connection: stops before joining anything", "c A e B", nullptr},
    {"crossing: rail unknown", "x A e B b C b Q e", "Rail Q niet gevonden."},
    {"crossing: too many", "x A e B b C b A b 1", "Te veel parameters."},
    {"field: default not a number", "e G x", "Standaardrichting is geen getal."},
    {"field: too many, with full stop", "e G 1 2", "Te veel parameters."},
    {"field: default past the directions", "e G 258", "Standaardrichting moet 0, 1 of 2 zijn."},
    {"field: default negative", "e G -1", "Standaardrichting moet 0, 1 of 2 zijn."},
    {"section: rail unknown", "m Q M", "Rail Q niet gevonden."},
    {"section: field unknown", "m A M Q", "Rijrichtingsveld Q niet gevonden."},
    {"section: too many, without full stop", "m A M F x", "Te veel parameters"},
    {"signal: rail unknown", "s Q e B b S", "Rail Q niet gevonden."},
    {"signal: next rail unknown", "s A e Q b S", "Rail Q niet gevonden."},
    {"signal: rails not joined", "s A e C b S",
     "Genoemde sporen zitten niet (of niet recht) aan elkaar bevestigd."},
    {"signal: wrong end of the next rail", "s A e B e S",
     "De rails zitten andersom aan elkaar bevestigd."},
    {"signal: field unknown", "s A e B b S j Q", "Rijrichtingsveld Q niet gevonden."},
    {"signal: direction without field", "s A e B b S j - 1",
     "Stand voor rijrichtingsveld: Is geen getal, of er is geen rijrichtingsveld opgegeven."},
    {"signal: direction not a number", "s A e B b S j F x",
     "Stand voor rijrichtingsveld: Is geen getal, of er is geen rijrichtingsveld opgegeven."},
    {"signal: direction past the directions", "s A e B b S j F 257",
     "Stand voor rijrichtingsveld moet 0, 1 of 2 zijn."},
    {"signal: direction negative", "s A e B b S j F -1",
     "Stand voor rijrichtingsveld moet 0, 1 of 2 zijn."},
    {"signal: field without direction", "s A e B b S j F -",
     "Als een sein aan een rijrichtingsveld gekoppeld wordt, moet ook een richting worden "
     "opgegeven."},
    {"signal: line ends after the field", "s A e B b S j F",
     "Als een sein aan een rijrichtingsveld gekoppeld wordt, moet ook een richting worden "
     "opgegeven."},
    {"signal: maximum speed not a number", "s A e B b S j - - x",
     "Maximumsnelheid sein: Is geen getal, of het sein is bediend of een autosein."},
    {"signal: announced speed not a number", "s A e B b S j - - - n x",
     "Snelheidsaankondiging sein: Is geen getal, of het sein is een autovoorsein."},
    {"signal: platform on a station announcement", "s A e B b S n - - - n - j 2",
     "Bij een stationsaankondiging hoort geen perronnummer."},
    {"signal: too many", "s A e B b S n - - - n - n - - x", "Te veel parameters"},
    {"signal: line ends before the next rail", "s A e",
     "Onvolledig sein: geef spoor, kant, volgend spoor en zijn kant op."},
    {"signal: line ends before the next rail's end", "s A e B",
     "Onvolledig sein: geef spoor, kant, volgend spoor en zijn kant op."},
    {"signal: line ends after its place", "s A e B b", nullptr},
    {"restriction: signal unknown", "b Q 40 SA 40", "Sein Q niet gevonden."},
    {"restriction: speed not a number", "b SA x SA 40", "Beperking is geen getal (km/u)."},
    {"restriction: target unknown", "b SA 40 Q 40", "Sein Q niet gevonden."},
    {"restriction: trigger not a number", "b SA 40 SA x",
     "Triggersnelheid van doelsein is geen getal (km/u)."},
    {"restriction: too many", "b SA 40 SA 40 1", "Te veel parameters"},
    {"restriction: line ends before the target", "b SA 40",
     "Onvolledige snelheidsbeperking: het doelsein ontbreekt."},
    {"level crossing: too many, with full stop", "o O1 O2", "Te veel parameters."},
    {"entry: rail unknown", "vs V j Q", "Rail Q niet gevonden."},
    {"entry: line ends before the rail", "vs V j", nullptr},
    {"entry: distance not a number", "vs V j A x", "Afstand is geen getal."},
    {"entry: distance infinite", "vs V j A inf", "Afstand is geen getal."},
    {"entry: distance before the rail's begin", "vs V j A -1", "Afstand ligt niet op de rail."},
    {"entry: distance beyond the rail's end", "vs V j A 100.5", "Afstand ligt niet op de rail."},
    {"entry: direction neither a nor v", "vs V j A 1 x",
     "Richting moet a (van achteruit) of v (van vooruit) zijn."},
    {"entry: mode neither r nor s", "vs V j A 1 v x",
     "Modus moet r (van rijdend) of s (van stilstaand) zijn."},
    {"entry: start speed not a number", "vs V j A 1 v r x", "Startsnelheid is geen getal."},
    {"entry: start speed negative", "vs V j A 1 v r -5", "Startsnelheid mag niet negatief zijn."},
    {"entry: line speed not a number", "vs V j A 1 v r 0 x", "Baanvaksnelheid is geen getal."},
    {"entry: field unknown", "vs V j A 1 v r 0 0 Q", "Rijrichtingsveld Q niet gevonden."},
    {"entry: field direction not a number", "vs V j A 1 v r 0 0 F x", "Rijrichting is geen getal."},
    {"entry: field direction past the directions", "vs V j A 1 v r 0 0 F 257",
     "Rijrichting moet 0, 1 of 2 zijn."},
    {"entry: field direction negative", "vs V j A 1 v r 0 0 - -255",
     "Rijrichting moet 0, 1 of 2 zijn."},
    {"entry: field without direction", "vs V j A 1 v r 0 0 F -",
     "Rijrichting opgegeven zonder bijbehorend rijrichtingsveld."},
    {"entry: direction without field", "vs V j A 1 v r 0 0 - 1", nullptr},
    {"entry: too many", "vs V j A 1 v r 0 0 F 1 x", "Te veel parameters"},
    {"exit: rail unknown", "vd Q v", "Rail Q niet gevonden."},
    {"exit: direction neither a nor v", "vd A x",
     "Richting moet a (van achteruit) of v (van vooruit) zijn."},
    {"exit: too many", "vd A v 1", "Te veel parameters"},
};

// Every case starts from a fresh core with kBase and a marker in Foutmelding. This shows an
// accepted line writes no message at all, and no case can affect the next.
TEST(Definitieregels, AcceptsOrRefusesEachLineWithItsExactMessage) {
  for (const LineCase& c : kLineCases) {
    SCOPED_TRACE(c.why);
    TpCore core;
    test::LoadLines(core, kBase);
    core.Foutmelding = "unchanged";
    bool accepted = core.RegelVerwerken(c.line);
    if (c.message == nullptr) {
      EXPECT_TRUE(accepted) << core.Foutmelding;
      EXPECT_EQ(core.Foutmelding, "unchanged");
    } else {
      EXPECT_FALSE(accepted);
      EXPECT_EQ(core.Foutmelding, c.message);
    }
  }
}

// A line of the time-distance diagram names stations and entry points defined above it.
TEST(Definitieregels, LineNamesKnownPlacesInOrder) {
  // Places are stations named by signals, and entry points; A is a rail and so no place. A line
  // needs a name plus at least two places, each given once.
  const LineCase cases[] = {
      {"a station and an entry point", "lijn Hoofdlijn Oost West", nullptr},
      {"named after its places", "lijn - West Oost", nullptr},
      {"only a name", "lijn Hoofdlijn",
       "Onvolledige lijn: geef een naam en minstens twee plaatsen op."},
      {"one place", "lijn Hoofdlijn Oost",
       "Onvolledige lijn: geef een naam en minstens twee plaatsen op."},
      {"an unknown place", "lijn Hoofdlijn Oost Noord",
       "Plaats Noord niet gevonden: een lijn loopt langs stations en verschijnpunten."},
      {"a rail is no place", "lijn Hoofdlijn Oost A",
       "Plaats A niet gevonden: een lijn loopt langs stations en verschijnpunten."},
      {"a place twice", "lijn Hoofdlijn Oost West Oost", "Plaats Oost staat twee keer op de lijn."},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.why);
    TpCore core;
    test::LoadLines(core, kBase);
    // Signal P1 at B's begin end towards A carries station Oost as its last word, and West is an
    // entry point on A at 10.
    test::LoadLines(core, {"s B b A e P1 n - - - n - n 1 Oost", "vs West n A 10 v r 80 120"});
    const bool accepted = core.RegelVerwerken(c.line);
    if (c.message == nullptr) {
      EXPECT_TRUE(accepted) << core.Foutmelding;
    } else {
      EXPECT_FALSE(accepted);
      EXPECT_EQ(core.Foutmelding, c.message);
    }
  }
  // A separate core gets both lines. They are kept in reading order, each with its places in the
  // order given, and a name given as '-' is stored empty.
  TpCore core;
  test::LoadLines(core, kBase);
  test::LoadLines(core, {"s B b A e P1 n - - - n - n 1 Oost", "vs West n A 10 v r 80 120",
                         "lijn - West Oost", "lijn Terug Oost West"});
  ASSERT_EQ(core.Lijnen.size(), 2u);
  EXPECT_EQ(core.Lijnen[0].Naam, "");
  EXPECT_EQ(core.Lijnen[0].Plaatsen, (std::vector<std::string>{"West", "Oost"}));
  EXPECT_EQ(core.Lijnen[1].Naam, "Terug");
  EXPECT_EQ(core.Lijnen[1].Plaatsen, (std::vector<std::string>{"Oost", "West"}));
}

// Counts what the shared double-track area builds: 8 rails, 7 signals and 1 point, so a change to
// the area that other tests rely on shows here.
TEST(Definitieregels, FixtureAreaIsAccepted) {
  TpCore core;
  test::LoadLines(core, test::DoubleTrackArea());
  EXPECT_EQ(core.Rails.size(), 8u);
  EXPECT_EQ(core.Seinen.size(), 7u);
  EXPECT_EQ(core.Wissels.size(), 1u);
}

// A refused rail line keeps the rail built from the words before the refused one. 'r' alone adds
// nothing, and 'r X' gives length 0, MaxSnelheid -1 and RailVlag false. 'r Y 10 80 J 5' fails on
// its fifth parameter, after Y took 10, 80 and the upper-case J.
TEST(Definitieregels, RailKeepsWhatEarlierWordsDidWhenRefused) {
  TpCore core;
  EXPECT_TRUE(core.RegelVerwerken("r"));
  EXPECT_TRUE(core.Rails.empty());

  EXPECT_TRUE(core.RegelVerwerken("r X"));
  ASSERT_EQ(core.Rails.size(), 1u);
  EXPECT_EQ(core.Rails.front().Lengte, 0);
  EXPECT_EQ(core.Rails.front().MaxSnelheid, -1);
  EXPECT_FALSE(core.Rails.front().RailVlag);

  EXPECT_FALSE(core.RegelVerwerken("r Y 10 80 J 5"));
  ASSERT_EQ(core.Rails.size(), 2u);
  // The newest rail is at the front of Rails.
  const TpRail& y = core.Rails.front();
  EXPECT_EQ(y.Naam, "Y");
  EXPECT_EQ(y.Lengte, 10);
  EXPECT_EQ(y.MaxSnelheid, 80);
  EXPECT_TRUE(y.RailVlag);
}

// A fresh rail's two ends lead back onto the rail itself, are section boundaries, and carry no
// point, crossing or signal. The e end turns back in direction 1, the begin end in direction 0.
TEST(Definitieregels, NewRailIsADeadEndOnBothSides) {
  TpCore core;
  ASSERT_TRUE(core.RegelVerwerken("r X 50"));
  TpRail& x = core.Rails.front();
  for (TpAansluiting* end : {x.EindAansluiting, x.BeginAansluiting}) {
    EXPECT_EQ(end->Rail, &x);
    EXPECT_EQ(end->Rechtdoor, &x);
    EXPECT_TRUE(end->Grens);
    EXPECT_FALSE(end->IsWissel);
    EXPECT_FALSE(end->IsKruising);
    EXPECT_EQ(end->Wissel, nullptr);
    EXPECT_EQ(end->Sein, nullptr);
  }
  EXPECT_EQ(x.EindAansluiting->RechtdoorRichting, 1);
  EXPECT_EQ(x.BeginAansluiting->RechtdoorRichting, 0);
}

// One connection line joins both ends at once. A's e end leads into B in direction 0, B's begin
// end leads back into A in direction 1, and the second flag j marks both as boundaries.
TEST(Definitieregels, ConnectionJoinsEndsAndLaterPointLineAddsTheDivergingBranch) {
  TpCore core;
  test::LoadLines(core, {"r A 100", "r B 100", "r C 100", "c A e B b n j"});
  TpRail& a = *core.ZoekRail("A");
  TpRail& b = *core.ZoekRail("B");
  TpRail& c = *core.ZoekRail("C");
  EXPECT_EQ(a.EindAansluiting->Rechtdoor, &b);
  EXPECT_EQ(a.EindAansluiting->RechtdoorRichting, 0);
  EXPECT_EQ(b.BeginAansluiting->Rechtdoor, &a);
  EXPECT_EQ(b.BeginAansluiting->RechtdoorRichting, 1);
  EXPECT_TRUE(a.EindAansluiting->Grens);
  EXPECT_TRUE(b.BeginAansluiting->Grens);

  // A point at A's e end towards C's e end; its boundary flag "n" is ignored.
  ASSERT_TRUE(core.RegelVerwerken("c A e C e j n W1"));
  // The point line keeps the straight branch to B and adds C as the diverging one. C is entered
  // through its e end, so in direction 1, and C's e end now leads back to A. Grens stays true from
  // the first line.
  const TpAansluiting& end = *a.EindAansluiting;
  EXPECT_TRUE(end.IsWissel);
  EXPECT_TRUE(end.Grens);
  EXPECT_EQ(end.Rechtdoor, &b);
  EXPECT_EQ(end.Afbuigend, &c);
  EXPECT_EQ(end.AfbuigendRichting, 1);
  EXPECT_EQ(c.EindAansluiting->Rechtdoor, &a);
  EXPECT_EQ(c.EindAansluiting->RechtdoorRichting, 1);
  // The point record is new: named W1, set straight, without a section and marked changed.
  ASSERT_NE(end.Wissel, nullptr);
  EXPECT_EQ(end.Wissel->Naam, "W1");
  EXPECT_EQ(end.Wissel->Stand, PointPosition::Straight);
  EXPECT_EQ(end.Wissel->Meetpunt, nullptr);
  EXPECT_TRUE(end.Wissel->Gewijzigd);

  // Without boundary flag the joint is no section boundary.
  ASSERT_TRUE(core.RegelVerwerken("c B e C b n n"));
  EXPECT_FALSE(b.EindAansluiting->Grens);
  EXPECT_FALSE(c.BeginAansluiting->Grens);
}

// The area already has point 1 at r1a's e end, and both new lines naming 1 reuse that record. So
// p's two ends and r1a share one TpWissel, and the later line's section, M2, replaces M1.
TEST(Definitieregels, PointEndsWithOneNameShareOneRecordAndTheLastSectionApplies) {
  TpCore core;
  test::LoadLines(core, test::DoubleTrackArea());
  test::LoadLines(core, {"m r1c M1", "m r2c M2", "r p 10", "r q 10", "r t 10", "c p e q b j n 1 M1",
                         "c p b t e j n 1 M2"});
  ASSERT_EQ(core.Wissels.size(), 1u);
  TpWissel* wissel = core.ZoekWissel("1");
  EXPECT_EQ(core.ZoekRail("p")->EindAansluiting->Wissel, wissel);
  EXPECT_EQ(core.ZoekRail("p")->BeginAansluiting->Wissel, wissel);
  EXPECT_EQ(core.ZoekRail("r1a")->EindAansluiting->Wissel, wissel);
  EXPECT_EQ(wissel->Meetpunt, core.ZoekMeetpunt("M2"));
}

// 'x R e S b U e V b' builds a diamond. Each of the four ends gets the other three rails as
// straight, diverging and crossing branch, and none is a boundary or a point. R e pairs straight
// with S b, and U e with V b.
TEST(Definitieregels, DiamondCrossingFillsAllFourEnds) {
  TpCore core;
  test::LoadLines(core, {"r R 10", "r S 10", "r U 10", "r V 10", "x R e S b U e V b"});
  TpRail* r = core.ZoekRail("R");
  TpRail* s = core.ZoekRail("S");
  TpRail* u = core.ZoekRail("U");
  TpRail* v = core.ZoekRail("V");
  struct Row {
    TpAansluiting* end;
    TpRail* rechtdoor;
    TpRail* afbuigend;
    TpRail* kruisend;
  };
  const Row rows[] = {
      {r->EindAansluiting, s, v, u},
      {s->BeginAansluiting, r, u, v},
      {u->EindAansluiting, v, s, r},
      {v->BeginAansluiting, u, r, s},
  };
  // Entering R or U through their e end is direction 1, S or V through their begin end 0.
  auto entering = [&](TpRail* rail) { return rail == r || rail == u ? 1 : 0; };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.end->Rail->Naam);
    EXPECT_TRUE(row.end->IsKruising);
    EXPECT_FALSE(row.end->Grens);
    EXPECT_FALSE(row.end->IsWissel);
    EXPECT_EQ(row.end->Rechtdoor, row.rechtdoor);
    EXPECT_EQ(row.end->Afbuigend, row.afbuigend);
    EXPECT_EQ(row.end->Kruisend, row.kruisend);
    EXPECT_EQ(row.end->RechtdoorRichting, entering(row.rechtdoor));
    EXPECT_EQ(row.end->AfbuigendRichting, entering(row.afbuigend));
    EXPECT_EQ(row.end->KruisendRichting, entering(row.kruisend));
  }
}

// Words in order: controlled J, field F in direction 2, no maximum speed, distant signal j
// announcing 60, no station announcement, platform 3, station Utrecht. A new signal also starts
// commanded to stop, with an unsafe aspect, and marked changed.
TEST(Definitieregels, SignalTakesEveryField) {
  TpCore core;
  test::LoadLines(core, kBase);
  ASSERT_TRUE(core.RegelVerwerken("s A e B b S2 J F 2 - j 60 n 3 Utrecht"));
  // The newest signal is at the front of Seinen, and the rail end points back at it.
  TpSein& sein = core.Seinen.front();
  EXPECT_EQ(sein.Naam, "S2");
  EXPECT_EQ(sein.Aansluiting, core.ZoekRail("A")->EindAansluiting);
  EXPECT_EQ(core.ZoekRail("A")->EindAansluiting->Sein, &sein);
  EXPECT_TRUE(sein.Bediend);
  EXPECT_FALSE(sein.Autosein);
  EXPECT_EQ(sein.Erlaubnis, core.ZoekErlaubnis("F"));
  EXPECT_EQ(sein.ErlaubnisStand, 2);
  EXPECT_EQ(sein.MaxSnelheid, -1);
  EXPECT_TRUE(sein.Voorsein);
  EXPECT_EQ(sein.Snelheidsaankondiging, 60);
  EXPECT_FALSE(sein.Stationsaankondiging);
  EXPECT_EQ(sein.Perron, "3");
  EXPECT_EQ(sein.Station, "Utrecht");
  EXPECT_TRUE(sein.Perronbord);
  EXPECT_EQ(sein.Bediening, SignalCommand::Stop);
  EXPECT_FALSE(sein.Beeld.Veilig);
  EXPECT_TRUE(sein.Gewijzigd);

  // A gives an automatic signal. Maximum speed 0 still makes it a main signal, and a station
  // announcement with platform '-' leaves Perronbord false.
  ASSERT_TRUE(core.RegelVerwerken("s A e B b S3 A - - 0 n - J - Utrecht"));
  TpSein& board = core.Seinen.front();
  EXPECT_TRUE(board.Autosein);
  EXPECT_EQ(board.MaxSnelheid, 0);
  EXPECT_TRUE(board.IsHoofdsein());
  EXPECT_TRUE(board.Stationsaankondiging);
  EXPECT_FALSE(board.Perronbord);
}

TEST(Definitieregels, OtherRecordsTakeTheirFields) {
  TpCore core;
  test::LoadLines(core, kBase);
  test::LoadLines(core, {"e G 2", "m B MB G", "m C MC G", "b SA 40 SA 60", "o OW",
                         "vs V n B 1.5e1 A S 3 4 G 1", "vs W", "vd C a"});
  // Field G gets 2 as both its default and its current direction. Its section list holds MB and
  // MC, newest first.
  TpErlaubnis& g = *core.ZoekErlaubnis("G");
  EXPECT_EQ(g.StandaardRichting, 2);
  EXPECT_EQ(g.Richting, 2);
  ASSERT_EQ(g.Meetpunten.size(), 2u);
  EXPECT_EQ(g.Meetpunten[0], core.ZoekMeetpunt("MC"));  // newest first
  EXPECT_EQ(core.ZoekMeetpunt("MB")->Erlaubnis, &g);
  EXPECT_EQ(core.ZoekMeetpunt("MB")->Rail, core.ZoekRail("B"));

  // A restriction may name the same signal as both source and target.
  const TpSnelheidsbeperking& b = core.Snelheidsbeperkingen.front();
  EXPECT_EQ(b.Sein, core.ZoekSein("SA"));
  EXPECT_EQ(b.Snelheid, 40);
  EXPECT_EQ(b.Doelsein, core.ZoekSein("SA"));
  EXPECT_EQ(b.Triggersnelheid, 60);

  // A level crossing starts open, with time -1 and not changed.
  const TpOverweg& o = *core.ZoekOverweg("OW");
  EXPECT_EQ(o.Toestand, CrossingState::Open);
  EXPECT_EQ(o.Tijd, -1);
  EXPECT_FALSE(o.Gewijzigd);

  // 1.5e1 is read as 15, and both upper case: A gives direction 1 and S standing mode. Field G
  // with direction 1 is stored.
  const TpVerschijnPunt& v = *core.ZoekVerschijnPunt("V");
  EXPECT_FALSE(v.Vertraagbaar);
  EXPECT_EQ(v.Rail, core.ZoekRail("B"));
  EXPECT_DOUBLE_EQ(v.Afstand, 15.0);
  EXPECT_EQ(v.Richting, 1);
  EXPECT_EQ(v.Modus, EntryMode::Standing);
  EXPECT_EQ(v.Startsnelheid, 3);
  EXPECT_EQ(v.Baanvaksnelheid, 4);
  EXPECT_EQ(v.Erlaubnis, &g);
  EXPECT_EQ(v.ErlaubnisRichting, 1);

  // 'vs W' stops after the name: no rail, standing mode and direction 0.
  const TpVerschijnPunt& w = *core.ZoekVerschijnPunt("W");
  EXPECT_EQ(w.Rail, nullptr);
  EXPECT_EQ(w.Modus, EntryMode::Standing);
  EXPECT_EQ(w.Richting, 0);

  // 'vd C a' stores direction 1 for the exit.
  EXPECT_EQ(core.VerdwijnPunten.front().Rail, core.ZoekRail("C"));
  EXPECT_EQ(core.VerdwijnPunten.front().Richting, 1);
}

}  // namespace
}  // namespace xolvan
