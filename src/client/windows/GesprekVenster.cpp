#include "client/windows/GesprekVenster.h"

#include "base/Ports.h"
#include "base/xolpTijd.h"
#include "client/comm/TvSendMsg.h"

namespace xolvan {

namespace {

using enum AntwoordVorm;

// Every answer the signaller can give, with what completes it and the instruction it sends.

constexpr Antwoord kStsVerstrekken{"Aanwijzing STS-passage verstrekken... Over.", Tekst,
                                   "Aanwijzing STS-passage", "Seinnummer:", "stsp,"};
constexpr Antwoord kStsIntrekken{"Aanwijzing STS-passage intrekken. Over.", Vast, {}, {}, "stspa"};
constexpr Antwoord kOpZicht{"Rijd voorzichtig op zicht verder. Over.", Vast, {}, {}, "vnstsp"};
constexpr Antwoord kKlaarmelding{"Klaarmelding ontvangen! Over en sluiten.", Vast, {}, {}, "kmb"};
constexpr Antwoord kZometeen{
    "Wacht nog even, u kunt zometeen verder. Over.", Vast, {}, {}, "wtt,2"};
constexpr Antwoord kVijfMinuten{
    "Wacht nog even, u kunt binnen 5 minuten verder. Over.", Vast, {}, {}, "wtt,5"};
constexpr Antwoord kKwartier{
    "Wacht, het kan nog wel een kwartier duren voordat u verder kunt. Over.",
    Vast,
    {},
    {},
    "wtt,15"};
constexpr Antwoord kHuidigPuntOver{
    "Sla het huidige dienstregelingpunt over. Over.", Vast, {}, {}, "ra,"};
constexpr Antwoord kPuntOver{"Sla dienstregelingpunt ... over. Over.", Tekst,
                             "Rijplanpunt annuleren", "Station:", "ra,"};
constexpr Antwoord kNieuweDienst{
    "Rijd verder met nieuwe dienstregeling en nieuw treinnummer ... Over.",
    NieuweDienst,
    {},
    {},
    {}};
constexpr Antwoord kNieuwPunt{"Nieuw dienstregelingpunt ... Over.", NieuwPlanpunt, {}, {}, {}};
constexpr Antwoord kRepareren{"Wissel ... repareren. Over.", Tekst, "Wissel repareren",
                              "Wissel:", "w,"};
constexpr Antwoord kBegrepen{"Begrepen! Over en sluiten.", Vast, {}, {}, "ok"};

}  // namespace

// The server's reason is English and terse; it is framed as the program reports every refusal of
// the server, and the action ends without leaving the window in a half-done state.
bool SendOrReport(Gebruiker& gebruiker, const std::function<void()>& send) {
  try {
    send();
    return true;
  } catch (const EVCommandRefused& e) {
    gebruiker.ShowError("Fout", std::string("Fout opgetreden: ") + e.what());
    return false;
  }
}

const std::vector<const Antwoord*>& AntwoordenVoor(MessageKind code) {
  // Indexed by the client code of the message kind.
  static const std::vector<const Antwoord*> kPerCode[] = {
      {&kStsVerstrekken, &kZometeen, &kVijfMinuten, &kKwartier},
      {&kOpZicht, &kZometeen, &kVijfMinuten},
      {&kStsVerstrekken, &kStsIntrekken, &kHuidigPuntOver, &kPuntOver, &kNieuwPunt, &kNieuweDienst},
      {&kBegrepen},
      {&kRepareren},
      {&kKlaarmelding},
      {},
  };
  return kPerCode[static_cast<std::size_t>(code)];
}

std::vector<std::string> GesprekVenster::Answers() const {
  std::vector<std::string> zinnen;
  zinnen.reserve(antwoorden_.size());
  for (const Antwoord* antwoord : antwoorden_) zinnen.emplace_back(antwoord->Zin);
  return zinnen;
}

void GesprekVenster::Regel(const std::string& tekst) {
  memo_.push_back(FormatClock(SimClock(), true) + "   " + tekst);
}

void GesprekVenster::Bijwerken() {
  if (toestand_ != Toestand::AntwoordVerwacht) {
    antwoorden_.clear();
    gekozen_ = -1;
  }
  if (Changed) Changed();
}

void GesprekVenster::VensterLeegmaken() {
  memo_.clear();
  SetState(Toestand::Geen);
  Bijwerken();
}

void GesprekVenster::GaatOver() {
  Regel("Telefoon gaat over...");
  SetState(Toestand::GaatOver);
  Bijwerken();
}

void GesprekVenster::Verbonden() {
  Regel("Verbonden.");
  SetState(Toestand::Verbonden);
  Bijwerken();
}

void GesprekVenster::BerichtOntvangen(MessageKind code, const std::string& tekst) {
  Regel(tekst);
  antwoorden_ = AntwoordenVoor(code);
  gekozen_ = -1;
  if (code != MessageKind::Information) SetState(Toestand::AntwoordVerwacht);
  Bijwerken();
}

void GesprekVenster::Verbroken() {
  Regel("Verbinding verbroken.");
  SetState(Toestand::Geen);
  Bijwerken();
}

void GesprekVenster::OnOpnemen(const TvMessageWie&) {
  if (!Idle()) Verbonden();
}

void GesprekVenster::OnBericht(const TvMessageWie&, MessageKind code, const std::string& tekst) {
  if (!Idle()) BerichtOntvangen(code, tekst);
}

bool GesprekVenster::Call(const TvMessageWie& wie) {
  if (!BeginCall(wie)) return false;
  ShowUntilClosed();
  return true;
}

// The window rings before the call goes out, so that an answer arriving while the command waits
// for its reply finds the conversation under way.
bool GesprekVenster::BeginCall(const TvMessageWie& wie) {
  if (!Idle()) return false;
  Note({.soort = HandelingSoort::Bellen, .partij = wie});
  Wie = wie;
  VensterLeegmaken();
  GaatOver();
  if (!SendOrReport(gebruiker_, [&] { zender_.SendBel(wie); })) {
    VensterLeegmaken();
    return false;
  }
  return true;
}

// Connected before the answer goes out, so that the party's first words are not lost when they
// arrive while the command waits for its reply.
bool GesprekVenster::BeginTakeCall(const TvMessageWie& wie) {
  if (!Idle()) return false;
  Wie = wie;
  VensterLeegmaken();
  Verbonden();
  if (!SendOrReport(gebruiker_, [&] { zender_.SendOpnemen(wie); })) {
    VensterLeegmaken();
    return false;
  }
  return true;
}

void GesprekVenster::SelectAnswer(int index) {
  gekozen_ = index >= 0 && index < static_cast<int>(antwoorden_.size()) ? index : -1;
  if (Changed) Changed();
}

void GesprekVenster::StuurBericht() {
  if (!AnswersEnabled() || gekozen_ < 0) return;
  const Antwoord& antwoord = *antwoorden_[static_cast<std::size_t>(gekozen_)];
  const std::uint32_t voorDialoog = wisselingen_;
  const std::optional<std::string> instructie = Instructie(antwoord);
  if (!instructie) return;
  // The simulation runs on while a dialog is open: the answer only goes when the party still
  // waits for it, not after it hung up, asked something else or told something new.
  const bool nogVerwacht = toestand_ == Toestand::AntwoordVerwacht && wisselingen_ == voorDialoog &&
                           gekozen_ >= 0 &&
                           antwoorden_[static_cast<std::size_t>(gekozen_)] == &antwoord;
  if (!nogVerwacht) return;
  SendAnswer(gekozen_, *instructie);
}

bool GesprekVenster::SendAnswer(int index, const std::string& instructie) {
  if (!AnswersEnabled() || index < 0 || index >= static_cast<int>(antwoorden_.size())) {
    return false;
  }
  gekozen_ = index;
  const Antwoord& antwoord = *antwoorden_[static_cast<std::size_t>(index)];
  Note({.soort = HandelingSoort::Antwoord, .index = index, .tekst = instructie});
  Regel(std::string(antwoord.Zin));
  const TvMessageWie partij = Wie;
  const std::uint32_t voorheen = wisselingen_;
  const bool verstuurd = SendOrReport(gebruiker_, [&] { zender_.SendBericht(partij, instructie); });
  Wie = partij;
  // When the party already replied or hung up during the wait, that is where the conversation is.
  if (verstuurd && wisselingen_ == voorheen) SetState(Toestand::Verbonden);
  Bijwerken();
  return true;
}

// The window is idle before the hang-up goes out: the signaller has ended the conversation
// whatever the server answers, and the window must be able to close.
void GesprekVenster::Ophangen() {
  if (Idle()) return;
  Note({.soort = HandelingSoort::Ophangen});
  Regel("Verbinding verbroken.");
  SetState(Toestand::Geen);
  Bijwerken();
  const TvMessageWie partij = Wie;
  SendOrReport(gebruiker_, [&] { zender_.SendOphangen(partij); });
}

void GesprekVenster::SetState(Toestand toestand) {
  toestand_ = toestand;
  ++wisselingen_;
}

std::optional<std::string> GesprekVenster::Instructie(const Antwoord& antwoord) {
  switch (antwoord.Vorm) {
    case Vast:
      return std::string(antwoord.Instructie);
    case Tekst: {
      TekstInvoer invoer{std::string(antwoord.Titel), std::string(antwoord.Label), {}};
      if (!AskText || !AskText(invoer)) return std::nullopt;
      // An empty name would make the party act on the wrong thing (the first timetable point for
      // "ra"), so a name must be given.
      if (invoer.Tekst.empty() || !GeldigeInvoer(invoer.Tekst)) {
        Refuse("Ongeldige invoer.");
        return std::nullopt;
      }
      return std::string(antwoord.Instructie) + invoer.Tekst;
    }
    case NieuweDienst: {
      NieuweDienstInvoer invoer;
      if (!AskNewService || !AskNewService(invoer)) return std::nullopt;
      if (const std::string fout = invoer.Fout(); !fout.empty()) {
        Refuse(fout);
        return std::nullopt;
      }
      return invoer.Instructie();
    }
    case NieuwPlanpunt: {
      NieuwPlanpuntInvoer invoer;
      if (!AskNewPoint || !AskNewPoint(invoer)) return std::nullopt;
      if (const std::string fout = invoer.Fout(); !fout.empty()) {
        Refuse(fout);
        return std::nullopt;
      }
      return invoer.Instructie();
    }
  }
  return std::nullopt;
}

void GesprekVenster::Refuse(const std::string& reden) {
  gebruiker_.ShowError("Fout", reden);
}

void GesprekVenster::Note(const Handeling& handeling) {
  if (OnHandeling) OnHandeling(handeling);
}

void GesprekVenster::ShowUntilClosed() {
  if (ShowModal) ShowModal();
  Ophangen();
}

}  // namespace xolvan
