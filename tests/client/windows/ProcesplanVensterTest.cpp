/*
 * Tests the process-plan window: plan files loaded into frames that alternate between a left and a
 * right column, the fixed-column text and clock colour of each plan line, the pending and history
 * lists with their selection and actions, editing a line through PlanregelBewerking, recording
 * every action as a Handeling and replaying it, and saving and loading the window's block.
 * VensterBaan is the ProcesplanBaan fixture with the window wired to its hooks, plus a recording
 * user for dialogs and a temporary directory for plan files. A row can only be selected once the
 * widget has painted it, so tests call Paint before Selecteer.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "client/interlocking/ProcesplanBaan.h"
#include "client/windows/Handeling.h"
#include "client/windows/ProcesplanVenster.h"
#include "support/TestSupport.h"

namespace xolvan {
namespace {

using Lines = std::vector<std::string>;

// The line with the routes and the process-plan window, wired as the host wires it.
struct VensterBaan : test::ProcesplanBaan {
  // Built from the base fixture's logic, send channel and log, which already exist when this
  // member is initialised.
  ProcesplanVenster venster{logic, send, log};
  test::RecordingGebruiker gebruiker;
  test::TempDir dir;

  VensterBaan() {
    venster.ZetCore(&core);
    // Numbers reported, numbers gone, freed sections and delay info reach the window through these
    // hooks, as the host would route them.
    numberShown = [this](TvMeetpunt& m) { venster.NummerGemeld(m); };
    numberGone = [this](TvMeetpunt& m) { venster.NummerWeg(m); };
    sectionFreed = [this] { venster.PerMinuut(); };
    delayInfo = [this](const TvTreinInfo& info) { venster.TreinInfoOntvangen(info); };
  }

  // Writes the text to a temporary file and loads it. It returns null when the file cannot be read
  // or parsed.
  ProcesplanFrame* Add(const std::string& name, const std::string& text) {
    std::ofstream(dir.File(name), std::ios::binary) << text;
    return venster.PlanToevoegen(dir.File(name), gebruiker);
  }

  // The widget paints every pending item.
  static void Paint(ProcesplanFrame& frame) {
    for (std::size_t i = 0; i < frame.RegelAantal(); ++i) frame.RegelTekenen(i);
  }
};

// Walks Regels() with std::next, so i must be below the pending count.
TvProcesPlanPunt& Pending(ProcesplanFrame& frame, std::size_t i) {
  return *std::next(frame.Plan().Regels().begin(), i);
}

// Train 1234, planned 10:08, set 10:10, from track 1 to 4. The colour test measures the clock
// against the 10:10 set time.
TvProcesPlanPunt BaseLine() {
  TvProcesPlanPunt r;
  r.Treinnummer = "1234";
  r.PlanTijd = MakeClock(10, 8, 0);
  r.InstelTijd = MakeClock(10, 10, 0);
  r.VanSpoor = "1";
  r.NaarSpoor = "4";
  return r;
}

// ---- Line text and colour

TEST(Planregel, TextHasFixedColumnsAndMarks) {
  const struct {
    const char* name;
    void (*change)(TvProcesPlanPunt&);
    const char* text;
  } cases[] = {
      {"plain passage", [](TvProcesPlanPunt&) {},
       "    1234  D  10:08              10:10   1    4         "},
      {"measured delay beyond the worked-in part",
       [](TvProcesPlanPunt& r) {
         // 185 s is measured and none of it is worked in, giving the "!" mark and +3 minutes.
         r.Vertraging = 185;
         r.VertragingSoort = DelaySource::Measured;
         r.VertragingPost = "West";
       },
       "!   1234  D  10:08   +3   West  10:10   1    4         "},
      {"estimated early train",
       [](TvProcesPlanPunt& r) {
         // An estimate rather than a measurement: shown as V-2, without the "!" mark.
         r.Vertraging = -120;
         r.VertragingPost = "Oost";
       },
       "    1234  D  10:08   V-2  Oost  10:10   1    4         "},
      {"delay of 0 minutes from another plan",
       [](TvProcesPlanPunt& r) {
         // 20 s rounds to +0, and no "!" appears for a zero-minute delay.
         r.Vertraging = 20;
         r.VertragingSoort = DelaySource::Measured;
         r.VertragingPost = "Oost";
       },
       "    1234  D  10:08   +0   Oost  10:10   1    4         "},
      {"delay worked in, rounded halves to even",
       [](TvProcesPlanPunt& r) {
         // 150 s is 2.5 minutes, which rounds to the even 2. The edited line carries the "+" mark.
         r.Vertraging = 150;
         r.VerwerkteVertraging = 90;
         r.Bewerkt = true;
       },
       "+   1234  D  10:08   V+2        10:10   1    4         "},
      {"edited, long fields never cut, flags",
       [](TvProcesPlanPunt& r) {
         r.Treinnummer = "123456789";
         r.Activiteit = PlanActiviteit::Overig;
         r.PlanTijd = kNoTime;
         // 25:05 is shown as 01:05, and a missing plan time is shown as "--:--".
         r.InstelTijd = MakeClock(25, 5, 0);
         r.VanSpoor = "402a12";
         r.NaarSpoor = "4";
         r.Dwang = 10;
         r.Bewerkt = true;
         r.RestNummer = "9";
         r.HCriterium = true;
         r.ROZ = true;
       },
       "+123456789  *  --:--              01:05   402a124     10  mHZ"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TvProcesPlanPunt r = BaseLine();
    c.change(r);
    EXPECT_EQ(PlanregelTekst(r), c.text);
  }
}

TEST(Planregel, ColourFollowsTheClockUnlessArmed) {
  const struct {
    const char* name;
    ClockValue nu;
    bool armed;
    RegelKleur kleur;
  } cases[] = {
      {"more than a minute before", MakeClock(10, 8, 59), false, RegelKleur::Wit},
      {"a minute before", MakeClock(10, 9, 0), false, RegelKleur::Geel},
      {"a minute after", MakeClock(10, 11, 0), false, RegelKleur::Geel},
      {"more than a minute after", MakeClock(10, 11, 1), false, RegelKleur::Rood},
      {"armed", MakeClock(10, 30, 0), true, RegelKleur::Teal},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TvProcesPlanPunt r = BaseLine();
    r.Actief = c.armed;
    EXPECT_EQ(PlanregelKleur(r, c.nu), c.kleur);
  }
  TvProcesPlanPunt uitgezet = BaseLine();
  uitgezet.Actief = true;
  uitgezet.ARI = false;
  // An armed line switched off for ARI falls back to the clock colour, red at 10:30.
  EXPECT_EQ(PlanregelKleur(uitgezet, MakeClock(10, 30, 0)), RegelKleur::Rood);
  EXPECT_EQ(KleurRgb(RegelKleur::Teal), (Rgb{0, 128, 128}));
  EXPECT_EQ(KleurRgb(RegelKleur::Geel), (Rgb{255, 255, 0}));
}

// ---- Adding plans

TEST(ProcesplanVenster, PlansAlternateBetweenColumnsAndShareTheirHeight) {
  VensterBaan baan;
  int changes = 0;
  baan.venster.OpKolommenGewijzigd = [&] { ++changes; };
  // Titles come from file names: the extension is dropped whatever its case, and the first letter
  // is capitalised with the rest lowered, so "WEST.xvp" becomes "West".
  ASSERT_NE(baan.Add("WEST.xvp", "1 D 10:10 10:10 1 4\n"), nullptr);
  ASSERT_NE(baan.Add("oost.XVP", ""), nullptr);
  // A third plan goes back to the left column. Component names follow the order of adding, so it
  // is PPFrame2.
  ASSERT_NE(baan.Add("\xC3\x89\xC3\x89N plan.xvp", ""), nullptr);

  ASSERT_EQ(baan.venster.Links().size(), 2u);
  ASSERT_EQ(baan.venster.Rechts().size(), 1u);
  EXPECT_EQ(baan.venster.Links()[0]->Titel(), "West");
  EXPECT_EQ(baan.venster.Links()[0]->ComponentNaam(), "PPFrame0");
  EXPECT_EQ(baan.venster.Rechts()[0]->Titel(), "Oost");
  EXPECT_EQ(baan.venster.Links()[1]->Titel(), "\xC3\x89\xC3\xA9n plan");
  EXPECT_EQ(baan.venster.Links()[1]->ComponentNaam(), "PPFrame2");
  EXPECT_TRUE(baan.venster.RechtsZichtbaar());
  // Two left frames share 601 pixels as 300 each (integer division), while the lone right frame
  // gets all 601.
  EXPECT_EQ(baan.venster.FrameHoogte(ProcesplanVenster::Kolom::Links, 601), 300);
  EXPECT_EQ(baan.venster.FrameHoogte(ProcesplanVenster::Kolom::Rechts, 601), 601);
  // One column change is reported for each plan added.
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(baan.venster.Links()[0]->RegelAantal(), 1u) << "shown at once";
  EXPECT_EQ(baan.venster.Links()[0]->Plan().Naam(), "West");
}

TEST(ProcesplanVenster, FileThatCannotBeReadIsReportedAndLeavesNoFrame) {
  VensterBaan baan;
  const std::string geen = baan.dir.File("geen.xvp");
  EXPECT_EQ(baan.venster.PlanToevoegen(geen, baan.gebruiker), nullptr);
  ASSERT_EQ(baan.gebruiker.shown.size(), 1u);
  EXPECT_EQ(baan.gebruiker.shown[0].kind, "warning");
  EXPECT_EQ(baan.gebruiker.shown[0].title, "Fout bij laden procesplan");
  EXPECT_EQ(baan.gebruiker.shown[0].text, "Bestand " + geen + " kan niet worden geopend.");
  EXPECT_TRUE(baan.venster.Links().empty());
}

TEST(ProcesplanVenster, FileWithASyntaxErrorIsReportedAndLeavesNoFrame) {
  VensterBaan baan;
  baan.Add("west.xvp", "1 D 10:10 10:10 1 4\n");
  // A bad time in the file is reported as a warning and adds no frame. The right column stays
  // hidden while it is empty.
  EXPECT_EQ(baan.Add("oost.xvp", "1234 V 10.15 10:17 3 5\n"), nullptr);
  ASSERT_EQ(baan.gebruiker.shown.size(), 1u);
  EXPECT_EQ(baan.gebruiker.shown[0].kind, "warning");
  EXPECT_EQ(baan.gebruiker.shown[0].title, "Fout bij laden procesplan");
  EXPECT_EQ(baan.gebruiker.shown[0].text, "Onjuiste tijd in procesplan: 10.15");
  EXPECT_EQ(baan.venster.Links().size(), 1u);
  EXPECT_TRUE(baan.venster.Rechts().empty());
  EXPECT_FALSE(baan.venster.RechtsZichtbaar());

  ASSERT_NE(baan.Add("noord.xvp", ""), nullptr);
  // The failed file used up no component number, so the next plan takes PPFrame1.
  EXPECT_EQ(baan.venster.Rechts()[0]->ComponentNaam(), "PPFrame1");
}

// ---- The lists

TEST(ProcesplanFrame, HistoryShowsTheLastFiveWithTheMostRecentAtTheBottom) {
  VensterBaan baan;
  ProcesplanFrame& frame = *baan.Add("west.xvp",
                                     "1 D 10:10 10:10 1 4\n2 D 10:11 10:11 1 4\n"
                                     "3 D 10:12 10:12 1 4\n4 D 10:13 10:13 1 4\n"
                                     "5 D 10:14 10:14 1 4\n6 D 10:15 10:15 1 4\n"
                                     "7 D 10:16 10:16 1 4\n");
  Lines moved;
  // Moves the first pending line to the history six times, refreshing after each move, and checks
  // the newest history item each time.
  for (int i = 0; i < 6; ++i) {
    moved.push_back(PlanregelTekst(Pending(frame, 0)));
    frame.Plan().NaarHistorie(Pending(frame, 0));
    baan.venster.PerSeconde();
    EXPECT_EQ(frame.HistorieItems().back(), moved.back());
  }
  // Only five history items are kept, so the first line moved drops out and one of the seven lines
  // stays pending.
  EXPECT_EQ(frame.HistorieItems(), Lines(moved.begin() + 1, moved.end()));
  EXPECT_EQ(frame.RegelAantal(), 1u);
}

TEST(ProcesplanFrame, SelectionHoldsOnlyWhileTheItemShowsTheLine) {
  VensterBaan baan;
  ProcesplanFrame& frame = *baan.Add("west.xvp", "1 D 10:10 10:10 1 4\n2 D 10:11 10:11 1 4\n");
  frame.Selecteer(1);
  // Selecting an unpainted row gives no line.
  EXPECT_EQ(frame.GeselecteerdeRegel(), nullptr) << "not painted yet";
  VensterBaan::Paint(frame);
  frame.Selecteer(1);
  EXPECT_EQ(frame.GeselecteerdeRegel(), &Pending(frame, 1));
  EXPECT_TRUE(frame.Acties().Bewerk);

  // The line changes under the cursor before the list is painted again.
  baan.Report("ti:2,ex,300,Oost");
  frame.Selecteer(1);
  EXPECT_EQ(frame.GeselecteerdeRegel(), nullptr);
  EXPECT_EQ(frame.Acties(), ActieStatus{});
  VensterBaan::Paint(frame);
  frame.Selecteer(1);
  EXPECT_EQ(frame.GeselecteerdeRegel(), &Pending(frame, 1));

  // An index past the pending lines selects nothing.
  frame.Selecteer(5);
  EXPECT_EQ(frame.GeselecteerdeRegel(), nullptr);
}

TEST(ProcesplanFrame, ActionsFollowTheSelectedLine) {
  const struct {
    const char* name;
    bool armed;
    bool ari;
    bool trainAtSignal;
    ActieStatus acties;
  } cases[] = {
      {"armed", true, true, true, {false, false, false, false, true}},
      {"free, train at its signal", false, true, true, {true, true, true, true, true}},
      {"free, no train", false, true, false, {false, true, true, true, true}},
      {"switched off for ARI", true, false, true, {true, true, true, true, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VensterBaan baan;
    ProcesplanFrame& frame = *baan.Add("west.xvp", "1 V 10:10 10:10 1 4\n");
    if (c.trainAtSignal) baan.Report("m:A1,b,1");
    Pending(frame, 0).Actief = c.armed;
    Pending(frame, 0).ARI = c.ari;
    VensterBaan::Paint(frame);
    frame.Selecteer(0);
    EXPECT_EQ(frame.Acties(), c.acties);
  }
}

TEST(ProcesplanFrame, ActionsExecuteSwitchOffDeleteAndWorkInDelay) {
  VensterBaan baan;
  ProcesplanFrame& frame = *baan.Add("west.xvp",
                                     "1 V 10:10 10:10 1 4\n2 D 10:20 10:20 1 4\n"
                                     "3 D 10:30 10:30 1 4\n");
  // A departure before its time, executed by hand.
  baan.Report("m:A1,b,1");
  VensterBaan::Paint(frame);
  frame.Selecteer(0);
  frame.VoerNuUit();
  baan.RouteWork();
  EXPECT_EQ(baan.TakeCommands(), (Lines{"s:S1,g", "s:S2,g", "s:S3,g"}));
  EXPECT_EQ(frame.Plan().Historie().front().Treinnummer, "1");
  // The executed line moves to the history, leaving two pending.
  EXPECT_EQ(frame.RegelAantal(), 2u);

  VensterBaan::Paint(frame);
  frame.Selecteer(0);
  frame.GeenARI();
  EXPECT_FALSE(Pending(frame, 0).ARI);

  // The user declines the question first, so the line stays. The second, accepted, attempt removes
  // it, and it then heads Historie().
  baan.gebruiker.answer = false;
  VensterBaan::Paint(frame);
  frame.Selecteer(1);
  frame.Verwijder(baan.gebruiker);
  EXPECT_EQ(frame.RegelAantal(), 2u);
  ASSERT_EQ(baan.gebruiker.shown.size(), 1u);
  EXPECT_EQ(baan.gebruiker.shown[0].title, "Planregel verwijderen");
  EXPECT_EQ(baan.gebruiker.shown[0].text, "Deze planregel echt verwijderen?");
  baan.gebruiker.answer = true;
  frame.Verwijder(baan.gebruiker);
  EXPECT_EQ(frame.RegelAantal(), 1u);
  EXPECT_EQ(frame.Plan().Historie().front().Treinnummer, "3");

  // 240 s for train 2 worked in moves its set time from 10:20 to 10:24 and gives the line the "+"
  // mark.
  baan.Report("ti:2,st,240,Oost");
  VensterBaan::Paint(frame);
  frame.Selecteer(0);
  frame.VerwerkVertraging();
  EXPECT_EQ(Pending(frame, 0).InstelTijd, MakeClock(10, 24, 0));
  EXPECT_EQ(frame.RegelTekenen(0).Tekst.front(), '+');
}

TEST(ProcesplanFrame, AutomaticCheckBoxSwitchesThePlanAndRunsItAtOnce) {
  VensterBaan baan;
  ProcesplanFrame& frame = *baan.Add("west.xvp", "1 D 10:10 10:10 1 4\n");
  // The plan starts automatic, so this first click switches it off.
  frame.AutomatischGeklikt();
  EXPECT_FALSE(frame.Automatisch());
  // While automatic is off, the train at its time produces no commands. Clicking back on runs the
  // plan at once.
  baan.At(10, 10);
  baan.Report("m:A1,b,1");
  EXPECT_FALSE(baan.venster.TreinGenomen()) << "the host announces the train";
  baan.venster.PerMinuut();
  EXPECT_TRUE(baan.TakeCommands().empty());
  frame.AutomatischGeklikt();
  baan.RouteWork();
  EXPECT_EQ(baan.TakeCommands(), (Lines{"s:S1,g", "s:S2,g", "s:S3,g"}));
}

// ---- The host's calls

TEST(ProcesplanVenster, PerSecondRefreshesChangedPlansAndPerMinuteRepaintsOnce) {
  VensterBaan baan;
  ProcesplanFrame& west = *baan.Add("west.xvp", "1 D 10:10 10:10 1 4\n");
  ProcesplanFrame& oost = *baan.Add("oost.xvp", "2 D 10:10 10:10 1 4\n");
  int refreshed = 0;
  int repainted = 0;
  for (ProcesplanFrame* frame : {&west, &oost}) {
    frame->OpVerversd = [&] { ++refreshed; };
    frame->OpHertekenen = [&] { ++repainted; };
  }
  // Loading marked both plans changed. PerSeconde refreshes only changed plans and clears their
  // Gewijzigd flag, so the second call refreshes nothing.
  baan.venster.PerSeconde();
  EXPECT_EQ(refreshed, 2) << "both plans changed while loading";
  baan.venster.PerSeconde();
  EXPECT_EQ(refreshed, 2);
  baan.Report("ti:2,ex,60,Noord");
  baan.venster.PerSeconde();
  EXPECT_EQ(refreshed, 3);
  EXPECT_FALSE(oost.Plan().Gewijzigd);

  // PerMinuut repaints each frame once per new clock minute: 10:01:00 repaints two frames,
  // 10:01:40 repaints nothing, and 10:02:00 repaints two more.
  baan.At(10, 1, 0);
  baan.venster.PerMinuut();
  EXPECT_EQ(repainted, 2);
  baan.At(10, 1, 40);
  baan.venster.PerMinuut();
  EXPECT_EQ(repainted, 2) << "same minute";
  baan.At(10, 2, 0);
  baan.venster.PerMinuut();
  EXPECT_EQ(repainted, 4);
}

TEST(ProcesplanVenster, NewNumberIsTakenByAnArmedLine) {
  VensterBaan baan;
  baan.Add("west.xvp", "1 D 10:10 10:10 1 4\n");
  baan.Add("oost.xvp", "2 D 10:10 10:10 1 4\n");
  // At 10:07, train 2 at AK is taken by the oost plan's line. Train 3 matches no line, so
  // TreinGenomen turns false again.
  baan.At(10, 7);
  baan.Report("m:AK,b,2");
  EXPECT_TRUE(baan.venster.TreinGenomen());
  EXPECT_TRUE(baan.venster.Rechts()[0]->Plan().TreinGenomen);
  baan.Report("m:AK,b,3");
  EXPECT_FALSE(baan.venster.TreinGenomen());
}

// ---- Editing a line

struct EditCase {
  const char* name;
  void (*fill)(PlanregelBewerking&);
  const char* error;                             // null: accepted
  void (*prepare)(TvProcesPlanPunt&) = nullptr;  // the line before the dialog opens
};

// Each bad field is refused with the same error dialog and leaves the line's text unchanged. ARI
// is off while the dialog is open and back on after it closes.
TEST(PlanregelBewerking, InvalidFieldsAreRefusedAndChangeNothing) {
  const EditCase cases[] = {
      {"letters as minutes", [](PlanregelBewerking& b) { b.InstelMin = "ab"; },
       "Ongeldige insteltijd opgegeven"},
      {"empty hours", [](PlanregelBewerking& b) { b.InstelUur = ""; },
       "Ongeldige insteltijd opgegeven"},
      {"negative hours", [](PlanregelBewerking& b) { b.InstelUur = "-1"; },
       "Ongeldige insteltijd opgegeven"},
      {"negative minutes", [](PlanregelBewerking& b) { b.InstelMin = "-5"; },
       "Ongeldige insteltijd opgegeven"},
      {"minutes past the hour", [](PlanregelBewerking& b) { b.InstelMin = "60"; },
       "Ongeldige insteltijd opgegeven"},
      {"hours past the two-digit field", [](PlanregelBewerking& b) { b.InstelUur = "100"; },
       "Ongeldige insteltijd opgegeven"},
      {"hours that still fit a clock value", [](PlanregelBewerking& b) { b.InstelUur = "500000"; },
       "Ongeldige insteltijd opgegeven"},
      {"worked-in delay beyond what it holds", [](PlanregelBewerking& b) { b.InstelMin = "15"; },
       "Ongeldige insteltijd opgegeven",
       [](TvProcesPlanPunt& r) {
         // Moving the set time from 10:17 to 10:15 adds another -120 s, which would push the
         // worked-in delay below the int32 minimum.
         r.VerwerkteVertraging = std::numeric_limits<std::int32_t>::min() + 60;
       }},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    VensterBaan baan;
    ProcesplanFrame& frame = *baan.Add("west.xvp", "1234 D 10:15 10:17 1 4\n");
    if (c.prepare) c.prepare(Pending(frame, 0));
    VensterBaan::Paint(frame);
    frame.Selecteer(0);
    const std::string before = PlanregelTekst(Pending(frame, 0));
    bool ariWhileOpen = true;
    frame.Bewerk(baan.core, baan.gebruiker, [&](PlanregelBewerking& b) {
      ariWhileOpen = Pending(frame, 0).ARI;
      c.fill(b);
      EXPECT_FALSE(b.Opslaan());
    });
    EXPECT_FALSE(ariWhileOpen);
    ASSERT_EQ(baan.gebruiker.shown.size(), 1u);
    EXPECT_EQ(baan.gebruiker.shown[0].kind, "error");
    EXPECT_EQ(baan.gebruiker.shown[0].title, "Fout");
    EXPECT_EQ(baan.gebruiker.shown[0].text, c.error);
    EXPECT_EQ(PlanregelTekst(Pending(frame, 0)), before);
    EXPECT_TRUE(Pending(frame, 0).ARI) << "back in automatic setting";
  }
}

TEST(PlanregelBewerking, SetTimesUpToTheFieldsWidthAreAccepted) {
  const struct {
    const char* uur;
    const char* min;
    ClockValue instel;
  } cases[] = {
      {"00", "00", MakeClock(0, 0, 0)},
      {"24", "30", MakeClock(24, 30, 0)},  // after midnight of the game's first day
      {"99", "59", MakeClock(99, 59, 0)},
  };
  // Hours 00 to 99 and minutes 00 to 59 are accepted. The worked-in delay becomes the new set time
  // minus the old 10:17, for example 24:30 - 10:17.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.uur) + ":" + c.min);
    VensterBaan baan;
    ProcesplanFrame& frame = *baan.Add("west.xvp", "1234 D 10:15 10:17 1 4\n");
    VensterBaan::Paint(frame);
    frame.Selecteer(0);
    frame.Bewerk(baan.core, baan.gebruiker, [&](PlanregelBewerking& b) {
      b.InstelUur = c.uur;
      b.InstelMin = c.min;
      EXPECT_TRUE(b.Opslaan());
    });
    EXPECT_TRUE(baan.gebruiker.shown.empty());
    EXPECT_EQ(Pending(frame, 0).InstelTijd, c.instel);
    EXPECT_EQ(Pending(frame, 0).VerwerkteVertraging, c.instel - MakeClock(10, 17, 0));
  }
}

TEST(PlanregelBewerking, NewSetTimeCountsAsWorkedInDelay) {
  VensterBaan baan;
  ProcesplanFrame& frame = *baan.Add("west.xvp", "1234 D 10:15 10:17 1 4\n5 D 10:18 10:18 1 4\n");
  // A measured delay of 180 s gives the line the "!" mark.
  baan.Report("ti:1234,ex,180,Oost");
  VensterBaan::Paint(frame);
  frame.Selecteer(0);
  ASSERT_EQ(frame.RegelTekenen(0).Tekst.front(), '!');

  frame.Bewerk(baan.core, baan.gebruiker, [&](PlanregelBewerking& b) {
    EXPECT_EQ(b.Treinnummer, "1234");
    EXPECT_EQ(b.Activiteit, 0);
    EXPECT_EQ(b.InstelUur, "10");
    EXPECT_EQ(b.InstelMin, "17");
    EXPECT_EQ(b.DwangItems(), Lines{"0: 1 - 2 - 3 - 4"});
    EXPECT_EQ(b.Dwang, 0);
    // 10:17 to 10:20 works in 180 s, exactly the measured delay, so the "!" gives way to "+".
    b.InstelMin = "20";
    b.HCriterium = true;
    EXPECT_TRUE(b.Opslaan());
  });
  EXPECT_TRUE(baan.gebruiker.shown.empty());
  TvProcesPlanPunt& edited = Pending(frame, 1);
  // Saving re-sorts by set time, and the edited line, now at 10:20, moves behind the 10:18 line.
  EXPECT_EQ(edited.Treinnummer, "1234") << "sorted after the line of 10:18";
  EXPECT_EQ(edited.InstelTijd, MakeClock(10, 20, 0));
  EXPECT_EQ(edited.VerwerkteVertraging, 180);
  EXPECT_TRUE(edited.HCriterium);
  EXPECT_TRUE(edited.ARI);
  EXPECT_TRUE(edited.Bewerkt);
  EXPECT_EQ(frame.GeselecteerdeIndex(), 1) << "the edited line is selected again";
  EXPECT_EQ(frame.RegelTekenen(1).Tekst.front(), '+') << "the ! mark is gone";
  EXPECT_EQ(frame.GeselecteerdeRegel(), &edited);
}

TEST(PlanregelBewerking, VariantListFollowsTheTracks) {
  VensterBaan baan;
  // Tracks 3 to 4 have two variants, 2 to 4 has one, and 4 to 1 has none.
  EXPECT_EQ(DwangLijst(baan.core, "3", "4"), (Lines{"0: 3 - 4", "1: 3 - 4"}));
  EXPECT_EQ(DwangLijst(baan.core, "2", "4"), Lines{"0: 2 - 3 - 4"});
  EXPECT_TRUE(DwangLijst(baan.core, "4", "1").empty());

  ProcesplanFrame& frame = *baan.Add("west.xvp", "1 D 10:15 10:17 3 4 - - - 1\n");
  VensterBaan::Paint(frame);
  frame.Selecteer(0);
  frame.Bewerk(baan.core, baan.gebruiker, [&](PlanregelBewerking& b) {
    EXPECT_EQ(b.Dwang, 1);
    b.VanSpoor = "1";
    // Changing the start track rebuilds the variant list and resets the chosen variant to 0.
    b.SporenGewijzigd();
    EXPECT_EQ(b.DwangItems(), Lines{"0: 1 - 2 - 3 - 4"});
    EXPECT_EQ(b.Dwang, 0);
    EXPECT_TRUE(b.Opslaan());
  });
  EXPECT_EQ(Pending(frame, 0).VanSpoor, "1");
  EXPECT_EQ(Pending(frame, 0).Dwang, 0);
  EXPECT_EQ(Pending(frame, 0).BeginMeetpunt, &baan.a1) << "the route was looked up again";
}

// ---- Actions as a record keeps them

// Every action on a plan is noted as it takes effect; the same lines redone on a second, equal
// window give the same plan, the same commands and the same notes again, without any dialog.
TEST(ProcesplanFrame, NotedActionsRedoneOnAnEqualWindowGiveTheSamePlan) {
  // Train 1 departs by hand, and train 2's late line can have its delay worked in.
  const char* plan =
      "1 V 10:10 10:10 1 4\n2 D 10:20 10:20 1 4\n3 D 10:30 10:30 1 4\n4 D 10:40 10:40 1 4\n";
  // The plan on a line where train 1 stands at A1 and train 2 is four minutes late; every action
  // noted in `noted`.
  const auto prepare = [&](VensterBaan& baan, Lines& noted) -> ProcesplanFrame& {
    ProcesplanFrame& added = *baan.Add("west.xvp", plan);
    // Notes every action as its record line; the replay window must produce the same notes.
    baan.venster.OnHandeling = [&noted](const Handeling& h) { noted.push_back(HandelingTekst(h)); };
    baan.Report("m:A1,b,1");
    baan.Report("ti:2,st,240,Oost");
    return added;
  };
  VensterBaan speler;
  Lines noted;
  ProcesplanFrame& frame = prepare(speler, noted);
  const auto select = [&](std::size_t i) {
    VensterBaan::Paint(frame);
    frame.Selecteer(static_cast<int>(i));
  };
  select(0);
  frame.VoerNuUit();
  speler.RouteWork();
  select(0);
  frame.VerwerkVertraging();
  select(1);
  frame.GeenARI();
  select(1);
  frame.Bewerk(speler.core, speler.gebruiker, [&](PlanregelBewerking& b) {
    b.InstelMin = "x";
    // A refused save must not be noted.
    EXPECT_FALSE(b.Opslaan()) << "a refused save is no action";
    b.InstelMin = "35";
    b.NieuwNummer = "a|b%c";
    EXPECT_TRUE(b.Opslaan());
  });
  speler.gebruiker.answer = true;
  select(2);
  frame.Verwijder(speler.gebruiker);
  frame.AutomatischGeklikt();
  // The eight notes are voernu, vertraging, geenari, bewerk, opslaan, bewerkt, verwijder and
  // automatisch, so index 4 holds the saved fields and index 5 closes the edit.
  EXPECT_EQ(noted.size(), 8u) << ::testing::PrintToString(noted);
  EXPECT_EQ(noted[0].rfind("procesplan PPFrame0 voernu ", 0), 0u) << noted[0];
  EXPECT_EQ(noted[5], "procesplan PPFrame0 bewerkt");
  // The new number "a|b%c" is percent-escaped inside the fields, so its "|" cannot split them.
  EXPECT_NE(noted[4].find("|a%7Cb%25c|"), std::string::npos) << noted[4];

  VensterBaan replay;
  Lines again;
  ProcesplanFrame& kopie = prepare(replay, again);
  for (const std::string& regel : noted) {
    const std::optional<Handeling> h = HandelingLezen(regel);
    ASSERT_TRUE(h) << regel;
    // The frame is found by the component name in the note.
    ProcesplanFrame* doel = replay.venster.Frame(h->naam);
    ASSERT_EQ(doel, &kopie);
    EXPECT_TRUE(doel->Herhaal(*h, replay.core, replay.gebruiker)) << regel;
    // A replayed execution needs RouteWork just as the live one did, or the commands would differ.
    if (h->plan == PlanHandeling::VoerNuUit) replay.RouteWork();
  }
  EXPECT_EQ(again, noted);
  EXPECT_EQ(replay.TakeCommands(), speler.TakeCommands());
  const auto lines = [](ProcesplanFrame& f) {
    Lines out;
    for (const TvProcesPlanPunt& r : f.Plan().Regels()) {
      out.push_back(PlanregelTekst(r) + (r.ARI ? " ari" : "") + " " + r.NieuwNummer);
    }
    for (const TvProcesPlanPunt& r : f.Plan().Historie()) out.push_back("h " + PlanregelTekst(r));
    return out;
  };
  EXPECT_EQ(lines(kopie), lines(frame));
  EXPECT_EQ(kopie.Automatisch(), frame.Automatisch());
  EXPECT_TRUE(replay.gebruiker.shown.empty()) << "a replay asks nothing";

  // A line no longer pending, or an edit's fields without an open edit, cannot be redone.
  EXPECT_FALSE(kopie.Herhaal(*HandelingLezen("procesplan PPFrame0 voernu weg"), replay.core,
                             replay.gebruiker));
  // These edit fields arrive without an open edit, so they cannot be redone.
  EXPECT_FALSE(kopie.Herhaal(*HandelingLezen(noted[4]), replay.core, replay.gebruiker));
}

// The fields of an edit in a record come from other people's files: anything but twelve fields of
// the right form leaves the dialog as it was.
TEST(PlanregelBewerking, FieldsOfARecordAreCheckedBeforeTheyAreTaken) {
  VensterBaan baan;
  ProcesplanFrame& frame = *baan.Add("west.xvp", "1 D 10:15 10:17 1 4\n");
  VensterBaan::Paint(frame);
  frame.Selecteer(0);
  frame.Bewerk(baan.core, baan.gebruiker, [&](PlanregelBewerking& b) {
    // The dialog's own fields as twelve "|"-separated texts; every rejected input must leave them
    // exactly as this.
    const std::string goed = BewerkingVelden(b);
    // Refused inputs: eleven and thirteen fields, out-of-range values in single fields, and broken
    // "%" escapes.
    for (const std::string& velden :
         {std::string("1|0|1|4|0|0|10|17|||"), goed + "|", std::string("1|9|1|4|0|0|10|17||||0"),
          std::string("1|0|1|4|2|0|10|17||||0"), std::string("1|0|1|4|0|0|10|17||||11"),
          std::string("1%4|0|1|4|0|0|10|17||||0"), std::string("1%G0|0|1|4|0|0|10|17||||0"),
          std::string("1|x|1|4|0|0|10|17||||0")}) {
      EXPECT_FALSE(BewerkingVeldenLezen(velden, b)) << velden;
      EXPECT_EQ(BewerkingVelden(b), goed) << velden;
    }
    // A valid record is taken whole, with "%7C" unescaped to "|" in the train number.
    EXPECT_TRUE(BewerkingVeldenLezen("9%7C9|1|1|4|1|0|11|05|n|r|c|0", b));
    EXPECT_EQ(b.Treinnummer, "9|9");
    EXPECT_EQ(b.Activiteit, 1);
    EXPECT_TRUE(b.ROZ);
    EXPECT_EQ(b.InstelUur, "11");
    EXPECT_EQ(b.CombineerNummer, "c");
  });
}

// ---- Saved games

TEST(ProcesplanVenster, SavedBlockKeepsColumnsNamesAndPlans) {
  VensterBaan baan;
  baan.Add("west.xvp", "1 D 10:10 10:10 1 4\n");
  baan.Add("oost.xvp", "2 A 10:10 10:12 1 4 22\n");
  baan.Add("noord.xvp", "3 V 10:10 10:14 1 2\n");
  baan.At(10, 10);
  baan.Report("m:A1,b,1");
  // Train 1 at 10:10 has already moved a line of the west plan into the history before saving.
  ASSERT_EQ(baan.venster.Links()[0]->Plan().HistorieAantal(), 1);

  RecordWriter first;
  baan.venster.Opslaan(first);
  baan.venster.Wissen();
  EXPECT_TRUE(baan.venster.Links().empty());
  EXPECT_TRUE(baan.venster.Rechts().empty());

  RecordReader in(first.Bytes());
  // Loading must consume the whole block and rebuild the columns as they were, with noord second
  // on the left.
  baan.venster.Laden(in, 15);
  EXPECT_TRUE(in.AtEnd());
  ASSERT_EQ(baan.venster.Links().size(), 2u);
  ASSERT_EQ(baan.venster.Rechts().size(), 1u);
  EXPECT_EQ(baan.venster.Links()[1]->Titel(), "Noord");
  EXPECT_EQ(baan.venster.Rechts()[0]->Titel(), "Oost");
  EXPECT_EQ(baan.venster.Links()[0]->HistorieItems().size(), 1u);
  EXPECT_EQ(baan.venster.Rechts()[0]->RegelAantal(), 1u);
  RecordWriter second;
  baan.venster.Opslaan(second);
  // Saving again gives the same bytes, so the round trip loses nothing.
  EXPECT_EQ(second.Bytes(), first.Bytes());

  // A damaged block leaves the window as it was.
  RecordWriter damaged;
  WriteInteger(damaged, 1);
  WriteString(damaged, "Zuid");
  RecordReader bad(damaged.Bytes());
  // An incomplete block throws EInOutError and leaves the window as it was, still with two left
  // frames.
  EXPECT_THROW(baan.venster.Laden(bad, 15), EInOutError);
  EXPECT_EQ(baan.venster.Links().size(), 2u);
}

}  // namespace
}  // namespace xolvan
