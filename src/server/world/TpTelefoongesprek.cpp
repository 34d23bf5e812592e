// The core's list of phone conversations: creating, finding and freeing calls.

#include "server/world/TpTelefoongesprek.h"

#include "base/xolpTijd.h"
#include "server/world/TpCore.h"

namespace xolvan {

const TpTrein* TpTelefoongesprek::Trein() const {
  const TpTrein* const* trein = std::get_if<const TpTrein*>(&Beller);
  return trein == nullptr ? nullptr : *trein;
}

TpTelefoongesprek& TpCore::NieuwGesprek(TpBeller beller, bool doorTreindienstleider, bool direct) {
  TpTelefoongesprek& gesprek = Telefoongesprekken.emplace_front();
  gesprek.Beller = beller;
  gesprek.TerugbelTijd = RandomClockFromNow(2, 4);
  if (doorTreindienstleider) {
    gesprek.Toestand = CallState::CalledRinging;
    gesprek.Tijd = RandomClockFromNow(1.0 / 60, 20.0 / 60);
  } else {
    gesprek.Toestand = CallState::WillCall;
    gesprek.Tijd = direct ? SimClock() : gesprek.TerugbelTijd;
  }
  return gesprek;
}

TpTelefoongesprek* TpCore::ZoekGesprek(TpBeller beller) {
  for (TpTelefoongesprek& gesprek : Telefoongesprekken) {
    if (gesprek.Beller == beller) return &gesprek;
  }
  return nullptr;
}

void TpCore::OpruimenGesprekken() {
  Telefoongesprekken.remove_if(
      [](const TpTelefoongesprek& gesprek) { return gesprek.Toestand == CallState::Finished; });
}

}  // namespace xolvan
