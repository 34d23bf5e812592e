/*
 * Keeps the world's shared state and the operations on it: resetting parameters and entry points
 * to their loaded values, name look-ups over the record lists, stepping along track connections,
 * throwing points with drawn failures, setting and freeing direction fields, and judging section
 * occupation. Occupation works in rounds: BeginTrainOccupation advances a counter, rails under
 * trains carry the current round, and BezetBepalen compares a section's or its rails' marks with
 * that round. BuildSections must run first, since it fills each section's rails, links rails and
 * signals back to their section, and decides eigenRails and KanDefect. Every failure draw goes
 * through Trekking.
 */
#include "server/world/TpCore.h"

#include <algorithm>
#include <cassert>
#include <unordered_set>
#include <vector>

namespace xolvan {

TpCore::TpCore(TpMeldingen* sendMsg) : SendMsg(sendMsg) {}

// Besides restoring the default failure chances and zeroing the counters, this puts each entry
// point that ReplaceEntryPoint changed back to its loaded copy; the copies are then dropped, so a
// second reset has nothing left to restore.
void TpCore::ResetParameters() {
  StartTijd = 0;
  StopTijd = 0;
  ZonderStoringen = false;
  Punct0 = Punct3 = PunctN = 0;
  DelayAd = DelayRm = 0;
  PlatfJ = PlatfN = 0;
  TrainsLeft = StopPassages = AuthorisedStopPassages = 0;
  TickTeller = 0;
  Foutmelding.clear();
  Punctualiteit = 0.875;
  WisselDefectKans = 0.0025;
  WisselEchtDefectKans = 0.2;
  SectieStoringKans = 1.0 / 1500;
  SeinStoringKans = 0.00025;
  TreinDefectKans = 0.005;
  for (auto& [punt, geladen] : entryPointsAsLoaded_) *punt = geladen;
  entryPointsAsLoaded_.clear();
}

void TpCore::ReplaceEntryPoint(TpVerschijnPunt& punt, const TpVerschijnPunt& door) {
  if (&punt == &door) return;
  // Only the first replacement since the last reset stores a copy, so the loaded values are not
  // overwritten by a replacement's values when a point is replaced again.
  const bool kept = std::ranges::any_of(entryPointsAsLoaded_,
                                        [&](const auto& entry) { return entry.first == &punt; });
  if (!kept) entryPointsAsLoaded_.emplace_back(&punt, punt);
  // The name survives the copy so that ZoekVerschijnPunt still finds the point under its own name.
  std::string naam = std::move(punt.Naam);
  punt = door;
  punt.Naam = std::move(naam);
}

// ---- Look-ups ----

template <typename T>
T* TpCore::NameIndex<T>::Find(const std::deque<T>& list, std::string_view naam,
                              bool lastDefinedWins) {
  // A shorter list than indexed means records were removed; the index is rebuilt from scratch.
  if (list.size() < indexed_) {
    // Records were taken away: start afresh rather than trust pointers into the old list.
    byName_.clear();
    indexed_ = 0;
  }
  // New records sit at the front; index them from the oldest new one to the newest, so that
  // either the first or the last definition of a repeated name ends up in the index.
  for (std::size_t i = list.size() - indexed_; i-- > 0;) {
    // Example: three records indexed, two new ones pushed in front (size 5); i runs 1 then 0, so
    // the newest record comes last and, with lastDefinedWins, its name maps to it, while
    // try_emplace keeps the first one stored.
    T* record = const_cast<T*>(&list[i]);
    if (lastDefinedWins) {
      byName_.insert_or_assign(record->Naam, record);
    } else {
      byName_.try_emplace(record->Naam, record);
    }
  }
  // Only the list's length is remembered; records that are already indexed are not looked at
  // again.
  indexed_ = list.size();
  auto found = byName_.find(naam);
  return found == byName_.end() ? nullptr : found->second;
}

// Each look-up except entry points keeps the first definition of a repeated name;
// ZoekVerschijnPunt lets the last one win.
TpRail* TpCore::ZoekRail(std::string_view naam) const {
  return railsByName_.Find(Rails, naam, false);
}
TpSein* TpCore::ZoekSein(std::string_view naam) const {
  return signalsByName_.Find(Seinen, naam, false);
}
TpMeetpunt* TpCore::ZoekMeetpunt(std::string_view naam) const {
  return sectionsByName_.Find(Meetpunten, naam, false);
}
TpErlaubnis* TpCore::ZoekErlaubnis(std::string_view naam) const {
  return fieldsByName_.Find(Erlaubnissen, naam, false);
}
TpWissel* TpCore::ZoekWissel(std::string_view naam) const {
  return pointsByName_.Find(Wissels, naam, false);
}
TpOverweg* TpCore::ZoekOverweg(std::string_view naam) const {
  return crossingsByName_.Find(Overwegen, naam, false);
}
TpVerschijnPunt* TpCore::ZoekVerschijnPunt(std::string_view naam) const {
  return entriesByName_.Find(VerschijnPunten, naam, true);
}

// ---- Track ----

RailDirection TpCore::Volgende(const TpAansluiting& aansluiting) {
  // A plain end or a straight point continues straight; a moving or otherwise unset point gives an
  // empty result, which Overkant turns into nullptr.
  if (!aansluiting.IsWissel || aansluiting.Wissel->Stand == PointPosition::Straight) {
    return {aansluiting.Rechtdoor, aansluiting.RechtdoorRichting};
  }
  if (aansluiting.Wissel->Stand == PointPosition::Diverging) {
    return {aansluiting.Afbuigend, aansluiting.AfbuigendRichting};
  }
  return {};
}

TpAansluiting* TpCore::VerreAansluiting(const TpRail& rail, std::uint8_t richting) {
  // Direction 0 heads for the rail's end connection, any other value for its begin connection.
  return richting == 0 ? rail.EindAansluiting : rail.BeginAansluiting;
}

TpAansluiting* TpCore::Overkant(const TpAansluiting& aansluiting) {
  RailDirection next = Volgende(aansluiting);
  if (next.rail == nullptr) return nullptr;
  // The connection through which the train enters the next rail: travelling in direction 0 it
  // enters at that rail's begin.
  return next.direction == 0 ? next.rail->BeginAansluiting : next.rail->EindAansluiting;
}

// A train coming onto a point from a leg the point is not set for forces the point to that leg and
// gives a point without a fault one that throwing cures; if the point already stands for the
// train's leg, nothing changes.
void TpCore::Opengereden(const TpAansluiting& aansluiting) {
  TpAansluiting* far = Overkant(aansluiting);
  if (far == nullptr || far->Wissel == nullptr) return;
  TpWissel& wissel = *far->Wissel;
  PointPosition cameFrom;
  if (far->Rechtdoor == aansluiting.Rail && wissel.Stand != PointPosition::Straight) {
    cameFrom = PointPosition::Straight;
  } else if (far->Afbuigend == aansluiting.Rail && wissel.Stand != PointPosition::Diverging) {
    cameFrom = PointPosition::Diverging;
  } else {
    return;
  }
  wissel.Stand = cameFrom;
  wissel.DoelStand = cameFrom;
  if (wissel.Defect == PointFault::None) wissel.Defect = PointFault::CuredByThrowing;
  wissel.Gewijzigd = true;
}

bool TpCore::MonteurGeraakt(const TpAansluiting& aansluiting) {
  if (aansluiting.Wissel != nullptr && aansluiting.Wissel->Monteur != nullptr) return true;
  TpAansluiting* far = Overkant(aansluiting);
  return far != nullptr && far->Wissel != nullptr && far->Wissel->Monteur != nullptr;
}

bool TpCore::WisselOmzetten(TpWissel& wissel, PointPosition stand) {
  // An occupied point is never thrown; the caller learns this from false.
  if (wissel.Meetpunt != nullptr && wissel.Meetpunt->Bezet) return false;
  // The point lies again three to six clock units later: RoundHalfEven(3 * draw) is 0 to 3, e.g. a
  // draw of 0.5 gives 1.5, rounded to 2, so five units.
  wissel.KlaarTijd = SimClock() + 3 + static_cast<ClockValue>(RoundHalfEven(3 * Toeval.Draw()));
  wissel.DoelStand = stand;
  wissel.Stand = PointPosition::Moving;
  wissel.Gewijzigd = true;
  // Throwing a point while a technician works on it leaves it needing the technician and reports
  // the hurt technician; otherwise a fault that throwing cures is cleared before a new one may be
  // drawn.
  if (wissel.Monteur != nullptr) {
    wissel.Defect = PointFault::NeedsTechnician;
    if (onTechnicianHurt) onTechnicianHurt(wissel);
  } else {
    if (wissel.Defect == PointFault::CuredByThrowing) wissel.Defect = PointFault::None;
    WisselDefectTrekken(wissel, true);
  }
  return true;
}

bool TpCore::WisselDefectTrekken(TpWissel& wissel, bool echtMogelijk) {
  if (!Trekking(WisselDefectKans)) return false;
  // The second draw, for a real failure, is taken only after the first one hits.
  const PointFault defect = echtMogelijk && Trekking(WisselEchtDefectKans)
                                ? PointFault::NeedsTechnician
                                : PointFault::CuredByThrowing;
  // A new failure never turns one that needs the technician into one that throwing cures.
  if (defect > wissel.Defect) wissel.Defect = defect;
  // Marked changed on any hit, even when the point keeps its worse fault.
  wissel.Gewijzigd = true;
  return true;
}

void TpCore::SectieBinnengaan(TpMeetpunt* meetpunt) {
  if (meetpunt == nullptr) return;
  // Entering clears the section's failure; a new one is drawn at once, and the draw is taken even
  // for sections that cannot fail.
  meetpunt->Defect = false;
  if (Trekking(SectieStoringKans) && meetpunt->KanDefect) meetpunt->Defect = true;
}

bool TpCore::Trekking(double kans) {
  // Draw even in no-failures mode, so a run takes the same random numbers either way.
  bool hit = Toeval.Draw() < kans;
  // With ZonderStoringen set, the draw is used up but never hits.
  return hit && !ZonderStoringen;
}

std::string TpCore::SterNummer() {
  // The name is '*' followed by the counter padded with '0' to five characters; the counter then
  // advances, so each call gives a new name.
  std::string nummer(1, '*');
  nummer.append(PadString(std::to_string(SterTeller), 5, '0', false));
  ++SterTeller;
  return nummer;
}

// ---- Direction fields ----

void TpCore::SeinBedienen(TpSein& sein, SignalCommand bediening) {
  sein.Bediening = bediening;
  if (signalInputs_ != nullptr) signalInputs_->CommandChanged(sein);
}

void TpCore::RichtingZetten(TpErlaubnis& erlaubnis, std::uint8_t richting) {
  // A field with a default direction keeps the direction itself; a field without one keeps it in
  // its sections, where only sections whose direction changes are reported, and the field is
  // marked for recalculation. Both ways lock the field.
  if (erlaubnis.StandaardRichting != 0) {
    erlaubnis.Richting = richting;
    erlaubnis.Vergrendeld = true;
    erlaubnis.RichtingGewijzigd = true;
    FieldChanged(erlaubnis);
    return;
  }
  for (TpMeetpunt* meetpunt : erlaubnis.Meetpunten) {
    if (meetpunt->Richting == richting) continue;
    meetpunt->Richting = richting;
    SectionChanged(*meetpunt);
  }
  erlaubnis.Herberekenen = true;
  erlaubnis.Vergrendeld = true;
}

bool TpCore::ErlaubnisVrij(const TpErlaubnis& erlaubnis) {
  for (const TpMeetpunt* meetpunt : erlaubnis.Meetpunten) {
    if (meetpunt->Bezet) return false;
  }
  return true;
}

void TpCore::RichtingVrijgeven(TpErlaubnis& erlaubnis) {
  erlaubnis.Geclaimd = false;
  // The claim always ends here, but while any of the field's sections is occupied the direction
  // stays; BezetBepalen resets a section's direction once it becomes free.
  if (!ErlaubnisVrij(erlaubnis)) return;
  if (erlaubnis.StandaardRichting != 0) {
    erlaubnis.Richting = erlaubnis.StandaardRichting;
    erlaubnis.Vergrendeld = false;
    erlaubnis.RichtingGewijzigd = true;
    FieldChanged(erlaubnis);
    return;
  }
  for (TpMeetpunt* meetpunt : erlaubnis.Meetpunten) {
    if (meetpunt->Richting == 0) continue;
    meetpunt->Richting = 0;
    SectionChanged(*meetpunt);
  }
  erlaubnis.Vergrendeld = false;
  erlaubnis.Herberekenen = true;
}

// ---- Occupation ----

void TpCore::BeginTrainOccupation() {
  if (++trainRound_ == 0) {
    // The round counter wrapped: forget every old mark so none can match the new rounds.
    for (TpRail& rail : Rails) rail.trainRound = 0;
    for (TpMeetpunt& meetpunt : Meetpunten) meetpunt.trainRound = 0;
    trainRound_ = 1;
  }
}

void TpCore::BezetBepalen(TpMeetpunt& meetpunt) {
  bool old = meetpunt.Bezet;
  // A failed or blocked section counts as occupied whatever the trains do.
  bool bezet = meetpunt.Defect || meetpunt.Blokkade;
  if (!bezet && meetpunt.eigenRails) {
    // When every rail belongs to this section, the section's own mark stands for all of them; the
    // assert checks that against the rails.
    bezet = meetpunt.trainRound == trainRound_;
    assert(bezet == std::any_of(meetpunt.Rails.begin(), meetpunt.Rails.end(),
                                [this](TpRail* r) { return r->trainRound == trainRound_; }));
  } else {
    // A rail shared with another section carries that section's mark: look at each rail.
    for (std::size_t i = 0; !bezet && i < meetpunt.Rails.size(); ++i) {
      bezet = meetpunt.Rails[i]->trainRound == trainRound_;
    }
  }
  meetpunt.Bezet = bezet;
  // Everything below happens only on a change, so an unchanged section costs no reports.
  if (bezet == old) return;
  meetpunt.Gewijzigd = true;
  SectionChanged(meetpunt);
  TpErlaubnis* erlaubnis = meetpunt.Erlaubnis;
  if (erlaubnis != nullptr) erlaubnis->Herberekenen = true;
  // A freed section loses its direction unless its field is still claimed in that same direction.
  if (!bezet) {
    bool keptByClaim =
        erlaubnis != nullptr && erlaubnis->Geclaimd && erlaubnis->Richting == meetpunt.Richting;
    if (!keptByClaim) meetpunt.Richting = 0;
  }
}

// ---- Sections ----

namespace {

// The rails a section grows into from one rail: through each end that is no boundary, first the
// end at the e side, then the begin side; straight on, then the other branch, then the crossing
// rail.
TpRail* SectionNeighbour(const TpRail& rail, int index) {
  // Indexes 0 to 2 look through the end connection, 3 to 5 through the begin connection; a
  // boundary end stops the section there.
  const TpAansluiting& end = index < 3 ? *rail.EindAansluiting : *rail.BeginAansluiting;
  if (end.Grens) return nullptr;
  switch (index % 3) {
    case 0:
      return end.Rechtdoor;
    case 1:
      return end.IsWissel || end.IsKruising ? end.Afbuigend : nullptr;
    default:
      return end.IsKruising ? end.Kruisend : nullptr;
  }
}

}  // namespace

void TpCore::MeetpuntRailsBepalen(TpMeetpunt& meetpunt) {
  // Depth-first walk with its own stack, so a long section cannot exhaust the call stack; rails
  // are collected in the order a recursive walk would reach them.
  struct Frame {
    TpRail* rail;
    int next;
  };
  std::vector<TpRail*> collected;
  std::unordered_set<TpRail*> seen;
  std::vector<Frame> stack;
  auto visit = [&](TpRail* rail) {
    if (rail == nullptr || !seen.insert(rail).second) return;
    collected.push_back(rail);
    stack.push_back({rail, 0});
  };
  visit(meetpunt.Rail);
  while (!stack.empty()) {
    Frame& top = stack.back();
    // Six neighbours have been tried: the rail is finished.
    if (top.next == 6) {
      stack.pop_back();
      continue;
    }
    TpRail* neighbour = SectionNeighbour(*top.rail, top.next++);
    visit(neighbour);
  }
  // The rails are stored in reverse order of visiting, so the section's starting rail comes last.
  meetpunt.Rails.assign(collected.rbegin(), collected.rend());
}

void TpCore::BuildSections() {
  for (TpMeetpunt& meetpunt : Meetpunten) {
    // A section whose rails were already given keeps them.
    if (meetpunt.Rails.empty()) MeetpuntRailsBepalen(meetpunt);
    for (TpRail* rail : meetpunt.Rails) {
      // When two sections share a rail, the later section in the list owns it.
      rail->Meetpunt = &meetpunt;
      if (rail->EindAansluiting->Sein != nullptr) rail->EindAansluiting->Sein->Meetpunt = &meetpunt;
      if (rail->BeginAansluiting->Sein != nullptr) {
        rail->BeginAansluiting->Sein->Meetpunt = &meetpunt;
      }
    }
  }
  // A second pass, because ownership is known only once every section has claimed its rails;
  // eigenRails is false when another section took any of its rails.
  for (TpMeetpunt& meetpunt : Meetpunten) {
    meetpunt.eigenRails =
        std::all_of(meetpunt.Rails.begin(), meetpunt.Rails.end(),
                    [&](const TpRail* rail) { return rail->Meetpunt == &meetpunt; });
    for (const TpVerschijnPunt& punt : VerschijnPunten) {
      for (TpRail* rail : meetpunt.Rails) {
        // A section holding an entry point's rail never gets a drawn failure in SectieBinnengaan.
        if (rail == punt.Rail) meetpunt.KanDefect = false;
      }
    }
  }
}

void TpCore::PerronTellen(bool goed) {
  // Counts platform judgments: PlatfJ for a right platform, PlatfN for a wrong one.
  if (goed) {
    ++PlatfJ;
  } else {
    ++PlatfN;
  }
}

}  // namespace xolvan
