#include "client/interlocking/xolvRijveiligheid.h"

#include "client/model/TvCore.h"

namespace xolvan {
namespace {

// The command lock: process-wide, like the channel whose replies it waits for.
bool opdrachtSlot = false;

enum class Decided { No, Same, Other };

// Whether `plan` already decides `wissel`, and how. A point decided twice in different positions
// counts as decided otherwise.
Decided DecidedPosition(const WisselPlanLijst& plan, const TvWissel& wissel, std::uint8_t stand) {
  Decided found = Decided::No;
  for (const WisselZet& zet : plan) {
    if (zet.Wissel != &wissel) continue;
    if (zet.Stand != stand) return Decided::Other;
    found = Decided::Same;
  }
  return found;
}

bool Decides(const WisselPlanLijst& plan, const TvWissel& wissel) {
  for (const WisselZet& zet : plan) {
    if (zet.Wissel == &wissel) return true;
  }
  return false;
}

// Calls visit(point, position) for every move a rule of `soort` derives from (wissel, stand):
// each rule as written and read backwards. The moves are visited in the reverse of the order in
// which they are collected, which is the order a list built by inserting at the front is walked.
template <typename Visit>
bool ForEachRuleMoveReversed(const TvCore& core, CouplingKind soort, const TvWissel& wissel,
                             std::uint8_t stand, Visit&& visit) {
  const auto regels = core.Koppelingen();
  for (std::size_t i = regels.size(); i-- > 0;) {
    const TvWisselKoppeling& regel = regels[i];
    if (regel.Soort != soort) continue;
    if (regel.WisselB == &wissel && OppositePosition(regel.StandB) == stand) {
      if (!visit(*regel.WisselA, OppositePosition(regel.StandA))) return false;
    }
    if (regel.WisselA == &wissel && regel.StandA == stand) {
      if (!visit(*regel.WisselB, regel.StandB)) return false;
    }
  }
  return true;
}

}  // namespace

bool WisselBeweegbaar(const TvWissel& wissel, std::uint8_t stand) {
  if (stand > kDiverging) return false;
  if (wissel.Rijweg || wissel.Groep->BedieningVerhinderd) return wissel.GevraagdeStand == stand;
  return wissel.GevraagdeStand == stand || !wissel.Meetpunt || !wissel.Meetpunt->Bezet;
}

bool WisselPlan(TvWissel& wissel, std::uint8_t stand, const TvCore& core, WisselPlanLijst& plan,
                bool volgRegels) {
  if (stand > kDiverging || !WisselBeweegbaar(wissel, stand)) return false;
  const std::size_t start = plan.size();
  plan.push_back({&wissel, stand});

  // A required move that is not decided yet is planned with everything so far as decided.
  auto require = [&](TvWissel& x, std::uint8_t q) {
    switch (DecidedPosition(plan, x, q)) {
      case Decided::Other:
        return false;
      case Decided::Same:
        return true;
      case Decided::No:
        break;
    }
    return WisselPlan(x, q, core, plan, false);
  };
  // Collected: the group's other members in order, then the binding rules; walked from the last.
  bool ok = ForEachRuleMoveReversed(core, CouplingKind::Binding, wissel, stand, require);
  auto& leden = wissel.Groep->Wissels;
  for (auto it = leden.rbegin(); ok && it != leden.rend(); ++it) {
    TvWissel& lid = *it;
    if (&lid == &wissel) continue;
    ok = require(lid, lid.Omgekeerd == wissel.Omgekeerd ? stand : OppositePosition(stand));
  }
  if (!ok) {
    plan.resize(start);
    return false;
  }

  if (volgRegels) {
    // Following rules move what they can; a move that cannot be made is left out.
    auto follow = [&](TvWissel& x, std::uint8_t q) {
      if (!Decides(plan, x)) WisselPlan(x, q, core, plan, false);
      return true;
    };
    const std::size_t end = plan.size();
    for (std::size_t i = end; i-- > start;) {
      const WisselZet zet = plan[i];
      ForEachRuleMoveReversed(core, CouplingKind::Following, *zet.Wissel, zet.Stand, follow);
    }
  }
  return true;
}

bool KanWisselZetten(TvWissel& wissel, std::uint8_t stand, const TvCore& core,
                     WisselPlanLijst& werk) {
  if (opdrachtSlot) return false;
  werk.clear();
  return WisselPlan(wissel, stand, core, werk, false);
}

bool WisselInStand(const TvWissel& wissel, std::uint8_t stand) {
  return stand <= kDiverging && wissel.Stand == stand && wissel.GevraagdeStand == stand;
}

bool PlanInStand(TvWissel& wissel, std::uint8_t stand, const TvCore& core, WisselPlanLijst& werk) {
  if (opdrachtSlot || stand > kDiverging) return false;
  werk.clear();
  if (!WisselPlan(wissel, stand, core, werk, false)) return false;
  for (const WisselZet& zet : werk) {
    if (!WisselInStand(*zet.Wissel, zet.Stand)) return false;
  }
  return true;
}

std::optional<std::uint8_t> OmlegStand(const TvWissel& wissel) {
  if (wissel.GevraagdeStand == kStraight) return kDiverging;
  if (wissel.GevraagdeStand == kDiverging) return kStraight;
  if (wissel.GevraagdeStand == kNoneCommanded && wissel.Stand <= kDiverging) {
    return OppositePosition(wissel.Stand);
  }
  return std::nullopt;
}

bool KanWisselOmleggen(TvWissel& wissel, const TvCore& core, WisselPlanLijst& werk) {
  const std::optional<std::uint8_t> doel = OmlegStand(wissel);
  return doel && KanWisselZetten(wissel, *doel, core, werk);
}

bool RijwegControle(const TvRijweg& rijweg, bool roz, const TvCore& core, WisselPlanLijst& werk,
                    RouteRefusal& reden) {
  reden = RouteRefusal::None;
  if (opdrachtSlot) {
    reden = RouteRefusal::LockTaken;
    return false;
  }
  bool wisselsGoed = true;
  werk.clear();
  for (const TvRijwegWissel& rw : rijweg.Wissels) {
    if (rw.Wissel->RijwegVerhinderd ||
        !WisselPlan(*rw.Wissel, RequiredPosition(rw.Recht), core, werk, false)) {
      wisselsGoed = false;
      break;
    }
  }
  const bool richtingGoed = !rijweg.Erlaubnis || !rijweg.Erlaubnis->Vastgelegd ||
                            rijweg.Erlaubnis->Richting == rijweg.ErlaubnisRichting;
  const bool beveiligd = !rijweg.NaarOnbeveiligd || roz;
  if (!beveiligd) {
    reden = RouteRefusal::UnprotectedTrack;
  } else if (!wisselsGoed) {
    reden = RouteRefusal::Points;
  } else if (!richtingGoed) {
    reden = RouteRefusal::Direction;
  }
  return reden == RouteRefusal::None;
}

bool SlotNemen() {
  if (opdrachtSlot) return false;
  opdrachtSlot = true;
  return true;
}

void SlotVrijgeven() {
  opdrachtSlot = false;
}

bool SlotBezet() {
  return opdrachtSlot;
}

}  // namespace xolvan
