// A random player: long random sequences of commands from the door's table, with plausible words
// and random answers to every dialog and question, on the small area of HostFixture.h. After every
// command it checks what must always hold; at the end of a sequence it replays the sequence's
// record in a fresh host and compares. A failing sequence is shrunk to a short one and printed as
// a script; each fault it found stays below as a regression case.
//
// The test command runs a fixed seed and budget. `./dev explore SECONDS` runs it longer with fresh
// seeds (XOLVAN_EXPLORE_SECONDS, XOLVAN_EXPLORE_SEED).

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "client/windows/Handeling.h"
#include "host/HeadlessPorts.h"
#include "host/HostCommands.h"
#include "host/HostFixture.h"
#include "server/world/TpCore.h"
#include "server/world/TpTrein.h"

namespace xolvan::test {
namespace {

// One move of the player: a command, the answers its dialogs and questions get, and a command the
// player gives while fast-forward or a command's wait lets input through.
struct Move {
  Commando commando;
  // The file dialogs' answers in turn; none left: cancelled.
  std::deque<std::optional<std::string>> files;
  bool yes = true;
  // The start-time dialog: the timetable's start, a later time, or cancelled.
  enum class StartTime { Start, Later, Cancel } startTime = StartTime::Start;
  bool scenarioOk = false;
  int scenarioItem = 0;
  // The timetable editor moves the first item a minute later.
  bool edit = false;
  std::optional<Commando> meanwhile;
};

std::string Script(const std::vector<Move>& moves) {
  std::ostringstream out;
  for (const Move& m : moves) {
    out << "  " << CommandoRegel(m.commando);
    std::string answers;
    for (const std::optional<std::string>& f : m.files) answers += " " + f.value_or("<annuleren>");
    if (!m.yes) answers += " nee";
    if (m.startTime == Move::StartTime::Later) answers += " later";
    if (m.startTime == Move::StartTime::Cancel) answers += " tijd-annuleren";
    if (m.scenarioOk) answers += " scenario-" + std::to_string(m.scenarioItem);
    if (m.edit) answers += " bewerken";
    if (!answers.empty()) out << "   [" << answers.substr(1) << "]";
    if (m.meanwhile) out << "   {tussendoor: " << CommandoRegel(*m.meanwhile) << "}";
    out << '\n';
  }
  return out.str();
}

// The dialogs of the window, answered from the move being played.
class ScriptedView : public RecordingView {
 public:
  Move* move = nullptr;
  std::function<void(const Commando&)> runMeanwhile;

  std::optional<ClockValue> ChooseStartTime(ClockValue start, ClockValue stop) override {
    if (move == nullptr || move->startTime == Move::StartTime::Start) return start;
    if (move->startTime == Move::StartTime::Cancel) return std::nullopt;
    return std::min(stop, start + 90);
  }
};

// A game of the small area with everything the player may pick in a dialog.
class Playground {
 public:
  Playground() {
    WriteArea(dir);
    const std::string scenario = "XOLVANSCEN.1\n-\n-\nStoringen\nEOT\nsdk 1000\nw W1 a\n";
    WriteAllBytes(dir.File("Storingen.xvc"),
                  std::vector<std::uint8_t>(scenario.begin(), scenario.end()));
    host.Seed = 7;
    // The queries a player asks whenever he looks (the score, a train's status) are not part of
    // the record; every other message to the server is, and a replay sends it again.
    host.OnKanaalBericht = [this](bool naarServer, const std::string& bericht) {
      if (naarServer && OpnameTeltBericht(bericht)) sent.push_back(bericht);
    };
    view.scenarioWindow = [this](ScenarioKeuze& keuze) {
      if (current == nullptr || !current->scenarioOk) return false;
      keuze.Select(current->scenarioItem % static_cast<int>(keuze.Items().size()));
      return true;
    };
    view.timetableEditor = [this](TpCore& core) {
      if (current != nullptr && current->edit && !core.VerschijnItems.empty()) {
        core.VerschijnItems.front().Tijd += 60;
      }
    };
    // Fast-forward lets input through now and then: the player's click of this move, once; an
    // unbounded fast-forward is stopped by a pause the third time, as a player would.
    view.pendingInput = [this] {
      if (current != nullptr && current->meanwhile) {
        const Commando c = *current->meanwhile;
        current->meanwhile.reset();
        host.Execute(c);
      } else if (++pendingRounds % 3 == 0) {
        host.Execute(CommandoSoort::Pauze);
      }
    };
    pump.inWait = nullptr;
  }

  int played = 0;
  int done = 0;

  // Plays the move; the fault it broke, or empty.
  std::string Play(Move move) {
    current = &move;
    view.move = &move;
    view.fileAnswers = move.files;
    gebruiker.answer = move.yes;
    if (move.meanwhile) {
      // A click handled inside a command's wait for its reply.
      pump.inWait = [this, c = *move.meanwhile] {
        if (current != nullptr && current->meanwhile) {
          current->meanwhile.reset();
          host.Execute(c);
        }
      };
    }
    if (move.commando.soort == CommandoSoort::Tik) klok.now += 250;
    const bool replaying = host.Replaying();
    const std::size_t sentBefore = sent.size();
    const Outcome outcome = host.Execute(move.commando);
    replayEnded_ = replaying && !host.Replaying();
    ++played;
    if (outcome) ++done;
    pump.inWait = nullptr;
    current = nullptr;
    view.move = nullptr;
    if (outcome && ClearsRecord(move.commando.soort)) {
      // A new record begins with the simulation or the replay, whose own messages a replay of it
      // sends again; an aborted game's record begins after the abort.
      const bool fromCommand = move.commando.soort != CommandoSoort::Afbreken;
      sent.erase(sent.begin(), sent.begin() + static_cast<std::ptrdiff_t>(
                                                  fromCommand ? sentBefore : sent.size()));
    }
    return Check(move.commando, outcome);
  }

  // The record of what was played, replayed in a fresh host, ends in the same game.
  std::string CheckReplay() {
    if (!host.Gestart() || host.State() == GameState::Stopped || host.Replaying()) return {};
    const std::string record = dir.File("spel.xvr");
    if (!SaveRecord(host, record)) return "de opname kon niet worden opgeslagen";
    const std::vector<std::uint8_t> bytes = Saved(host, "eind");
    RecordingGebruiker stil;
    HeadlessView geen;
    StoppedClock stilstaand;
    SilentSound geluid;
    TxolvanMain replay{HostPorts{stil, geen, stilstaand, geluid}};
    replay.AfspelenInBerichten = false;
    std::vector<std::string> replayed;
    replay.OnKanaalBericht = [&](bool naarServer, const std::string& bericht) {
      if (naarServer && OpnameTeltBericht(bericht)) replayed.push_back(bericht);
    };
    const Outcome begun = replay.Execute(CommandoSoort::Afspelen, record);
    if (!begun) return "de opname werd geweigerd: " + begun.reason;
    replay.Execute(CommandoSoort::Tot, "einde");
    if (Saved(replay, "herhaald") != bytes) return "de herhaalde opname eindigt in een ander spel";
    if (replayed != sent) return "de herhaalde opname stuurt andere berichten";
    return {};
  }

  TempDir dir;
  std::string simPath = dir.File("baan.xvs");
  std::string dienstPath = dir.File("dienst.xvd");
  RecordingGebruiker gebruiker;
  ScriptedView view;
  FakeClock klok;
  RecordingSound geluid;
  ScriptedPump pump;
  TxolvanMain host{HostPorts{gebruiker, view, klok, geluid, &pump, dir.File("log.txt")}};

 private:
  static bool ClearsRecord(CommandoSoort soort) {
    return soort == CommandoSoort::SimulatieOpenen || soort == CommandoSoort::Afbreken ||
           soort == CommandoSoort::Afspelen;
  }

  std::vector<std::uint8_t> Saved(TxolvanMain& spel, const std::string& naam) {
    const std::string path = dir.File("peek-" + naam + ".xvo");
    if (!spel.Execute(CommandoSoort::Opslaan, path, CommandoBron::Programma)) return {};
    return ReadAllBytes(path);
  }

  std::string Check(const Commando& c, const Outcome& outcome) {
    const TpCore* core = host.Core();
    if (core == nullptr) return {};
    // The fixture's timetable has one service, one item and one rolling-stock file.
    if (core->Treindiensten.size() > 1 || core->VerschijnItems.size() > 1 ||
        core->MaterieelFiles.size() > 1) {
      return "de dienstregeling staat er dubbel in";
    }
    std::vector<std::string> nummers;
    for (const TpTrein& t : core->Treinen) nummers.push_back(t.Treinnummer);
    std::sort(nummers.begin(), nummers.end());
    if (std::adjacent_find(nummers.begin(), nummers.end()) != nummers.end()) {
      return "een trein staat er dubbel in";
    }
    const TijdwegDiagram& tijdweg = host.Tijdweg();
    if (tijdweg.LaatsteTijd() != kNoTime && tijdweg.LaatsteTijd() > SimClock()) {
      return "het tijdwegdiagram loopt voor op de klok";
    }
    // A replay whose record began with a start at a later time has run that start's paths.
    const bool replayStarted = c.soort == CommandoSoort::Afspelen && host.Gestart();
    if (outcome && (c.soort == CommandoSoort::Laden || ClearsRecord(c.soort)) &&
        tijdweg.EersteTijd() != kNoTime && !host.Replaying() && !replayStarted) {
      return "het tijdwegdiagram houdt de paden van het vorige spel";
    }
    // Save, load into a second host, save again: the same bytes. A game is saved between steps:
    // what a command changed of the signals is worked out in the next step, and at once by the
    // start-up of a loaded game, so the check waits for a move that ran steps, and that did not
    // end a replay (whose last events run after its last step).
    if (host.Gestart() && outcome.steps > 0 && !replayEnded_ && ++checks_ % 3 == 0) {
      const std::vector<std::uint8_t> eerste = Saved(host, "a");
      if (!LoadSimulation(checker_, simPath)) return "de controle kan de simulatie niet laden";
      if (!checker_.Execute(CommandoSoort::Laden, dir.File("peek-a.xvo"),
                            CommandoBron::Programma)) {
        return "een opgeslagen spel laat zich niet laden";
      }
      if (Saved(checker_, "b") != eerste) return "opslaan, laden en opslaan geeft andere bytes";
    }
    return {};
  }

  Move* current = nullptr;
  int pendingRounds = 0;
  bool replayEnded_ = false;
  int checks_ = 0;
  std::vector<std::string> sent;
  RecordingGebruiker checkerGebruiker_;
  HeadlessView checkerView_;
  StoppedClock checkerKlok_;
  SilentSound checkerGeluid_;
  TxolvanMain checker_{HostPorts{checkerGebruiker_, checkerView_, checkerKlok_, checkerGeluid_}};

  friend class Player;
};

// Draws moves: every kind of the door's table, with words a player could give.
class Player {
 public:
  explicit Player(std::uint64_t seed) : random_(seed) {}

  Move Next(const Playground& p) {
    Move m;
    m.commando.soort = Kind();
    m.commando.tekst = Words(m.commando.soort, p);
    m.yes = Pick(4) != 0;
    const int start = Pick(5);
    m.startTime = start == 0   ? Move::StartTime::Cancel
                  : start == 1 ? Move::StartTime::Later
                               : Move::StartTime::Start;
    m.scenarioOk = Pick(2) == 0;
    m.scenarioItem = Pick(3);
    m.edit = Pick(2) == 0;
    for (int i = Pick(3); i > 0; --i) m.files.push_back(File(m.commando.soort, p));
    if (Pick(6) == 0) {
      Commando tussendoor;
      tussendoor.soort = Kind();
      // Closing the program stops the sequence; a click meanwhile does not close it.
      if (tussendoor.soort != CommandoSoort::Afsluiten) {
        tussendoor.tekst = Words(tussendoor.soort, p);
        m.meanwhile = tussendoor;
      }
    }
    return m;
  }

 private:
  int Pick(int n) { return static_cast<int>(random_() % static_cast<std::uint64_t>(n)); }
  // Any kind; closing the program ends a sequence, so it comes seldom, and the game's clock
  // runs often enough for trains to come.
  CommandoSoort Kind() {
    for (;;) {
      const auto soort = static_cast<CommandoSoort>(Pick(static_cast<int>(CommandoSoort::Count)));
      if (soort == CommandoSoort::Afsluiten && Pick(8) != 0) continue;
      if (Pick(6) == 0) return CommandoSoort::Stappen;
      return soort;
    }
  }
  template <typename T>
  T Pick(std::initializer_list<T> keuzes) {
    return *(keuzes.begin() + Pick(static_cast<int>(keuzes.size())));
  }

  std::string SaveFile(const Playground& p) {
    return p.dir.File("spel-" + std::to_string(++saves_) + ".xvo");
  }
  std::string SavedFile(const Playground& p) {
    if (saves_ == 0 || Pick(5) == 0) return p.dir.File("bestaat-niet.xvo");
    return p.dir.File("spel-" + std::to_string(1 + Pick(saves_)) + ".xvo");
  }

  // What a file dialog of this command answers.
  std::optional<std::string> File(CommandoSoort soort, const Playground& p) {
    if (Pick(4) == 0) return std::nullopt;
    switch (soort) {
      case CommandoSoort::SimulatieOpenen:
        return p.simPath;
      case CommandoSoort::DienstregelingOpenen:
      case CommandoSoort::StartMetDienstregeling:
        return p.dienstPath;
      case CommandoSoort::DienstregelingOpslaan:
        return p.dir.File("opgeslagen.xvd");
      case CommandoSoort::Opslaan:
        return SaveFile(p);
      case CommandoSoort::Laden:
        return SavedFile(p);
      case CommandoSoort::OpnameOpslaan:
        return p.dir.File("opname-" + std::to_string(++records_) + ".xvr");
      case CommandoSoort::Afspelen:
        return p.dir.File("opname-" + std::to_string(records_ == 0 ? 1 : 1 + Pick(records_)) +
                          ".xvr");
      default:
        return p.dir.File("iets");
    }
  }

  std::string Words(CommandoSoort soort, const Playground& p) {
    const bool ask = Pick(3) == 0;
    switch (soort) {
      case CommandoSoort::SimulatieOpenen:
        return ask ? "" : p.simPath;
      case CommandoSoort::ScenarioKiezen:
        return ask ? "" : Pick<const char*>({"Standaard", "Storingen", "Onbekend"});
      case CommandoSoort::ScenarioBestand:
        return p.dir.File("Storingen.xvc");
      case CommandoSoort::DienstregelingOpenen:
      case CommandoSoort::StartMetDienstregeling:
        return ask ? "" : p.dienstPath;
      case CommandoSoort::DienstregelingOpslaan:
        return ask ? "" : p.dir.File("opgeslagen.xvd");
      case CommandoSoort::Start:
        return Pick(2) == 0 ? "" : Pick<const char*>({"08:00:00", "08:01:30", "07:00", "x"});
      case CommandoSoort::Snelheid:
        return std::to_string(Pick(12));
      case CommandoSoort::Doorspoelen:
        return Pick(2) == 0 ? "" : std::to_string(Pick(400));
      case CommandoSoort::Opslaan:
        return ask ? "" : SaveFile(p);
      case CommandoSoort::Laden:
        return ask ? "" : SavedFile(p);
      case CommandoSoort::OpnameOpslaan:
        return p.dir.File("opname-" + std::to_string(++records_) + ".xvr");
      case CommandoSoort::Afspelen:
        return ask || records_ == 0
                   ? ""
                   : p.dir.File("opname-" + std::to_string(1 + Pick(records_)) + ".xvr");
      case CommandoSoort::Opdracht:
        return Pick<const char*>(
            {"n 1 2", "roz 1 2", "a 1 2", "h 1", "VrijeBaanModusAan", "5 5 5", ""});
      case CommandoSoort::Toets:
        return Pick<const char*>({"n", "roz", "a", "h"});
      case CommandoSoort::Invoer:
        return Pick<const char*>({"1 2", "1", "", "9 9"});
      case CommandoSoort::Bericht:
        return Pick<const char*>({"bc", "score", "w:W1,a", "comm_opn:t,1234", "onzin"});
      case CommandoSoort::Procesplan:
        return p.dir.File("bestaat-niet.xvp");
      case CommandoSoort::Handeling:
        return MakeHandeling();
      case CommandoSoort::Dienstregeling:
        return "AAAA";
      case CommandoSoort::Tab:
        return std::to_string(Pick(3));
      case CommandoSoort::Markering:
        return Pick<const char*>({"klok", "overzicht"});
      case CommandoSoort::Stappen:
        return std::to_string(Pick(600));
      case CommandoSoort::Tot:
        return Pick<const char*>({"08:00:40", "08:02:00", "08:05:00", "einde"});
      default:
        return {};
    }
  }

  std::string MakeHandeling() {
    Handeling h;
    switch (Pick(6)) {
      case 0:
        h = {.soort = HandelingSoort::Opnemen, .partij = {"t", "1234"}};
        break;
      case 1:
        h = {.soort = HandelingSoort::Antwoord, .index = Pick(3)};
        break;
      case 2:
        h = {.soort = HandelingSoort::Ophangen};
        break;
      case 3:
        h = {.soort = HandelingSoort::Wissel, .naam = "W1"};
        break;
      case 4:
        h = {.soort = HandelingSoort::Bediening, .naam = "W1", .aan = Pick(2) == 0};
        break;
      default:
        h = {.soort = HandelingSoort::Treinnummer, .naam = "MA", .tekst = "4321"};
        break;
    }
    return HandelingTekst(h);
  }

  std::mt19937_64 random_;
  int saves_ = 0;
  int records_ = 0;
};

struct Tally {
  int moves = 0;
  int done = 0;
};

// The moves in a fresh playground: the first fault, or empty. The file names the moves use are
// the same in every playground: they are relative to its folder, which is written in its place.
std::string PlayMoves(const std::vector<Move>& moves, const std::string& folderOfDraw,
                      Tally* tally = nullptr) {
  Playground p;
  struct Count {
    Playground& p;
    Tally* tally;
    ~Count() {
      if (tally == nullptr) return;
      tally->moves += p.played;
      tally->done += p.done;
    }
  } count{p, tally};
  const auto relocate = [&](std::string text) {
    const std::string folder = p.dir.Path().string();
    for (std::size_t at = 0; (at = text.find(folderOfDraw, at)) != std::string::npos;) {
      text.replace(at, folderOfDraw.size(), folder);
      at += folder.size();
    }
    return text;
  };
  for (std::size_t i = 0; i < moves.size(); ++i) {
    Move m = moves[i];
    m.commando.tekst = relocate(m.commando.tekst);
    for (std::optional<std::string>& f : m.files) {
      if (f) f = relocate(*f);
    }
    if (m.meanwhile) m.meanwhile->tekst = relocate(m.meanwhile->tekst);
    if (std::string fout = p.Play(m); !fout.empty()) {
      return "na zet " + std::to_string(i + 1) + ": " + fout;
    }
    if (m.commando.soort == CommandoSoort::Afsluiten && p.host.State() == GameState::Closing) {
      break;
    }
  }
  return p.CheckReplay();
}

// Drops moves while the sequence still fails, in ever smaller chunks.
std::vector<Move> Shrink(std::vector<Move> moves, const std::string& folder) {
  for (std::size_t chunk = moves.size() / 2; chunk >= 1; chunk /= 2) {
    for (std::size_t at = 0; at + chunk <= moves.size();) {
      std::vector<Move> shorter = moves;
      shorter.erase(shorter.begin() + static_cast<std::ptrdiff_t>(at),
                    shorter.begin() + static_cast<std::ptrdiff_t>(at + chunk));
      if (!shorter.empty() && !PlayMoves(shorter, folder).empty()) {
        moves = std::move(shorter);
      } else {
        at += chunk;
      }
    }
  }
  return moves;
}

std::uint64_t EnvNumber(const char* name, std::uint64_t otherwise) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::strtoull(value, nullptr, 10) : otherwise;
}

TEST(RandomPlayer, NoSequenceBreaksTheGame) {
  const std::uint64_t seconds = EnvNumber("XOLVAN_EXPLORE_SECONDS", 0);
  const std::uint64_t firstSeed =
      EnvNumber("XOLVAN_EXPLORE_SEED",
                seconds > 0 ? static_cast<std::uint64_t>(std::time(nullptr)) : 20261217);
  // The test command's budget; exploring runs for the given time.
  const int sequences = seconds > 0 ? INT32_MAX : 20;
  constexpr int kLength = 80;
  const auto begin = std::chrono::steady_clock::now();
  int played = 0;
  Tally tally;
  for (int n = 0; n < sequences; ++n) {
    if (seconds > 0 && std::chrono::steady_clock::now() - begin > std::chrono::seconds(seconds)) {
      break;
    }
    const std::uint64_t seed = firstSeed + static_cast<std::uint64_t>(n);
    // Drawn in a playground of its own, whose folder names the files.
    Playground draw;
    Player player(seed);
    std::vector<Move> moves(1);
    moves[0].commando = {CommandoSoort::SimulatieOpenen, draw.simPath};
    for (int i = 1; i < kLength; ++i) moves.push_back(player.Next(draw));
    const std::string folder = draw.dir.Path().string();
    // Kept on disk while it runs: a crash leaves the script that caused it.
    std::ofstream("random-player-laatste.txt") << "zaad " << seed << "\n" << Script(moves);
    ++played;
    const std::string fout = PlayMoves(moves, folder, &tally);
    if (fout.empty()) continue;
    const std::vector<Move> kort = Shrink(moves, folder);
    ADD_FAILURE() << "zaad " << seed << ": " << PlayMoves(kort, folder) << "\n" << Script(kort);
    break;
  }
  std::cout << "random player: " << played << " sequences, " << tally.moves << " moves played, "
            << tally.done << " of them carried out\n";
}

// The faults the random player found, each as its shrunk script; "@" stands for the playground's
// folder.
TEST(RandomPlayer, FoundFaultsStayFixed) {
  const auto move = [](CommandoSoort soort, std::string tekst = {},
                       std::deque<std::optional<std::string>> files = {}) {
    Move m;
    m.commando = {soort, std::move(tekst), CommandoBron::Speler};
    m.files = std::move(files);
    return m;
  };
  const auto with = [](Move m, CommandoSoort soort, std::string tekst = {}) {
    m.meanwhile = Commando{soort, std::move(tekst), CommandoBron::Speler};
    return m;
  };
  using K = CommandoSoort;
  const struct {
    const char* name;
    std::vector<Move> moves;
  } cases[] = {
      {"a game saved before its start loaded at 00:00",
       {move(K::SimulatieOpenen, "@/baan.xvs"), move(K::DienstregelingEerst),
        move(K::DienstregelingOpenen, "@/dienst.xvd"), move(K::Opslaan, "@/spel-1.xvo"),
        move(K::Laden, "@/spel-1.xvo"), move(K::Stappen, "20")}},
      {"a timetable opened, then started with once more",
       {move(K::SimulatieOpenen, "@/baan.xvs"), move(K::DienstregelingOpenen, "@/dienst.xvd"),
        move(K::StartMetDienstregeling, "", {"@/dienst.xvd"})}},
      {"the score asked with no simulation", {move(K::Score)}},
      {"a game started within the wait of a raw message",
       {move(K::SimulatieOpenen, "@/baan.xvs"), with(move(K::Bericht, "w:W1,a"), K::Pauze),
        move(K::Stappen, "30")}},
      {"a process plan that cannot be read",
       {move(K::SimulatieOpenen, "@/baan.xvs"), move(K::Pauze),
        move(K::Procesplan, "@/bestaat-niet.xvp")}},
      {"a raw point throw after an abort draws as in a fresh world",
       {move(K::SimulatieOpenen, "@/baan.xvs"), move(K::Pauze), move(K::Afbreken),
        move(K::Bericht, "w:W1,a"), move(K::Pauze)}},
      {"a record replayed from the start of a game with failures",
       {move(K::SimulatieOpenen, "@/baan.xvs"), move(K::ScenarioBestand, "@/Storingen.xvc"),
        move(K::Pauze, "", {"@/iets", "nee"}), move(K::OpnameOpslaan, "@/opname-1.xvr"),
        move(K::Afspelen, "@/opname-1.xvr", {"later"})}},
      {"a point thrown before an abort is at rest in the next game",
       {move(K::SimulatieOpenen, "@/baan.xvs"), move(K::Pauze), move(K::Bericht, "w:W1,a"),
        move(K::Afbreken), move(K::Start, "", {std::nullopt, "later", "scenario-1"})}},
      {"a window action within the wait of the score, before any counted message",
       {move(K::SimulatieOpenen, "@/baan.xvs"),
        with(move(K::Bericht, "score"), K::Handeling, "bediening W1 uit"),
        move(K::StartMetDienstregeling, "@/dienst.xvd")}},
      {"a record replayed during a conversation of the game it ends",
       {move(K::SimulatieOpenen, "@/baan.xvs"), move(K::StartMetDienstregeling, "@/dienst.xvd"),
        move(K::OpnameOpslaan, "@/opname-1.xvr"), move(K::Stappen, "926"),
        move(K::Handeling, "opnemen t 1234"),
        move(K::Afspelen, "@/opname-1.xvr", {std::nullopt, "later"})}},
      {"a route typed within the wait of the score before the start",
       {move(K::SimulatieOpenen, "@/baan.xvs"), with(move(K::Score), K::Opdracht, "n 1 2"),
        move(K::Pauze)}},
      {"a replay that ends within a move of steps, its last command after its last step",
       {move(K::SimulatieOpenen, "@/baan.xvs"), move(K::StartMetDienstregeling, "@/dienst.xvd"),
        move(K::Stappen, "439"), move(K::Pauze), move(K::Opdracht, "a 1 2"), move(K::Pauze),
        move(K::OpnameOpslaan, "@/opname-1.xvr"), move(K::Stappen, "343"),
        move(K::Afspelen, "@/opname-1.xvr", {std::nullopt, std::nullopt, "nee"}),
        move(K::Stappen, "483")}},
      {"a record of a game started at a later time, replayed after a route of the game it ends",
       {move(K::SimulatieOpenen, "@/baan.xvs"), move(K::ScenarioKiezen, "Storingen"),
        move(K::DienstregelingOpenen, "@/dienst.xvd"), move(K::Start, "08:00:00"),
        move(K::OpnameOpslaan, "@/opname-1.xvr"), move(K::Opdracht, "n 1 2"),
        move(K::Afspelen, "@/opname-1.xvr")}},
      {"a call answered just before the record ends",
       {move(K::SimulatieOpenen, "@/baan.xvs"), move(K::DienstregelingOpenen, "@/dienst.xvd"),
        move(K::Pauze, "", {"@/iets", "nee"}), move(K::Stappen, "1105"),
        move(K::Handeling, "opnemen t 1234")}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PlayMoves(c.moves, "@"), "") << c.name << "\n" << Script(c.moves);
  }
}

}  // namespace
}  // namespace xolvan::test
