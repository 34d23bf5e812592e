#include "client/interlocking/TRijwegLogica.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/RecordFields.h"
#include "client/comm/TvSendMsg.h"
#include "client/diagram/DiagramFile.h"
#include "client/interlocking/xolvTreinnummers.h"
#include "client/model/InterlockingFile.h"

namespace xolvan {
namespace {

constexpr ClockValue kFirstCancelPhase = 5;
constexpr ClockValue kSecondCancelPhase = 120;

// Every single blank separates two tokens, so two blanks give an empty token.
std::vector<std::string> SplitAtBlanks(const std::string& text) {
  std::vector<std::string> tokens(1);
  for (char ch : text) {
    if (ch == ' ') {
      tokens.emplace_back();
    } else {
      tokens.back() += ch;
    }
  }
  return tokens;
}

bool AnyOccupied(const std::vector<TvMeetpunt*>& secties) {
  return std::any_of(secties.begin(), secties.end(), [](const TvMeetpunt* m) { return m->Bezet; });
}

// A train that enters a locked route is expected in its first section, and further on only where
// it comes from the section before and the section after is still clear.
bool ExpectedOccupation(const TvMeetpunt& meetpunt, const TvActieveRijweg& entry) {
  const std::vector<TvMeetpunt*>& secties = entry.Rijweg->Meetpunten;
  const auto it = std::find(secties.begin(), secties.end(), &meetpunt);
  if (it == secties.end()) return false;
  if (it == secties.begin()) return true;
  const TvMeetpunt* vorige = *(it - 1);
  bool verwacht = vorige->Rijweg != &entry || vorige->Bezet;
  if (it + 1 != secties.end()) {
    const TvMeetpunt* volgende = *(it + 1);
    if (volgende->Rijweg == &entry && volgende->Bezet) verwacht = false;
  }
  return verwacht;
}

// A passed route is done when the train has left every section it still holds, and no section of
// it is occupied outside any route.
bool PassedAndClear(const TvActieveRijweg& entry) {
  return std::none_of(entry.Rijweg->Meetpunten.begin(), entry.Rijweg->Meetpunten.end(),
                      [&](const TvMeetpunt* m) {
                        return m->Rijweg == &entry || (m->Bezet && m->Rijweg == nullptr);
                      });
}

// Holds the release guard for a scope.
class ReleaseGuardScope {
 public:
  explicit ReleaseGuardScope(bool& guard) : guard_(guard) { guard_ = true; }
  ~ReleaseGuardScope() { guard_ = false; }
  ReleaseGuardScope(const ReleaseGuardScope&) = delete;
  ReleaseGuardScope& operator=(const ReleaseGuardScope&) = delete;

 private:
  bool& guard_;
};

// The route logic's block of a saved game: the route marks of every screen, in screen order, then
// the set routes.
struct StoredRouteState {
  std::vector<std::vector<CellMark>> schermen;
  std::vector<StoredSetRoute> rijwegen;
};

template <class Io, class S>
void RouteStateFields(Io& io, S& state) {
  for (auto& marks : state.schermen) CellMarksFields(io, marks);
  SetRoutesFields(io, state.rijwegen);
}

// Saved games do not hold the signals' last commands, yet the flashing of a signal cleared on sight
// and the wait for an end signal commanded to stop depend on them. Each set route tells what its
// start signal was last commanded: stop once a train passed it or its cancel began, clear while it
// stands cleared; a cleared route wins over an older one from the same signal.
void SignalCommandsFromRoutes(TvCore& core) {
  for (const TvActieveRijweg& entry : core.ActieveRijwegen()) {
    const bool stopped = entry.Toestand == RouteState::Passed ||
                         (entry.Toestand == RouteState::Cleared && entry.Herroepen);
    if (stopped) entry.Rijweg->VanSein->Opdracht = "r";
  }
  for (const TvActieveRijweg& entry : core.ActieveRijwegen()) {
    if (entry.Toestand == RouteState::Cleared && !entry.Herroepen) {
      entry.Rijweg->VanSein->Opdracht = entry.ROZ ? "gk" : "g";
    }
  }
}

}  // namespace

std::string ToonPunt(const std::string& punt) {
  if (punt.empty()) return "";
  if (punt.front() == 'r') return "spoor " + punt.substr(1);
  if (punt.front() == 's') return "sein " + punt.substr(1);
  return "";
}

TRijwegLogica::TRijwegLogica(TLog& log, TvSendMsg& zender, SoundPort& geluid)
    : log_(log), zender_(zender), geluid_(geluid), aankondigGeluid_(geluid.LoadSound("snd_aank")) {}

void TRijwegLogica::ZetCore(TvCore* core) {
  schermen_.clear();
  PrlStopSpoor.clear();
  ForgetOwedWork();
  core_ = core;
}

TTablist& TRijwegLogica::SchermToevoegen(std::int32_t nummer, std::string naam) {
  TTablist& scherm = schermen_.emplace_back();
  scherm.Nummer = nummer;
  scherm.Naam = std::move(naam);
  scherm.Gleisplan = std::make_unique<TvGleisplan>(*core_);
  return scherm;
}

// ---- Redraw requests

template <typename Redraw>
void TRijwegLogica::OnEveryScreen(Redraw&& redraw) {
  for (TTablist& scherm : schermen_) redraw(*scherm.Gleisplan);
}

void TRijwegLogica::RedrawSignal(const TvSein& sein) {
  OnEveryScreen([&](TvGleisplan& g) { g.RedrawSignal(&sein); });
}

void TRijwegLogica::RedrawSection(const TvMeetpunt& meetpunt) {
  OnEveryScreen([&](TvGleisplan& g) { g.RedrawSection(meetpunt); });
}

void TRijwegLogica::RedrawPoint(const TvWissel& wissel) {
  OnEveryScreen([&](TvGleisplan& g) { g.RedrawPoint(wissel); });
}

// ---- Typed commands

void TRijwegLogica::VoerCommandoUit(const std::string& commando) {
  if (!core_) return;
  const std::vector<std::string> tokens = SplitAtBlanks(commando);
  const std::string& opdracht = tokens.front();
  auto argumentsFit = [&](std::size_t aantal) {
    if (tokens.size() == aantal) return true;
    log_.Schrijf("Verkeerd aantal argumenten opgegeven.");
    return false;
  };
  try {
    if (opdracht == "n" || opdracht == "roz" || opdracht == "a") {
      if (!argumentsFit(3)) return;
      RijwegAanvragenVanNaar("r" + tokens[1], "r" + tokens[2], opdracht == "a", opdracht == "roz");
    } else if (opdracht == "h") {
      if (!argumentsFit(2)) return;
      RijwegHerroepen("s" + tokens[1]);
    } else if (opdracht == "ib") {
      if (!argumentsFit(2)) return;
      TvWissel* wissel = core_->FindPoint(tokens[1]);
      if (!wissel) {
        log_.Schrijf("Element niet gevonden.");
      } else if (!WisselOmleggen(wissel)) {
        log_.Schrijf("Wissel " + wissel->Naam + " kan niet worden omgezet.");
      }
    } else if (opdracht == "vhb" || opdracht == "vhr") {
      if (!argumentsFit(2)) return;
      TvWissel* wissel = core_->FindPoint(tokens[1]);
      if (!wissel) {
        log_.Schrijf("Wissel niet gevonden.");
      } else if (opdracht == "vhb") {
        wissel->Groep->BedieningVerhinderd = !wissel->Groep->BedieningVerhinderd;
        OnEveryScreen([&](TvGleisplan& g) { g.RedrawPointGroup(*wissel->Groep); });
      } else {
        wissel->RijwegVerhinderd = !wissel->RijwegVerhinderd;
        RedrawPoint(*wissel);
      }
    } else {
      log_.Schrijf("Ongeldig commando opgegeven.");
    }
  } catch (const EVCommandRefused&) {
    log_.Schrijf("Commando werd onverwacht geweigerd.");
  }
}

// ---- Requests

bool TRijwegLogica::RijwegAanvragenVanNaar(const std::string& van, const std::string& naar,
                                           bool automatisch, bool roz) {
  if (!core_ || van.empty() || naar.empty()) return false;
  if (TvRijweg* rijweg = core_->FindRoute(van, naar)) {
    return RijwegAanvragen(*rijweg, roz, false, automatisch);
  }
  log_.Schrijf("Er bestaat geen rijweg van " + ToonPunt(van) + " naar " + ToonPunt(naar) + ".");
  return false;
}

bool TRijwegLogica::RijwegAanvragen(TvRijweg& rijweg, bool roz, bool voorProcesplan,
                                    bool automatisch) {
  for (TvActieveRijweg& entry : core_->ActieveRijwegen()) {
    if (entry.Rijweg != &rijweg) continue;
    if (entry.Herroepen) {
      // Asking again for a route that is being cancelled takes the cancel back and starts over.
      entry.Herroepen = false;
      entry.HerroepWacht = false;
      entry.Toestand = RouteState::Requested;
      entry.ROZ = roz;
      entry.Automatisch = automatisch;
      rijweg.VanSein->HerroepKnipper = false;
      RedrawSignal(*rijweg.VanSein);
      RijwegenBijwerken();
      return true;
    }
    if (automatisch && !entry.ROZ && !entry.Automatisch && entry.Toestand < RouteState::Passed) {
      entry.Automatisch = true;
      log_.Schrijf("Bestaande rijweg automatisch gemaakt.");
      return true;
    }
  }

  RouteRefusal reden = RouteRefusal::None;
  if (!RijwegControle(rijweg, roz, *core_, checkPlan_, reden)) {
    log_.Schrijf(reden == RouteRefusal::UnprotectedTrack
                     ? "Deze rijweg gaat naar onbeveiligd spoor."
                     : "Deze rijweg kan momenteel niet worden ingesteld.");
    return false;
  }
  const auto actief = core_->ActieveRijwegen();
  const bool alIngesteld = std::any_of(actief.begin(), actief.end(), [&](const auto& entry) {
    return entry.Rijweg == &rijweg && entry.Toestand < RouteState::Passed;
  });
  if (alIngesteld) {
    if (voorProcesplan) return true;
    log_.Schrijf("Deze rijweg is al ingesteld.");
    return false;
  }
  {
    CommandLockGuard lock;
    if (!lock.Taken()) return false;
    RijwegInstellen(rijweg, roz, automatisch);
  }
  RijwegenBijwerken();
  return true;
}

void TRijwegLogica::RijwegInstellen(TvRijweg& rijweg, bool roz, bool automatisch) {
  if (rijweg.Erlaubnis) {
    zender_.SendErlaubnis(*rijweg.Erlaubnis, rijweg.ErlaubnisRichting, DirectionAction::Claim);
  }
  sendPlan_.clear();
  for (const TvRijwegWissel& rw : rijweg.Wissels) {
    WisselPlan(*rw.Wissel, RequiredPosition(rw.Recht), *core_, sendPlan_, true);
  }
  ThrowPlanned();
  TvActieveRijweg& entry = core_->AddSetRoute(rijweg, roz, automatisch);
  rijweg.VanSein->RijwegVan = &entry;
  if (rijweg.NaarSein) rijweg.NaarSein->RijwegNaar = &entry;
  RedrawSignal(*rijweg.VanSein);
  if (TvActieveRijweg* ervoor = FirstSetRouteEndingAt(rijweg.VanSein)) {
    EindsectieKnipperen(*ervoor->Rijweg, false);
  }
}

void TRijwegLogica::ThrowPlanned() {
  for (const WisselZet& zet : sendPlan_) zender_.SendWissel(*zet.Wissel, zet.Stand == kDiverging);
}

TRijwegLogica::ChainResult TRijwegLogica::PrlRijwegInstellen(const TvPrlRijweg& prlRijweg,
                                                             bool roz) {
  ChainResult gezet;
  const TvRijweg* laatste = nullptr;
  const TvRijweg* gestopt = nullptr;
  for (std::size_t i = 0; i < prlRijweg.Rijwegen.size(); ++i) {
    TvRijweg& rijweg = *prlRijweg.Rijwegen[i];
    const bool laatsteVanKeten = i + 1 == prlRijweg.Rijwegen.size();
    RouteRefusal reden = RouteRefusal::None;
    const bool geheelVrij =
        std::none_of(rijweg.Meetpunten.begin(), rijweg.Meetpunten.end(),
                     [](const TvMeetpunt* m) { return m->Bezet || m->Rijweg != nullptr; });
    bool aangevraagd = RijwegControle(rijweg, roz, *core_, checkPlan_, reden) &&
                       (geheelVrij || (roz && laatsteVanKeten));
    if (aangevraagd) {
      try {
        aangevraagd = RijwegAanvragen(rijweg, roz && laatsteVanKeten, true, false);
      } catch (const EVCommandRefused&) {
        log_.Schrijf("Instellen van rijweg van rijweg onverwacht mislukt.");
        aangevraagd = false;
      }
    }
    if (!aangevraagd) {
      gestopt = &rijweg;
      break;
    }
    if (!laatste) gezet.eersteMeetpunt = rijweg.TnvMeetpunt;
    laatste = &rijweg;
  }
  if (!gestopt) {
    gezet.geheel = true;
    return gezet;
  }
  const std::string& punt = gestopt->VanSein->RijwegPunt;
  PrlStopSpoor = laatste && !punt.empty() && punt.front() == 'r' ? punt.substr(1) : "";
  return gezet;
}

// ---- Points

bool TRijwegLogica::KanWisselOmleggen(TvWissel& wissel) const {
  return core_ && xolvan::KanWisselOmleggen(wissel, *core_, checkPlan_);
}

bool TRijwegLogica::WisselOmleggen(TvWissel* wissel) {
  if (!wissel || !KanWisselOmleggen(*wissel)) return false;
  return WisselZetten(wissel, *OmlegStand(*wissel));
}

bool TRijwegLogica::WisselZetten(TvWissel* wissel, std::uint8_t stand) {
  if (!wissel || !core_ || !KanWisselZetten(*wissel, stand, *core_, checkPlan_)) return false;
  CommandLockGuard lock;
  if (!lock.Taken()) return false;
  sendPlan_.clear();
  WisselPlan(*wissel, stand, *core_, sendPlan_, true);
  ThrowPlanned();
  return true;
}

void TRijwegLogica::TreinnummerWijzigen(const TvMeetpunt& meetpunt, const std::string& nummer) {
  xolvan::TreinnummerWijzigen(meetpunt, nummer, zender_);
}

// ---- Periodic work

void TRijwegLogica::RijwegenBijwerken() {
  if (!core_) return;
  CatchUp();
  ReleasePass();
  AdvancePass();
}

// Settings go first: a route set again over a direction field keeps the field, as it does when
// nothing was skipped. Each piece of work leaves the list before it sends, so nested work may add
// to the lists and a refused command is not tried again.
void TRijwegLogica::CatchUp() {
  while (!owedResettings_.empty()) {
    CommandLockGuard lock;
    if (!lock.Taken()) return;
    const OwedResetting owed = owedResettings_.front();
    owedResettings_.erase(owedResettings_.begin());
    // A route the signaller has set from the signal in the meantime wins.
    if (!owed.Rijweg->VanSein->RijwegVan) RijwegInstellen(*owed.Rijweg, owed.Roz, true);
  }
  while (!owedFieldReleases_.empty()) {
    CommandLockGuard lock;
    if (!lock.Taken()) return;
    const OwedFieldRelease owed = owedFieldReleases_.front();
    owedFieldReleases_.erase(owedFieldReleases_.begin());
    if (!FieldInUse(*owed.Erlaubnis, nullptr)) SendFieldRelease(*owed.Erlaubnis, owed.Richting);
  }
}

bool TRijwegLogica::IsSet(const TvActieveRijweg& entry) const {
  const auto actief = core_->ActieveRijwegen();
  return std::any_of(actief.begin(), actief.end(), [&](const auto& e) { return &e == &entry; });
}

TvActieveRijweg* TRijwegLogica::FirstSetRouteEndingAt(const TvSein* sein) {
  if (!sein) return nullptr;
  for (TvActieveRijweg& entry : core_->ActieveRijwegen()) {
    if (entry.Rijweg->NaarSein == sein) return &entry;
  }
  return nullptr;
}

// Only a release removes a set route, and every release holds the guard from before its first
// command to the removal, so nothing nested removes an entry while this walk sends.
void TRijwegLogica::ReleasePass() {
  auto actief = core_->ActieveRijwegen();
  for (auto it = actief.begin(); it != actief.end();) {
    TvActieveRijweg& entry = *it++;
    if (entry.Herroepen) {
      if (entry.HerroepWacht && entry.HerroepTijd == kNoTime) {
        entry.HerroepTijd = SimClock() + kFirstCancelPhase;
      } else if (entry.HerroepWacht && ClockReached(entry.HerroepTijd)) {
        TvSein& sein = *entry.Rijweg->VanSein;
        if (AnyOccupied(sein.Naderingssecties)) {
          entry.HerroepWacht = false;
          entry.HerroepTijd = SimClock() + kSecondCancelPhase;
          sein.HerroepKnipper = true;
          RedrawSignal(sein);
          log_.Schrijf("Rijweg blijft nog 120 seconden vergrendeld.");
        } else {
          TryRelease(entry, true);
        }
      } else if (!entry.HerroepWacht && ClockReached(entry.HerroepTijd)) {
        TryRelease(entry, true);
      }
    } else if (entry.Toestand == RouteState::Passed && PassedAndClear(entry)) {
      TryRelease(entry, false);
    }
  }
}

// Advancing sends signal commands without the release guard, so a nested cancel or release may
// remove entries; the walk then starts again, which repeats nothing that was done.
void TRijwegLogica::AdvancePass() {
  // A view keeps the begin it was made with, so a new walk takes a new view.
  const auto end = core_->ActieveRijwegen().end();
  for (auto it = core_->ActieveRijwegen().begin(); it != end;) {
    const std::uint64_t removals = removals_;
    Advance(*it);
    it = removals == removals_ ? std::next(it) : core_->ActieveRijwegen().begin();
  }
}

void TRijwegLogica::Advance(TvActieveRijweg& entry) {
  TvRijweg& rijweg = *entry.Rijweg;
  if (entry.Toestand == RouteState::Requested) {
    bool wisselsGoed = true;
    for (const TvRijwegWissel& rw : rijweg.Wissels) {
      if (!rw.Wissel->Rijweg) {
        rw.Wissel->Rijweg = &entry;
        RedrawPoint(*rw.Wissel);
      }
      if (wisselsGoed) {
        wisselsGoed = PlanInStand(*rw.Wissel, RequiredPosition(rw.Recht), *core_, checkPlan_);
      }
    }
    const bool richtingGoed =
        !rijweg.Erlaubnis || rijweg.Erlaubnis->Richting == rijweg.ErlaubnisRichting;
    if (!wisselsGoed || !richtingGoed) return;
    bool vrij = true;
    bool geblokkeerd = false;
    for (TvMeetpunt* meetpunt : rijweg.Meetpunten) {
      if (meetpunt->Bezet) {
        vrij = false;
        if (meetpunt->OnverwachtBezet) geblokkeerd = true;
      }
      if (!meetpunt->Rijweg) {
        meetpunt->Rijweg = &entry;
        RichtingenSchrijven(*meetpunt, rijweg);
        InactiefToepassen(*meetpunt);
        RedrawSection(*meetpunt);
      } else if (meetpunt->Rijweg != &entry) {
        geblokkeerd = true;
      }
    }
    // A section held by another route keeps every route out, on sight or not.
    if (geblokkeerd || !(vrij || entry.ROZ)) return;
    NaderingKnipperen(rijweg);
    entry.Toestand = RouteState::Locked;
  }
  if (entry.Toestand == RouteState::Locked) {
    if (!CrossingsClosedFor(entry)) return;
    if (rijweg.NaarSein && rijweg.NaarSein->Opdracht == "r" && rijweg.NaarSein->Beeld != "r") {
      return;
    }
    CommandLockGuard lock;
    if (!lock.Taken()) return;
    zender_.SendSein(*rijweg.VanSein, entry.ROZ ? "gk" : "g");
    if (IsSet(entry)) {
      entry.Toestand = RouteState::Cleared;
    } else {
      // Cancelled while the signal was being cleared: nothing may run on the cleared signal.
      zender_.SendSein(*rijweg.VanSein, "r");
    }
  }
}

bool TRijwegLogica::CrossingsClosedFor(const TvActieveRijweg& entry) const {
  const auto overwegen = core_->Overwegen();
  return std::all_of(overwegen.begin(), overwegen.end(), [&](const TvOverweg& overweg) {
    return overweg.Gesloten || !OverwegVoorRijweg(overweg, entry);
  });
}

// ---- Occupation and release

void TRijwegLogica::MeetpuntBezet(TvMeetpunt& meetpunt) {
  if (!core_) return;
  NaderingBijBezetting(meetpunt);
  TvActieveRijweg* entry = meetpunt.Rijweg;
  if (!entry) return;
  TvRijweg& rijweg = *entry->Rijweg;
  TvSein& sein = *rijweg.VanSein;
  if (!NietGestart) {
    meetpunt.OnverwachtBezet = !ExpectedOccupation(meetpunt, *entry);
    if (meetpunt.OnverwachtBezet) {
      log_.Schrijf("Onverwachte bezetmelding in rijweg van " + ToonPunt(sein.RijwegPunt) +
                   " naar " + ToonPunt(rijweg.NaarPunt) + ".");
    }
  }
  if (entry->Herroepen) {
    entry->Herroepen = false;
    entry->HerroepWacht = false;
    log_.Schrijf("Herroepen van rijweg gedeactiveerd.");
    sein.HerroepKnipper = false;
    RedrawSignal(sein);
  }
  if (entry->Toestand == RouteState::Cleared) {
    // The train passes the signal. The entry may be gone once commands have been sent.
    entry->Toestand = RouteState::Passed;
    const bool roz = entry->ROZ;
    const bool automatisch = entry->Automatisch;
    if (sein.RijwegVan == entry) sein.RijwegVan = nullptr;
    if (rijweg.NaarSein && rijweg.NaarSein->RijwegNaar == entry)
      rijweg.NaarSein->RijwegNaar = nullptr;
    RedrawSignal(sein);
    zender_.SendSein(sein, "r");
    TreinnummerDoorschuiven(rijweg, zender_);
    if (automatisch) {
      {
        CommandLockGuard lock;
        if (!lock.Taken()) {
          owedResettings_.push_back({&rijweg, roz});
          return;
        }
        RijwegInstellen(rijweg, roz, true);
      }
      RijwegenBijwerken();
    }
  }
  OverwegenBijwerken();
}

void TRijwegLogica::MeetpuntVrij(TvMeetpunt& meetpunt) {
  if (!core_) return;
  // A section occupied where no train was expected stays locked until a train passes it normally.
  if (meetpunt.OnverwachtBezet) return;
  meetpunt.Rijweg = nullptr;
  meetpunt.Knipperen = false;
  for (TvWissel& wissel : core_->AlleWissels()) {
    if (wissel.Meetpunt == &meetpunt) wissel.Rijweg = nullptr;
  }
  OnEveryScreen([&](TvGleisplan& g) { g.ClearSectionNeutral(meetpunt); });
  // A route on sight may hold a train in front: the freed section goes back to that route.
  for (TvActieveRijweg& entry : core_->ActieveRijwegen()) {
    if (!entry.ROZ) continue;
    const std::vector<TvMeetpunt*>& secties = entry.Rijweg->Meetpunten;
    const auto it = std::find(secties.begin(), secties.end(), &meetpunt);
    if (it == secties.end()) continue;
    if (it != secties.begin() && (*(it - 1))->Rijweg == &entry) {
      meetpunt.Rijweg = &entry;
      for (TvWissel& wissel : core_->AlleWissels()) {
        if (wissel.Meetpunt == &meetpunt) wissel.Rijweg = &entry;
      }
    }
    break;
  }
  RedrawSection(meetpunt);
  RijwegenBijwerken();
  OverwegenBijwerken();
}

void TRijwegLogica::WisselGemeld(TvWissel& wissel) {
  if (!core_ || !wissel.Meetpunt) return;
  const TvMeetpunt& meetpunt = *wissel.Meetpunt;
  OnEveryScreen([&](TvGleisplan& g) { g.ClearSectionNeutral(meetpunt); });
  InactiefToepassen(meetpunt);
}

// ---- Cancelling

bool TRijwegLogica::RijwegHerroepen(const std::string& seinPunt) {
  if (!core_ || seinPunt.empty() || seinPunt.front() != 's') return false;
  TvSein* sein = core_->FindSignal(std::string_view(seinPunt).substr(1));
  if (!sein) return false;
  TvActieveRijweg* entry = sein->RijwegVan;
  if (!entry) {
    log_.Schrijf("Er is geen rijweg bij sein " + sein->Naam + " ingesteld.");
    return false;
  }
  if (entry->Toestand < RouteState::Cleared) {
    // While another release runs the route stays as it is; the signaller can cancel again.
    return TryRelease(*entry, true);
  }
  zender_.SendSein(*sein, "r");
  if (!IsSet(*entry)) return true;
  entry->Herroepen = true;
  entry->HerroepWacht = true;
  entry->HerroepTijd = kNoTime;
  sein->HerroepKnipper = true;
  RedrawSignal(*sein);
  RijwegenBijwerken();
  return true;
}

bool TRijwegLogica::TryRelease(TvActieveRijweg& entry, bool detach) {
  if (vrijgaveBezig_) return false;
  {
    ReleaseGuardScope guard(vrijgaveBezig_);
    if (detach) Detach(entry);
    Release(entry);
  }
  core_->RemoveSetRoute(entry);
  ++removals_;
  return true;
}

void TRijwegLogica::Detach(TvActieveRijweg& entry) {
  TvRijweg& rijweg = *entry.Rijweg;
  TvSein& sein = *rijweg.VanSein;
  if (sein.RijwegVan == &entry) sein.RijwegVan = nullptr;
  if (rijweg.NaarSein && rijweg.NaarSein->RijwegNaar == &entry)
    rijweg.NaarSein->RijwegNaar = nullptr;
  sein.HerroepKnipper = false;
  RedrawSignal(sein);
  if (TvActieveRijweg* ervoor = FirstSetRouteEndingAt(&sein)) NaderingKnipperen(*ervoor->Rijweg);
  OverwegenBijwerken();
}

void TRijwegLogica::Release(TvActieveRijweg& entry) {
  TvRijweg& rijweg = *entry.Rijweg;
  if (rijweg.Erlaubnis && !FieldInUse(*rijweg.Erlaubnis, &entry)) {
    CommandLockGuard lock;
    if (lock.Taken()) {
      SendFieldRelease(*rijweg.Erlaubnis, rijweg.ErlaubnisRichting);
    } else {
      // Kept otherwise, the field would stay held against every route the other way.
      const bool owed = std::any_of(owedFieldReleases_.begin(), owedFieldReleases_.end(),
                                    [&](const auto& o) { return o.Erlaubnis == rijweg.Erlaubnis; });
      if (!owed) owedFieldReleases_.push_back({rijweg.Erlaubnis, rijweg.ErlaubnisRichting});
    }
  }
  for (TvMeetpunt* meetpunt : rijweg.Meetpunten) {
    if (meetpunt->Rijweg != &entry) continue;
    meetpunt->Rijweg = nullptr;
    meetpunt->Knipperen = false;
    OnEveryScreen([&](TvGleisplan& g) {
      g.ClearSectionBranch(*meetpunt);
      g.ClearSectionNeutral(*meetpunt);
      g.RedrawSection(*meetpunt);
    });
  }
  for (const TvRijwegWissel& rw : rijweg.Wissels) {
    if (rw.Wissel->Rijweg != &entry) continue;
    rw.Wissel->Rijweg = nullptr;
    RedrawPoint(*rw.Wissel);
  }
}

bool TRijwegLogica::FieldInUse(const TvErlaubnis& erlaubnis, const TvActieveRijweg* except) const {
  const auto actief = core_->ActieveRijwegen();
  return std::any_of(actief.begin(), actief.end(), [&](const auto& e) {
    return &e != except && e.Rijweg->Erlaubnis == &erlaubnis;
  });
}

void TRijwegLogica::SendFieldRelease(TvErlaubnis& erlaubnis, std::uint8_t richting) {
  try {
    zender_.SendErlaubnis(erlaubnis, richting, DirectionAction::Release);
  } catch (const EVCommandRefused&) {
    // The field is not ours to release any more; the route goes all the same, or it would hold
    // its sections for good.
  }
}

// ---- Saved games

void TRijwegLogica::ToestandOpslaan(RecordWriter& f) const {
  StoredRouteState state;
  for (const TTablist& scherm : schermen_)
    state.schermen.push_back(CellMarksRecord(*scherm.Gleisplan));
  state.rijwegen = SetRoutesRecord(*core_);
  FieldWriter io(f);
  RouteStateFields(io, std::as_const(state));
}

void TRijwegLogica::ToestandLaden(RecordReader& f) {
  ForgetOwedWork();
  StoredRouteState state;
  state.schermen.resize(schermen_.size());
  FieldReader io(f);
  try {
    RouteStateFields(io, state);
  } catch (const UnexpectedTag& t) {
    RefuseCellMark(t);
  } catch (const EInOutError&) {
    RestoreSetRoutes(*core_, state.rijwegen, true);
    throw;
  }
  for (std::size_t i = 0; i < schermen_.size(); ++i) {
    ApplyCellMarks(*schermen_[i].Gleisplan, state.schermen[i]);
  }
  RestoreSetRoutes(*core_, state.rijwegen, false);
  SignalCommandsFromRoutes(*core_);
}

}  // namespace xolvan
