/*
 * Implements aspect comparison, the rail constructor and the resets that put the state fields of
 * points, signals, detector sections, direction fields and crossings back to their load-time
 * values. Each reset leaves the record's definition fields untouched. Every reset except the
 * crossing's raises the change flag, so the next report pass sends the fresh state.
 */
#include "server/world/xolpSporen.h"

namespace xolvan {

// A stop aspect equals any other stop aspect whatever its speed fields hold; proceed unlimited
// never equals proceed at 80, and 80 equals 80 only when neither aspect is unlimited.
bool operator==(const TpBeeld& a, const TpBeeld& b) {
  if (!a.Veilig || !b.Veilig) return a.Veilig == b.Veilig;
  if (a.Onbeperkt || b.Onbeperkt) return a.Onbeperkt == b.Onbeperkt;
  return a.Snelheid == b.Snelheid;
}

// The two ends are members of the rail itself, so EindAansluiting and BeginAansluiting point into
// this object; copying is deleted so that no rail can hold pointers into another.
TpRail::TpRail(std::string naam)
    : EindAansluiting(&eind_), BeginAansluiting(&begin_), Naam(std::move(naam)) {
  // Dead ends: a movement that reaches an end turns back onto this rail.
  eind_.Rail = this;
  eind_.Rechtdoor = this;
  // Leaving through the e end continues in direction 1 on this same rail, back towards the begin
  // end.
  eind_.RechtdoorRichting = 1;
  begin_.Rail = this;
  begin_.Rechtdoor = this;
  begin_.RechtdoorRichting = 0;
}

void TpWissel::ResetState() {
  Stand = PointPosition::Straight;
  DoelStand = PointPosition::Straight;
  KlaarTijd = 0;
  Defect = PointFault::None;
  Monteur = nullptr;
  Gewijzigd = true;
}

void TpSein::ResetState() {
  Bediening = SignalCommand::Stop;
  Beeld = TpBeeld{};
  VoorBeeld = TpBeeld{};
  GroenDefect = false;
  GeelDefect = false;
  Gewijzigd = true;
}

void TpMeetpunt::ResetState() {
  Bezet = false;
  Treinnummer.clear();
  KanDefect = true;
  Defect = false;
  Blokkade = false;
  VastBezet = false;
  Richting = 0;
  Gewijzigd = true;
}

void TpErlaubnis::ResetState() {
  Richting = 0;
  Vergrendeld = false;
  Geclaimd = false;
  Bezet = false;
  RichtingGewijzigd = true;
  BezetGewijzigd = true;
}

void TpOverweg::ResetState() {
  Toestand = CrossingState::Open;
  Tijd = kNoTime;
  Gewijzigd = false;
}

}  // namespace xolvan
