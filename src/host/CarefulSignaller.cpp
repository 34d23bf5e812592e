#include "host/CarefulSignaller.h"

#include <array>
#include <iterator>
#include <string_view>

#include "client/TvClient.h"

namespace xolvan {

namespace {

// The answers a careful signaller gives, by their instruction, the first offered one wins.
constexpr std::array<std::string_view, 4> kCarefulInstructions = {"kmb", "ok", "vnstsp", "wtt,2"};

// A party that said nothing for this long (its words may never reach the signal box) is hung up
// on, so the next call gets its turn.
constexpr ClockValue kPatience = 60;

// The instruction of an offered answer sentence; empty when it has none of its own.
std::string_view InstructionOf(const std::string& zin) {
  for (int code = 0; code <= static_cast<int>(MessageKind::Information); ++code) {
    for (const Antwoord* antwoord : AntwoordenVoor(static_cast<MessageKind>(code))) {
      if (antwoord->Zin == zin && antwoord->Vorm == AntwoordVorm::Vast) {
        return antwoord->Instructie;
      }
    }
  }
  return {};
}

}  // namespace

void CarefulSignaller::Step() {
  GesprekVenster& gesprek = client_.Gesprek();
  if (gesprek.GesprekToestand() == GesprekVenster::Toestand::Geen) {
    const TvCore* model = client_.Model();
    if (model == nullptr) return;
    auto wachtend = model->Gesprekken();
    // The list holds the newest call first.
    if (!wachtend.empty()) Take(*std::prev(wachtend.end()));
    return;
  }
  if (gesprek.MemoLines().size() != regels_) {
    regels_ = gesprek.MemoLines().size();
    sinds_ = SimClock();
  }
  if (gesprek.GesprekToestand() == GesprekVenster::Toestand::AntwoordVerwacht) {
    Answer();
  } else if (SimClock() - sinds_ >= kPatience) {
    HangUp();
  }
}

void CarefulSignaller::Take(const TvMessageWie& wie) {
  const TvMessageWie partij = wie;
  client_.Model()->RemoveCalls(partij);
  if (client_.OnCallsChanged) client_.OnCallsChanged();
  GesprekVenster& gesprek = client_.Gesprek();
  gesprek.Wie = partij;
  gesprek.VensterLeegmaken();
  // Connected before the answer goes out, as the conversation window does, so that the party's
  // first words are not lost when they come while the command waits for its reply.
  gesprek.Verbonden();
  regels_ = gesprek.MemoLines().size();
  sinds_ = SimClock();
  try {
    client_.Sender().SendOpnemen(partij);
  } catch (const EVCommandRefused&) {
    // The party gave up before it was answered.
    gesprek.VensterLeegmaken();
  }
}

void CarefulSignaller::Answer() {
  GesprekVenster& gesprek = client_.Gesprek();
  const std::vector<std::string> zinnen = gesprek.Answers();
  for (std::string_view gewenst : kCarefulInstructions) {
    for (std::size_t i = 0; i < zinnen.size(); ++i) {
      if (InstructionOf(zinnen[i]) != gewenst) continue;
      gesprek.SelectAnswer(static_cast<int>(i));
      gesprek.StuurBericht();
      return;
    }
  }
  HangUp();
}

void CarefulSignaller::HangUp() {
  GesprekVenster& gesprek = client_.Gesprek();
  if (gesprek.GesprekToestand() == GesprekVenster::Toestand::Geen) return;
  const TvMessageWie partij = gesprek.Wie;
  gesprek.VensterLeegmaken();
  try {
    client_.Sender().SendOphangen(partij);
  } catch (const EVCommandRefused&) {
    // The conversation had already ended on the party's side.
  }
}

}  // namespace xolvan
