#pragma once
// Process plans: timed instructions for one part of the area, read from a ".xvp" text file. Each
// line says which train goes from which track to which track at what time, and what happens to
// its number at the destination.
//
// How data flows: the process-plan window loads a file into a TProcesPlan; the lines wait in
// Regels, ordered by their set time. Automatic route setting (ARIUitvoeren, run by the window
// every simulated minute and when a section is freed, and NummerGemeld when a train number
// appears) arms a line once its train is present, and at its set time lets the route logic set
// the line's process-plan route (TRijwegLogica::PrlRijwegInstellen). A line whose chain was set
// moves to Historie; a chain set only in part splits the line: the set part goes to the history,
// the rest stays pending from the track where setting stopped. History lines measure the train's
// delay when its number reaches their measuring section and report it to the server ("ti"), and
// give the new number and the number of a train part left behind at the destination. Delay
// information from the server (TreinInfoOntvangen) is shown with the pending lines.
//
// Sending a command waits for the reply while the user interface runs, so any of this may be
// re-entered from inside a command. `Bezig` makes a nested execution of the same plan give up;
// walks over the pending lines work on a copy of the list and skip lines that left it meanwhile.

#include <cstdint>
#include <list>
#include <string>

#include "base/Errors.h"
#include "base/xolpTijd.h"
#include "base/xolvMisc.h"
#include "client/interlocking/SavedPlan.h"
#include "client/model/xolvTreinInfo.h"

namespace xolvan {

class TLog;
class TRijwegLogica;
class TvCore;
class TvSendMsg;
struct TvMeetpunt;
struct TvPrlRijweg;

// A process-plan file holds a line that cannot be read; the text can be shown as it is.
class EProcesplanSyntaxError : public EXolvanError {
 public:
  using EXolvanError::EXolvanError;
};

enum class PlanActiviteit : std::uint8_t {
  Doorkomst = 0,  // "D"
  Vertrek = 1,    // "V"
  Aankomst = 2,   // "A"
  KorteStop = 3,  // "K"
  Rangeren = 4,   // "R"
  Overig = 5,     // "*"
};

// "D", "V", "A", "K", "R" or "*".
char ActiviteitLetter(PlanActiviteit activiteit);

// Where the train is, relative to the start of a line's route. Stored in saved games.
inline constexpr std::uint8_t kPositieNiet = 0;          // not near
inline constexpr std::uint8_t kPositieAangekondigd = 1;  // on the announcement section
inline constexpr std::uint8_t kPositieBijSein = 2;       // at or coming to the start signal
inline constexpr std::uint8_t kPositieAnderBijSein = 3;  // present, another train at the signal

struct TvProcesPlanPunt {
  std::string Treinnummer;
  PlanActiviteit Activiteit = PlanActiviteit::Doorkomst;
  ClockValue PlanTijd = kNoTime;    // the delay is measured against it
  ClockValue InstelTijd = kNoTime;  // when the routes are due; orders the plan
  std::string VanSpoor;             // track names without the leading "r"
  std::string NaarSpoor;
  std::uint8_t Dwang = 0;   // variant of the process-plan route between the two tracks
  bool ROZ = false;         // the last route may run into occupied track
  bool HCriterium = false;  // a departure may go before its set time
  bool ARI = true;
  std::string NieuwNummer;
  bool NieuwNummerGezet = false;
  std::string RestNummer;
  std::string CombineerNummer;
  // 0 free; 1 an earlier pending line for the same train or destination; 2 that line also starts
  // from the same track.
  std::uint8_t Volgorde = 0;
  bool RestNummerGezet = false;
  std::int32_t Vertraging = 0;  // seconds, positive when late
  DelaySource VertragingSoort = DelaySource::Estimated;
  std::string VertragingPost;
  std::int32_t VerwerkteVertraging = 0;  // the part of the delay worked into InstelTijd
  TvMeetpunt* MeetMeetpunt = nullptr;    // where the train is timed after execution
  bool MeetpuntVast = false;
  bool Actief = false;  // armed by automatic setting
  bool Bewerkt = false;
  bool RouteBekend = false;  // the references below are up to date
  std::uint8_t Positie = kPositieNiet;
  TvMeetpunt* BeginMeetpunt = nullptr;
  TvMeetpunt* EindMeetpunt = nullptr;
  TvMeetpunt* AankondigMeetpunt = nullptr;
  TvPrlRijweg* PrlRijweg = nullptr;
  // Set while the line is in the history; lets walks over a copy of the pending lines skip lines
  // that nested work moved meanwhile.
  bool InHistorie = false;
};

// What an execution reached.
enum class ExecResult : std::uint8_t { Nothing = 0, Waiting = 1, PartlySet = 2, Set = 3 };

class TProcesPlan {
 public:
  TProcesPlan(TvCore& core, TRijwegLogica& logica, TvSendMsg& zender, TLog& log, std::string naam);
  TProcesPlan(const TProcesPlan&) = delete;
  TProcesPlan& operator=(const TProcesPlan&) = delete;

  bool Bezig = false;
  bool TreinGenomen = false;  // the last new number was taken by automatic setting
  bool ARIAan = true;
  bool Gewijzigd = false;  // the display must be refreshed

  const std::string& Naam() const { return naam_; }
  // Most recent first.
  const std::list<TvProcesPlanPunt>& Historie() const { return historie_; }
  std::int32_t HistorieAantal() const { return historieAantal_; }
  // Ordered by InstelTijd.
  std::list<TvProcesPlanPunt>& Regels() { return regels_; }
  const std::list<TvProcesPlanPunt>& Regels() const { return regels_; }

  // Reads a process-plan file. A file that is no regular file or cannot be read raises
  // EInOutError, a line that cannot be read EProcesplanSyntaxError; either adds nothing.
  void Laden(const std::string& bestand);
  // The same from the text of a file.
  void LadenUitTekst(const std::string& tekst);

  void ARIUitvoeren();
  ExecResult RegelUitvoeren(TvProcesPlanPunt& regel, bool automatisch);
  void NaarHistorie(TvProcesPlanPunt& regel);
  void Sorteren();
  // The window's "Verwerk vertraging".
  void VertragingVerwerken(TvProcesPlanPunt& regel);

  // Events forwarded by the host.
  void NummerGemeld(TvMeetpunt& meetpunt);
  void NummerWeg(TvMeetpunt& meetpunt);
  void TreinInfoOntvangen(const TvTreinInfo& info);

  // For the window's actions.
  bool TreinAanwezig(TvProcesPlanPunt& regel, bool strikt);
  bool CombinatieKlaar(TvProcesPlanPunt& regel);
  bool Uitvoerbaar(const TvProcesPlanPunt& regel) const { return !(regel.ARI && regel.Actief); }
  // Looks up the line's process-plan route and its sections again when they are not known.
  void RouteOplossen(TvProcesPlanPunt& regel);

  // Saved games. Loading replaces both lists, and only once the whole block has been read and
  // checked; `versie` is the saved game's format version (12 to 15).
  void Opslaan(RecordWriter& f) const;
  void LadenUitSpel(RecordReader& f, int versie);
  StoredPlan Record() const;
  // Checks the record first (CheckSavedPlan) and changes nothing when it is refused.
  void Restore(const StoredPlan& plan);

 private:
  std::uint8_t BerekenVolgorde(const TvProcesPlanPunt& regel) const;
  // Of every pending line, which must be sorted by time.
  void VolgordeBerekenen();
  bool ARIControle(TvProcesPlanPunt& regel);
  bool RegelGereed(TvProcesPlanPunt& regel);
  ExecResult RegelAutomatisch(TvProcesPlanPunt& regel);
  void MeetpuntKiezen(TvProcesPlanPunt& regel, TvMeetpunt* eersteMeetpunt);
  void RegelSplitsen(TvProcesPlanPunt& regel, const TvPrlRijweg& gezetteKeten,
                     const std::string& spoor);
  std::list<TvProcesPlanPunt>::iterator PendingPosition(const TvProcesPlanPunt& regel);
  void PutInHistory(std::list<TvProcesPlanPunt>& from, std::list<TvProcesPlanPunt>::iterator it);
  // The line goes to the front of the history; the order of the lines left is not worked out.
  void MoveToHistory(std::list<TvProcesPlanPunt>& from, std::list<TvProcesPlanPunt>::iterator it);
  void Schrijf(const std::string& tekst);
  // Sends a describer or delay command; a refusal is logged and reported as false.
  template <typename Send>
  bool SendQuietly(Send&& send);

  TvCore& core_;
  TRijwegLogica& logica_;
  TvSendMsg& zender_;
  TLog& log_;
  std::string naam_;
  std::list<TvProcesPlanPunt> historie_;
  std::int32_t historieAantal_ = 0;
  std::list<TvProcesPlanPunt> regels_;
};

}  // namespace xolvan
