#pragma once
// TpCore: the server's world object. It owns the infrastructure of the loaded simulation (built
// line by line by RegelVerwerken while the simulation file loads), the scenario parameters and the
// score counters, and offers the small operations the rest of the server calls on the track:
// following a rail across an end, throwing points, drawing failures, claiming and releasing
// direction fields and computing section occupation.
//
// Every infrastructure list keeps the most recently defined record first and is walked from the
// front; records never move, so pointers to them stay valid while the core lives. The timetable,
// rolling-stock and train lists further down belong to those subsystems.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/Random.h"
#include "base/xolpTijd.h"
#include "server/world/xolpFouten.h"
#include "server/world/xolpSporen.h"

// Timetable, rolling stock and trains.
#include <list>

#include "base/xolvMisc.h"
#include "server/world/TpTrein.h"
#include "server/world/xolpDienst.h"
#include "server/world/xolpMaterieel.h"

// Phone conversations and the technician.
#include "server/world/TpMonteur.h"
#include "server/world/TpTelefoongesprek.h"

namespace xolvan {

class TpMeldingen;

// Where a movement goes on: a rail (none at a moving point) and the direction of travel on it.
struct RailDirection {
  TpRail* rail = nullptr;
  std::uint8_t direction = 0;
};

// Told by the core when something a signal's aspect is worked out from changes outside the aspect
// pass itself, so that the pass works out only the signals that read it.
class SignalInputs {
 public:
  virtual ~SignalInputs() = default;
  // The section's occupation or claimed direction.
  virtual void SectionChanged(const TpMeetpunt& meetpunt) = 0;
  // The direction field's direction.
  virtual void FieldChanged(const TpErlaubnis& erlaubnis) = 0;
  // The signaller's command to the signal.
  virtual void CommandChanged(const TpSein& sein) = 0;
};

// The extent of the timetable lists at one moment (TpCore::TimetableMarkNow).
struct TimetableMark {
  ClockValue start = 0;
  ClockValue stop = 0;
  std::size_t files = 0;
  std::size_t services = 0;
  std::size_t items = 0;

  bool operator==(const TimetableMark&) const = default;
};

class TpCore {
 public:
  explicit TpCore(TpMeldingen* sendMsg = nullptr);
  TpCore(const TpCore&) = delete;
  TpCore& operator=(const TpCore&) = delete;

  // Identity of the loaded simulation.
  std::string SimMap;  // absolute folder of the simulation file, no trailing separator
  std::string SimNaam;
  std::string SimVersie;
  TpMeldingen* SendMsg = nullptr;

  // Infrastructure, most recently defined first.
  std::deque<TpRail> Rails;
  std::deque<TpMeetpunt> Meetpunten;
  std::deque<TpErlaubnis> Erlaubnissen;
  std::deque<TpSein> Seinen;
  std::deque<TpSnelheidsbeperking> Snelheidsbeperkingen;
  std::deque<TpWissel> Wissels;
  std::deque<TpVerschijnPunt> VerschijnPunten;
  std::deque<TpVerdwijnPunt> VerdwijnPunten;
  std::deque<TpOverweg> Overwegen;
  // In file order, unlike the lists above.
  std::deque<TpLijn> Lijnen;

  ClockValue StartTijd = 0;
  ClockValue StopTijd = 0;
  bool ZonderStoringen = false;

  // Score counters.
  std::int32_t Punct0 = 0;
  std::int32_t Punct3 = 0;
  std::int32_t PunctN = 0;
  std::int32_t DelayAd = 0;
  std::int32_t DelayRm = 0;
  std::int32_t PlatfJ = 0;
  std::int32_t PlatfN = 0;

  // What a run came to beside the score: trains that left at an exit point, and main signals
  // passed at stop, without and with the signaller's leave ("Aanwijzing STS-passage"). A saved
  // game has no place for them, so after loading one they count from the load on.
  std::int32_t TrainsLeft = 0;
  std::int32_t StopPassages = 0;
  std::int32_t AuthorisedStopPassages = 0;

  std::int32_t TickTeller = 0;
  std::string Foutmelding;

  // The game's random draws. The host seeds it when the game starts.
  RandomGenerator Toeval;
  // Numbers the star numbers given to trains without a number. The host puts it back to 1 when a
  // game ends, so a new game numbers from *00001 again.
  std::int32_t SterTeller = 1;
  // "*" and SterTeller padded with "0" to five digits; SterTeller is then increased.
  std::string SterNummer();

  // Scenario parameters.
  double Punctualiteit = 0.875;
  double WisselDefectKans = 0.0025;
  double WisselEchtDefectKans = 0.2;
  double SectieStoringKans = 1.0 / 1500;
  double SeinStoringKans = 0.00025;
  double TreinDefectKans = 0.005;

  // Scenario parameters, ZonderStoringen, counters, TickTeller, StartTijd, StopTijd and
  // Foutmelding back to the values of a fresh core; replaced entry points as loaded.
  void ResetParameters();
  // The scenario lets trains due at `punt` enter at `door`: `punt` takes every field of `door`
  // but its name. The first replacement keeps `punt` as loaded, for ResetParameters.
  void ReplaceEntryPoint(TpVerschijnPunt& punt, const TpVerschijnPunt& door);

  // One definition line of the simulation file. False leaves the reason in Foutmelding; what the
  // line did before the refused word stays done (the host abandons the load anyway).
  bool RegelVerwerken(std::string_view regel);

  // Look-ups by exact name; nullptr when absent. Where names repeat, the first defined record wins,
  // except for entry points, where the last defined one does.
  TpRail* ZoekRail(std::string_view naam) const;
  TpSein* ZoekSein(std::string_view naam) const;
  TpMeetpunt* ZoekMeetpunt(std::string_view naam) const;
  TpErlaubnis* ZoekErlaubnis(std::string_view naam) const;
  TpWissel* ZoekWissel(std::string_view naam) const;
  TpOverweg* ZoekOverweg(std::string_view naam) const;
  TpVerschijnPunt* ZoekVerschijnPunt(std::string_view naam) const;

  // Track operations. Volgende through a moving point gives no rail; callers treat that as the
  // end of the track. A dead end gives the rail itself, turned back.
  static RailDirection Volgende(const TpAansluiting& aansluiting);
  static TpAansluiting* VerreAansluiting(const TpRail& rail, std::uint8_t richting);
  static TpAansluiting* Overkant(const TpAansluiting& aansluiting);
  // A train passes this end: the point beyond it is forced over when run through from its
  // trailing side in the wrong position.
  static void Opengereden(const TpAansluiting& aansluiting);
  // The technician works at the point of this end or of the end beyond it.
  static bool MonteurGeraakt(const TpAansluiting& aansluiting);

  // The signaller throws a point; false (nothing changed) when its section is occupied.
  bool WisselOmzetten(TpWissel& wissel, PointPosition stand);
  bool WisselDefectTrekken(TpWissel& wissel, bool echtMogelijk);
  // A train crosses a section boundary into this section (nullptr: nothing happens).
  void SectieBinnengaan(TpMeetpunt* meetpunt);
  // The failure draw: never succeeds in no-failures mode.
  bool Trekking(double kans);

  // Called when the signaller throws a point the technician is working at, after the point has
  // failed for good: the technician's side opens his phone call and sets him free.
  std::function<void(TpWissel&)> onTechnicianHurt;

  // Whom the core tells about changed signal inputs; nullptr: nobody.
  void SetSignalInputs(SignalInputs* watcher) { signalInputs_ = watcher; }
  SignalInputs* GetSignalInputs() const { return signalInputs_; }
  // The signaller's command to a signal.
  void SeinBedienen(TpSein& sein, SignalCommand bediening);

  // Direction fields.
  void RichtingZetten(TpErlaubnis& erlaubnis, std::uint8_t richting);
  static bool ErlaubnisVrij(const TpErlaubnis& erlaubnis);
  void RichtingVrijgeven(TpErlaubnis& erlaubnis);

  // Section occupation. The trains' occupied rails are handed over as marks: once per pass the
  // owner of the trains calls BeginTrainOccupation and then MarkOccupiedByTrain for every rail a
  // train occupies; BezetBepalen reads the marks of the latest pass.
  void BeginTrainOccupation();
  void MarkOccupiedByTrain(TpRail& rail) {
    rail.trainRound = trainRound_;
    if (rail.Meetpunt != nullptr) rail.Meetpunt->trainRound = trainRound_;
  }
  void BezetBepalen(TpMeetpunt& meetpunt);

  // The rails of a section, collected from its Rail up to the section boundaries (sets the
  // section's Rails only).
  static void MeetpuntRailsBepalen(TpMeetpunt& meetpunt);
  // Start of a simulation: computes every section's rails that are still unknown, gives each rail
  // and each signal at its ends its section (the section later in Meetpunten wins), and keeps
  // failures away from sections holding an entry point's rail.
  void BuildSections();

  void PerronTellen(bool goed);

  // Timetable, rolling stock and trains.
  // Linked lists: records keep their address while others come and go, and the timetable editor
  // sorts and removes in place.
  TpMaterieelFiles MaterieelFiles;            // most recently loaded first
  std::list<TpTreindienst> Treindiensten;     // file order
  std::list<TpVerschijnItem> VerschijnItems;  // in order of Tijd
  std::list<TpTrein> Treinen;                 // newest first
  std::list<TpTreinInfo> TreinInfos;          // order of creation
  // Set whenever some information of TreinInfos becomes Gewijzigd, so that the report walks the
  // list only in the steps that changed a delay.
  bool TreinInfosGewijzigd = false;

  // Loads SimMap/naam.xvm and puts it first in MaterieelFiles. The name must be a plain base name.
  // Raises EInOutError when the file cannot be read and EMatfileError for a refused line or name;
  // nothing is added then.
  void MaterieelLaden(const std::string& naam);
  // The same file read without adding it.
  TpMaterieelFile ReadRollingStockFile(const std::string& naam) const;
  TpWagon* ZoekWagon(std::string_view naam) const;

  // The timetable body (start and stop time, rolling-stock file names, services, appearance
  // list); `opgeslagen` selects the saved-game form. The reader raises EFysiekeError for a missing
  // or faulty rolling-stock file and leaves the lists as they were. Items that name a missing
  // wagon type do not run; the reader returns the warning that lists them (empty: none), for the
  // host to show in a "Let op" box.
  void DienstregelingSchrijven(RecordWriter& f, bool opgeslagen) const;
  std::string DienstregelingLezen(RecordReader& f, bool opgeslagen);
  // The timetable as the editor left it, from its whole body in the saved-game form: start and
  // stop time, services and items are replaced. The rolling-stock files are put in the body's
  // order; those already loaded are kept as they are (trains and items hold their units), the
  // others are read. Raises EInOutError for a body that does not read or holds a value out of
  // range, or that drops a file a train still uses, and the errors of MaterieelLaden; the
  // timetable is as it was then. Returns the reader's warning about items without their wagons.
  std::string ReplaceTimetable(RecordReader& f);
  // How far the timetable lists reach now, to take back a timetable read after it (a start the
  // player cancelled). Nothing may have run in between.
  TimetableMark TimetableMarkNow() const {
    return {StartTijd, StopTijd, MaterieelFiles.size(), Treindiensten.size(),
            VerschijnItems.size()};
  }
  void TimetableRollBack(const TimetableMark& mark);

  // A copy, not yet handled, of the points of the first service with this number from the first
  // point at `station` (all points when empty); empty when there is no such service or point.
  TpRijplan RijplanVanaf(std::string_view treinnummer, std::string_view station) const;

  // The first information of this train, created (appended) when there is none.
  TpTreinInfo& GeefTreinInfo(std::string_view treinnummer);
  // VertragingZetten on the information of this train (created when there is none); a change
  // sets TreinInfosGewijzigd.
  void TreinVertragingZetten(std::string_view treinnummer, std::int32_t vertraging, DelayKind soort,
                             std::string_view post);
  void VerwijderTreinInfo(std::string_view treinnummer);

  // A new train, first in Treinen.
  TpTrein& AddTrain();
  // Unlinks and destroys a train of Treinen.
  void RemoveTrain(TpTrein& trein);
  // Of several trains with the number, the one that appeared first.
  TpTrein* ZoekTrein(std::string_view treinnummer) const;
  // A train stops at a timetable station with this delay in minutes: the score counters.
  void VertragingMelden(TpTrein& trein, std::int32_t vertraging);
  // Frees trains, appearance items, services, train information and rolling-stock files, in an
  // order that never leaves a record pointing at a freed one.
  void ClearTimetableAndTrains();

  // Phone conversations and the technician.
  // Conversations keep their address while others come and go; the newest is first. Add and
  // remove them only through the functions below, which keep TpTrein::AantalGesprekken.
  std::list<TpTelefoongesprek> Telefoongesprekken;
  TpMonteur Monteur;
  // A new call, first in Telefoongesprekken: by the signaller it rings at the party within 20
  // seconds; by the party it rings now when `direct`, else in 2 to 4 minutes. The creator then
  // sets Bericht, BerichtSoort and where needed Aandringen and Kenmerk.
  TpTelefoongesprek& NieuwGesprek(TpBeller beller, bool doorTreindienstleider, bool direct);
  // The first call of that party; nullptr when there is none.
  TpTelefoongesprek* ZoekGesprek(TpBeller beller);
  // Frees every finished call.
  void OpruimenGesprekken();
  // Frees every call; the trains they refer to must still exist.
  void GesprekkenWissen();

 private:
  // Name look-up for one list, brought up to date on use with the records added to its front
  // since the last look-up. A record's name is taken as it stands then; names do not change after
  // the definition line that made the record.
  template <typename T>
  class NameIndex {
   public:
    T* Find(const std::deque<T>& list, std::string_view naam, bool lastDefinedWins);

   private:
    struct Hash {
      using is_transparent = void;
      std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, T*, Hash, std::equal_to<>> byName_;
    std::size_t indexed_ = 0;
  };

  mutable NameIndex<TpRail> railsByName_;
  mutable NameIndex<TpSein> signalsByName_;
  mutable NameIndex<TpMeetpunt> sectionsByName_;
  mutable NameIndex<TpErlaubnis> fieldsByName_;
  mutable NameIndex<TpWissel> pointsByName_;
  mutable NameIndex<TpOverweg> crossingsByName_;
  mutable NameIndex<TpVerschijnPunt> entriesByName_;
  std::vector<std::pair<TpVerschijnPunt*, TpVerschijnPunt>> entryPointsAsLoaded_;
  std::uint32_t trainRound_ = 1;
  SignalInputs* signalInputs_ = nullptr;

  void SectionChanged(const TpMeetpunt& meetpunt) const {
    if (signalInputs_ != nullptr) signalInputs_->SectionChanged(meetpunt);
  }
  void FieldChanged(const TpErlaubnis& erlaubnis) const {
    if (signalInputs_ != nullptr) signalInputs_->FieldChanged(erlaubnis);
  }
};

}  // namespace xolvan
