#pragma once
// The logic of the call list "Telefoon": the incoming calls waiting to be answered, from which
// the signaller answers or refuses a call, or places a call to the repair service ("Opbellen...").
//
// How data flows: the waiting calls live in the interlocking model (TvCore::Gesprekken, newest
// first). The host forwards the client reader's OnBel and OnOphangen here; both change that list,
// refresh the call list when it is shown and fire CallsChanged, on which the host updates its ring
// state from CallsWaiting (the telephone button flashes and rings while calls wait). A hang-up of
// the party the conversation window is talking to goes to that window instead. Answering or
// placing a call hands over to the conversation window, which is shown modally on top of the list.
// The widget shows Lines, forwards clicks, re-reads everything when Changed fires and closes when
// Close fires.

#include <functional>
#include <string>
#include <vector>

#include "client/model/xolvTreinComm.h"
#include "client/windows/Handeling.h"

namespace xolvan {

class Gebruiker;
class GesprekVenster;
class TvCore;
class TvSendMsg;

// The line of a waiting call.
std::string GesprekRegel(const TvMessageWie& wie);

class TelefoonVenster {
 public:
  TelefoonVenster(GesprekVenster& gesprek, TvSendMsg& zender, Gebruiker& gebruiker)
      : gesprek_(gesprek), zender_(zender), gebruiker_(gebruiker) {}

  // The model of the loaded simulation; without one the list is empty.
  void ZetCore(TvCore* core) { core_ = core; }

  // Hooks. ShowModal shows the call list and returns when it has closed; Close asks the widget to
  // close it; Changed asks it to re-read lines, selection and buttons. AskWhomToCall shows
  // "Opbellen..." and returns true on "OK" with "Storingsdienst" chosen (its only choice).
  // CallsChanged tells the host that the waiting calls changed.
  std::function<void()> ShowModal;
  std::function<void()> Close;
  std::function<void()> Changed;
  std::function<bool()> AskWhomToCall;
  std::function<void()> CallsChanged;
  // Every call the signaller answered or refused from the list, as it is taken off.
  std::function<void(const Handeling&)> OnHandeling;

  // The host's command "Telefoon": fills the list and shows it until it closes. An empty list
  // stays open, so that a call can be placed.
  void Tonen();
  bool Visible() const { return zichtbaar_; }
  // Refills the list while it is shown; a list that became empty closes.
  void Verversen();
  // The ring state: calls are waiting.
  bool CallsWaiting() const;

  // The reader's events, forwarded by the host.
  void OnBel(const TvMessageWie& wie);
  void OnOphangen(const TvMessageWie& wie);

  // What the widget shows: gesprekkenList, its selected line (-1 none), and whether "Opnemen..."
  // and "Weigeren" are enabled.
  const std::vector<std::string>& Lines() const { return regels_; }
  int SelectedLine() const { return gekozen_; }
  bool CallButtonsEnabled() const { return gekozen_ >= 0; }

  // A click on a line (-1 none); "Opnemen..." (also a double click on a line), "Weigeren" and
  // "Opbellen...".
  void SelectLine(int index);
  void Opnemen();
  void Weigeren();
  void Opbellen();
  // The waiting call of `partij` answered or refused, without showing a window (a replay): false
  // when nothing was done. An answered call is under way until the conversation's Ophangen.
  bool AnswerCall(const TvMessageWie& partij);
  bool RefuseCall(const TvMessageWie& partij);

 private:
  void Vullen(bool mayClose);
  void RequestClose();
  // Runs a conversation on top of the list; a close the list asked for meanwhile waits for it.
  void InConversation(const std::function<void()>& conversation);
  // The party of the selected line; false when none is selected.
  bool Selected(TvMessageWie& partij) const;
  void TakeOff(const TvMessageWie& partij);
  void CallsChangedNow();

  GesprekVenster& gesprek_;
  TvSendMsg& zender_;
  Gebruiker& gebruiker_;
  TvCore* core_ = nullptr;
  std::vector<std::string> regels_;
  int gekozen_ = -1;
  bool zichtbaar_ = false;
  bool inGesprek_ = false;
  bool sluitenGevraagd_ = false;
};

}  // namespace xolvan
