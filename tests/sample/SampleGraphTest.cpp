// The time-distance diagram of the bundled sample: its lines with their distances, the planned
// paths from its timetable, the actual paths a played morning records, and the console's SVG of a
// whole run.

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <ostream>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "AreaTools.h"
#include "SampleHost.h"
#include "app/ConsoleSession.h"
#include "graph/TijdwegDiagram.h"
#include "graph/TijdwegLijnen.h"
#include "host/HostCommands.h"
#include "host/TxolvanMain.h"
#include "server/world/TpCore.h"
#include "server/world/TpTrein.h"
#include "support/TestSupport.h"

namespace xolvan::test {
namespace {

std::string SampleDir() {
  const char* dir = std::getenv("XOLVAN_SAMPLE_DIR");
  return dir ? dir : "";
}

class SampleGraph : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(SampleDir().empty()) << "XOLVAN_SAMPLE_DIR is not set";
    host.Seed = 11;
    ASSERT_TRUE(LoadSimulation(host, SampleDir() + "/sample.xvs"));
    ASSERT_TRUE(StartWithTimetable(host, SampleDir() + "/sample.xvd"));
  }

  const TijdwegLijn& Line(const std::string& naam) {
    for (const TijdwegLijn& lijn : host.Tijdweg().Lijnen(*host.Core())) {
      if (lijn.Naam == naam) return lijn;
    }
    ADD_FAILURE() << "no line " << naam;
    static const TijdwegLijn none;
    return none;
  }

  std::size_t LineIndex(const std::string& naam) {
    const auto& lijnen = host.Tijdweg().Lijnen(*host.Core());
    for (std::size_t i = 0; i < lijnen.size(); ++i) {
      if (lijnen[i].Naam == naam) return i;
    }
    ADD_FAILURE() << "no line " << naam;
    return 0;
  }

  RecordingGebruiker gebruiker;
  QuietView view;
  StoppedClock klok;
  SilentSound geluid;
  TxolvanMain host{HostPorts{gebruiker, view, klok, geluid}};
};

std::string Describe(const TijdwegLijn& lijn) {
  std::ostringstream out;
  for (const TijdwegHalte& halte : lijn.Halten) {
    out << halte.Naam << (halte.Rand ? "|" : "") << '@' << static_cast<long>(halte.Afstand) << ' ';
  }
  return out.str();
}

TEST_F(SampleGraph, LinesRunBetweenTheEntryPointsWithStationsAtTheirPlatformBoards) {
  std::vector<std::string> found;
  for (const TijdwegLijn& lijn : host.Tijdweg().Lijnen(*host.Core())) {
    found.push_back(lijn.Naam + ": " + Describe(lijn));
  }
  // The walks to and from each end meet in the same places; the branch's walk shares the main
  // line's west end, and its Vennebroek lies at the platform boards of the branch's own walk. The
  // sample names its branch from Vennebroek on.
  const std::vector<std::string> expected{
      "Aldewolde - Vennebroek - Strijenhove: Aldewolde|@0 Vennebroek@5190 Strijenhove|@10180 ",
      "Vennebroek - Heidewolde - Kranenweerd: Vennebroek@0 Heidewolde@4220 Kranenweerd|@8270 "};
  EXPECT_EQ(found, expected);
}

// A line of three stations St0, St1 and St2 with an entry point E0, E1, E2 at each and the exit
// at rail x, and `lijnen` as further definition lines.
std::string LineArea(const std::string& lijnen = "") {
  std::ostringstream area;
  area << "simulatie formaat=3 naam=Lijn versie=1\n\n[definitie]\n";
  for (int i = 0; i < 3; ++i) area << "r a" << i << " 800 60 j\nr p" << i << " 300 60 j\n";
  area << "r x 500 60 j\n";
  for (int i = 0; i < 3; ++i) {
    area << "m a" << i << " Ma" << i << " -\nm p" << i << " Mp" << i << " -\n";
  }
  area << "m x Mx -\n";
  for (int i = 0; i < 3; ++i) {
    const std::string next = i < 2 ? "a" + std::to_string(i + 1) : "x";
    area << "c a" << i << " e p" << i << " b n j\n";
    area << "c p" << i << " e " << next << " b n j\n";
    area << "s p" << i << " e " << next << " b P" << i << " - - - - n - n 1 St" << i << "\n";
    area << "vs E" << i << " n a" << i << " 10 v r 60 60 - -\n";
  }
  area << "vd x v\n" << lijnen << "\n[interlocking]\n";
  for (int i = 0; i < 3; ++i) area << "sectie Ma" << i << "\nsectie Mp" << i << "\n";
  area << "sectie Mx\n";
  return area.str();
}

// A line with an entry point at each of its stations, as a line where trains start at every
// station has: every entry runs on along the same line to the same exit, so it is one line, and a
// train that entered at a later station shows at that station's distance.
TEST(TijdwegLijnen, EntriesAlongALineJoinIt) {
  const std::string text = LineArea();
  const TempDir dir;
  const std::string folder = dir.Path().string();
  const area::ToolResult result =
      area::Compile({"lijn.xvs.txt", std::vector<std::uint8_t>(text.begin(), text.end())}, false,
                    nullptr, folder);
  ASSERT_TRUE(result.ok) << (result.messages.empty() ? "" : result.messages.front().Text());
  WriteAllBytes(folder + "/lijn.xvs", result.output);

  RecordingGebruiker gebruiker;
  QuietView view;
  StoppedClock klok;
  SilentSound geluid;
  TxolvanMain host{HostPorts{gebruiker, view, klok, geluid}};
  ASSERT_TRUE(LoadSimulation(host, folder + "/lijn.xvs"));
  const std::vector<TijdwegLijn>& lijnen = host.Tijdweg().Lijnen(*host.Core());
  ASSERT_EQ(lijnen.size(), 1u);
  EXPECT_EQ(Describe(lijnen[0]), "E0|@0 St0@1090 St1@2190 St2@3290 x|@3790 ");
  // The entry point lies 10 m into the first rail. The last station's platform ends at its board;
  // the second station's entry rail begins at the first station's board.
  const TpRail* platform = nullptr;
  const TpRail* entry = nullptr;
  for (const TpRail& rail : host.Core()->Rails) {
    if (rail.Naam == "p2") platform = &rail;
    if (rail.Naam == "a1") entry = &rail;
  }
  ASSERT_TRUE(platform && entry);
  EXPECT_NEAR(*lijnen[0].Plaats(*platform, 300), 3290, 1);
  EXPECT_NEAR(*lijnen[0].Plaats(*entry, 0), 1090, 1);
}

// The lines of the area `text` as "name: places", or the compiler's first message.
std::vector<std::string> LinesOf(const std::string& text) {
  const TempDir dir;
  const std::string folder = dir.Path().string();
  const area::ToolResult result =
      area::Compile({"lijn.xvs.txt", std::vector<std::uint8_t>(text.begin(), text.end())}, false,
                    nullptr, folder);
  if (!result.ok)
    return {result.messages.empty() ? "not compiled" : result.messages.front().Text()};
  WriteAllBytes(folder + "/lijn.xvs", result.output);
  RecordingGebruiker gebruiker;
  QuietView view;
  StoppedClock klok;
  SilentSound geluid;
  TxolvanMain host{HostPorts{gebruiker, view, klok, geluid}};
  if (!LoadSimulation(host, folder + "/lijn.xvs")) return {"not loaded"};
  std::vector<std::string> found;
  for (const TijdwegLijn& lijn : host.Tijdweg().Lijnen(*host.Core())) {
    found.push_back(lijn.Naam + ": " + Describe(lijn));
  }
  return found;
}

// Lines the area names take the place of the found line they lie on; the found line is
// "E0 - St0 - St1 - St2 - x": E0|@0 St0@1090 St1@2190 St2@3290 x|@3790.
TEST(TijdwegLijnen, NamedLinesTakeThePlaceOfTheLineTheyLieOn) {
  const struct {
    const char* name;
    std::string lijnen;
    std::vector<std::string> expected;
  } cases[] = {
      {"the stations only, named after them",
       "lijn - St0 St1 St2\n",
       {"St0 - St1 - St2: St0@0 St1@1100 St2@2200 "}},
      {"the other way round, with a name of its own",
       "lijn Terug St2 St0\n",
       {"Terug: St2@0 St0@2200 "}},
      {"two lines on one",
       "lijn West E0 St1\nlijn Oost St1 St2\n",
       {"West: E0|@0 St1@2190 ", "Oost: St1@0 St2@1100 "}},
      {"places out of order lie on no line",
       "lijn - St2 St0 St1\n",
       {"E0 - St0 - St1 - St2 - x: E0|@0 St0@1090 St1@2190 St2@3290 x|@3790 "}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LinesOf(LineArea(c.lijnen)), c.expected) << c.name;
  }
}

// Distance and time of every point of a path's pieces, with the place's name where one stands.
struct Point {
  ClockValue tijd;
  std::string plaats;
  friend bool operator==(const Point&, const Point&) = default;
};

std::ostream& operator<<(std::ostream& out, const Point& p) {
  return out << FormatClock(p.tijd, false) << ' ' << p.plaats;
}

// A train that leaves the area after its last station runs on to the line's exit at the mean speed
// of its way in (2161: 5190 m in 5 minutes, then 4990 m to Strijenhove in 288 seconds).
TEST_F(SampleGraph, PlannedPathsRunFromTheEntryThroughTheStationsOfTheServiceToTheExit) {
  const std::string main = "Aldewolde - Vennebroek - Strijenhove";
  const std::string branch = "Vennebroek - Heidewolde - Kranenweerd";
  struct Case {
    const char* name;
    std::string lijn;
    std::string trein;
    std::vector<Point> expected;
  };
  const std::vector<Case> cases{
      {"enters at the line's start and stops",
       main,
       "2161",
       {{MakeClock(6, 0, 0), "Aldewolde"},
        {MakeClock(6, 5, 0), "Vennebroek"},
        {MakeClock(6, 7, 0), "Vennebroek"},
        {MakeClock(6, 11, 48), "Strijenhove"}}},
      {"enters at the line's end",
       main,
       "6262",
       {{MakeClock(6, 5, 0), "Strijenhove"},
        {MakeClock(6, 10, 0), "Vennebroek"},
        {MakeClock(6, 12, 0), "Vennebroek"},
        {MakeClock(6, 17, 12), "Aldewolde"}}},
      {"passes through",
       main,
       "1161",
       {{MakeClock(6, 9, 0), "Aldewolde"},
        {MakeClock(6, 13, 0), "Vennebroek"},
        {MakeClock(6, 16, 51), "Strijenhove"}}},
      {"the branch train stops twice",
       branch,
       "7301",
       {{MakeClock(6, 0, 0), "Kranenweerd"},
        {MakeClock(6, 5, 0), "Heidewolde"},
        {MakeClock(6, 7, 0), "Heidewolde"},
        {MakeClock(6, 15, 0), "Vennebroek"}}},
      {"the branch train after reversing leaves by the branch",
       branch,
       "7302",
       {{MakeClock(6, 15, 0), "Vennebroek"},
        {MakeClock(6, 28, 0), "Vennebroek"},
        {MakeClock(6, 35, 0), "Heidewolde"},
        {MakeClock(6, 37, 0), "Heidewolde"},
        {MakeClock(6, 43, 43), "Kranenweerd"}}},
      {"turns back as another train: ends at the station",
       main,
       "5161",
       {{MakeClock(6, 30, 0), "Aldewolde"}, {MakeClock(6, 35, 0), "Vennebroek"}}},
      {"a new number starts at its station without entering",
       main,
       "5162",
       {{MakeClock(6, 35, 0), "Vennebroek"}, {MakeClock(6, 48, 0), "Vennebroek"}}},
      {"one place of the line is no path", main, "7301", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TijdwegLijn& lijn = Line(c.lijn);
    std::vector<Point> found;
    for (const TijdwegPad& pad : GeplandePaden(*host.Core(), lijn)) {
      if (pad.Treinnummer != c.trein) continue;
      ASSERT_EQ(pad.Delen.size(), 1u);
      for (const TijdwegPunt& p : pad.Delen[0]) {
        std::string plaats;
        for (const TijdwegHalte& halte : lijn.Halten) {
          if (halte.Afstand == p.Afstand) plaats = halte.Naam;
        }
        found.push_back({p.Tijd, plaats});
      }
    }
    EXPECT_EQ(found, c.expected);
  }
}

// The first train of the morning, played by the process plans: it enters at Aldewolde, stands at
// Vennebroek until its departure and leaves at Strijenhove, and a path of constant speeds needs
// only a few points.
TEST_F(SampleGraph, ActualPathFollowsTheTrainFromEntryThroughItsStopToTheExit) {
  host.Execute(CommandoSoort::Invoer, "VrijeBaanModusAan");
  host.Execute(CommandoSoort::Opdracht, host.Invoer());
  for (const char* plan : {"Vennebroek.xvp", "Heidewolde.xvp"}) {
    ASSERT_NE(host.Procesplan().PlanToevoegen(SampleDir() + "/" + plan, gebruiker), nullptr);
  }
  Until(host, MakeClock(6, 20, 0));
  ASSERT_GE(SimClock(), MakeClock(6, 20, 0));

  const std::string main = "Aldewolde - Vennebroek - Strijenhove";
  const TijdwegLijn& lijn = Line(main);
  const double vennebroek = lijn.Halte("Vennebroek")->Afstand;
  const TijdwegPad* pad = host.Tijdweg().GeredenPad(LineIndex(main), "2161");
  ASSERT_NE(pad, nullptr);
  ASSERT_EQ(pad->Delen.size(), 1u);
  const std::vector<TijdwegPunt>& punten = pad->Delen[0];
  ASSERT_GE(punten.size(), 3u);
  // One point a second would be some 600.
  EXPECT_LT(punten.size(), 100u);
  EXPECT_LE(punten.front().Tijd, MakeClock(6, 1, 0));
  EXPECT_LT(punten.front().Afstand, 100);
  EXPECT_EQ(host.Core()->ZoekTrein("2161"), nullptr);
  EXPECT_GT(punten.back().Afstand, vennebroek + (lijn.Lengte() - vennebroek) / 2);

  ClockValue standing = 0;
  for (std::size_t i = 1; i < punten.size(); ++i) {
    EXPECT_GT(punten[i].Tijd, punten[i - 1].Tijd);
    EXPECT_GE(punten[i].Afstand, punten[i - 1].Afstand);
    const ClockValue seconds = punten[i].Tijd - punten[i - 1].Tijd;
    const double metres = punten[i].Afstand - punten[i - 1].Afstand;
    if (metres < seconds * 0.5 && std::abs(punten[i].Afstand - vennebroek) < 200) {
      standing += seconds;
    }
  }
  // It arrived early and waited for its departure at 06:07.
  EXPECT_GE(standing, 120);
  EXPECT_LT(pad->Vertraging, kTijdwegLaat);
}

std::string Attribute(xmlNode* node, const char* name) {
  xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
  if (!value) return {};
  std::string text(reinterpret_cast<const char*>(value));
  xmlFree(value);
  return text;
}

bool Is(xmlNode* node, const char* name) {
  return node->type == XML_ELEMENT_NODE &&
         std::string(reinterpret_cast<const char*>(node->name)) == name;
}

// The whole morning through the console with --graph: the file is well-formed SVG with a group
// per line, titled with its name, and an actual path for every train that entered.
TEST(SampleConsoleGraph, WholeRunWritesAnSvgWithAPathForEveryTrainThatRan) {
  const std::string dir = SampleDir();
  ASSERT_FALSE(dir.empty()) << "XOLVAN_SAMPLE_DIR is not set";
  TempDir temp;
  ConsoleOptions options;
  options.simulation = dir + "/sample.xvs";
  options.timetable = dir + "/sample.xvd";
  options.plans = {dir + "/Vennebroek.xvp", dir + "/Heidewolde.xvp"};
  options.seed = 11;
  std::ostringstream out;
  std::ostringstream err;
  ConsoleSession session(out, err, options);
  ASSERT_TRUE(session.Prepare()) << err.str();
  session.Execute("start");
  session.Execute("cmd VrijeBaanModusAan");
  // Every train that shows up in the area while the morning runs, looked at every 20 seconds.
  std::set<std::string> ran;
  const TpCore& core = *session.Host().Core();
  for (ClockValue t = SimClock() + 20; t < core.StopTijd + 20; t += 20) {
    session.Execute("until " + FormatClock(std::min(t, core.StopTijd), true));
    for (const TpTrein& trein : core.Treinen) ran.insert(trein.Treinnummer);
    out.str("");
  }
  ASSERT_GE(SimClock(), core.StopTijd);
  const std::string file = temp.File("run.svg");
  ASSERT_TRUE(session.WriteGraph(file)) << err.str();
  EXPECT_GE(ran.size(), 40u);

  xmlDoc* doc = xmlReadFile(file.c_str(), nullptr, XML_PARSE_NONET);
  ASSERT_NE(doc, nullptr);
  xmlNode* svg = xmlDocGetRootElement(doc);
  ASSERT_TRUE(Is(svg, "svg"));
  std::vector<std::string> titles;
  std::set<std::string> ids;
  std::size_t planned = 0;
  for (xmlNode* group = svg->children; group; group = group->next) {
    if (!Is(group, "g")) continue;
    for (xmlNode* node = group->children; node; node = node->next) {
      if (Is(node, "title")) {
        xmlChar* text = xmlNodeGetContent(node);
        titles.emplace_back(reinterpret_cast<const char*>(text));
        xmlFree(text);
      } else if (Is(node, "path") && Attribute(node, "class") == "gereden") {
        EXPECT_TRUE(ids.insert(Attribute(node, "id")).second) << Attribute(node, "id");
      } else if (Is(node, "path")) {
        ++planned;
      }
    }
  }
  xmlFreeDoc(doc);
  EXPECT_EQ(titles, (std::vector<std::string>{"Aldewolde - Vennebroek - Strijenhove",
                                              "Vennebroek - Heidewolde - Kranenweerd"}));
  for (const std::string& trein : ran) EXPECT_TRUE(ids.count(trein)) << trein;
  EXPECT_GE(planned, ran.size());
}

}  // namespace
}  // namespace xolvan::test
