// Timetable edits in the record of a game: the event that holds the edited timetable, the reader's
// checks of it, and games whose timetable the player edits, replayed to the same messages and the
// same state.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/RecordFields.h"
#include "editor/DienstregelingVenster.h"
#include "editor/VerschijnItemVenster.h"
#include "host/HostCommands.h"
#include "host/HostFixture.h"
#include "host/Opname.h"
#include "server/world/DienstregelingBestand.h"
#include "server/world/TpCore.h"

namespace xolvan::test {
namespace {

std::vector<std::uint8_t> BodyBytes(const TimetableBody& body) {
  RecordWriter f;
  FieldWriter io(f);
  TimetableBodyFields(io, body, true);
  return f.Bytes();
}

// A timetable of many points, to be longer than any other line of a record.
TimetableBody LongTimetable() {
  TimetableBody body;
  body.start = MakeClock(6, 0, 0);
  body.stop = MakeClock(9, 0, 0);
  body.materieel.push_back({"mat", 0});
  TimetableService& dienst = body.diensten.emplace_back();
  dienst.naam = "1234";
  for (int i = 0; i < 200; ++i) {
    TimetablePoint& p = dienst.punten.emplace_back();
    p.station = "Station " + std::to_string(i);
    p.aankomst = MakeClock(7, 0, 0) + i * 60;
  }
  TimetableItem& item = body.items.emplace_back();
  item.treinnummer = "1234";
  item.tijd = MakeClock(7, 0, 0);
  item.verschijnPunt = "West";
  item.wagons.push_back({"E", false});
  item.voorganger = "-";
  item.verschenen = true;
  return body;
}

TEST(OpnameDienstregeling, TheWholeTimetableGoesOnOneLineAndComesBack) {
  const std::vector<std::uint8_t> bytes = BodyBytes(LongTimetable());
  const std::string tekst = OpnameDienstregelingTekst(bytes);
  EXPECT_GT(tekst.size(), 4096u);
  EXPECT_EQ(OpnameDienstregelingLezen(tekst), bytes);

  Opname opname;
  opname.bestanden = {{kOpnameSimulatie, "0123456789abcdef", "baan.xvs", false}};
  opname.gebeurtenissen = {{0, OpnameSoort::Start, ""},
                           {25, OpnameSoort::Dienstregeling, tekst},
                           {30, OpnameSoort::Einde, ""}};
  Opname gelezen;
  ASSERT_EQ(OpnameLezen(OpnameTekst(opname), gelezen), std::nullopt);
  ASSERT_EQ(gelezen.gebeurtenissen.size(), 3u);
  EXPECT_EQ(gelezen.gebeurtenissen[1].soort, OpnameSoort::Dienstregeling);
  EXPECT_EQ(gelezen.gebeurtenissen[1].tekst, tekst);
  EXPECT_EQ(OpnameSoortNaam(OpnameSoort::Dienstregeling), std::string("dienstregeling"));
}

TEST(OpnameDienstregeling, AnythingButTheTextOfOneWholeTimetableIsRefused) {
  // The empty timetable is 20 bytes: its text ends in one "=", and the character before it holds
  // two bits that no byte uses.
  const std::vector<std::uint8_t> empty = BodyBytes(TimetableBody{});
  const std::string emptyText = OpnameDienstregelingTekst(empty);
  ASSERT_EQ(emptyText.back(), '=');
  std::string unusedBits = emptyText;
  unusedBits[unusedBits.size() - 2] = 'B';
  std::vector<std::uint8_t> trailing = empty;
  trailing.push_back(0);
  std::vector<std::uint8_t> shortBody = BodyBytes(LongTimetable());
  shortBody.pop_back();
  TimetableBody late = LongTimetable();
  late.items.front().tijd = 1001 * 86400;
  std::vector<std::uint8_t> negativeCount = empty;
  negativeCount[8] = 0xff;  // the number of rolling-stock files
  negativeCount[11] = 0xff;
  TimetableBody oneItem;
  oneItem.items.emplace_back();
  std::vector<std::uint8_t> notABoolean = BodyBytes(oneItem);
  notABoolean[notABoolean.size() - 6] = 2;  // Verschenen

  struct Case {
    const char* name;
    std::string tekst;
  };
  const std::vector<Case> cases = {
      {"not base64", "!!!!"},
      {"a length not a multiple of four", emptyText.substr(1)},
      {"padding within the text", "AA==" + emptyText},
      {"bits no byte uses", unusedBits},
      {"a byte after the timetable", OpnameDienstregelingTekst(trailing)},
      {"a timetable cut short", OpnameDienstregelingTekst(shortBody)},
      {"an item after a thousand days", OpnameDienstregelingTekst(BodyBytes(late))},
      {"a Boolean byte of 2", OpnameDienstregelingTekst(notABoolean)},
      {"a negative count", OpnameDienstregelingTekst(negativeCount)},
  };
  ASSERT_EQ(OpnameDienstregelingLezen(emptyText), empty);
  const std::string header = "XOLVANOPNAME.1\nbestand simulatie 0123456789abcdef baan.xvs\n";
  for (const Case& c : cases) {
    EXPECT_EQ(OpnameDienstregelingLezen(c.tekst), std::nullopt) << c.name;
    Opname opname;
    EXPECT_EQ(OpnameLezen(header + "0 start\n7 dienstregeling " + c.tekst + "\n8 einde\n", opname),
              "Fout in opname, regel 4: ongeldige dienstregeling.")
        << c.name;
  }
  Opname opname;
  EXPECT_EQ(OpnameLezen(header + "7 dienstregeling\n8 einde\n", opname),
            "Fout in opname, regel 3: dienstregeling zonder tekst.");
  // Only a timetable may be that long.
  EXPECT_EQ(OpnameLezen(header + "bestand dienstregeling 0123456789abcdef " +
                            std::string(5000, 'x') + "\n7 einde\n",
                        opname),
            "Fout in opname, regel 3: regel te lang.");
}

class DienstregelingOpnameTest : public HostTest {
 protected:
  DienstregelingOpnameTest() {
    host.OnKanaalBericht = [this](bool naarServer, const std::string& bericht) {
      channel.push_back((naarServer ? "> " : "< ") + bericht);
    };
    constexpr const char* kOtherStock = "# another unit\nF 25 90 4000 300 200 140 0.8 j j j\n";
    WriteAllBytes(dir.File("mat2.xvm"),
                  std::vector<std::uint8_t>(kOtherStock, kOtherStock + std::strlen(kOtherStock)));
  }

  // What a player does in the editor's windows: loads another rolling-stock file, copies train
  // 1234 two minutes later as 1236, lets 1236 appear at West with a unit of the new file, and
  // removes the item of 1234, which has appeared.
  void EditAsAPlayerWould(TpCore& core) {
    DienstregelingVenster venster(core, gebruiker);
    venster.MaterieelToevoegen("mat2");
    venster.TreinKopieren(0, KopieerInvoer{"1", "2", "2"});
    TpVerschijnItem& item = venster.NieuwItem();
    VerschijnItemVenster itemVenster(core, item);
    itemVenster.TreinnummerGewijzigd("1236");
    itemVenster.TijdGewijzigd("8", "02");
    const std::vector<std::string> plaatsen = itemVenster.Plaatsen();
    itemVenster.PlaatsGekozen(
        static_cast<int>(std::find(plaatsen.begin(), plaatsen.end(), "West") - plaatsen.begin()));
    const std::vector<std::string> typen = itemVenster.Typen();
    itemVenster.WagonToevoegen(
        static_cast<int>(std::find(typen.begin(), typen.end(), "F") - typen.begin()), true);
    venster.ItemGesloten();
    const std::vector<std::string> lijst = venster.VerschijnLijst();
    const auto spent = std::find_if(lijst.begin(), lijst.end(), [](const std::string& regel) {
      return regel.starts_with("1234 ");
    });
    venster.ItemVerwijderen(static_cast<int>(spent - lijst.begin()));
  }

  void SetRoute() {
    host.Execute(CommandoSoort::Invoer, "1 2");
    host.Execute(CommandoSoort::Toets, "n");
  }

  // Saves the record, replays it headless and expects the same messages, the same record and
  // the same game at its end.
  void ExpectTheSameGameReplayed() {
    ASSERT_TRUE(SaveRecord(host, recordPath));
    const std::vector<std::string> played = std::exchange(channel, {});
    const std::string opname = OpnameTekst(host.HuidigeOpname());
    const std::vector<std::uint8_t> state = SavedBytes();

    ASSERT_EQ(ReplayHeadless(recordPath), std::nullopt);
    EXPECT_FALSE(host.Replaying());
    EXPECT_EQ(channel, played);
    EXPECT_EQ(OpnameTekst(host.HuidigeOpname()), opname);
    EXPECT_EQ(SavedBytes(), state);
    EXPECT_TRUE(Errors().empty());
  }

  std::vector<std::string> DienstregelingSteps() const {
    std::vector<std::string> steps;
    for (const OpnameGebeurtenis& g : host.HuidigeOpname().gebeurtenissen) {
      if (g.soort == OpnameSoort::Dienstregeling) steps.push_back(std::to_string(g.stap));
    }
    return steps;
  }

  bool Sent(const std::string& part) const {
    return std::any_of(channel.begin(), channel.end(), [&](const std::string& line) {
      return line.find(part) != std::string::npos;
    });
  }

  std::vector<std::string> channel;
  std::string recordPath = dir.File("spel.xvr");
};

// The player edits the timetable while train 1234 runs: the new train comes with the new unit, and
// the replay, which puts the edited timetable in place at the same step, plays the same game.
TEST_F(DienstregelingOpnameTest, AnEditDuringTheGameIsReplayedAtItsStep) {
  StartGame();
  ASSERT_TRUE(RunUntil([&] { return !Core().Treinen.empty(); }, 60));
  SetRoute();
  Steps(host, 20);
  // The record so far ends at the step the editor is opened at.
  const std::string edited = std::to_string(host.HuidigeOpname().gebeurtenissen.back().stap);
  int opened = 0;
  view.timetableEditor = [&](TpCore& core) {
    ++opened;
    EditAsAPlayerWould(core);
  };
  host.Execute(CommandoSoort::DienstregelingBewerken);
  // Opened again without a change, the editor notes nothing.
  view.timetableEditor = [&](TpCore&) { ++opened; };
  host.Execute(CommandoSoort::DienstregelingBewerken);
  ASSERT_EQ(opened, 2);
  ASSERT_TRUE(RunUntil([&] { return Core().ZoekTrein("1236") != nullptr; }, 600));
  SetRoute();
  Steps(host, 600);
  EXPECT_TRUE(Sent("1236"));
  EXPECT_EQ(DienstregelingSteps(), std::vector<std::string>{edited});

  ExpectTheSameGameReplayed();
}

// Edited before the first start, then a timetable file read into it: a replay reads the file
// before any event, so the timetable that came of both is in the record too.
TEST_F(DienstregelingOpnameTest, AnEditBeforeTheStartAndAFileReadAfterItAreReplayed) {
  ASSERT_TRUE(LoadSimulation(host, simPath));
  view.timetableEditor = [&](TpCore& core) {
    DienstregelingVenster venster(core, gebruiker);
    venster.MaterieelToevoegen("mat2");
    venster.NieuweTrein("77");
  };
  host.Execute(CommandoSoort::DienstregelingEerst);
  ASSERT_TRUE(LoadTimetable(host, dienstPath));
  EXPECT_EQ(DienstregelingSteps(), (std::vector<std::string>{"0", "0"}));
  host.Execute(CommandoSoort::Pauze);
  ASSERT_TRUE(host.Gestart());
  ASSERT_TRUE(RunUntil([&] { return !Core().Treinen.empty(); }, 60));
  SetRoute();
  Steps(host, 300);
  EXPECT_EQ(Core().Treindiensten.size(), 2u);

  ExpectTheSameGameReplayed();
  EXPECT_EQ(Core().MaterieelFiles.size(), 2u);
}

// Looking in the editor leaves a replay running; changing the timetable is the player taking over.
TEST_F(DienstregelingOpnameTest, AChangeInTheEditorTakesOverFromAReplay) {
  StartGame();
  Steps(host, 300);
  ASSERT_TRUE(SaveRecord(host, recordPath));
  view.fileAnswers.push_back(recordPath);
  host.Execute(CommandoSoort::Afspelen);
  ASSERT_TRUE(host.Replaying());
  Steps(host, 5);
  view.timetableEditor = [&](TpCore&) {};
  host.Execute(CommandoSoort::DienstregelingBewerken);
  EXPECT_TRUE(host.Replaying());
  view.timetableEditor = [&](TpCore& core) {
    DienstregelingVenster(core, gebruiker).NieuweTrein("77");
  };
  host.Execute(CommandoSoort::DienstregelingBewerken);
  EXPECT_FALSE(host.Replaying());
  EXPECT_EQ(DienstregelingSteps(), std::vector<std::string>{"5"});
  EXPECT_EQ(Steps(host, 10), 10);
}

}  // namespace
}  // namespace xolvan::test
