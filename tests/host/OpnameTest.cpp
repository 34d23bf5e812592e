// The record of a game: its text form, the reader's checks of hostile files, and games played
// through the step timer, recorded and replayed at other speeds with the same messages.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "host/HostCommands.h"
#include "host/HostFixture.h"
#include "host/Opname.h"
#include "server/engines/xolpSeinbeelden.h"
#include "server/world/TpCore.h"

namespace xolvan::test {
namespace {

constexpr const char* kHash = "0123456789abcdef";

std::string Header() {
  return std::string("XOLVANOPNAME.1\nbestand simulatie ") + kHash + " baan.xvs\n";
}

TEST(OpnameText, WritingAndReadingGiveTheSameRecord) {
  Opname opname;
  opname.bestanden = {{kOpnameSimulatie, kHash, "map met spatie/baan.xvs", false},
                      {kOpnameProcesplan, "fedcba9876543210", "plan een.xvp", true},
                      {kOpnameProcesplan, "fedcba9876543211", "twee.xvp", false},
                      {kOpnameProcesplan, "fedcba9876543212", "later plan.xvp", false, true}};
  opname.zaad = 18446744073709551615ULL;
  opname.startTijd = MakeClock(25, 4, 5);
  opname.gebeurtenissen = {{0, OpnameSoort::Start, "25:04:05"},
                           {12, OpnameSoort::Opdracht, "n 1  2\t"},
                           {12, OpnameSoort::Antwoord, "nee"},
                           {40, OpnameSoort::Doorspoelen, "600"},
                           {40, OpnameSoort::Blok, "37"},
                           {41, OpnameSoort::Bericht, "w:W1,a"},
                           {41, OpnameSoort::Laden, "spel.xvo"},
                           {41, OpnameSoort::Zaad, "18446744073709551615"},
                           {50, OpnameSoort::Klok, ""},
                           {50, OpnameSoort::Overzicht, ""},
                           {51, OpnameSoort::Handeling, "opnemen t 2416"},
                           {51, OpnameSoort::Blok, "3", 212},
                           {52, OpnameSoort::Procesplan, "later plan.xvp"},
                           {99, OpnameSoort::Einde, ""}};
  Opname gelezen;
  const std::string tekst = OpnameTekst(opname);
  ASSERT_EQ(OpnameLezen(tekst, gelezen), std::nullopt);
  EXPECT_EQ(OpnameTekst(gelezen), tekst);
  EXPECT_TRUE(gelezen.bestanden[1].automatisch);
  EXPECT_EQ(gelezen.bestanden[1].pad, "plan een.xvp");
  EXPECT_EQ(gelezen.zaad, opname.zaad);
  EXPECT_EQ(gelezen.startTijd, opname.startTijd);
  EXPECT_EQ(gelezen.gebeurtenissen[1].tekst, "n 1  2\t");
  EXPECT_TRUE(gelezen.bestanden[3].later);
  EXPECT_NE(tekst.find("\n51/212 blok 3\n"), std::string::npos) << tekst;
  EXPECT_EQ(gelezen.gebeurtenissen[11].bericht, 212u);
}

TEST(OpnameText, HostileFilesAreRefusedWithTheLineAndTheReason) {
  struct Case {
    const char* name;
    std::string tekst;
    std::string melding;
  };
  const std::string h = Header();
  const std::vector<Case> cases = {
      {"empty", "", "Fout in opname, regel 1: dit is geen opname van Xolvan."},
      {"other magic", "XOLVANSAVE.15\n", "Fout in opname, regel 1: dit is geen opname van Xolvan."},
      {"no simulation", "XOLVANOPNAME.1\n0 einde\n",
       "Fout in opname, regel 2: de opname noemt eerst geen simulatie."},
      {"no end", h + "0 start\n", "Fout in opname, regel 3: het einde van de opname ontbreekt."},
      {"text after end", h + "0 einde\n0 start\n", "Fout in opname, regel 4: tekst na het einde."},
      {"unknown file kind", "XOLVANOPNAME.1\nbestand foto 0123456789abcdef x\n",
       "Fout in opname, regel 2: onbekende bestandssoort \"foto\"."},
      {"short hash", "XOLVANOPNAME.1\nbestand simulatie 0123 baan.xvs\n",
       "Fout in opname, regel 2: ongeldige controlewaarde \"0123\"."},
      {"capital hash", "XOLVANOPNAME.1\nbestand simulatie 0123456789ABCDEF baan.xvs\n",
       "Fout in opname, regel 2: ongeldige controlewaarde \"0123456789ABCDEF\"."},
      {"no file name", std::string("XOLVANOPNAME.1\nbestand simulatie ") + kHash + "\n",
       "Fout in opname, regel 2: bestandsnaam ontbreekt."},
      {"plan without setting", h + "bestand procesplan " + kHash + " p.xvp\n",
       "Fout in opname, regel 3: procesplan zonder \"automatisch\", \"hand\" of \"later\"."},
      {"plan added later but not among the files", h + "9 procesplan p.xvp\n10 einde\n",
       "Fout in opname, regel 3: procesplan p.xvp staat niet bij de bestanden."},
      {"unknown window action", h + "0 handeling dansen\n",
       "Fout in opname, regel 3: onbekende handeling \"dansen\"."},
      {"message number zero", h + "5/0 opdracht x\n",
       "Fout in opname, regel 3: ongeldige stap \"5/0\"."},
      {"message number of words", h + "5/x opdracht x\n",
       "Fout in opname, regel 3: ongeldige stap \"5/x\"."},
      {"answer within a wait", h + "5/3 antwoord ja\n",
       "Fout in opname, regel 3: antwoord binnen een opdracht."},
      {"seed not a number", h + "zaad -1\n", "Fout in opname, regel 3: ongeldig zaad \"-1\"."},
      {"seed too large", h + "zaad 18446744073709551616\n",
       "Fout in opname, regel 3: ongeldig zaad \"18446744073709551616\"."},
      {"two seeds", h + "zaad 1\nzaad 2\n", "Fout in opname, regel 4: ongeldig zaad \"2\"."},
      {"start time out of range", h + "starttijd 06:60:00\n",
       "Fout in opname, regel 3: ongeldige starttijd \"06:60:00\"."},
      {"start time of one digit", h + "starttijd 6:00:00\n",
       "Fout in opname, regel 3: ongeldige starttijd \"6:00:00\"."},
      {"start time beyond a thousand days", h + "starttijd 24001:00:00\n",
       "Fout in opname, regel 3: ongeldige starttijd \"24001:00:00\"."},
      {"negative step", h + "-5 start\n", "Fout in opname, regel 3: ongeldige stap \"-5\"."},
      {"step with leading zero", h + "05 start\n",
       "Fout in opname, regel 3: ongeldige stap \"05\"."},
      {"step beyond a year", h + "999999999999 start\n",
       "Fout in opname, regel 3: ongeldige stap \"999999999999\"."},
      {"steps going back", h + "10 start\n9 klok\n",
       "Fout in opname, regel 4: stap eerder dan die van de regel ervoor."},
      {"unknown event", h + "0 ontploffen\n",
       "Fout in opname, regel 3: onbekende gebeurtenis \"ontploffen\"."},
      {"command without text", h + "0 opdracht\n",
       "Fout in opname, regel 3: opdracht zonder tekst."},
      {"start at no time", h + "0 start nu\n",
       "Fout in opname, regel 3: ongeldige starttijd \"nu\"."},
      {"clock with text", h + "0 klok 06:00\n", "Fout in opname, regel 3: klok met tekst."},
      {"answer maybe", h + "0 antwoord misschien\n",
       "Fout in opname, regel 3: antwoord moet \"ja\" of \"nee\" zijn."},
      {"fast-forward of no steps", h + "0 doorspoelen 0\n",
       "Fout in opname, regel 3: ongeldig aantal stappen \"0\"."},
      {"batch without steps", h + "0 blok\n", "Fout in opname, regel 3: blok zonder tekst."},
      {"batch of words", h + "0 blok veel\n",
       "Fout in opname, regel 3: ongeldig aantal stappen \"veel\"."},
      {"later seed not a number", h + "0 zaad x\n",
       "Fout in opname, regel 3: ongeldig zaad \"x\"."},
      {"control character", h + "0 opdracht n 1\x01 2\n",
       "Fout in opname, regel 3: ongeldige tekens."},
      {"line too long", h + "0 opdracht " + std::string(5000, 'x') + "\n",
       "Fout in opname, regel 3: regel te lang."},
  };
  for (const Case& c : cases) {
    Opname opname;
    opname.zaad = 3;
    EXPECT_EQ(OpnameLezen(c.tekst, opname), c.melding) << c.name;
    EXPECT_EQ(opname.zaad, 3u) << c.name << ": a refused file leaves the record as it was";
  }
}

TEST(OpnameHash, IsTheContentsFnv1aInHexAndNothingForAMissingOrNonRegularFile) {
  TempDir dir;
  WriteAllBytes(dir.File("leeg"), {});
  WriteAllBytes(dir.File("a"), {'a'});
  EXPECT_EQ(InhoudHash(dir.File("leeg")), "cbf29ce484222325");
  EXPECT_EQ(InhoudHash(dir.File("a")), "af63dc4c8601ec8c");
  EXPECT_EQ(InhoudHash(dir.File("weg")), std::nullopt);
  for (const std::string& path : MakeNonRegularFiles(dir, "x.xvr")) {
    EXPECT_EQ(InhoudHash(path), std::nullopt) << path;
    Opname opname;
    EXPECT_EQ(OpnameBestandLezen(path, opname), "Fout bij openen bestand.") << path;
  }
}

// How a record is watched: through the step timer at a speed, or headless as fast as it goes.
struct Weergave {
  const char* name;
  int speed;  // 0: headless
};

class OpnameHostTest : public HostTest {
 protected:
  OpnameHostTest() {
    host.OnKanaalBericht = [this](bool naarServer, const std::string& bericht) {
      channel.push_back((naarServer ? "> " : "< ") + bericht);
    };
  }

  // Runs the step timer for `events` events of uneven length, as a busy window would.
  void RunTimer(int events, std::uint32_t firstGap) {
    for (int i = 0; i < events; ++i) {
      klok.now += firstGap + static_cast<std::uint32_t>(i % 7) * 130;
      host.Execute(CommandoSoort::Tik);
    }
  }

  // Replays the record from its file the way `w` watches it, with the channel emptied first.
  void Replay(const Weergave& w) {
    channel.clear();
    if (w.speed == 0) {
      ASSERT_EQ(ReplayHeadless(recordPath), std::nullopt);
      return;
    }
    host.Execute(CommandoSoort::Snelheid, std::to_string(w.speed));
    view.fileAnswers.push_back(recordPath);
    host.Execute(CommandoSoort::Afspelen);
    ASSERT_TRUE(host.Replaying());
    for (int i = 0; i < 5000 && host.Replaying(); ++i) RunTimer(1, 100);
    // The replay ends paused where the record was written.
    EXPECT_TRUE(host.Gepauzeerd());
  }

  std::vector<std::string> channel;
  std::string recordPath = dir.File("spel.xvr");
};

// The game is played through the step timer at speed 10, in batches of uneven size, with typed
// commands, a raw one, and a fast-forward that lets input through: a timer event runs within it,
// a command is sent, and then the player pauses it. Every replay, at another speed or headless,
// sends the same messages in the same order and notes the same record again.
TEST_F(OpnameHostTest, AReplayAtAnySpeedSendsTheSameMessagesAsTheGame) {
  StartGame();
  host.Execute(CommandoSoort::Invoer, "VrijeBaanModusAan");
  host.Execute(CommandoSoort::Opdracht, host.Invoer());
  host.Execute(CommandoSoort::Snelheid, std::to_string(10));
  RunTimer(3, 100);
  host.Execute(CommandoSoort::Invoer, "1 2");
  host.Execute(CommandoSoort::Toets, "n");
  RunTimer(12, 170);
  int pumps = 0;
  view.pendingInput = [&] {
    if (++pumps == 1) {
      klok.now += 350;
      host.Execute(CommandoSoort::Tik);
      SendRaw(host, "w:W1,a");
    } else {
      host.Execute(CommandoSoort::Pauze);
    }
  };
  host.Execute(CommandoSoort::Doorspoelen);
  view.pendingInput = nullptr;
  ASSERT_EQ(pumps, 2);
  host.Execute(CommandoSoort::Pauze);
  RunTimer(9, 90);
  ASSERT_TRUE(SaveRecord(host, recordPath));
  const std::vector<std::string> played = channel;
  const Opname opname = host.HuidigeOpname();

  std::vector<std::string> kinds;
  for (const OpnameGebeurtenis& g : opname.gebeurtenissen) {
    if (g.soort != OpnameSoort::Blok) kinds.push_back(OpnameSoortNaam(g.soort));
  }
  EXPECT_EQ(kinds, (std::vector<std::string>{"start", "opdracht", "opdracht", "doorspoelen",
                                             "bericht", "einde"}));
  const auto batches = std::ranges::count_if(opname.gebeurtenissen, [](const OpnameGebeurtenis& g) {
    return g.soort == OpnameSoort::Blok;
  });
  EXPECT_GT(batches, 1) << "batches of speed 10 cross seconds";
  ASSERT_EQ(opname.bestanden.size(), 2u);
  EXPECT_EQ(opname.bestanden[1].soort, kOpnameDienstregeling);
  EXPECT_EQ(opname.zaad, 7u);
  EXPECT_EQ(opname.startTijd, MakeClock(8, 0, 0));

  for (const Weergave& w : {Weergave{"speed 1", 1}, Weergave{"speed 3", 3},
                            Weergave{"speed 10", 10}, Weergave{"headless", 0}}) {
    SCOPED_TRACE(w.name);
    Replay(w);
    EXPECT_FALSE(host.Replaying());
    EXPECT_EQ(channel, played);
    EXPECT_EQ(OpnameTekst(host.HuidigeOpname()), OpnameTekst(opname));
  }
  EXPECT_TRUE(Errors().empty());
}

// A command waits for its reply with the user interface live: a batch of the step timer and the
// player's next command handled within that wait are noted with the message they came within, and
// a replay, headless or through the timer, runs them within the wait of the same message.
TEST_F(OpnameHostTest, EventsWithinACommandsWaitAreReplayedWithinIt) {
  StartGame();
  host.Execute(CommandoSoort::Snelheid, std::to_string(10));
  RunTimer(3, 100);
  pump.inWait = [&] {
    klok.now += 350;
    host.Execute(CommandoSoort::Tik);
    host.Execute(CommandoSoort::Invoer, "2");
    host.Execute(CommandoSoort::Toets, "h");
  };
  host.Execute(CommandoSoort::Invoer, "1 2");
  host.Execute(CommandoSoort::Toets, "n");
  pump.inWait = nullptr;
  RunTimer(10, 100);
  ASSERT_TRUE(SaveRecord(host, recordPath));
  const std::vector<std::string> played = channel;
  const Opname opname = host.HuidigeOpname();
  std::vector<std::string> within;
  for (const OpnameGebeurtenis& g : opname.gebeurtenissen) {
    if (g.bericht) within.push_back(OpnameSoortNaam(g.soort));
  }
  EXPECT_EQ(within, (std::vector<std::string>{"blok", "opdracht"}));

  for (const Weergave& w : {Weergave{"headless", 0}, Weergave{"speed 3", 3}}) {
    SCOPED_TRACE(w.name);
    Replay(w);
    EXPECT_EQ(channel, played);
    EXPECT_EQ(OpnameTekst(host.HuidigeOpname()), OpnameTekst(opname));
  }
}

// A game without a fixed seed, saved and loaded again within the record: each start notes its
// seed, and the replay draws from the same ones.
TEST_F(OpnameHostTest, TheSeedOfEveryStartIsReplayed) {
  host.Seed.reset();
  StartGame();
  Steps(host, 50);
  const std::string saved = dir.File("spel.xvo");
  ASSERT_TRUE(SaveGame(host, saved));
  Steps(host, 30);
  ASSERT_TRUE(OpenSavedGame(host, saved));
  Steps(host, 400);
  ASSERT_TRUE(SaveRecord(host, recordPath));
  const std::vector<std::string> played = channel;
  const Opname opname = host.HuidigeOpname();
  ASSERT_TRUE(opname.zaad.has_value());
  const auto later = std::ranges::find_if(opname.gebeurtenissen, [](const OpnameGebeurtenis& g) {
    return g.soort == OpnameSoort::Zaad;
  });
  ASSERT_NE(later, opname.gebeurtenissen.end());
  EXPECT_EQ(later->stap, 80u);

  channel.clear();
  ASSERT_EQ(ReplayHeadless(recordPath), std::nullopt);
  EXPECT_EQ(channel, played);
  EXPECT_EQ(OpnameTekst(host.HuidigeOpname()), OpnameTekst(opname));
}

// A new game numbers the trains the describer does not know from 1 again, as a program that ran
// no game; a damaged saved game puts the game in progress back with its numbering where it was.
TEST_F(OpnameHostTest, ANewGameNumbersUnknownTrainsFromOne) {
  StartGame();
  Core().SterTeller = 7;
  std::vector<std::uint8_t> damaged = SavedBytes();
  damaged.resize(damaged.size() / 2);
  WriteAllBytes(dir.File("kapot.xvo"), damaged);
  EXPECT_FALSE(OpenSavedGame(host, dir.File("kapot.xvo")));
  EXPECT_EQ(host.Core()->SterTeller, 7);
  host.Execute(CommandoSoort::Afbreken);
  ASSERT_FALSE(host.Gestart());
  EXPECT_EQ(host.Core()->SterTeller, 1);
}

// The replay can begin before any simulation is loaded: the record names the files it loads.
TEST_F(OpnameHostTest, AReplayBeginsFromTheStartPanel) {
  StartGame();
  Steps(host, 40);
  host.Execute(CommandoSoort::Invoer, "1 2");
  host.Execute(CommandoSoort::Toets, "n");
  Steps(host, 100);
  ASSERT_TRUE(SaveRecord(host, recordPath));

  TxolvanMain fresh{HostPorts{gebruiker, view, klok, geluid, &pump, dir.File("log2.txt")}};
  std::vector<std::string> replayed;
  fresh.OnKanaalBericht = [&](bool naarServer, const std::string& bericht) {
    replayed.push_back((naarServer ? "> " : "< ") + bericht);
  };
  view.fileAnswers.push_back(recordPath);
  fresh.Execute(CommandoSoort::Afspelen);
  ASSERT_TRUE(fresh.Replaying());
  while (fresh.Replaying() && Steps(fresh, 10) > 0) {
  }
  EXPECT_FALSE(fresh.Replaying());
  EXPECT_EQ(replayed, channel);
}

// Typing while a record plays stops the replay; the game goes on from there with the new command.
TEST_F(OpnameHostTest, ThePlayerTakesOverFromAReplay) {
  StartGame();
  Steps(host, 20);
  host.Execute(CommandoSoort::Invoer, "1 2");
  host.Execute(CommandoSoort::Toets, "n");
  Steps(host, 300);
  ASSERT_TRUE(SaveRecord(host, recordPath));

  view.fileAnswers.push_back(recordPath);
  host.Execute(CommandoSoort::Afspelen);
  ASSERT_TRUE(host.Replaying());
  Steps(host, 5);
  host.Execute(CommandoSoort::Invoer, "2");
  host.Execute(CommandoSoort::Toets, "h");
  EXPECT_FALSE(host.Replaying());
  EXPECT_TRUE(host.Gestart());
  EXPECT_EQ(Steps(host, 50), 50);
  const Opname opname = host.HuidigeOpname();
  ASSERT_EQ(opname.gebeurtenissen.size(), 3u);
  EXPECT_EQ(opname.gebeurtenissen[1].tekst, "h 2");
  EXPECT_EQ(opname.gebeurtenissen[1].stap, 5u);
}

// A record whose timetable changed since is refused with a Dutch message, before anything is
// loaded: the game in progress stays as it was.
TEST_F(OpnameHostTest, ARecordOfOtherFilesIsRefusedAndTheGameGoesOn) {
  StartGame();
  Steps(host, 10);
  ASSERT_TRUE(SaveRecord(host, recordPath));
  WriteAllBytes(dienstPath,
                TimetableFile(dir.Path().string(), "mat", "Testbaan", "2.0", MakeClock(8, 1, 0)));
  Steps(host, 10);
  const std::uint64_t steps = host.StepCount();
  view.fileAnswers.push_back(recordPath);
  host.Execute(CommandoSoort::Afspelen);
  EXPECT_FALSE(host.Replaying());
  ASSERT_FALSE(gebruiker.shown.empty());
  EXPECT_EQ(gebruiker.shown.back().text,
            "Het bestand " + dienstPath +
                " is anders dan het bestand waarmee de opname is gemaakt. De opname kan niet "
                "worden afgespeeld.");
  EXPECT_TRUE(host.Gestart());
  EXPECT_FALSE(host.Gepauzeerd());
  EXPECT_EQ(Steps(host, 5), 5);
  EXPECT_EQ(host.StepCount(), steps + 5);
}

}  // namespace
}  // namespace xolvan::test
