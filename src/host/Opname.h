#pragma once
// The record of a game (".xvr"): the files it started from, each with a hash of its content, the
// seed, the start time, and everything the player did, each with the step (0.1 simulated second,
// counted from the moment the simulation was loaded) at which it was done. A game is fully given
// by its files, its seed and those events, so replaying them runs the same game again.
//
// The file is readable text, one line each:
//
//   XOLVANOPNAME.1
//   bestand simulatie 9f0c6d1e2a3b4c5d sample.xvs        the files, in the order they were loaded
//   bestand procesplan 0123456789abcdef Vennebroek.xvp automatisch
//   bestand procesplan 0123456789abcdef Heidewolde.xvp later  added by its event, below
//   zaad 1                                               the seed of the first start
//   starttijd 06:00:00                                   when the player got the game
//   0 start                                              then the events, in order
//   1234 opdracht a1 a2
//   1250 antwoord ja
//   1300 blok 40
//   1420 handeling opnemen t 2416                        an action in a window (Handeling.h)
//   2000 procesplan Heidewolde.xvp                       a process plan added during the game
//   2000 dienstregeling AAAAAB...==                      the timetable as the editor left it
//   36000 einde
//
// A command waits for its reply with the user interface live, so the player's next command, or
// a batch of the step timer, may run inside that wait. Such an event is noted with the number of
// the message to the server whose reply was awaited, counted from the load of the simulation
// (queries that change nothing, the score and a train's status, are not counted):
//
//   1300/212 opdracht 20 2                             within the wait of the 212th message
//
// and a replay runs it within the wait of the same message.
//
// The window's step timer runs the steps due since its last event as one batch and does the
// per-second work once after it, so where that work falls depends on the wall clock. A batch whose
// second changed before its last step is noted as "blok" with its number of steps; a replay runs
// that batch the same way and every other step as a batch of one, at whatever speed it is watched.
//
// The timetable editor changes the running game's timetable in place. Each time it closes on a
// changed timetable, the whole timetable is noted on one line: its body in the saved-game form
// (TpCore::DienstregelingSchrijven with `opgeslagen`, so the items that have appeared stay so) in
// base64 with padding (RFC 4648). A replay puts that timetable in place at the same step. Such a
// line is as long as the timetable needs; every other line is short.
//
// Files come from other people, so the reader checks every value and answers a Dutch message
// instead of trusting a line it does not understand.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/Ports.h"
#include "base/xolpTijd.h"
#include "client/comm/TvSendMsg.h"

namespace xolvan {

// The kinds of file a game starts from.
inline constexpr const char* kOpnameSimulatie = "simulatie";
inline constexpr const char* kOpnameDienstregeling = "dienstregeling";
inline constexpr const char* kOpnameScenario = "scenario";
inline constexpr const char* kOpnameProcesplan = "procesplan";
inline constexpr const char* kOpnameOpgeslagen = "opgeslagen";

// The kinds of event.
enum class OpnameSoort : std::uint8_t {
  Start,        // the game started (text, when it was run unattended up to a time: that time)
  Opdracht,     // a command typed into the command line and executed (text: the command)
  Bericht,      // a raw client command (text: the command)
  Antwoord,     // the answer to a question (text: "ja" or "nee")
  Doorspoelen,  // fast-forward ran (text: the number of steps)
  Blok,         // the step timer ran a batch of steps (text: their number)
  Zaad,         // a later start (a loaded game) seeded the generator (text: the seed)
  Laden,        // a saved game was loaded (text: its file)
  // The timetable editor changed the timetable (text: the whole timetable).
  Dienstregeling,
  Klok,        // the console showed the clock
  Overzicht,   // the console showed the summary
  Handeling,   // an action in a window of the signal box (text: the action, Handeling.h)
  Procesplan,  // a process plan added during the game (text: its file, named among the files)
  Einde        // the record was written: the game ran up to here
};

struct OpnameBestand {
  std::string soort;         // one of the kinds above
  std::string hash;          // InhoudHash of the file
  std::string pad;           // as it was opened
  bool automatisch = false;  // process plans: automatic route setting on at the start
  bool later = false;        // process plans: added during the game, by a "procesplan" event
};

struct OpnameGebeurtenis {
  std::uint64_t stap = 0;
  OpnameSoort soort = OpnameSoort::Start;
  std::string tekst;
  // The message whose reply was awaited when the event came; none: between messages.
  std::optional<std::uint64_t> bericht{};
};

// Whether a message to the server counts for the place of events within a wait: the queries of
// the score and a train's status change nothing and are asked whenever the player looks.
bool OpnameTeltBericht(const std::string& bericht);

struct Opname {
  std::vector<OpnameBestand> bestanden;
  std::optional<std::uint64_t> zaad;
  ClockValue startTijd = kNoTime;
  std::vector<OpnameGebeurtenis> gebeurtenissen;
};

// A hash of a file's content (64-bit FNV-1a, 16 lowercase hex digits); nothing when the file
// cannot be read.
std::optional<std::string> InhoudHash(const std::string& pad);

const char* OpnameSoortNaam(OpnameSoort soort);
// A time as the record writes it, "HH:MM:SS" with the hours not wrapped at 24.
std::string OpnameTijdTekst(ClockValue tijd);
// Such a time read back; nothing when the text is not one.
std::optional<ClockValue> OpnameTijdLezen(const std::string& tekst);

// The text of a "dienstregeling" event for a timetable body in the saved-game form, and the body
// of such a text; nothing when the text is not exactly the base64 of one whole body whose values
// are all in range.
std::string OpnameDienstregelingTekst(const std::vector<std::uint8_t>& body);
std::optional<std::vector<std::uint8_t>> OpnameDienstregelingLezen(const std::string& tekst);

// The record as the text of an .xvr file.
std::string OpnameTekst(const Opname& opname);
// Reads the text of an .xvr file into `opname`; on failure returns the Dutch reason, naming the
// line, and leaves `opname` as it was.
std::optional<std::string> OpnameLezen(const std::string& tekst, Opname& opname);

// Reads an .xvr file; on failure the Dutch reason.
std::optional<std::string> OpnameBestandLezen(const std::string& pad, Opname& opname);

// Where a file named in a record is found: where it was, or else beside the record (records are
// shared without the folders they were made in).
std::string OpnameBestandZoeken(const std::string& pad, const std::string& opnameMap);
// The folder of a record file, where its files are looked for when they are not where they were.
std::string OpnameMap(const std::string& pad);
// Checks that every file of the record is there with the same content; the Dutch reason when one
// is not.
std::optional<std::string> OpnameBestandenControleren(const Opname& opname,
                                                      const std::string& opnameMap);

// The pump a waiting command runs: during a replay, the events the record placed within this wait
// come first; otherwise it is the user interface's own.
class OpnamePump : public EventPump {
 public:
  explicit OpnamePump(EventPump& eigen) : eigen_(eigen) {}
  // Runs the record's events due within the current wait; true when it ran any.
  std::function<bool()> Opgenomen;

  bool ProcessOneEvent() override {
    if (Opgenomen && Opgenomen()) return true;
    return eigen_.ProcessOneEvent();
  }
  void PostWakeUp() override { eigen_.PostWakeUp(); }

 private:
  EventPump& eigen_;
};

// The questions of a game pass through here on their way to the player: every answer is noted,
// and during a replay the recorded answer is given instead of asking again.
class OpnameVragen : public Gebruiker {
 public:
  explicit OpnameVragen(Gebruiker& speler) : speler_(speler) {}
  // The recorded answer to the question being asked, if the replay holds one.
  std::function<std::optional<bool>()> Opgenomen;
  std::function<void(bool antwoord)> Gegeven;

  void ShowError(const std::string& title, const std::string& text) override {
    speler_.ShowError(title, text);
  }
  void ShowWarning(const std::string& title, const std::string& text) override {
    speler_.ShowWarning(title, text);
  }
  void ShowInfo(const std::string& title, const std::string& text) override {
    speler_.ShowInfo(title, text);
  }
  bool AskYesNo(const std::string& title, const std::string& text) override;
  void SetBusy(bool busy) override { speler_.SetBusy(busy); }

 private:
  Gebruiker& speler_;
};

}  // namespace xolvan
