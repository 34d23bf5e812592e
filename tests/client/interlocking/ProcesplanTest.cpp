/*
 * Tests TProcesPlan, which reads train lines from text, a file or a saved game. It keeps pending
 * lines sorted and past ones in a history, and sets routes automatically (ARI) on the
 * ProcesplanBaan line. PlanBaan binds the fixture's section and train-information hooks to the
 * plan, so server reports reach it as the host would forward them. The tests cover the text
 * format, the order and Volgorde of lines, and when ARI arms, sets, splits or switches off a line.
 * They also cover delay measuring and number giving, and the saved-game block with its range
 * checks.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "base/StoredRange.h"
#include "client/interlocking/ProcesplanBaan.h"
#include "client/interlocking/TProcesPlan.h"
#include "support/TestSupport.h"

namespace xolvan {
namespace {

using Lines = std::vector<std::string>;

// The line with the routes, one plan named "West", and the host's forwarding to that plan.
struct PlanBaan : test::ProcesplanBaan {
  // The plan shares the line's core, logic, sender and log, so its commands and log lines can be
  // taken from baan.
  TProcesPlan plan{core, logic, send, log, "West"};

  // Binds the forwarding hooks to this plan; without them, section reports and train information
  // never reach it.
  PlanBaan() {
    numberShown = [this](TvMeetpunt& m) { plan.NummerGemeld(m); };
    numberGone = [this](TvMeetpunt& m) { plan.NummerWeg(m); };
    sectionFreed = [this] { plan.ARIUitvoeren(); };
    delayInfo = [this](const TvTreinInfo& info) { plan.TreinInfoOntvangen(info); };
  }

  // The host's automatic route setting at that time, with the route work that clears signals.
  void RunPlansAt(int hours, int minutes, int seconds = 0) {
    At(hours, minutes, seconds);
    plan.ARIUitvoeren();
    RouteWork();
  }

  // Walks forward from the front of the list; i must be below the list's size.
  TvProcesPlanPunt& Line(std::size_t i) { return *std::next(plan.Regels().begin(), i); }
  const TvProcesPlanPunt& History(std::size_t i) { return *std::next(plan.Historie().begin(), i); }
};

const Lines kRoute1To4 = {"s:S1,g", "s:S2,g", "s:S3,g"};

// ---- The plan file

TEST(ProcesplanBestand, ReadsFieldsDefaultsAndFlags) {
  PlanBaan baan;
  // Comments, empty lines and lines holding only blanks are skipped. Fields may be split by spaces
  // or tabs, a line may end in CR LF, and a dash leaves an optional number empty.
  baan.plan.LadenUitTekst(
      "# trains of the morning\n"
      "\n"
      "1234 V 10:15 10:17 3 5 - - - Z2\n"
      "  \t  \n"
      "\t77\ta\t10:20\t10:21\t1\t4\t78\t79\t80\tH3x9\r\n"
      "88 Kort\n"
      "99 q 10:30 10:30 1 4 - - - Z1H\n");
  // A line without a set time is of no use and goes to the history at once.
  ASSERT_EQ(baan.plan.Historie().size(), 1u);
  const TvProcesPlanPunt& kort = baan.History(0);
  EXPECT_EQ(kort.Treinnummer, "88");
  EXPECT_EQ(kort.Activiteit, PlanActiviteit::KorteStop);
  EXPECT_EQ(kort.PlanTijd, kNoTime);
  EXPECT_EQ(kort.InstelTijd, kNoTime);
  ASSERT_EQ(baan.plan.Regels().size(), 3u);

  const TvProcesPlanPunt& v = baan.Line(0);
  EXPECT_EQ(v.Treinnummer, "1234");
  EXPECT_EQ(v.Activiteit, PlanActiviteit::Vertrek);
  EXPECT_EQ(v.PlanTijd, MakeClock(10, 15, 0));
  EXPECT_EQ(v.InstelTijd, MakeClock(10, 17, 0));
  EXPECT_EQ(v.VanSpoor, "3");
  EXPECT_EQ(v.NaarSpoor, "5");
  EXPECT_EQ(v.NieuwNummer, "");
  EXPECT_EQ(v.RestNummer, "");
  EXPECT_EQ(v.CombineerNummer, "");
  // In the flag field Z2, the Z sets ROZ and the digit gives Dwang 2; an H would set HCriterium.
  EXPECT_TRUE(v.ROZ);
  EXPECT_FALSE(v.HCriterium);
  EXPECT_EQ(v.Dwang, 2);
  // A newly read line starts with ARI on and is not active.
  EXPECT_TRUE(v.ARI);
  EXPECT_FALSE(v.Actief);

  const TvProcesPlanPunt& a = baan.Line(1);
  EXPECT_EQ(a.Treinnummer, "77");
  EXPECT_EQ(a.Activiteit, PlanActiviteit::Aankomst);
  EXPECT_EQ(a.VanSpoor, "1");
  EXPECT_EQ(a.NaarSpoor, "4");
  EXPECT_EQ(a.NieuwNummer, "78");
  EXPECT_EQ(a.RestNummer, "79");
  EXPECT_EQ(a.CombineerNummer, "80");
  EXPECT_TRUE(a.HCriterium);
  EXPECT_FALSE(a.ROZ);
  EXPECT_EQ(a.Dwang, 9) << "the last digit wins";

  const TvProcesPlanPunt& other = baan.Line(2);
  EXPECT_EQ(other.Treinnummer, "99");
  // An unknown activity letter such as q reads as Overig.
  EXPECT_EQ(other.Activiteit, PlanActiviteit::Overig);
  EXPECT_TRUE(other.ROZ);
  EXPECT_TRUE(other.HCriterium);
  EXPECT_EQ(other.Dwang, 1);
}

TEST(ProcesplanBestand, ActivityLettersInEitherCase) {
  const struct {
    const char* letter;
    PlanActiviteit activiteit;
  } cases[] = {{"a", PlanActiviteit::Aankomst},  {"D", PlanActiviteit::Doorkomst},
               {"d", PlanActiviteit::Doorkomst}, {"k", PlanActiviteit::KorteStop},
               {"R", PlanActiviteit::Rangeren},  {"v", PlanActiviteit::Vertrek},
               {"X", PlanActiviteit::Overig}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.letter);
    PlanBaan baan;
    baan.plan.LadenUitTekst(std::string("1 ") + c.letter + " 11:00 11:00\n");
    ASSERT_EQ(baan.plan.Regels().size(), 1u);
    EXPECT_EQ(baan.Line(0).Activiteit, c.activiteit);
  }
}

TEST(ProcesplanBestand, RefusesBadLinesWithTheirTextsAndAddsNothing) {
  const struct {
    const char* name;
    const char* line;
    const char* error;
  } cases[] = {
      {"full stop for colon", "1234 V 10.15 10:17 3 5", "Onjuiste tijd in procesplan: 10.15"},
      {"set time without minutes", "1234 V 10:15 10: 3 5", "Onjuiste tijd in procesplan: 10:"},
      {"no hours", "1234 V :15 10:17 3 5", "Onjuiste tijd in procesplan: :15"},
      {"letters in the minutes", "1234 V 10:1x 10:17", "Onjuiste tijd in procesplan: 10:1x"},
      {"seconds as well", "1234 V 10:15:00 10:17", "Onjuiste tijd in procesplan: 10:15:00"},
      {"beyond a clock value", "1234 V 999999:00 10:17", "Onjuiste tijd in procesplan: 999999:00"},
      {"set time a delay would overflow", "1234 V 10:15 596523:00",
       "Onjuiste tijd in procesplan: 596523:00"},
      {"past the latest time a game reaches", "1234 V 24001:00 10:17",
       "Onjuiste tijd in procesplan: 24001:00"},
      {"before the first day", "1234 V 10:15 -1:00", "Onjuiste tijd in procesplan: -1:00"},
      {"negative minutes", "1234 V 0:-5 10:17", "Onjuiste tijd in procesplan: 0:-5"},
      {"eleven fields", "1234 V 10:15 10:17 3 5 - - - Z2 extra",
       "Procesplanregel heeft te veel parameters"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlanBaan baan;
    try {
      // A valid line comes first, so the checks show that a bad later line discards the whole
      // text, earlier lines included.
      baan.plan.LadenUitTekst(std::string("1 D 11:00 11:00 1 4\n") + c.line + "\n");
      ADD_FAILURE() << "accepted";
    } catch (const EProcesplanSyntaxError& e) {
      EXPECT_EQ(std::string(e.what()), c.error);
    }
    EXPECT_TRUE(baan.plan.Regels().empty());
    EXPECT_TRUE(baan.plan.Historie().empty());
  }
}

TEST(ProcesplanBestand, ReadsWindowsTextAndRefusesAFileItCannotRead) {
  test::TempDir dir;
  PlanBaan baan;
  // Non-regular files and a missing file all fail with the same message naming the path.
  std::vector<std::string> unreadable = test::MakeNonRegularFiles(dir, "oost.xvp");
  unreadable.push_back(dir.File("geen.xvp"));
  for (const std::string& path : unreadable) {
    try {
      baan.plan.Laden(path);
      ADD_FAILURE() << path << " accepted";
    } catch (const EInOutError& e) {
      EXPECT_EQ(std::string(e.what()), "Bestand " + path + " kan niet worden geopend.");
    }
  }
  EXPECT_TRUE(baan.plan.Regels().empty());

  // Windows-1252 "é" in a number field.
  test::WriteAllBytes(dir.File("west.xvp"),
                      {'1', ' ', 'D', ' ', '1', '1', ':', '0', '0',  ' ',  '1', '1',
                       ':', '0', '0', ' ', '1', ' ', '4', ' ', 0xE9, '\r', '\n'});
  // The byte line ends in CR LF and is read like a line of plan text.
  baan.plan.Laden(dir.File("west.xvp"));
  ASSERT_EQ(baan.plan.Regels().size(), 1u);
  EXPECT_EQ(baan.Line(0).NieuwNummer, "\xC3\xA9");
}

// ---- Order

TEST(Procesplan, SortsStablyByTimeAndDropsLinesPastTheCurrentMinute) {
  PlanBaan baan;
  // The clock stands at 10:05:30, inside the minute 10:05.
  baan.At(10, 5, 30);
  baan.plan.LadenUitTekst(
      "1 D 10:00 10:20 1 4\n"
      "2 D 10:00 10:05 1 4\n"
      "3 D 10:00 10:04 1 4\n"
      "4 D 10:00 10:20 1 2\n"
      "5 D 10:00 10:06 1 4\n");
  Lines pending;
  for (const TvProcesPlanPunt& r : baan.plan.Regels()) pending.push_back(r.Treinnummer);
  EXPECT_EQ(pending, (Lines{"2", "5", "1", "4"}));
  ASSERT_EQ(baan.plan.Historie().size(), 1u);
  EXPECT_EQ(baan.History(0).Treinnummer, "3");
  EXPECT_EQ(baan.plan.HistorieAantal(), 1);
}

// A plan added late in a game: thousands of lines of their own trains and tracks whose time has
// passed go to the history at once, not one by one with the order worked out after each.
TEST(Procesplan, AddingManyLinesPastTheirTimeTakesLittleTime) {
  PlanBaan baan;
  baan.At(12, 0, 0);
  constexpr int kLines = 5000;
  std::string tekst;
  for (int i = 0; i < kLines; ++i) {
    const std::string n = std::to_string(i);
    // Times alternate between 10:00 to 10:59 and 11:00 to 11:59, all before the 12:00 clock, and
    // each line has its own tracks v<n> and n<n>.
    const std::string tijd = (i % 120 < 60 ? "10:" : "11:") + std::string(i % 60 < 10 ? "0" : "") +
                             std::to_string(i % 60);
    tekst += n + " D " + tijd + " " + tijd + " v" + n + " n" + n + "\n";
  }
  // Two more lines share track n2 at and after 12:00; they stay pending, and the second follows
  // the first with Volgorde 1.
  tekst += "x D 12:00 12:00 v1 n2\ny D 12:01 12:01 v2 n2\n";
  const auto begin = std::chrono::steady_clock::now();
  baan.plan.LadenUitTekst(tekst);
  const auto seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  // A bound on wall-clock time for loading 5000 lines whose time has passed.
  EXPECT_LT(seconds, 2.0);
  EXPECT_EQ(baan.plan.HistorieAantal(), kLines);
  EXPECT_EQ(baan.History(0).InstelTijd, MakeClock(11, 59, 0)) << "the latest first";
  ASSERT_EQ(baan.plan.Regels().size(), 2u);
  EXPECT_EQ(baan.Line(0).Volgorde, 0);
  EXPECT_EQ(baan.Line(1).Volgorde, 1);
}

TEST(Procesplan, VolgordeFollowsEarlierLinesOfTheTrainOrDestination) {
  // The later line gets Volgorde 1 when it shares the train or the destination with the earlier
  // line, and 2 when it also shares the start track. It gets 0 when there is no link or when both
  // lines have the same time.
  const struct {
    const char* name;
    const char* later;
    std::uint8_t volgorde;
  } cases[] = {
      {"same train, other start", "1234 D 10:05 10:05 2 3", 1},
      {"same train, same start", "1234 D 10:05 10:05 1 3", 2},
      {"other train, same destination", "555 D 10:05 10:05 2 4", 1},
      {"other train, same destination and start", "555 D 10:05 10:05 1 4", 2},
      {"other train and tracks", "555 D 10:05 10:05 2 3", 0},
      {"same train at the same time", "1234 D 10:00 10:00 2 3", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlanBaan baan;
    baan.plan.LadenUitTekst(std::string("1234 D 10:00 10:00 1 4\n") + c.later + "\n");
    EXPECT_EQ(baan.Line(0).Volgorde, 0);
    EXPECT_EQ(baan.Line(1).Volgorde, c.volgorde);
  }
}

TEST(Procesplan, LaterLineWaitsUntilTheEarlierLineLeaves) {
  PlanBaan baan;
  baan.plan.LadenUitTekst(
      "1111 D 10:00 10:00 2 4\n"
      "2222 D 10:01 10:01 1 4\n");
  ASSERT_EQ(baan.Line(1).Volgorde, 1);
  baan.At(10, 1);
  // The train reaches A1 at its set time; the line is armed, but no route is set while 1111 is
  // still pending.
  baan.Report("m:A1,b,2222");
  EXPECT_TRUE(baan.Line(1).Actief) << "armed, but held back by the earlier line";
  EXPECT_TRUE(baan.TakeCommands().empty());

  // Moving the earlier line to the history lowers the later line's Volgorde to 0, and the next ARI
  // run sets its chain.
  baan.plan.NaarHistorie(baan.Line(0));
  EXPECT_EQ(baan.Line(0).Volgorde, 0);
  baan.plan.ARIUitvoeren();
  baan.RouteWork();
  EXPECT_EQ(baan.TakeCommands(), kRoute1To4);
  EXPECT_TRUE(baan.plan.Regels().empty());
}

// ---- Automatic route setting

TEST(Procesplan, TrainSixMinutesEarlyIsSwitchedOffForAri) {
  PlanBaan baan;
  baan.plan.LadenUitTekst("1234 D 10:10 10:10 1 4\n");
  baan.At(10, 4);
  // Announced at 10:04 for 10:10, six minutes early, so the line is switched off for ARI and the
  // fact is logged.
  baan.Report("m:A1,b,1234");
  EXPECT_EQ(baan.TakeLog(), Lines{"West 1234 D uitgezet voor ARI; aankondiging te vroeg."});
  EXPECT_FALSE(baan.Line(0).ARI);
  EXPECT_FALSE(baan.plan.TreinGenomen) << "the host still announces the train";

  baan.RunPlansAt(10, 10);
  EXPECT_TRUE(baan.TakeCommands().empty());
  EXPECT_EQ(baan.plan.Regels().size(), 1u) << "still there to be executed by hand";
}

TEST(Procesplan, PassageFourMinutesEarlyIsArmedAndSetAtItsTime) {
  PlanBaan baan;
  baan.plan.LadenUitTekst("1234 D 10:10 10:10 1 4\n");
  baan.At(10, 6);
  // Four minutes early is within the limit, so the announcement on AK arms the line.
  baan.Report("m:AK,b,1234");
  EXPECT_EQ(baan.Line(0).Positie, kPositieAangekondigd);
  EXPECT_TRUE(baan.Line(0).Actief);
  EXPECT_TRUE(baan.plan.TreinGenomen);

  // Nothing is set at 10:09:59; at 10:10:00 ARI sets S1, S2 and S3 and moves the line to the
  // history.
  baan.RunPlansAt(10, 9, 59);
  EXPECT_TRUE(baan.TakeCommands().empty());

  baan.RunPlansAt(10, 10);
  EXPECT_EQ(baan.TakeCommands(), kRoute1To4);
  EXPECT_TRUE(baan.plan.Regels().empty());
  ASSERT_EQ(baan.plan.Historie().size(), 1u);
  EXPECT_EQ(baan.History(0).MeetMeetpunt, &baan.m1) << "a passage is timed at the first signal";
  EXPECT_TRUE(baan.TakeLog().empty());
}

TEST(Procesplan, DepartureWithoutHWaitsForItsSetTime) {
  PlanBaan baan;
  baan.plan.LadenUitTekst("5678 V 10:10 10:10 1 4\n");
  baan.At(10, 5);
  // Without H, a departure is not armed by the train reaching A1; it waits for the clock.
  baan.Report("m:A1,b,5678");
  EXPECT_FALSE(baan.Line(0).Actief);
  EXPECT_FALSE(baan.plan.TreinGenomen);
  baan.RunPlansAt(10, 9, 59);
  EXPECT_TRUE(baan.TakeCommands().empty());

  baan.RunPlansAt(10, 10);
  EXPECT_EQ(baan.TakeCommands(), kRoute1To4);

  EXPECT_TRUE(baan.plan.Regels().empty());
}

TEST(Procesplan, DepartureWithHGoesAsSoonAsTheTrainIsAtItsSignal) {
  PlanBaan baan;
  baan.plan.LadenUitTekst("9012 V 10:12 10:12 1 3 - - - H\n");
  baan.At(10, 5);
  // With H and a 1-3 route, the chain is set at once at 10:05, seven minutes before its set time.
  baan.Report("m:A1,b,9012");
  EXPECT_EQ(baan.TakeCommands(), (Lines{"s:S1,g", "s:S2,g"}));
  EXPECT_TRUE(baan.plan.TreinGenomen);
  EXPECT_TRUE(baan.plan.Regels().empty());
}

TEST(Procesplan, TrainsTooLateAreSwitchedOffForAri) {
  // Limits traced from these cases: a departure is switched off from 6 minutes late, a passage
  // only once past 10 minutes, and an arrival is still kept an hour late.
  const struct {
    const char* name;
    const char* line;
    int minute;
    int second;
    bool switchedOff;
  } cases[] = {
      {"departure 5:59 late", "5678 V 10:10 10:10 1 4", 15, 59, false},
      {"departure 6 minutes late", "5678 V 10:10 10:10 1 4", 16, 0, true},
      {"passage 6 minutes late", "5678 D 10:10 10:10 1 4", 16, 0, false},
      {"passage 10 minutes late", "5678 D 10:10 10:10 1 4", 20, 0, false},
      {"passage just over 10 minutes late", "5678 D 10:10 10:10 1 4", 20, 1, true},
      {"arrival an hour late", "5678 A 10:10 10:10 1 4", 70, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlanBaan baan;
    baan.plan.LadenUitTekst(std::string(c.line) + "\n");
    baan.At(10, c.minute, c.second);
    baan.plan.ARIUitvoeren();
    EXPECT_EQ(baan.Line(0).ARI, !c.switchedOff);
    // c.line[5] is the activity letter, after the four-digit train number and a space.
    const Lines expected = c.switchedOff ? Lines{std::string("West 5678 ") + c.line[5] +
                                                 " uitgezet voor ARI; vertraging te groot."}
                                         : Lines{};
    EXPECT_EQ(baan.TakeLog(), expected);
  }
}

TEST(Procesplan, LineWhoseThirdRouteCannotBeSetIsSplit) {
  PlanBaan baan;
  baan.plan.LadenUitTekst("1234 A 10:08 10:10 1 4 - - - \n");
  // Another train in M3 blocks the third route of the 1-4 chain.
  baan.Report("m:M3,b,9999");
  baan.At(10, 10);
  baan.Report("m:A1,b,1234");
  EXPECT_EQ(baan.TakeCommands(), (Lines{"s:S1,g", "s:S2,g"}));
  EXPECT_EQ(baan.TakeLog(),
            Lines{"Procesplan: Regel aangepast: trein 1234 moet verder van spoor 3 naar spoor 4"});

  ASSERT_EQ(baan.plan.Historie().size(), 1u);
  const TvProcesPlanPunt& gezet = baan.History(0);
  EXPECT_EQ(gezet.VanSpoor, "1");
  EXPECT_EQ(gezet.NaarSpoor, "3");
  EXPECT_EQ(gezet.Activiteit, PlanActiviteit::Aankomst);
  EXPECT_EQ(gezet.MeetMeetpunt, &baan.m3) << "an arrival is timed at the end of the whole line";
  EXPECT_TRUE(gezet.MeetpuntVast);
  EXPECT_EQ(baan.plan.HistorieAantal(), 1);

  ASSERT_EQ(baan.plan.Regels().size(), 1u);
  const TvProcesPlanPunt& rest = baan.Line(0);
  EXPECT_EQ(rest.VanSpoor, "3");
  EXPECT_EQ(rest.NaarSpoor, "4");
  EXPECT_EQ(rest.Dwang, 1) << "variant 0 from track 3 runs over M5, not over the chain";
  EXPECT_EQ(rest.BeginMeetpunt, &baan.m2);
  EXPECT_EQ(rest.EindMeetpunt, &baan.m3);

  // The executed part times the train wherever the rest of the line ends.
  TvProcesPlanPunt& restLine = baan.Line(0);
  // Resolving the rest line with each variant moves the executed part's MeetMeetpunt to where that
  // variant ends: M5 for variant 0, M3 for variant 1.
  for (const auto& [dwang, eind] : {std::pair{0, &baan.m5}, std::pair{1, &baan.m3}}) {
    restLine.Dwang = static_cast<std::uint8_t>(dwang);
    // RouteBekend is cleared so that RouteOplossen resolves the route anew.
    restLine.RouteBekend = false;
    baan.plan.RouteOplossen(restLine);
    EXPECT_EQ(baan.History(0).MeetMeetpunt, eind);
  }

  // The other train leaves M3 and ours reaches track 3: the rest is set.
  baan.Report("m:M3,o,");
  baan.Report("m:M2,b,1234");
  const Lines commands = baan.TakeCommands();
  EXPECT_NE(std::find(commands.begin(), commands.end(), "s:S3,g"), commands.end());
  EXPECT_TRUE(baan.plan.Regels().empty());
  EXPECT_EQ(baan.plan.HistorieAantal(), 2);
}

TEST(Procesplan, BusyPlanGivesUpANestedExecution) {
  PlanBaan baan;
  baan.plan.LadenUitTekst("1234 D 10:10 10:10 1 4\n");
  baan.At(10, 10);
  // The first route claims a direction field, so a command is sent while the chain is set.
  baan.r12.Erlaubnis = baan.core.CreateDirectionField("E1");
  baan.r12.ErlaubnisRichting = 1;
  bool nestedWhileBusy = false;
  // The hook runs while the direction-field command is being sent; the nested ARIUitvoeren finds
  // Bezig set, and the chain's commands appear only once.
  baan.duringCommand = [&](const std::string& command) {
    if (command != "e:E1,c,1") return;
    nestedWhileBusy = baan.plan.Bezig;
    baan.plan.ARIUitvoeren();
  };
  baan.Report("m:A1,b,1234");
  EXPECT_TRUE(nestedWhileBusy);
  EXPECT_EQ(baan.TakeCommands(), (Lines{"e:E1,c,1", "s:S2,g", "s:S3,g"}));
  EXPECT_NE(baan.SetRoute(baan.r12), nullptr);
  EXPECT_FALSE(baan.plan.Bezig);
  EXPECT_EQ(baan.plan.HistorieAantal(), 1);
}

// ---- Numbers and delays

TEST(Procesplan, MeasuredDelayIsSentOnceAsTrainInformation) {
  PlanBaan baan;
  baan.plan.LadenUitTekst("1234 D 10:08 10:10 1 4\n");
  baan.At(10, 10);
  baan.Report("m:A1,b,1234");
  baan.TakeCommands();

  // The train passes S1; its number steps to M1, where the delay is measured.
  baan.At(10, 10, 20);
  baan.Report("m:M1,b,");
  // Occupying M1 without a number turns S1 back to red and steps the number from A1 to M1.
  EXPECT_EQ(baan.TakeCommands(), (Lines{"s:S1,r", "m:A1,", "m:M1,1234"}));
  baan.Report("m:M1,b,1234");
  // Measured at M1 against the planned time 10:08: at 10:10:20 the train is 140 seconds late, and
  // the delay is sent with the post name West.
  EXPECT_EQ(baan.TakeCommands(), Lines{"ti:1234,v,ex,140,West"});
  const TvProcesPlanPunt& h = baan.History(0);
  EXPECT_EQ(h.Vertraging, 140);
  EXPECT_EQ(h.VertragingSoort, DelaySource::Measured);
  EXPECT_EQ(h.VertragingPost, "West");
  // MeetMeetpunt is cleared once the delay is measured, so the repeat below sends nothing.
  EXPECT_EQ(h.MeetMeetpunt, nullptr);

  baan.Report("m:M1,b,");
  baan.Report("m:M1,b,1234");
  EXPECT_TRUE(baan.TakeCommands().empty()) << "measured once";
}

TEST(Procesplan, DelayPostIsOnlyTakenWhenTheMinutesChange) {
  const struct {
    const char* name;
    int secondsLate;
    const char* post;
  } cases[] = {
      {"on time", 20, ""},
      {"half a minute rounds to even", 30, ""},
      {"a minute late", 31, "West"},
  };
  // VertragingPost is set only when the delay, rounded to whole minutes, is not zero: 20 s rounds
  // to 0, 30 s rounds to the even 0, and 31 s rounds to 1.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlanBaan baan;
    baan.plan.LadenUitTekst("1234 D 10:10 10:10 1 4\n");
    baan.At(10, 10);
    baan.Report("m:A1,b,1234");
    baan.At(10, 10, c.secondsLate);
    baan.Report("m:M1,b,1234");
    EXPECT_EQ(baan.History(0).VertragingPost, c.post);
    EXPECT_EQ(baan.History(0).Vertraging, c.secondsLate);
  }
}

TEST(Procesplan, NewAndRestNumbersAreGivenOnceAtTheDestination) {
  PlanBaan baan;
  baan.plan.LadenUitTekst("1234 A 10:10 10:10 1 4 5678 9999\n");
  baan.At(10, 10);
  baan.Report("m:A1,b,1234");
  baan.TakeCommands();

  baan.Report("m:M3,b,1234");
  // At the destination M3, S3 returns to red, a delay of 0 is sent and the new number 5678 is
  // given.
  EXPECT_EQ(baan.TakeCommands(), (Lines{"s:S3,r", "ti:1234,v,ex,0,West", "m:M3,5678"}));
  baan.Report("m:M3,b,5678");
  // The new number is given only once; seeing 1234 again changes nothing.
  baan.Report("m:M3,b,1234");
  EXPECT_TRUE(baan.TakeCommands().empty());

  // The number leaves the section while part of the train stays.
  baan.Report("m:M3,b,");
  // The rest number 9999 is given when the number disappears while M3 stays occupied.
  EXPECT_EQ(baan.TakeCommands(), Lines{"m:M3,9999"});
  baan.Report("m:M3,b,9999");
  baan.Report("m:M3,b,");
  EXPECT_TRUE(baan.TakeCommands().empty());
}

TEST(Procesplan, RestNumberOnlyWhileTheSectionStaysOccupied) {
  PlanBaan baan;
  baan.plan.LadenUitTekst("1234 A 10:10 10:10 1 4 - 9999\n");
  baan.At(10, 10);
  baan.Report("m:A1,b,1234");
  baan.Report("m:M3,b,1234");
  baan.TakeCommands();
  // M3 is freed entirely, so no rest number is given and the line records it as not set.
  baan.Report("m:M3,o,");
  EXPECT_TRUE(baan.TakeCommands().empty());
  EXPECT_FALSE(baan.History(0).RestNummerGezet);
}

TEST(Procesplan, RefusedNumberIsLoggedAndTriedAgain) {
  PlanBaan baan;
  baan.plan.LadenUitTekst("1234 A 10:10 10:10 1 4 5678\n");
  baan.At(10, 10);
  baan.Report("m:A1,b,1234");
  // The scripted server refuses this exact command with the given reason.
  baan.refusals["m:M3,5678"] = "unknown detector";
  baan.Report("m:M3,b,1234");
  EXPECT_EQ(baan.TakeLog(), Lines{"Commando werd onverwacht geweigerd."});
  EXPECT_FALSE(baan.History(0).NieuwNummerGezet);
  baan.refusals.clear();
  baan.TakeCommands();
  baan.Report("m:M3,b,");
  // After the refusal, the number is given again the next time 1234 shows in M3.
  baan.Report("m:M3,b,1234");
  EXPECT_EQ(baan.TakeCommands(), Lines{"m:M3,5678"});
}

TEST(Procesplan, DelayInformationReachesThePendingLinesOfTheTrain) {
  PlanBaan baan;
  baan.plan.LadenUitTekst(
      "1234 D 10:10 10:10 1 4\n"
      "555 D 10:12 10:12 1 4\n");
  // Gewijzigd is cleared so the check below sees only the effect of the train information.
  baan.plan.Gewijzigd = false;
  // An estimated delay of 180 s from Oost reaches only the pending line of train 1234.
  baan.Report("ti:1234,st,180,Oost");
  EXPECT_EQ(baan.Line(0).Vertraging, 180);
  EXPECT_EQ(baan.Line(0).VertragingSoort, DelaySource::Estimated);
  EXPECT_EQ(baan.Line(0).VertragingPost, "Oost");
  EXPECT_EQ(baan.Line(1).Vertraging, 0);
  EXPECT_TRUE(baan.plan.Gewijzigd);

  baan.plan.Gewijzigd = false;
  baan.Report("ti:1234,st,180,Oost");
  EXPECT_FALSE(baan.plan.Gewijzigd) << "nothing changed";

  // Working the delay in moves 1234's set time from 10:10 to 10:13, after 555 at 10:12, so it now
  // sorts second.
  baan.plan.VertragingVerwerken(baan.Line(0));
  EXPECT_EQ(baan.Line(1).Treinnummer, "1234") << "sorted after its set time moved";
  EXPECT_EQ(baan.Line(1).InstelTijd, MakeClock(10, 13, 0));
  EXPECT_EQ(baan.Line(1).VerwerkteVertraging, 180);
  EXPECT_TRUE(baan.Line(1).Bewerkt);
}

// ---- Saved games

TEST(ProcesplanOpslag, BlockRoundTripKeepsBothListsAndResolvesRoutes) {
  PlanBaan baan;
  baan.plan.LadenUitTekst(
      "1234 A 10:08 10:10 1 4 5678 9999 4321 ZH\n"
      "555 K 10:20 10:25 1 2\n"
      "666 R 10:30 10:30 3 4 - - - 1\n");
  baan.Report("m:M3,b,4321");
  baan.At(10, 10);
  baan.Report("m:A1,b,1234");
  baan.Report("ti:555,ex,95,Oost");
  baan.Line(0).Bewerkt = true;
  baan.Line(0).VerwerkteVertraging = 60;
  ASSERT_EQ(baan.plan.Historie().size(), 1u);

  RecordWriter first;
  baan.plan.Opslaan(first);

  TProcesPlan loaded(baan.core, baan.logic, baan.send, baan.log, "West");
  RecordReader in(first.Bytes());
  // Read back as version 15, the whole block must be consumed, and writing it again must give
  // identical bytes.
  loaded.LadenUitSpel(in, 15);
  EXPECT_TRUE(in.AtEnd());
  RecordWriter second;
  loaded.Opslaan(second);
  EXPECT_EQ(second.Bytes(), first.Bytes());

  const TvProcesPlanPunt& h = loaded.Historie().front();
  EXPECT_EQ(h.CombineerNummer, "4321");
  EXPECT_EQ(h.MeetMeetpunt, &baan.m3);
  EXPECT_EQ(h.EindMeetpunt, &baan.m3) << "resolved again";
  EXPECT_TRUE(h.ROZ);
  EXPECT_TRUE(h.HCriterium);
  EXPECT_EQ(loaded.HistorieAantal(), 1);
  const TvProcesPlanPunt& kort = loaded.Regels().front();
  EXPECT_EQ(kort.Treinnummer, "555");
  EXPECT_EQ(kort.Vertraging, 0) << "pending lines keep no delay";
  EXPECT_EQ(kort.VertragingPost, "");
  EXPECT_FALSE(kort.Actief);
  EXPECT_TRUE(kort.RouteBekend);
  EXPECT_EQ(kort.BeginMeetpunt, &baan.a1);
  EXPECT_EQ(std::next(loaded.Regels().begin())->Dwang, 1);
}

TEST(ProcesplanOpslag, ReadsVersion12WithoutCombinationNumberAndOddValues) {
  PlanBaan baan;
  RecordWriter f;
  WriteInteger(f, 1);  // one history line
  WriteString(f, "1234");
  WriteByte(f, 9);  // unknown activity code
  WriteInteger(f, MakeClock(10, 0, 0));
  WriteInteger(f, MakeClock(10, 2, 0));
  WriteString(f, "1");
  WriteString(f, "4");
  WriteByte(f, 0);
  WriteBoolean(f, false);
  WriteBoolean(f, true);
  WriteBoolean(f, true);
  WriteString(f, "5678");
  WriteBoolean(f, true);
  WriteString(f, "");
  WriteBoolean(f, false);
  WriteBoolean(f, false);  // HCriterium; no combination number before version 13
  WriteByte(f, 7);         // position out of range
  WriteInteger(f, 240);
  WriteByte(f, 3);  // neither measured nor estimated
  WriteString(f, "Oost");
  WriteInteger(f, 0);
  WriteString(f, "M1");
  WriteBoolean(f, false);
  WriteBoolean(f, false);
  WriteInteger(f, 0);  // no pending lines

  RecordReader in(f.Bytes());
  baan.plan.LadenUitSpel(in, 12);
  EXPECT_TRUE(in.AtEnd());
  const TvProcesPlanPunt& h = baan.History(0);
  // Out-of-range codes are mapped: activity 9 to Overig, position 7 to kPositieNiet, and delay
  // kind 3 to Estimated.
  EXPECT_EQ(h.Activiteit, PlanActiviteit::Overig);
  EXPECT_EQ(h.Positie, kPositieNiet);
  EXPECT_EQ(h.Vertraging, 240);
  EXPECT_EQ(h.VertragingSoort, DelaySource::Estimated);
  EXPECT_EQ(h.VertragingPost, "Oost");
  EXPECT_EQ(h.CombineerNummer, "");
  EXPECT_EQ(h.MeetMeetpunt, &baan.m1);
  EXPECT_TRUE(h.NieuwNummerGezet);
}

// The times of one saved line; the other fields hold plain values.
struct SavedTimes {
  std::int32_t plan = MakeClock(10, 0, 0);
  std::int32_t instel = MakeClock(10, 2, 0);
  std::int32_t vertraging = 0;
  std::int32_t verwerkt = 0;
};

// A saved plan block with one line, in the history or pending.
std::vector<std::uint8_t> SavedBlock(const SavedTimes& t, bool history) {
  RecordWriter f;
  // The block starts with the history count; a pending line then needs the pending count after an
  // empty history.
  WriteInteger(f, history ? 1 : 0);
  if (!history) WriteInteger(f, 1);
  WriteString(f, "1234");
  WriteByte(f, 1);
  WriteInteger(f, t.plan);
  WriteInteger(f, t.instel);
  WriteString(f, "1");
  WriteString(f, "4");
  WriteByte(f, 0);
  for (int i = 0; i < 3; ++i) WriteBoolean(f, false);
  for (int i = 0; i < 2; ++i) {
    WriteString(f, "");  // new number, rest number
    WriteBoolean(f, false);
  }
  WriteString(f, "");
  WriteBoolean(f, false);
  WriteByte(f, 0);
  // Only history lines store the delay, its kind and its post.
  if (history) {
    WriteInteger(f, t.vertraging);
    WriteByte(f, 1);
    WriteString(f, "Oost");
  }
  WriteInteger(f, t.verwerkt);
  WriteString(f, "");
  WriteBoolean(f, false);
  WriteBoolean(f, false);
  // A history block ends with a pending count of zero.
  if (history) WriteInteger(f, 0);
  return f.Bytes();
}

TEST(ProcesplanOpslag, RefusesTimesAndDelaysThatWouldOverflowAndKeepsThePlan) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  const struct {
    const char* name;
    SavedTimes times;
    bool history;
    const char* error;
  } cases[] = {
      {"set time at the limit",
       {.instel = kMax},
       false,
       "ongeldige insteltijd 2147483647 in procesplanregel van trein 1234."},
      {"set time far before the game",
       {.instel = kMin},
       false,
       "ongeldige insteltijd -2147483648 in procesplanregel van trein 1234."},
      {"set time drifted from its worked-in delay",
       {.instel = 86400 * 999, .verwerkt = -86400 * 999},
       false,
       "ongeldige insteltijd 86313600 in procesplanregel van trein 1234."},
      {"planned time at the limit",
       {.plan = kMax},
       true,
       "ongeldige plantijd 2147483647 in procesplanregel van trein 1234."},
      {"negative planned time",
       {.plan = -60},
       false,
       "ongeldige plantijd -60 in procesplanregel van trein 1234."},
      {"measured delay at the limit",
       {.vertraging = kMin},
       true,
       "ongeldige vertraging -2147483648 in procesplanregel van trein 1234."},
      {"worked-in delay at the limit",
       {.instel = 0, .verwerkt = kMin},
       false,
       "ongeldige verwerkte vertraging -2147483648 in procesplanregel van trein 1234."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlanBaan baan;
    // A loaded line shows that a refused block neither replaces nor clears the plan.
    baan.plan.LadenUitTekst("555 D 10:10 10:10 1 4\n");
    RecordReader in(SavedBlock(c.times, c.history));
    try {
      baan.plan.LadenUitSpel(in, 15);
      ADD_FAILURE() << "accepted";
    } catch (const EInOutError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("Fout in opgeslagen spel: ") + c.error);
    }
    ASSERT_EQ(baan.plan.Regels().size(), 1u);
    EXPECT_EQ(baan.Line(0).Treinnummer, "555");
    EXPECT_TRUE(baan.plan.Historie().empty());
  }
}

TEST(ProcesplanOpslag, LoadsSetTimesMovedByDelaysTheProgramWorkedIn) {
  const struct {
    const char* name;
    SavedTimes times;
  } cases[] = {
      {"early train before midnight of the first day", {.instel = -300, .verwerkt = -600}},
      {"a whole game late", {.instel = 86400 * 1999, .verwerkt = 86400 * 1000}},
      {"no set time, delay worked in", {.plan = kNoTime, .instel = 599, .verwerkt = 600}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlanBaan baan;
    RecordReader in(SavedBlock(c.times, false));
    baan.plan.LadenUitSpel(in, 15);
    EXPECT_TRUE(in.AtEnd());
    ASSERT_EQ(baan.plan.Regels().size(), 1u);
    // A delay of -kLatestStoredClock is worked in, and the result is compared in 64 bits with set
    // time minus worked-in delay minus that amount, so every accepted value must leave room for
    // it.
    baan.Line(0).Vertraging = -kLatestStoredClock;
    baan.plan.VertragingVerwerken(baan.Line(0));
    EXPECT_EQ(std::int64_t{baan.Line(0).InstelTijd},
              std::int64_t{c.times.instel} - c.times.verwerkt - kLatestStoredClock);
  }
}

TEST(ProcesplanOpslag, DamagedBlockLeavesThePlanAsItWas) {
  PlanBaan baan;
  baan.plan.LadenUitTekst("1234 D 10:10 10:10 1 4\n");
  RecordWriter f;
  // An empty history and two pending lines are announced, but the block ends inside the first
  // line, so reading fails.
  WriteInteger(f, 0);
  WriteInteger(f, 2);
  WriteString(f, "1");
  RecordReader in(f.Bytes());
  EXPECT_THROW(baan.plan.LadenUitSpel(in, 15), EInOutError);
  ASSERT_EQ(baan.plan.Regels().size(), 1u);
  EXPECT_EQ(baan.Line(0).Treinnummer, "1234");
}

}  // namespace
}  // namespace xolvan
