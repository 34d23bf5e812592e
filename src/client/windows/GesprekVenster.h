#pragma once
// The logic of the conversation window "Telefoongesprek": one telephone conversation with a
// driver or the repair service, shown as a log of what was said and a list of the answers the
// signaller may give.
//
// How data flows: a conversation starts from the call list ("Opnemen...", BeginTakeCall), from the
// call list's "Opbellen..." or the host's "Trein bellen..." (Call). The host forwards the client
// reader's OnOpnemen and OnBericht here; the call list forwards OnOphangen when it concerns this
// party. A message of the other party fills the answer list for its kind; the signaller picks an
// answer, completes it in one of the input dialogs where it needs a name or a timetable point, and
// StuurBericht sends the instruction. Hanging up, or closing the window in any other way, ends the
// conversation. The widget shows the memo and the answers, forwards clicks, and re-reads the
// state whenever Changed fires; the modal windows themselves are shown through the hooks.
//
// The sender waits for each reply with the user interface live, so the other party's events may
// arrive while an instruction is on its way; the window applies them as they come and lets the
// newest state stand.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/comm/TvReadMsg.h"
#include "client/model/xolvTreinComm.h"
#include "client/windows/GesprekInvoer.h"
#include "client/windows/Handeling.h"

namespace xolvan {

class Gebruiker;
class TvSendMsg;

// Runs a command of a window; a refusal of the server ends it and is shown to the user. True when
// the command was accepted.
bool SendOrReport(Gebruiker& gebruiker, const std::function<void()>& send);

// How an answer is completed before it can be sent.
enum class AntwoordVorm : std::uint8_t { Vast, Tekst, NieuweDienst, NieuwPlanpunt };

struct Antwoord {
  std::string_view Zin;  // offered in the list and written to the memo when sent
  AntwoordVorm Vorm;
  std::string_view Titel;  // caption and label of the text input
  std::string_view Label;
  // The whole instruction for a fixed answer; for a text input the part before the typed name.
  std::string_view Instructie;
};

// The answers offered for a message of this kind, in the order shown; none for information only.
const std::vector<const Antwoord*>& AntwoordenVoor(MessageKind code);

class GesprekVenster {
 public:
  enum class Toestand : std::uint8_t {
    GaatOver = 0,
    Verbonden = 1,
    AntwoordVerwacht = 2,
    Geen = 3
  };

  GesprekVenster(TvSendMsg& zender, Gebruiker& gebruiker)
      : zender_(zender), gebruiker_(gebruiker) {}

  // The other party of the current (or last) conversation.
  TvMessageWie Wie;
  Toestand GesprekToestand() const { return toestand_; }

  // Hooks for the widgets. ShowModal shows the window and returns when it has closed. Changed
  // asks the widget to re-read memo, answers and enabled state. Each Ask... shows its input dialog
  // modally with the record's values and returns true on "OK" with the record as the user left it;
  // an unbound hook counts as cancelled.
  std::function<void()> ShowModal;
  std::function<void()> Changed;
  std::function<bool(TekstInvoer&)> AskText;
  std::function<bool(NieuweDienstInvoer&)> AskNewService;
  std::function<bool(NieuwPlanpuntInvoer&)> AskNewPoint;
  // Every action of the signaller that reaches the other party, as it is taken: a call placed, an
  // answer sent, the conversation ended.
  std::function<void(const Handeling&)> OnHandeling;

  // What the widget shows: the lines of berichtMemo, the items of watList with the selected one
  // (-1 none), whether watList and "Stuur bericht" are enabled, the list's colour, and whether the
  // focus belongs on "Ophangen".
  const std::vector<std::string>& MemoLines() const { return memo_; }
  std::vector<std::string> Answers() const;
  int SelectedAnswer() const { return gekozen_; }
  bool AnswersEnabled() const { return toestand_ == Toestand::AntwoordVerwacht; }
  FieldColour AnswersColour() const {
    return AnswersEnabled() ? FieldColour::Window : FieldColour::ButtonFace;
  }
  bool FocusOnHangUp() const { return toestand_ == Toestand::Geen; }

  void Regel(const std::string& tekst);
  void Bijwerken();
  void VensterLeegmaken();
  void GaatOver();
  void Verbonden();
  void BerichtOntvangen(MessageKind code, const std::string& tekst);
  void Verbroken();

  // The reader's events, forwarded by the host; ignored while there is no conversation.
  void OnOpnemen(const TvMessageWie& wie);
  void OnBericht(const TvMessageWie& wie, MessageKind code, const std::string& tekst);

  // The signaller places a call (the repair service from the call list, a train from the
  // diagram) and the window is shown. Only while no conversation is going on; false when nothing
  // was started or the server refused the call.
  bool Call(const TvMessageWie& wie);
  // The same without showing the window (a replay shows no windows): the conversation stays under
  // way until Ophangen. False when nothing was started.
  bool BeginCall(const TvMessageWie& wie);
  // The signaller answers a waiting call, already taken off the list; the call list then shows
  // the window (ShowUntilClosed), a replay does not.
  bool BeginTakeCall(const TvMessageWie& wie);
  // Sends answer `index` of those offered, completed to `instructie`, as "Stuur bericht" does
  // after its dialog; false when that answer is not offered now.
  bool SendAnswer(int index, const std::string& instructie);
  // Shows the window until it closes, and hangs up then.
  void ShowUntilClosed();

  // A click on an answer (-1 none), "Stuur bericht" (also a double click on an answer), and
  // "Ophangen". The widget only has to close itself on "Ophangen": Call and ShowUntilClosed hang up
  // as soon as ShowModal returns, however the window was closed.
  void SelectAnswer(int index);
  void StuurBericht();
  void Ophangen();

 private:
  void SetState(Toestand toestand);
  bool Idle() const { return toestand_ == Toestand::Geen; }
  // The instruction for an answer, after its dialog where it has one; none when the signaller
  // cancelled or the input was refused.
  std::optional<std::string> Instructie(const Antwoord& antwoord);
  void Refuse(const std::string& reden);
  void Note(const Handeling& handeling);

  TvSendMsg& zender_;
  Gebruiker& gebruiker_;
  Toestand toestand_ = Toestand::Geen;
  // Counts state changes, so a send can tell whether the other party moved on while it waited.
  std::uint32_t wisselingen_ = 0;
  std::vector<std::string> memo_;
  std::vector<const Antwoord*> antwoorden_;
  int gekozen_ = -1;
};

}  // namespace xolvan
