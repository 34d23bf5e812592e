/*
 * Connects the client's parts to one another and to the host. The reader's reports are passed, in
 * a fixed order, to the route logic, the process plans, the shown diagram and the windows. Actions
 * replayed through Handelen reach the same parts that a window would call. Install hands one model
 * to every part that keeps a pointer to it, and PerSeconde runs the interlocking's timed work.
 */
#include "client/TvClient.h"

namespace xolvan {

// Members are built in declaration order, so send_ and log_ already exist when the parts that take
// references to them are built. WireEvents binds the handlers last, once every part exists.
TvClient::TvClient(TStringComm& channel, EventPump& pump, Gebruiker& gebruiker, SoundPort& geluid)
    : send_(channel, pump),
      read_(send_),
      logica_(log_, send_, geluid),
      gesprek_(send_, gebruiker),
      telefoon_(gesprek_, send_, gebruiker),
      treinStatus_(send_, gebruiker),
      procesplan_(logica_, send_, log_),
      gebruiker_(gebruiker) {
  WireEvents();
}

void TvClient::Melding(const std::string& tekst) {
  if (OnMelding) OnMelding(tekst);
}

void TvClient::WireEvents() {
  log_.OpMelding = [this](const std::string& tekst) { Melding(tekst); };

  // A freed section is handled before a newly occupied one. A new train number goes to the process
  // plan first, and the route logic announces the train only when no plan took it. Routes follow
  // sections only while GameStarted reports a running game.
  read_.OnMeetpunt = [this](TvMeetpunt& m, bool wasBezet, const std::string& vorigNummer) {
    if (wasBezet && !m.Bezet) {
      logica_.MeetpuntVrij(m);
      procesplan_.PerMinuut();
    }
    if (m.Bezet && !wasBezet) logica_.MeetpuntBezet(m);
    if (m.Treinnummer != vorigNummer) {
      if (!m.Treinnummer.empty()) {
        procesplan_.NummerGemeld(m);
        if (!procesplan_.TreinGenomen()) logica_.Aankondigen(m);
      } else {
        procesplan_.NummerWeg(m);
      }
    }
    if (huidigScherm_ != nullptr) huidigScherm_->Gleisplan->RedrawSection(m);
    if (GameStarted && GameStarted()) logica_.RijwegenBijwerken();
  };
  read_.OnWissel = [this](TvWissel& w) {
    // A point never commanded adopts its reported position as the commanded one, so a later throw
    // to that position sends nothing.
    if (w.GevraagdeStand == kNoneCommanded) w.GevraagdeStand = w.Stand;
    logica_.WisselGemeld(w);
    logica_.RijwegenBijwerken();
    if (huidigScherm_ != nullptr && w.Groep != nullptr) {
      huidigScherm_->Gleisplan->RedrawPointGroup(*w.Groep);
    }
  };
  read_.OnSein = [this](TvSein& s) {
    if (huidigScherm_ != nullptr) huidigScherm_->Gleisplan->RedrawSignal(&s);
  };
  read_.OnErlaubnis = [this](TvErlaubnis& e) {
    if (huidigScherm_ != nullptr) huidigScherm_->Gleisplan->RedrawArrows(e);
  };
  read_.OnTreinInfo = [this](const TvTreinInfo& info) { procesplan_.TreinInfoOntvangen(info); };
  read_.OnStatusRegel = [this](const std::string& tekst) { treinStatus_.OnStatusRegel(tekst); };
  read_.OnBel = [this](const TvMessageWie& wie) { telefoon_.OnBel(wie); };
  read_.OnOpnemen = [this](const TvMessageWie& wie) { gesprek_.OnOpnemen(wie); };
  read_.OnBericht = [this](const TvMessageWie& wie, MessageKind soort, const std::string& tekst) {
    gesprek_.OnBericht(wie, soort, tekst);
  };
  read_.OnOphangen = [this](const TvMessageWie& wie) { telefoon_.OnOphangen(wie); };
  read_.OnScoreKlaar = [this] {
    if (model_) prestatie_.OnScoreKlaar(*model_);
  };
  read_.OnSeinDefect = [this](TvSein& sein, std::uint8_t lamp) {
    // Lamp 0 is green and 1 is yellow; any other value gives no message.
    if (lamp > 1) return;
    Melding("Sein " + sein.Naam + " heeft een defecte " + (lamp == 0 ? "groene" : "gele") +
            " lamp.");
  };
  telefoon_.CallsChanged = [this] {
    if (OnCallsChanged) OnCallsChanged();
  };
  // The three windows share one lambda, so each of their actions reaches OnHandeling through Note.
  const auto note = [this](const Handeling& handeling) { Note(handeling); };
  gesprek_.OnHandeling = note;
  telefoon_.OnHandeling = note;
  procesplan_.OnHandeling = note;
}

void TvClient::Note(const Handeling& handeling) {
  if (OnHandeling) OnHandeling(handeling);
}

bool TvClient::Handelen(const Handeling& h) {
  // Null without a model; the name must match exactly.
  const auto punt = [&]() -> TvWissel* {
    return model_ ? model_->FindPointExact(h.naam) : nullptr;
  };
  switch (h.soort) {
    case HandelingSoort::Bellen:
      return gesprek_.BeginCall(h.partij);
    case HandelingSoort::Opnemen:
      return telefoon_.AnswerCall(h.partij);
    case HandelingSoort::Weigeren:
      return telefoon_.RefuseCall(h.partij);
    case HandelingSoort::Antwoord:
      return gesprek_.SendAnswer(h.index, h.tekst);
    case HandelingSoort::Ophangen:
      // With no conversation open there is nothing to hang up, so the action cannot be done.
      if (gesprek_.GesprekToestand() == GesprekVenster::Toestand::Geen) return false;
      gesprek_.Ophangen();
      return true;
    case HandelingSoort::Treinnummer: {
      const TvMeetpunt* meetpunt = model_ ? model_->FindSection(h.naam) : nullptr;
      if (meetpunt == nullptr) return false;
      // The action is reported only once its target is found, and before it is carried out.
      Note(h);
      logica_.TreinnummerWijzigen(*meetpunt, h.tekst);
      return true;
    }
    case HandelingSoort::Wissel: {
      TvWissel* wissel = punt();
      if (wissel == nullptr) return false;
      Note(h);
      logica_.WisselOmleggen(wissel);
      return true;
    }
    case HandelingSoort::Bediening: {
      TvWissel* wissel = punt();
      if (wissel == nullptr || wissel->Groep == nullptr) return false;
      Note(h);
      wissel->Groep->BedieningVerhinderd = h.aan;
      return true;
    }
    case HandelingSoort::Rijweg: {
      TvWissel* wissel = punt();
      if (wissel == nullptr) return false;
      Note(h);
      wissel->RijwegVerhinderd = h.aan;
      return true;
    }
    case HandelingSoort::Plan: {
      ProcesplanFrame* frame = procesplan_.Frame(h.naam);
      return frame != nullptr && model_ && frame->Herhaal(h, *model_, gebruiker_);
    }
  }
  // Reached only for a kind outside the enumerators.
  return false;
}

void TvClient::GesprekLoslaten() {
  // Only an open conversation is ended, and the railway is told nothing.
  if (gesprek_.GesprekToestand() != GesprekVenster::Toestand::Geen) gesprek_.Verbroken();
}

void TvClient::HandelingenAfsluiten() {
  gesprek_.Ophangen();
  for (const ProcesplanVenster::Frames* kolom : {&procesplan_.Links(), &procesplan_.Rechts()}) {
    for (const std::unique_ptr<ProcesplanFrame>& frame : *kolom) frame->BewerkingSluiten();
  }
}

// Every part is pointed at the new model before the old one is returned. The caller frees the old
// model once nothing refers to it any more.
std::unique_ptr<TvCore> TvClient::Install(std::unique_ptr<TvCore> model) {
  std::unique_ptr<TvCore> old = std::move(model_);
  model_ = std::move(model);
  read_.Core = model_.get();
  logica_.ZetCore(model_.get());
  logica_.NietGestart = true;
  procesplan_.ZetCore(model_.get());
  telefoon_.ZetCore(model_.get());
  return old;
}

// Routes are updated before crossings, and a new minute's plan work runs before the plans'
// per-second work.
void TvClient::PerSeconde(bool nieuweMinuut) {
  logica_.RijwegenBijwerken();
  logica_.OverwegenBijwerken();
  if (nieuweMinuut) procesplan_.PerMinuut();
  procesplan_.PerSeconde();
  treinStatus_.PerSeconde();
}

}  // namespace xolvan
