/*
 * Keeps the call list's lines in step with the model's waiting calls and turns the list's buttons
 * into model changes and conversations. Every change to the waiting calls goes through
 * CallsChangedNow, which refills the lines while the list is shown and then tells the host.
 * Answering and placing a call run inside InConversation, so a close caused by a refill waits
 * until the conversation returns.
 */
#include "client/windows/TelefoonVenster.h"

#include <iterator>

#include "client/comm/TvSendMsg.h"
#include "client/model/TvCore.h"
#include "client/windows/GesprekVenster.h"

namespace xolvan {

std::string GesprekRegel(const TvMessageWie& wie) {
  // Party "r" is the technician; any other party shows as a train with its number.
  return wie.Soort == "r" ? "Storingsdienst" : "Trein " + wie.Treinnummer;
}

void TelefoonVenster::Tonen() {
  zichtbaar_ = true;
  // Filled without closing, so an empty list still opens and a call can be placed.
  Vullen(false);
  if (ShowModal) ShowModal();
  // Reset after the modal loop, so a close still pending from a conversation is not carried into
  // the next showing.
  zichtbaar_ = false;
  sluitenGevraagd_ = false;
}

void TelefoonVenster::Verversen() {
  if (zichtbaar_) Vullen(true);
}

bool TelefoonVenster::CallsWaiting() const {
  return core_ && !core_->Gesprekken().empty();
}

void TelefoonVenster::OnBel(const TvMessageWie& wie) {
  if (!core_) return;
  core_->AddCall(wie);
  CallsChangedNow();
}

void TelefoonVenster::OnOphangen(const TvMessageWie& wie) {
  if (gesprek_.GesprekToestand() != GesprekVenster::Toestand::Geen && wie.SameParty(gesprek_.Wie)) {
    gesprek_.Verbroken();
    return;
  }
  if (!core_) return;
  core_->RemoveCalls(wie);
  CallsChangedNow();
}

void TelefoonVenster::SelectLine(int index) {
  // An index outside the lines, such as 3 with three lines, clears the selection.
  gekozen_ = index >= 0 && index < static_cast<int>(regels_.size()) ? index : -1;
  if (Changed) Changed();
}

// The call leaves the list before it is answered; when it was the last one, the list closes after
// the conversation.
void TelefoonVenster::Opnemen() {
  InConversation([&] {
    TvMessageWie partij;
    if (Selected(partij) && AnswerCall(partij)) gesprek_.ShowUntilClosed();
  });
}

void TelefoonVenster::Weigeren() {
  TvMessageWie partij;
  // Not run inside InConversation, so taking off the last call closes the list at once.
  if (Selected(partij)) RefuseCall(partij);
}

bool TelefoonVenster::AnswerCall(const TvMessageWie& partij) {
  if (!core_) return false;
  if (OnHandeling) OnHandeling({.soort = HandelingSoort::Opnemen, .partij = partij});
  // OnHandeling fires before the call leaves the model; the conversation begins only after the
  // refill.
  TakeOff(partij);
  return gesprek_.BeginTakeCall(partij);
}

bool TelefoonVenster::RefuseCall(const TvMessageWie& partij) {
  if (!core_) return false;
  if (OnHandeling) OnHandeling({.soort = HandelingSoort::Weigeren, .partij = partij});
  TakeOff(partij);
  SendOrReport(gebruiker_, [&] { zender_.SendOphangen(partij); });
  return true;
}

void TelefoonVenster::Opbellen() {
  if (!AskWhomToCall || !AskWhomToCall()) return;
  InConversation([&] { gesprek_.Call(TvMessageWie{"r", {}}); });
}

void TelefoonVenster::Vullen(bool mayClose) {
  regels_.clear();
  if (core_) {
    for (const TvBinnenkomendGesprek& gesprek : core_->Gesprekken()) {
      regels_.push_back(GesprekRegel(gesprek));
    }
  }
  // Every refill drops the selection, since the lines may now stand at other positions.
  gekozen_ = -1;
  if (Changed) Changed();
  if (mayClose && regels_.empty()) RequestClose();
}

void TelefoonVenster::RequestClose() {
  if (inGesprek_) {
    sluitenGevraagd_ = true;
  } else if (Close) {
    Close();
  }
}

// The list closes only once the conversation window on top of it is gone, and only when no new
// call has come in meanwhile.
void TelefoonVenster::InConversation(const std::function<void()>& conversation) {
  inGesprek_ = true;
  sluitenGevraagd_ = false;
  conversation();
  inGesprek_ = false;
  if (sluitenGevraagd_ && regels_.empty() && Close) Close();
  sluitenGevraagd_ = false;
}

bool TelefoonVenster::Selected(TvMessageWie& partij) const {
  if (!core_ || gekozen_ < 0) return false;
  auto gesprekken = core_->Gesprekken();
  // The model may hold fewer calls than when the line was picked, so the index is checked again
  // against the live list.
  if (gekozen_ >= std::ranges::distance(gesprekken)) return false;
  partij = *std::next(gesprekken.begin(), gekozen_);
  return true;
}

void TelefoonVenster::TakeOff(const TvMessageWie& partij) {
  core_->RemoveCalls(partij);
  CallsChangedNow();
}

void TelefoonVenster::CallsChangedNow() {
  Verversen();
  if (CallsChanged) CallsChanged();
}

}  // namespace xolvan
