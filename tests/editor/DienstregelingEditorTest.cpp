// The timetable editor's logic without widgets: number steps, sorts, copies, renumbering, the
// refusals and confirmations, rolling-stock loading and removal, and the point and item windows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/StoredRange.h"
#include "editor/DienstregelingVenster.h"
#include "editor/PlanpuntVenster.h"
#include "editor/TreindienstVenster.h"
#include "editor/VerschijnItemVenster.h"
#include "editor/xolssDienstregeling.h"
#include "support/TestSupport.h"

namespace xolvan::test {
namespace {

// Builds a point with a station and two times. Every other field keeps its default, and kNoTime
// marks a missing time.
TpRijplanPunt Point(const char* station, ClockValue aankomst, ClockValue vertrek) {
  TpRijplanPunt p;
  p.Station = station;
  p.Aankomst = aankomst;
  p.Vertrek = vertrek;
  return p;
}

std::vector<std::string> Names(const std::list<TpTreindienst>& diensten) {
  std::vector<std::string> names;
  for (const TpTreindienst& d : diensten) names.push_back(d.Naam);
  return names;
}

// A core with one rolling-stock file "mat" (units A and B) in a folder of its own.
class Editor : public ::testing::Test {
 protected:
  // SimMap must point at the temporary folder before MaterieelLaden, so that "mat" is found there.
  // Unit A and unit B each take one line of the file.
  void SetUp() override {
    core.SimMap = dir.Path().string();
    const std::string stock = "A 20 80 4000 300 200 140 0.8 j j n\nB 25 40 0 0 100 140 0.8 n n j\n";
    WriteAllBytes(dir.File("mat.xvm"), std::vector<std::uint8_t>(stock.begin(), stock.end()));
    // This empty file is never loaded. It only shows up in the file list: it is listed as "extra",
    // with its upper-case extension dropped like "mat"'s.
    WriteAllBytes(dir.File("extra.XVM"), {});
    core.MaterieelLaden("mat");
  }
  // Appends to core's list and returns a reference. Treindiensten is a std::list, so the reference
  // stays valid after later services are added.
  TpTreindienst& Service(const std::string& naam) {
    core.Treindiensten.push_back(TpTreindienst{naam, {}});
    return core.Treindiensten.back();
  }
  TpVerschijnItem& Appearance(const std::string& nummer, ClockValue tijd) {
    core.VerschijnItems.push_back(TpVerschijnItem{});
    core.VerschijnItems.back().Treinnummer = nummer;
    core.VerschijnItems.back().Tijd = tijd;
    return core.VerschijnItems.back();
  }
  // Each shown message becomes "title: text", kept in the order it was shown.
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const ShownMessage& m : gebruiker.shown) texts.push_back(m.title + ": " + m.text);
    return texts;
  }

  TempDir dir;
  TpCore core;
  RecordingGebruiker gebruiker;
};

// A whole number is simply added to. Otherwise the last two characters are the tail: they are read
// as a number and rewritten with at least two digits. For example, "ICE7a"+2 reads the tail as 7,
// gets 9 and writes "ICE09", while "IC99"+5 gives 104 and the tail grows to three digits.
TEST(NummerOphogen, StepsWholeNumbersAndTheLastTwoCharacters) {
  struct Case {
    const char* why;
    const char* t;
    std::int32_t s;
    const char* expected;
  } cases[] = {
      {"a whole number is added to", "1234", 2, "1236"},
      {"the result is made positive", "3", -5, "2"},
      {"an empty number gives the step", "", 7, "7"},
      {"a digit and a letter count as the digit", "ICE7a", 2, "ICE09"},
      {"two letters count as 0", "ICExy", 3, "ICE03"},
      {"a tail over two digits grows", "IC99", 5, "IC104"},
      {"a single character is all tail", "A", 1, "01"},
  };
  for (const Case& c : cases) EXPECT_EQ(NummerOphogen(c.t, c.s), c.expected) << c.why;
}

// LeidendeCijfers reads digits up to the first other character and caps the result at 99999.
// HeelGetal yields no value unless the whole text is a number that fits.
TEST(TimeFields, ReadTheirLeadingDigits) {
  EXPECT_EQ(LeidendeCijfers("12ab"), 12);
  EXPECT_EQ(LeidendeCijfers("x5"), 0);
  EXPECT_EQ(LeidendeCijfers(""), 0);
  EXPECT_EQ(LeidendeCijfers("99999999999"), 99999);  // any time made from it still fits
  EXPECT_EQ(HeelGetal("-12"), -12);
  EXPECT_FALSE(HeelGetal("12a"));
  EXPECT_FALSE(HeelGetal(""));
  EXPECT_FALSE(HeelGetal("99999999999"));
}

// Names are compared as text, so "10" sorts before "9". The sort is stable: of the two "9"s, the
// one without points was earlier and stays earlier.
TEST(Sorting, IsStableAndUsesTheGivenKeys) {
  std::list<TpTreindienst> diensten{{"9", {}}, {"10", {}}, {"9", {Point("x", 1, 1)}}, {"A", {}}};
  DienstenSorteren(diensten);
  EXPECT_EQ(Names(diensten), (std::vector<std::string>{"10", "9", "9", "A"}));
  EXPECT_TRUE(std::next(diensten.begin())->Punten.empty());  // the earlier "9" stays first

  TpRijplan punten{Point("both", 100, 200), Point("arrival", 120, kNoTime),
                   Point("none", kNoTime, kNoTime), Point("departure", kNoTime, 150),
                   Point("same", 150, 150)};
  // A point with neither time sorts first. "departure" and "same" share 150 and keep their input
  // order.
  PuntenSorteren(punten);
  std::vector<std::string> order;
  for (const TpRijplanPunt& p : punten) order.push_back(p.Station);
  EXPECT_EQ(order, (std::vector<std::string>{"none", "arrival", "both", "departure", "same"}));
}

TEST_F(Editor, CopyingATrainStepsNumbersAndMovesTimes) {
  TpTreindienst& bron = Service("1234");
  bron.Punten.push_back(Point("Asd", 3600, 3660));
  bron.Punten.back().NieuwNummer = "5678";
  bron.Punten.back().HeeftNieuwNummer = true;
  bron.Punten.push_back(Point("Ut", kNoTime, 4000));
  bron.Punten.back().LoskoppelAantal = 2;
  bron.Punten.back().LoskoppelNummer = "ICE7a";
  DienstregelingVenster venster(core, gebruiker);
  // The fields are repetitions, minutes between copies and number step. So service 0 gets three
  // copies, 60 minutes apart, numbered 1236, 1238 and 1240.
  venster.TreinKopieren(0, KopieerInvoer{"3", "60", "2"});

  EXPECT_EQ(Names(core.Treindiensten), (std::vector<std::string>{"1234", "1236", "1238", "1240"}));
  int k = 0;
  for (const TpTreindienst& d : core.Treindiensten) {
    const TpRijplanPunt& first = d.Punten.front();
    const TpRijplanPunt& second = d.Punten.back();
    EXPECT_EQ(first.Aankomst, 3600 + k * 3600) << d.Naam;
    EXPECT_EQ(first.Vertrek, 3660 + k * 3600) << d.Naam;
    // A missing time is not moved; it stays kNoTime in every copy.
    EXPECT_EQ(second.Aankomst, kNoTime) << d.Naam;
    EXPECT_EQ(first.NieuwNummer, std::to_string(5678 + 2 * k)) << d.Naam;
    ++k;
  }
  // The tail of the uncoupling number is stepped per copy as well. In the third copy, "ICE7a"
  // reads 7, adds 3×2 and becomes "ICE13".
  EXPECT_EQ(core.Treindiensten.back().Punten.back().LoskoppelNummer, "ICE13");
  EXPECT_TRUE(gebruiker.shown.empty());
}

TEST_F(Editor, CopyingSkipsNumbersThatExist) {
  Service("ICE7a");
  Service("ICE09");
  DienstregelingVenster venster(core, gebruiker);
  // The two copies would be ICE09 and ICE11. ICE09 already exists, so it is skipped with an info
  // message but still uses up one repetition, leaving only ICE11. The list is then sorted as text.
  venster.TreinKopieren(0, KopieerInvoer{"2", "60", "2"});
  EXPECT_EQ(Names(core.Treindiensten), (std::vector<std::string>{"ICE09", "ICE11", "ICE7a"}));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Info: Trein ICE09 bestaat al - genegeerd."}));
}

// The fields are checked as count, then minutes, then step, and only the first failure is shown.
// For {"1","6O","x"} the minutes are reported even though the step is bad too. Trains and items
// refuse with the same message and add nothing.
TEST_F(Editor, CopyFieldsAreCheckedInOrder) {
  Service("1");
  Appearance("1", 0);
  struct Case {
    const char* why;
    KopieerInvoer invoer;
    const char* message;
  } cases[] = {
      {"count not a number", {"x", "60", "2"}, "Ongeldig aantal herhalingen opgegeven."},
      {"negative count", {"-1", "60", "2"}, "Ongeldig aantal herhalingen opgegeven."},
      {"absurd count", {"100000", "60", "2"}, "Ongeldig aantal herhalingen opgegeven."},
      {"interval not a number", {"1", "6O", "x"}, "Ongeldig aantal minuten opgegeven."},
      {"interval past any day", {"1000", "999999", "2"}, "Ongeldig aantal minuten opgegeven."},
      {"step not a number",
       {"1", "60", "2.5"},
       "Ongeldige ophoging van het treinnummer opgegeven."},
  };
  DienstregelingVenster venster(core, gebruiker);
  for (const Case& c : cases) {
    gebruiker.shown.clear();
    venster.TreinKopieren(0, c.invoer);
    venster.ItemKopieren(0, c.invoer);
    EXPECT_EQ(Texts(), (std::vector<std::string>{std::string("Fout: ") + c.message,
                                                 std::string("Fout: ") + c.message}))
        << c.why;
    EXPECT_EQ(core.Treindiensten.size(), 1u) << c.why;
    EXPECT_EQ(core.VerschijnItems.size(), 1u) << c.why;
  }
  // A count of zero is accepted and makes no copy.
  venster.TreinKopieren(0, KopieerInvoer{"0", "60", "2"});
  EXPECT_EQ(core.Treindiensten.size(), 1u);
}

// A copy whose times would leave what a timetable can store is not made: the timetable stays one
// that can be saved and read again.
TEST_F(Editor, CopiesAreOnlyMadeWhileTheirTimesFit) {
  // Arrival 00:30 minus 31 minutes would fall before 0. Departure kLatestStoredClock−60 s plus 2
  // minutes would pass the last storable time. Both limits themselves are allowed, as the last two
  // copies show.
  TpTreindienst& dienst = Service("1");
  dienst.Punten.push_back(Point("Ut", MakeClock(0, 30, 0), kNoTime));
  dienst.Punten.push_back(Point("Asd", kNoTime, kLatestStoredClock - 60));
  Appearance("1", MakeClock(0, 20, 0));
  Appearance("2", kLatestStoredClock - 60);
  DienstregelingVenster venster(core, gebruiker);
  venster.TreinKopieren(0, KopieerInvoer{"1", "-31", "2"});  // before the first day
  venster.TreinKopieren(0, KopieerInvoer{"1", "2", "2"});    // past the last one
  venster.ItemKopieren(0, KopieerInvoer{"1", "-21", "2"});
  venster.ItemKopieren(1, KopieerInvoer{"1", "2", "2"});
  EXPECT_EQ(Texts(), std::vector<std::string>(4, "Fout: Ongeldig aantal minuten opgegeven."));
  EXPECT_EQ(core.Treindiensten.size(), 1u);
  EXPECT_EQ(core.VerschijnItems.size(), 2u);
  venster.TreinKopieren(0, KopieerInvoer{"1", "1", "2"});
  venster.ItemKopieren(0, KopieerInvoer{"1", "-20", "2"});
  EXPECT_EQ(core.Treindiensten.back().Punten.back().Vertrek, kLatestStoredClock);
  // The item copied 20 minutes earlier lands on exactly 0 and is first in the list, so items are
  // kept in time order.
  EXPECT_EQ(core.VerschijnItems.front().Tijd, 0);
}

TEST_F(Editor, CopyingAnItemAddsCopiesWithTheirOwnWagons) {
  TpVerschijnItem& bron = Appearance("700", 600);
  bron.Wagons.push_back(TpTreinWagon{core.ZoekWagon("A"), false});
  Appearance("800", 4000);
  DienstregelingVenster venster(core, gebruiker);
  // Item 700 at 00:10 gets two copies, 30 minutes apart, with number step 100: 800 at 00:40 and
  // 900 at 01:10. Both sort around the existing 800 at 4000 s (01:06). "ERR" stands where the
  // entry point goes, as none is set.
  venster.ItemKopieren(0, KopieerInvoer{"2", "30", "100"});
  EXPECT_EQ(venster.VerschijnLijst(),
            (std::vector<std::string>{"700 (00:10 - ERR)", "800 (00:40 - ERR)", "800 (01:06 - ERR)",
                                      "900 (01:10 - ERR)"}));
  // Existing numbers are not looked at: the first copy shares 800 with the second item.
  auto copy = std::next(core.VerschijnItems.begin(), 1);
  // Clearing the copy's wagons leaves the source's one in place, so each copy holds its own wagon
  // list.
  ASSERT_EQ(copy->Wagons.size(), 1u);
  copy->Wagons.clear();
  EXPECT_EQ(core.VerschijnItems.front().Wagons.size(), 1u);
}

TEST_F(Editor, NewAndRenumberedTrainsAreCheckedAndSorted) {
  Service("9");
  DienstregelingVenster venster(core, gebruiker);
  // The empty number, the existing "9" and renaming "9" to itself are each refused. Then "10"
  // sorts before "9", so index 1 is "9" and it becomes "8".
  venster.NieuweTrein("");
  venster.NieuweTrein("9");
  venster.TreinnummerWijzigen(0, "9");  // its own number
  venster.NieuweTrein("10");
  venster.TreinnummerWijzigen(1, "8");
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Fout: Geen treinnummer opgegeven.",
                                               "Fout: Dit treinnummer bestaat al.",
                                               "Fout: Dit treinnummer bestaat al."}));
  EXPECT_EQ(venster.TreinLijst(), (std::vector<std::string>{"10", "8"}));
}

TEST_F(Editor, DeletingATrainAsksForEveryReferenceAndKeepsTheOthersPoints) {
  Service("100");
  TpTreindienst& other = Service("200");
  other.Punten.push_back(Point("Asd", 60, 120));
  other.Punten.back().NieuwNummer = "100";
  other.Punten.back().HeeftNieuwNummer = true;
  other.Punten.back().LoskoppelAantal = 1;
  other.Punten.back().LoskoppelNummer = "100";
  Appearance("100", 0);
  DienstregelingVenster venster(core, gebruiker);

  // One answer serves every question, so declining the first one stops the deletion before
  // anything is removed.
  gebruiker.answer = false;
  venster.TreinVerwijderen(0);
  EXPECT_EQ(core.Treindiensten.size(), 2u);

  gebruiker.answer = true;
  gebruiker.shown.clear();
  // After the general question, each reference gets its own question: renumbering into "100",
  // uncoupled wagons numbered "100" and the appearance item.
  venster.TreinVerwijderen(0);
  EXPECT_EQ(
      Texts(),
      (std::vector<std::string>{
          "Verwijderen: Deze trein verwijderen?",
          "Fout: Trein 200 wordt omgenummerd in dit treinnummer. Toch verwijderen?",
          "Fout: Afgekoppelde wagons van trein 200 krijgen dit treinnummer. Toch verwijderen?",
          "Fout: Deze trein staat nog op de verschijn-lijst. Toch verwijderen?"}));
  EXPECT_EQ(venster.TreinLijst(), (std::vector<std::string>{"200"}));
  // Deleting the service leaves the references to its number in place: 200's renumbering and the
  // item are both kept.
  EXPECT_EQ(core.Treindiensten.front().Punten.front().NieuwNummer, "100");
  EXPECT_EQ(core.VerschijnItems.size(), 1u);
}

TEST_F(Editor, RollingStockIsLoadedOnceAndRemovedOnlyWhenUnused) {
  DienstregelingVenster venster(core, gebruiker);
  // Files are listed sorted, by name without extension, whatever the extension's case.
  EXPECT_EQ(venster.MaterieelBestanden(), (std::vector<std::string>{"extra", "mat"}));
  // "MAT" counts as the loaded "mat", which gives an info message. A missing file gives a warning.
  venster.MaterieelToevoegen("MAT");
  venster.MaterieelToevoegen("ontbreekt");
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Fout: Bestand is al geladen.",
                                               "Fout: Bestand kon niet geladen worden."}));
  EXPECT_EQ(gebruiker.shown[0].kind, "info");
  EXPECT_EQ(gebruiker.shown[1].kind, "warning");

  TpVerschijnItem& item = Appearance("4711", 0);
  item.Wagons.push_back(TpTreinWagon{core.ZoekWagon("B"), true});
  gebruiker.shown.clear();
  // Unit B on an appearance item blocks removal. Once that item is cleared, unit A on train 815
  // blocks it. Each message names the user that was found.
  venster.MaterieelVerwijderen(0);
  item.Wagons.clear();
  TpTrein& trein = core.AddTrain();
  trein.Treinnummer = "815";
  trein.Wagons.push_back(TpTreinWagon{core.ZoekWagon("A"), false});
  venster.MaterieelVerwijderen(0);
  EXPECT_EQ(Texts(), (std::vector<std::string>{
                         "Fout: Kan materieelbestand niet verwijderen omdat het nog in gebruik is, "
                         "o.a. door verschijnitem voor trein 4711.",
                         "Fout: Kan materieelbestand niet verwijderen omdat het nog in gebruik is, "
                         "o.a. door trein 815."}));
  core.RemoveTrain(trein);
  venster.MaterieelVerwijderen(0);
  EXPECT_TRUE(venster.MaterieelLijst().empty());
}

TEST(PlanpuntVenster, FillsAndReadsThePointWindow) {
  TpRijplanPunt punt = Point("Amsterdam", MakeClock(9, 5, 0), MakeClock(9, 7, 0));
  punt.Spoor = "5a";
  punt.Wachttijd = 75;
  punt.Stop = true;
  punt.Keren = true;
  punt.LoskoppelAantal = 2;
  punt.LoskoppelNummer = "99";
  punt.NieuwNummer = "1235";
  punt.HeeftNieuwNummer = true;
  PlanpuntVenster venster;
  venster.Vullen(punt);
  const PlanpuntVelden& v = venster.velden;
  // A dwell of 75 s fills in as 1 minute and "15" seconds. Clock minutes are padded to two digits,
  // hours are not.
  EXPECT_EQ(std::vector<std::string>({v.AankomstUur, v.AankomstMin, v.VertrekUur, v.VertrekMin,
                                      v.WachtMin, v.WachtSec, v.LoskoppelAantal}),
            std::vector<std::string>({"9", "05", "9", "07", "1", "15", "2"}));
  EXPECT_TRUE(v.Aankomst && v.Vertrek && v.Stop && v.Keren && !v.Koppelen);
  const std::optional<TpRijplanPunt> back = venster.Lezen();
  ASSERT_TRUE(back);
  // The round trip is compared through the point's text line rather than field by field.
  EXPECT_EQ(PuntRegel(*back, false), PuntRegel(punt, false));

  // A stop without a minimum dwell: empty dwell fields, and read back the same.
  TpRijplanPunt zonderWachttijd = punt;
  // −1 means no minimum dwell: both dwell fields are blank, and blank fields read back as −1 while
  // the stop stays set.
  zonderWachttijd.Wachttijd = -1;
  PlanpuntVenster leeg;
  leeg.Vullen(zonderWachttijd);
  EXPECT_EQ(leeg.velden.WachtMin + ":" + leeg.velden.WachtSec, ":");
  EXPECT_EQ(leeg.Lezen()->Wachttijd, -1);
  EXPECT_TRUE(leeg.Lezen()->Stop);

  // Without an arrival, both the stop and the dwell fields are turned off, and reading gives
  // kNoTime, no stop and −1 whatever their fields hold.
  venster.velden.Aankomst = false;  // no arrival: no stop, whatever the box says
  EXPECT_FALSE(venster.StopAan());
  EXPECT_FALSE(venster.WachtVeldenAan());
  EXPECT_EQ(venster.Lezen()->Wachttijd, -1);
  EXPECT_FALSE(venster.Lezen()->Stop);
  EXPECT_EQ(venster.Lezen()->Aankomst, kNoTime);

  struct Case {
    const char* why;
    // A pointer to member picks which text field to break in a copy of the window.
    std::string PlanpuntVelden::*field;
    const char* text;
  } invalid[] = {
      {"departure minutes", &PlanpuntVelden::VertrekMin, "7x"},
      {"uncoupling count empty", &PlanpuntVelden::LoskoppelAantal, ""},
      {"hours past any time", &PlanpuntVelden::VertrekUur, "999999999"},
  };
  // These copies come from venster, whose arrival is unticked, so only fields that are still read
  // (departure, uncoupling) are broken here. An hour too large for a number is refused like a
  // malformed one.
  for (const Case& c : invalid) {
    PlanpuntVenster broken = venster;
    broken.velden.*c.field = c.text;
    EXPECT_FALSE(broken.Lezen()) << c.why;
  }
  // Whole numbers that no timetable can store, with every field read.
  PlanpuntVenster ticked = venster;
  ticked.velden.Aankomst = true;
  ASSERT_TRUE(ticked.Lezen());
  const Case outOfRange[] = {
      {"hours past a thousand days", &PlanpuntVelden::VertrekUur, "24001"},
      {"hours before the first day", &PlanpuntVelden::AankomstUur, "-1"},
      {"a negative dwell", &PlanpuntVelden::WachtMin, "-1"},
      {"more units than any train", &PlanpuntVelden::LoskoppelAantal, "10001"},
  };
  for (const Case& c : outOfRange) {
    PlanpuntVenster broken = ticked;
    broken.velden.*c.field = c.text;
    EXPECT_FALSE(broken.Lezen()) << c.why;
  }
  PlanpuntVenster unread = venster;
  // The arrival is unticked, so a bad arrival hour is ignored.
  unread.velden.AankomstUur = "x";  // not ticked: not read
  EXPECT_TRUE(unread.Lezen());
}

TEST_F(Editor, TheServiceWindowAddsEditsAndRemovesPoints) {
  TpTreindienst& dienst = Service("1234");
  dienst.Punten.push_back(Point("Ut", 600, 660));
  TreindienstVenster venster(dienst);
  EXPECT_EQ(venster.Kop(), "Trein 1234");
  // A new point starts with arrival 0:00 and a 30 s dwell. With both times unticked, it sorts
  // before Ut.
  PlanpuntVenster nieuw = venster.NieuwPunt();
  EXPECT_EQ(nieuw.velden.AankomstUur + ":" + nieuw.velden.AankomstMin, "0:00");
  EXPECT_EQ(nieuw.velden.WachtMin + ":" + nieuw.velden.WachtSec, "0:30");
  nieuw.velden.Station = "Asd";
  nieuw.velden.Aankomst = false;
  nieuw.velden.Vertrek = false;
  venster.Toevoegen(nieuw, gebruiker);  // neither time: sorts first
  ASSERT_EQ(venster.Regels().size(), 3u);
  EXPECT_EQ(venster.Regels()[0],
            "STATION        SPOOR AANKOMST VERTREK WACHTTIJD STOP KOPPELEN KEREN BIJZONDERHEDEN");
  EXPECT_EQ(dienst.Punten.front().Station, "Asd");

  // Rows count the heading as row 0, so row n shows point n−1 and row 0 yields no point.
  std::optional<PlanpuntVenster> edit = venster.Punt(1);
  ASSERT_TRUE(edit);
  EXPECT_FALSE(venster.Punt(0));  // the heading
  edit->velden.Vertrek = true;
  edit->velden.VertrekUur = "1";
  edit->velden.VertrekMin = "00";
  venster.Bewerken(1, *edit, gebruiker);
  // Row 1 (Asd) gets departure 01:00 = 3600 s, which is later than Ut's 600 s, so it moves to the
  // end.
  EXPECT_EQ(dienst.Punten.back().Station, "Asd");  // 01:00 sorts after 00:10

  edit->velden.LoskoppelAantal = "twee";
  // An uncoupling count that is not a number makes both edit and add refuse, with one message
  // each; the point count stays 2.
  venster.Bewerken(2, *edit, gebruiker);
  venster.Toevoegen(*edit, gebruiker);
  EXPECT_EQ(Texts(),
            (std::vector<std::string>{"Fout!: Ongeldige invoer.", "Fout!: Ongeldige invoer."}));
  EXPECT_EQ(dienst.Punten.size(), 2u);
  venster.Verwijderen(1);
  EXPECT_EQ(dienst.Punten.size(), 1u);
}

TEST_F(Editor, TheItemWindowEditsFieldsAndWagons) {
  core.VerschijnPunten.push_back(TpVerschijnPunt{});
  core.VerschijnPunten.back().Naam = "Noord";
  core.VerschijnPunten.push_back(TpVerschijnPunt{});
  core.VerschijnPunten.back().Naam = "Zuid";
  DienstregelingVenster main(core, gebruiker);
  // NieuwItem adds an empty item to core, and the item window below edits that item in place.
  TpVerschijnItem& item = main.NieuwItem();
  VerschijnItemVenster venster(core, item);
  EXPECT_EQ(venster.Plaats(), -1);
  venster.TreinnummerGewijzigd("4711");
  // Leading digits are taken from each field: "7u" and "3" give 07:03.
  venster.TijdGewijzigd("7u", "3");
  venster.PlaatsGekozen(1);
  venster.VoorgangerGewijzigd("4710");
  venster.WachttijdGewijzigd("90");
  EXPECT_EQ(venster.Typen(), (std::vector<std::string>{"A", "B"}));
  // WagonToevoegen takes a type index and a flag and returns the new wagon's position. −1 means no
  // type chosen and adds nothing.
  EXPECT_EQ(venster.WagonToevoegen(-1, false), -1);  // nothing chosen: nothing added
  EXPECT_EQ(venster.WagonToevoegen(0, false), 0);
  EXPECT_EQ(venster.WagonToevoegen(0, true), 1);
  EXPECT_EQ(venster.WagonToevoegen(1, false), 2);
  EXPECT_EQ(venster.Wagons(), (std::vector<std::string>{"<<A", "A>>", "B>"}));
  // Moving returns the wagon's new position. The first wagon cannot go up and the last cannot go
  // down, so each stays where it is.
  EXPECT_EQ(venster.WagonOmhoog(2), 1);
  EXPECT_EQ(venster.WagonOmhoog(0), 0);
  EXPECT_EQ(venster.WagonOmlaag(2), 2);
  EXPECT_EQ(venster.Wagons(), (std::vector<std::string>{"<<A", "B>", "A>>"}));
  venster.WagonVerwijderen(0);
  // The main list shows the edits only after the item window is closed. Place 1 is the second
  // entry point, "Zuid".
  main.ItemGesloten();
  EXPECT_EQ(main.VerschijnLijst(), (std::vector<std::string>{"4711 (07:03 - Zuid)"}));
  EXPECT_EQ(item.Voorganger, "4710");
  EXPECT_EQ(item.Wachttijd, 90);
  EXPECT_EQ(venster.Wagons(), (std::vector<std::string>{"B>", "A>>"}));
  main.ItemVerwijderen(0);
  EXPECT_TRUE(core.VerschijnItems.empty());
}

TEST_F(Editor, TimesAreSetFromTheirFields) {
  DienstregelingVenster venster(core, gebruiker);
  // "5x" reads as 5 and an empty hour as 0, so the start is 06:05 and the stop 00:30.
  venster.StartGewijzigd("6", "5x");
  venster.StopGewijzigd("", "30");
  EXPECT_EQ(core.StartTijd, MakeClock(6, 5, 0));
  EXPECT_EQ(core.StopTijd, MakeClock(0, 30, 0));
  EXPECT_EQ(venster.StartUur() + ":" + venster.StartMin(), "6:05");
  // No later than a timetable can store, so that an edited timetable can be read again.
  venster.StopGewijzigd("99999", "99");
  EXPECT_EQ(core.StopTijd, kLatestStoredClock);
  VerschijnItemVenster item(core, Appearance("1", 0));
  // 24001 hours is past the last storable time, so the item time is capped at kLatestStoredClock
  // just like the stop time.
  item.TijdGewijzigd("24001", "0");
  EXPECT_EQ(core.VerschijnItems.back().Tijd, kLatestStoredClock);
}

// The check's findings reach the services and items they name, and are found again after every
// change: here a stand-in check that finds every service without points and every item without
// entry point.
TEST_F(Editor, FindingsOfTheCheckAreShownForTheirServiceOrItem) {
  // The window gets the check as a function and matches its findings to services and items by
  // address.
  auto check = [](const TpCore& c) {
    std::vector<DienstregelingBevinding> found;
    for (const TpTreindienst& d : c.Treindiensten) {
      if (d.Punten.empty()) {
        found.push_back({&d, nullptr, "Trein " + d.Naam + " heeft geen punten."});
        found.push_back({&d, nullptr, "Tweede reden."});
      }
    }
    for (const TpVerschijnItem& i : c.VerschijnItems) {
      if (i.VerschijnPunt == nullptr) found.push_back({nullptr, &i, "Geen verschijnpunt."});
    }
    return found;
  };
  Service("1").Punten.push_back(Point("Asd", 0, 0));
  Appearance("1", 0);
  DienstregelingVenster venster(core, gebruiker, check);
  // Service "1" has a point and gets no findings, while the item has no entry point.
  EXPECT_EQ(venster.TreinBevindingen(0), "");
  EXPECT_EQ(venster.ItemBevindingen(0), "Geen verschijnpunt.");
  venster.NieuweTrein("2");
  // The check runs again after the new service is added. Its two findings are joined by a newline,
  // and an index with no service gives an empty string.
  EXPECT_EQ(venster.TreinBevindingen(1), "Trein 2 heeft geen punten.\nTweede reden.");
  EXPECT_EQ(venster.TreinBevindingen(5), "");
  venster.ItemVerwijderen(0);
  // Deleting the item removes its finding, and index 0 no longer names an item.
  EXPECT_EQ(venster.ItemBevindingen(0), "");
}

}  // namespace
}  // namespace xolvan::test
