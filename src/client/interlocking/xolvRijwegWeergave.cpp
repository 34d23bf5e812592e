// What the route logic keeps up to date besides the locks: the branch and inactive marks of the
// diagram cells of locked routes, the flashing of a route's end section while a train approaches
// it, the announcement of arriving trains, and the level crossings.

#include <algorithm>

#include "client/comm/TvSendMsg.h"
#include "client/interlocking/TRijwegLogica.h"

namespace xolvan {
namespace {

// Cells store the direction flag as a branch mark: falling when the flag is set, rising otherwise.
// Both the writing and the rule checks below go through this one mapping, so they always agree.
std::uint8_t BranchOf(bool richting1) {
  return richting1 ? kFallingBranch : kRisingBranch;
}

bool Contains(const std::vector<TvMeetpunt*>& secties, const TvMeetpunt* meetpunt) {
  return std::find(secties.begin(), secties.end(), meetpunt) != secties.end();
}

// A null entry locks nothing. Otherwise this is true when the entry is the route holding any one
// of the sections.
bool LocksOneOf(const TvActieveRijweg* entry, const std::vector<TvMeetpunt*>& secties) {
  return entry && std::any_of(secties.begin(), secties.end(),
                              [&](const TvMeetpunt* m) { return m->Rijweg == entry; });
}

// Gives the section of a cell's track or point element. It gives null for an empty cell or any
// other element.
const TvMeetpunt* SectionOfCell(const DiagramCell* cell) {
  if (!cell) return nullptr;
  if (const TrackElement* track = cell->Track()) return track->Meetpunt;
  if (const PointElement* point = cell->Point()) return point->Meetpunt;
  return nullptr;
}

}  // namespace

// ---- Diagram marks

void TRijwegLogica::RichtingenSchrijven(const TvMeetpunt& meetpunt, const TvRijweg& rijweg) {
  // Only cells on the screen named by the cell reference whose track element belongs to `meetpunt`
  // get a branch mark. Cells of the route's other sections wait for their own section's call, and
  // point cells are never marked here.
  for (TTablist& scherm : schermen_) {
    for (const TvHokjeRichting& hokje : rijweg.Hokjes) {
      if (hokje.Scherm != scherm.Nummer) continue;
      const DiagramCell* cell = scherm.Gleisplan->GetCell(hokje.X, hokje.Y);
      const TrackElement* track = cell ? cell->Track() : nullptr;
      if (track && track->Meetpunt == &meetpunt) {
        scherm.Gleisplan->SetRouteTak(hokje.X, hokje.Y, BranchOf(hokje.Richting1));
      }
    }
  }
}

// A rule holds when it is for this section, every listed point actually lies in its required
// position, and every listed cell carries the expected branch mark. A listed cell without a track
// element fails the rule. A cell whose screen is not loaded does not count against it.
void TRijwegLogica::InactiefToepassen(const TvMeetpunt& meetpunt) {
  if (!meetpunt.Rijweg) return;
  auto holds = [&](const TvInactiefRegel& regel) {
    if (regel.Meetpunt != &meetpunt) return false;
    for (const TvRijwegWissel& w : regel.Wissels) {
      if (w.Wissel->Stand != RequiredPosition(w.Recht)) return false;
    }
    for (const TvHokjeRichting& h : regel.Richtingen) {
      for (const TTablist& scherm : schermen_) {
        if (scherm.Nummer != h.Scherm) continue;
        const DiagramCell* cell = scherm.Gleisplan->GetCell(h.X, h.Y);
        const TrackElement* track = cell ? cell->Track() : nullptr;
        if (!track || track->RouteTak != BranchOf(h.Richting1)) return false;
      }
    }
    return true;
  };
  // The rules are kept newest first; the one earliest in the file wins.
  const TvInactiefRegel* gevonden = nullptr;
  for (const TvInactiefRegel& regel : core_->InactiefRegels()) {
    if (holds(regel)) gevonden = &regel;
  }
  if (!gevonden) return;
  for (const TvHokjeRef& hokje : gevonden->Hokjes) {
    for (TTablist& scherm : schermen_) {
      if (scherm.Nummer != hokje.Scherm) continue;
      // Only cells whose track or point element belongs to this section are made inactive, even if
      // the rule lists others.
      if (SectionOfCell(scherm.Gleisplan->GetCell(hokje.X, hokje.Y)) == &meetpunt) {
        scherm.Gleisplan->SetNeutraal(hokje.X, hokje.Y, true);
      }
    }
  }
}

// ---- Approach indication

void TRijwegLogica::ZetKnipperen(TvMeetpunt& meetpunt, bool aan) {
  // An unchanged state returns early so that no redraw is requested.
  if (meetpunt.Knipperen == aan) return;
  meetpunt.Knipperen = aan;
  RedrawSection(meetpunt);
}

void TRijwegLogica::EindsectieKnipperen(const TvRijweg& rijweg, bool aan) {
  if (!rijweg.NaarSein || rijweg.Meetpunten.empty()) return;
  TvMeetpunt& laatste = *rijweg.Meetpunten.back();
  // An occupied end section is left as it is, so flashing is neither started nor stopped there.
  if (!laatste.Bezet) ZetKnipperen(laatste, aan);
}

void TRijwegLogica::NaderingKnipperen(const TvRijweg& rijweg) {
  // When a route is already set onward from the end signal, the flashing belongs further along, so
  // nothing is started. This method only ever turns flashing on.
  if (rijweg.NaarSein && rijweg.NaarSein->RijwegVan) return;
  const TvSein& sein = *rijweg.VanSein;
  if (sein.IsEindsein) {
    // The train comes from a route that ends here: only once it has run into that route.
    const TvActieveRijweg* ervoor = FirstSetRouteEndingAt(&sein);
    // A route that is only set or cleared ahead of the signal is not enough; the preceding route
    // must be in state Passed.
    if (ervoor && ervoor->Toestand == RouteState::Passed) EindsectieKnipperen(rijweg, true);
  } else if (std::any_of(sein.Naderingssecties.begin(), sein.Naderingssecties.end(),
                         [](const TvMeetpunt* m) { return m->Bezet; })) {
    EindsectieKnipperen(rijweg, true);
  }
}

void TRijwegLogica::NaderingBijBezetting(TvMeetpunt& meetpunt) {
  // The section is locked by a route ending at a signal. Example: with A→B locked and B→C set, and
  // nothing set from C, C's end section flashes. If a route is also set from C, nothing flashes,
  // because the look-ahead is one route deep.
  if (const TvActieveRijweg* entry = meetpunt.Rijweg) {
    const TvRijweg* rijweg = entry->Rijweg;
    if (rijweg->NaarSein) {
      // With a route set onward, the flashing moves to the end of that route.
      if (const TvActieveRijweg* verder = rijweg->NaarSein->RijwegVan) {
        const TvRijweg* volgende = verder->Rijweg;
        const bool onward = volgende->NaarSein && !volgende->NaarSein->RijwegVan;
        rijweg = onward ? volgende : nullptr;
      }
      if (rijweg) EindsectieKnipperen(*rijweg, true);
    }
  } else {
    // For an unlocked section, only the first non-end signal that has a route set and lists this
    // section among its approach sections is considered. The loop stops there even when that route
    // does not flash.
    for (const TvSein& sein : core_->Seinen()) {
      if (sein.IsEindsein || !sein.RijwegVan || !Contains(sein.Naderingssecties, &meetpunt)) {
        continue;
      }
      const TvRijweg& rijweg = *sein.RijwegVan->Rijweg;
      if (rijweg.NaarSein && !rijweg.NaarSein->RijwegVan) EindsectieKnipperen(rijweg, true);
      break;
    }
  }
  // The section just occupied stops flashing in every case.
  ZetKnipperen(meetpunt, false);
}

// ---- Announcements

void TRijwegLogica::Aankondigen(TvMeetpunt& meetpunt) {
  // Only track sections are announced. When a direction field is attached, the field must point in
  // the track's direction.
  if (!meetpunt.IsSpoor) return;
  if (meetpunt.SpoorErlaubnis && meetpunt.SpoorErlaubnis->Richting != meetpunt.SpoorRichting) {
    return;
  }
  log_.Schrijf("Aankondiging trein " + meetpunt.Treinnummer + " op " +
               ToonPunt(meetpunt.SpoorPunt) + ".");
  geluid_.PlaySound(aankondigGeluid_, false);
}

// ---- Level crossings

bool OverwegMoetDicht(const TvOverweg& overweg, const TvCore& core) {
  if (std::any_of(overweg.Secties.begin(), overweg.Secties.end(),
                  [](const TvMeetpunt* m) { return m->Bezet; })) {
    return true;
  }
  for (const TvMeetpunt* nadering : overweg.Naderingssecties) {
    if (!nadering->Bezet) continue;
    const TvActieveRijweg* route = nadering->Rijweg;
    // A train on an unlocked approach section, or on a route over the crossing itself, needs the
    // crossing closed at once.
    if (!route || LocksOneOf(route, overweg.Secties)) return true;
    // The train's route ends where a locked or cleared route over the crossing begins.
    for (const TvActieveRijweg& verder : core.ActieveRijwegen()) {
      if ((verder.Toestand == RouteState::Locked || verder.Toestand == RouteState::Cleared) &&
          LocksOneOf(&verder, overweg.Secties) &&
          verder.Rijweg->VanSein->RijwegPunt == route->Rijweg->NaarPunt) {
        return true;
      }
    }
  }
  return false;
}

// Only a Locked route over the crossing waits for it. An occupied approach section holds the route
// when it is unlocked and lies ahead of the route's signal, when it is locked by this route, or
// when its route ends where this one begins.
bool OverwegVoorRijweg(const TvOverweg& overweg, const TvActieveRijweg& rijweg) {
  if (rijweg.Toestand != RouteState::Locked || !LocksOneOf(&rijweg, overweg.Secties)) return false;
  const TvSein& sein = *rijweg.Rijweg->VanSein;
  return std::any_of(
      overweg.Naderingssecties.begin(), overweg.Naderingssecties.end(), [&](const TvMeetpunt* a) {
        if (!a->Bezet) return false;
        if (!a->Rijweg) return Contains(sein.Naderingssecties, a);
        return a->Rijweg == &rijweg || a->Rijweg->Rijweg->NaarPunt == sein.RijwegPunt;
      });
}

void TRijwegLogica::OverwegenBijwerken() {
  if (!core_) return;
  for (TvOverweg& overweg : core_->Overwegen()) {
    const bool dicht = OverwegMoetDicht(overweg, *core_);
    // A command is sent only when the need differs from what was last asked, so repeated calls
    // send nothing new.
    if (dicht && !overweg.SluitenGevraagd) {
      zender_.SendOverweg(overweg, true);
    } else if (!dicht && overweg.SluitenGevraagd) {
      zender_.SendOverweg(overweg, false);
    }
  }
}

}  // namespace xolvan
