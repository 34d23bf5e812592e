#pragma once
// The signaller's route logic: the one object through which route and point commands pass, and
// which turns the server's section and point reports into route progress.
//
// How data flows: a typed command (VoerCommandoUit) or a process plan asks for a route; the route
// is checked (xolvRijveiligheid.h), its points are commanded through TvSendMsg and a set route is
// appended to TvCore::ActieveRijwegen in state Requested. The host forwards the server's reports:
// point positions to WisselGemeld, sections that become occupied or free to MeetpuntBezet and
// MeetpuntVrij, and after each report and every simulated second it calls RijwegenBijwerken,
// which locks the route once its points report their positions (Locked), clears its signal
// (Cleared), and releases routes that trains have passed or that were cancelled. A train entering
// a cleared route puts its signal back to stop, steps its train number (xolvTreinnummers.h) and,
// for an automatic route, sets the route again. Sections unlock one by one as the train frees them.
//
// Along the way the route logic keeps the diagram marks of locked routes (branches, inactive
// cells), the approach flashing of route ends, the train announcements and the level crossings up
// to date; the screens it owns only get redraw requests, the widgets paint later.
//
// Sending waits for the server's reply while the user interface runs, so events may re-enter the
// route logic inside any command. The command lock and the release guard make nested work give up
// and be retried by the next RijwegenBijwerken; work that holds a set route across a command
// checks afterwards that the route still exists. Two kinds of skipped work leave no trace in the
// model to retry from, the setting again of a passed automatic route and the release of a
// direction field, so they are remembered and done by the next RijwegenBijwerken that finds the
// command lock free.

#include <cstdint>
#include <deque>
#include <memory>
#include <ranges>
#include <string>
#include <vector>

#include "base/Ports.h"
#include "base/xolvMisc.h"
#include "client/diagram/TvGleisplan.h"
#include "client/interlocking/TLog.h"
#include "client/interlocking/xolvRijveiligheid.h"
#include "client/model/TvCore.h"

namespace xolvan {

class TvSendMsg;

class TRijwegLogica {
 public:
  // Loads the announcement sound.
  TRijwegLogica(TLog& log, TvSendMsg& zender, SoundPort& geluid);
  TRijwegLogica(const TRijwegLogica&) = delete;
  TRijwegLogica& operator=(const TRijwegLogica&) = delete;

  // The model of the loaded simulation (null: none). The screens of the previous model go.
  void ZetCore(TvCore* core);
  TvCore* Core() const { return core_; }

  // ---- Screens, in file order.
  TTablist& SchermToevoegen(std::int32_t nummer, std::string naam);
  void SchermenWissen() { schermen_.clear(); }
  auto Schermen() { return std::ranges::subrange(schermen_); }
  auto Schermen() const { return std::ranges::subrange(schermen_); }

  // Set until the simulation is first started: occupations are never judged unexpected.
  bool NietGestart = true;
  // Left by PrlRijwegInstellen for the process plan.
  std::string PrlStopSpoor;
  bool VrijgaveBezig() const { return vrijgaveBezig_; }

  // ---- Commands. Refusals are log lines. A refusal by the server (EVCommandRefused) is logged by
  // VoerCommandoUit and PrlRijwegInstellen and passes to the caller of the others.
  void VoerCommandoUit(const std::string& commando);
  bool RijwegAanvragenVanNaar(const std::string& van, const std::string& naar, bool automatisch,
                              bool roz);
  bool RijwegAanvragen(TvRijweg& rijweg, bool roz, bool voorProcesplan, bool automatisch);
  bool RijwegHerroepen(const std::string& seinPunt);  // "s" + signal name
  // The chain was set whole or in part; the first section of its first route measures the train.
  // It is returned, not left in the logic: a chain of another plan may be tried while one of this
  // chain's commands waits for its reply.
  struct ChainResult {
    bool geheel = false;
    TvMeetpunt* eersteMeetpunt = nullptr;  // nullptr: no route of the chain was set
  };
  ChainResult PrlRijwegInstellen(const TvPrlRijweg& prlRijweg, bool roz);
  bool WisselOmleggen(TvWissel* wissel);
  bool WisselZetten(TvWissel* wissel, std::uint8_t stand);
  bool KanWisselOmleggen(TvWissel& wissel) const;
  void TreinnummerWijzigen(const TvMeetpunt& meetpunt, const std::string& nummer);

  // ---- Reports from the server, forwarded by the host. These send commands of their own; a
  // refusal by the server reaches the caller as EVCommandRefused.
  void RijwegenBijwerken();
  void MeetpuntBezet(TvMeetpunt& meetpunt);
  void MeetpuntVrij(TvMeetpunt& meetpunt);
  void WisselGemeld(TvWissel& wissel);
  void Aankondigen(TvMeetpunt& meetpunt);
  void OverwegenBijwerken();

  // Forgets the skipped work still owed to the game, when the game is abandoned and its routes go.
  void ForgetOwedWork() {
    owedResettings_.clear();
    owedFieldReleases_.clear();
  }

  // ---- Saved games: the cell marks of every screen, then the set routes.
  void ToestandOpslaan(RecordWriter& f) const;
  void ToestandLaden(RecordReader& f);

 private:
  template <typename Redraw>
  void OnEveryScreen(Redraw&& redraw);
  void RedrawSignal(const TvSein& sein);
  void RedrawSection(const TvMeetpunt& meetpunt);
  void RedrawPoint(const TvWissel& wissel);

  // Sets the route with its points; the caller holds the command lock and, once it has freed
  // it, runs RijwegenBijwerken so that a route whose points are in place goes on at once.
  void RijwegInstellen(TvRijweg& rijweg, bool roz, bool automatisch);
  bool IsSet(const TvActieveRijweg& entry) const;
  TvActieveRijweg* FirstSetRouteEndingAt(const TvSein* sein);
  void CatchUp();
  void ReleasePass();
  void AdvancePass();
  void Advance(TvActieveRijweg& entry);
  bool CrossingsClosedFor(const TvActieveRijweg& entry) const;
  // Under the release guard: optionally detaches the entry from its signals, releases it and
  // removes it. False, with nothing done, when the guard is taken.
  bool TryRelease(TvActieveRijweg& entry, bool detach);
  void Detach(TvActieveRijweg& entry);
  void Release(TvActieveRijweg& entry);
  bool FieldInUse(const TvErlaubnis& erlaubnis, const TvActieveRijweg* except) const;
  void SendFieldRelease(TvErlaubnis& erlaubnis, std::uint8_t richting);
  void ThrowPlanned();

  // ---- Route display, approach indication (xolvRijwegWeergave.cpp).
  void RichtingenSchrijven(const TvMeetpunt& meetpunt, const TvRijweg& rijweg);
  void InactiefToepassen(const TvMeetpunt& meetpunt);
  void ZetKnipperen(TvMeetpunt& meetpunt, bool aan);
  void EindsectieKnipperen(const TvRijweg& rijweg, bool aan);
  void NaderingKnipperen(const TvRijweg& rijweg);
  void NaderingBijBezetting(TvMeetpunt& meetpunt);

  TLog& log_;
  TvSendMsg& zender_;
  SoundPort& geluid_;
  SoundHandle aankondigGeluid_;
  bool vrijgaveBezig_ = false;
  TvCore* core_ = nullptr;
  std::deque<TTablist> schermen_;
  // Counts removed set routes, so a walk over the list notices removals made by nested work.
  std::uint64_t removals_ = 0;
  // Plans that are sent, used only under the command lock; and plans that are only checked.
  WisselPlanLijst sendPlan_;
  // Scratch space of the checks, kept to spare an allocation per check.
  mutable WisselPlanLijst checkPlan_;

  // Work skipped because the command lock was taken, in the order it was skipped.
  struct OwedResetting {
    TvRijweg* Rijweg;
    bool Roz;
  };
  struct OwedFieldRelease {
    TvErlaubnis* Erlaubnis;
    std::uint8_t Richting;
  };
  std::vector<OwedResetting> owedResettings_;
  std::vector<OwedFieldRelease> owedFieldReleases_;
};

// How route points are named to the signaller: "spoor " or "sein " and the rest of the
// identifier, nothing for any other kind.
std::string ToonPunt(const std::string& punt);

// Level crossings: must the crossing be closed now, and must this route wait for it to close.
bool OverwegMoetDicht(const TvOverweg& overweg, const TvCore& core);
bool OverwegVoorRijweg(const TvOverweg& overweg, const TvActieveRijweg& rijweg);

}  // namespace xolvan
