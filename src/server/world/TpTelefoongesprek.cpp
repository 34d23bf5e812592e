// The core's list of phone conversations: creating, finding and freeing calls.

#include "server/world/TpTelefoongesprek.h"

#include "base/xolpTijd.h"
#include "server/world/TpCore.h"

namespace xolvan {

// Null both when the technician is the party and when the train alternative itself holds null.
const TpTrein* TpTelefoongesprek::Trein() const {
  const TpTrein* const* trein = std::get_if<const TpTrein*>(&Beller);
  return trein == nullptr ? nullptr : *trein;
}

TpTelefoongesprek& TpCore::NieuwGesprek(TpBeller beller, bool doorTreindienstleider, bool direct) {
  // New calls go to the front, so ZoekGesprek finds the newest call of a party first.
  TpTelefoongesprek& gesprek = Telefoongesprekken.emplace_front();
  gesprek.Beller = beller;
  // Each train counts its calls in the list. OpruimenGesprekken and GesprekkenWissen lower the
  // count for every call they remove, so it always equals the train's number of calls.
  if (const TpTrein* trein = gesprek.Trein()) ++trein->AantalGesprekken;
  // The call-back time is drawn whichever branch follows: 2 to 4 units from now, as
  // RandomClockFromNow counts them.
  gesprek.TerugbelTijd = RandomClockFromNow(Toeval, 2, 4);
  if (doorTreindienstleider) {
    gesprek.Toestand = CallState::CalledRinging;
    // The signaller's call rings at the party for 1/60 to 20/60 of the same units.
    gesprek.Tijd = RandomClockFromNow(Toeval, 1.0 / 60, 20.0 / 60);
  } else {
    gesprek.Toestand = CallState::WillCall;
    gesprek.Tijd = direct ? SimClock() : gesprek.TerugbelTijd;
  }
  return gesprek;
}

TpTelefoongesprek* TpCore::ZoekGesprek(TpBeller beller) {
  const TpTrein* const* trein = std::get_if<const TpTrein*>(&beller);
  // A train with a count of 0 has no call in the list, so the walk is skipped.
  if (trein != nullptr && *trein != nullptr && (*trein)->AantalGesprekken == 0) return nullptr;
  for (TpTelefoongesprek& gesprek : Telefoongesprekken) {
    if (gesprek.Beller == beller) return &gesprek;
  }
  return nullptr;
}

void TpCore::OpruimenGesprekken() {
  Telefoongesprekken.remove_if([](const TpTelefoongesprek& gesprek) {
    if (gesprek.Toestand != CallState::Finished) return false;
    if (const TpTrein* trein = gesprek.Trein()) --trein->AantalGesprekken;
    return true;
  });
}

void TpCore::GesprekkenWissen() {
  for (const TpTelefoongesprek& gesprek : Telefoongesprekken) {
    if (const TpTrein* trein = gesprek.Trein()) --trein->AantalGesprekken;
  }
  Telefoongesprekken.clear();
}

}  // namespace xolvan
