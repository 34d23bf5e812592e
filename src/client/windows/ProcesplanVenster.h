#pragma once
// The logic of the process-plan window "Procesplan Rijwegen": one frame per loaded plan, in two
// columns, and the dialog that edits one plan line. The widgets only show what these classes
// decide and forward clicks to them.
//
// How data flows: the host calls the window every simulated second (PerSeconde: frames whose
// plan changed are refreshed), every new minute and whenever a section is freed (PerMinuut:
// automatic route setting of every plan, and a repaint of the pending lines once a minute because
// their colours follow the clock), and forwards the client reader's events: a new train number at
// a section (NummerGemeld, then TreinGenomen decides whether the host still announces the train),
// a number gone from a section (NummerWeg) and delay information (TreinInfoOntvangen). A frame
// refresh sets the number of pending items and the texts of the five-line history view and
// re-evaluates which actions are enabled; the widget draws each pending item through
// RegelTekenen, which also remembers the text it drew so a click can tell whether the list
// changed under the cursor.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Ports.h"
#include "base/Rgb.h"
#include "base/xolpTijd.h"
#include "base/xolvMisc.h"
#include "client/interlocking/TProcesPlan.h"
#include "client/windows/Handeling.h"

namespace xolvan {

class TLog;
class TRijwegLogica;
class TvCore;
class TvSendMsg;
struct TvMeetpunt;
struct TvTreinInfo;

// Text colours of the plan lists; the background is always black.
enum class RegelKleur : std::uint8_t { Wit, Geel, Rood, Teal };
inline constexpr Rgb kAchtergrond{0, 0, 0};
Rgb KleurRgb(RegelKleur kleur);

// The text of a plan line in both lists, in fixed columns that are never cut.
std::string PlanregelTekst(const TvProcesPlanPunt& regel);
// The colour of a pending line at clock time `nu`.
RegelKleur PlanregelKleur(const TvProcesPlanPunt& regel, ClockValue nu);
// A plan's name from its file: the name without folder and extension, with a capital first
// letter and the rest in small letters.
std::string PlanTitel(const std::string& bestand);

// Items of the "Dwang" list for the process-plan routes between two tracks, one per variant
// from 0 up to the first variant that does not exist: "0: 402 - 404 - 406".
std::vector<std::string> DwangLijst(TvCore& core, const std::string& vanSpoor,
                                    const std::string& naarSpoor);

inline constexpr std::array<const char*, 6> kActiviteitItems = {
    "Doorkomst", "Vertrek", "Aankomst", "Korte stop", "Rangeren", "0"};

// The edit dialog "Planregel bewerken". While it exists the line takes no part in automatic
// setting; destroying it (the dialog closes, whatever the outcome) gives the line its ARI back.
class PlanregelBewerking {
 public:
  PlanregelBewerking(TvProcesPlanPunt& regel, TvCore& core, Gebruiker& gebruiker);
  ~PlanregelBewerking();
  PlanregelBewerking(const PlanregelBewerking&) = delete;
  PlanregelBewerking& operator=(const PlanregelBewerking&) = delete;

  // The dialog's fields, as the widgets show and edit them.
  std::string Treinnummer;
  int Activiteit = 0;  // index in kActiviteitItems
  std::string VanSpoor;
  std::string NaarSpoor;
  bool ROZ = false;
  bool HCriterium = false;
  std::string InstelUur;
  std::string InstelMin;
  std::string NieuwNummer;
  std::string RestNummer;
  std::string CombineerNummer;
  int Dwang = -1;  // the selected item of the "Dwang" list; -1 none

  const std::vector<std::string>& DwangItems() const { return dwangItems_; }
  // Either track field changed: the list is filled again and its first item selected.
  void SporenGewijzigd();

  // "Opslaan": true when the line took the fields over and the dialog may close; otherwise the
  // user was told why and nothing changed.
  bool Opslaan();
  // The line took the fields over.
  std::function<void()> Opgeslagen;

 private:
  TvProcesPlanPunt& regel_;
  TvCore& core_;
  Gebruiker& gebruiker_;
  bool ariVoorheen_;
  std::vector<std::string> dwangItems_;
};

// Which of the five actions of a frame may be used now.
struct ActieStatus {
  bool VoerNuUit = false;
  bool Bewerk = false;
  bool Verwijder = false;
  bool VerwerkVertraging = false;
  bool GeenARI = false;
  bool operator==(const ActieStatus&) const = default;
};

class ProcesplanFrame {
 public:
  ProcesplanFrame(std::string componentNaam, std::unique_ptr<TProcesPlan> plan);

  static constexpr std::size_t kHistorieRegels = 5;

  const std::string& ComponentNaam() const { return componentNaam_; }
  const std::string& Titel() const { return plan_->Naam(); }
  TProcesPlan& Plan() { return *plan_; }
  const TProcesPlan& Plan() const { return *plan_; }

  // Called after the items changed (count or history texts): the widget updates its lists.
  std::function<void()> OpVerversd;
  // The pending lines must be repainted (their colours follow the clock).
  std::function<void()> OpHertekenen;

  // Sets the number of pending items and the history view; re-evaluates the actions.
  void Verversen();
  void Hertekenen();

  // The pending list: its number of items, and drawing item i (its text is remembered).
  std::size_t RegelAantal() const { return getekend_.size(); }
  struct Item {
    std::string Tekst;
    RegelKleur Kleur = RegelKleur::Wit;
  };
  Item RegelTekenen(std::size_t index);
  // The history view, top to bottom: the most recent executed line is the last one.
  const std::vector<std::string>& HistorieItems() const { return historieItems_; }
  static constexpr RegelKleur kHistorieKleur = RegelKleur::Teal;

  // A click or press on item `index` (-1: none). Re-evaluates the actions.
  void Selecteer(int index);
  int GeselecteerdeIndex() const { return geselecteerd_; }
  // The line at the selected item, only while the item shows that line's current text.
  TvProcesPlanPunt* GeselecteerdeRegel();
  // Selects the first pending line with this text; none when there is no such line.
  void SelecteerTekst(const std::string& tekst);

  void ActiesBijwerken();
  const ActieStatus& Acties() const { return acties_; }

  // The actions; each does nothing while it is disabled.
  void VoerNuUit();
  void GeenARI();
  void Verwijder(Gebruiker& gebruiker);
  void VerwerkVertraging();
  // Runs the edit dialog through `toon`, which returns when the dialog has closed.
  void Bewerk(TvCore& core, Gebruiker& gebruiker,
              const std::function<void(PlanregelBewerking&)>& toon);
  // The check box "Automatisch".
  bool Automatisch() const { return plan_->ARIAan; }
  void AutomatischGeklikt();

  // Every action of the signaller on the plan, as it takes effect.
  std::function<void(const Handeling&)> OnHandeling;
  // Does a plan action again without showing anything (a replay): the line is the first pending
  // one with the text the action names, and the action must be enabled for it, as it was for
  // the signaller. False when the action cannot be done now.
  bool Herhaal(const Handeling& handeling, TvCore& core, Gebruiker& gebruiker);
  // Closes an edit a replay left open, as closing its dialog would.
  void BewerkingSluiten();

 private:
  TvProcesPlanPunt* PendingAt(std::size_t index);
  TvProcesPlanPunt* PendingWithText(const std::string& tekst);
  ActieStatus StatusVoor(TvProcesPlanPunt& regel);
  void Note(PlanHandeling actie, std::string tekst = {});
  void VoerNuUitOp(TvProcesPlanPunt& regel);
  void NaarHistorie(TvProcesPlanPunt& regel);
  void VertragingOp(TvProcesPlanPunt& regel);
  void BewerkBegin(TvProcesPlanPunt& regel, TvCore& core, Gebruiker& gebruiker);

  std::string componentNaam_;
  std::unique_ptr<TProcesPlan> plan_;
  std::vector<std::string> getekend_;  // the texts last drawn for each pending item
  std::vector<std::string> historieItems_;
  int geselecteerd_ = -1;
  ActieStatus acties_;
  // The line in the edit dialog and the dialog's state while it is open.
  TvProcesPlanPunt* bewerkt_ = nullptr;
  std::unique_ptr<PlanregelBewerking> bewerking_;
};

class ProcesplanVenster {
 public:
  ProcesplanVenster(TRijwegLogica& logica, TvSendMsg& zender, TLog& log);

  // The model of the loaded simulation; plans are only added while there is one.
  void ZetCore(TvCore* core) { core_ = core; }
  TvCore* Core() const { return core_; }

  enum class Kolom : std::uint8_t { Links, Rechts };
  using Frames = std::vector<std::unique_ptr<ProcesplanFrame>>;
  const Frames& Links() const { return links_; }
  const Frames& Rechts() const { return rechts_; }
  // The right column is shown once it holds a frame; it takes half the window's width.
  bool RechtsZichtbaar() const { return !rechts_.empty(); }
  // Every frame of a column gets an equal share of the column's height.
  int FrameHoogte(Kolom kolom, int paneelHoogte) const;
  // The frame of that component name; null when there is none.
  ProcesplanFrame* Frame(const std::string& componentNaam);
  // Every action of the signaller on a plan, named by its frame.
  std::function<void(const Handeling&)> OnHandeling;
  // The columns changed (a plan added, the window cleared or loaded).
  std::function<void()> OpKolommenGewijzigd;
  // A plan was loaded from this file into this frame.
  std::function<void(const std::string& bestand, const ProcesplanFrame& frame)> OpPlanToegevoegd;

  // "Procesplan toevoegen", after the open dialog: loads the file into a new frame, which goes
  // to the left column when both hold equally many, else to the right. A file with a syntax error
  // is reported and leaves no frame. Returns the new frame, or null.
  ProcesplanFrame* PlanToevoegen(const std::string& bestand, Gebruiker& gebruiker);

  // The host's calls.
  void PerSeconde();
  void PerMinuut();
  bool TreinGenomen() const;
  void NummerGemeld(TvMeetpunt& meetpunt);
  void NummerWeg(TvMeetpunt& meetpunt);
  void TreinInfoOntvangen(const TvTreinInfo& info);
  void Wissen();

  // Saved games: the left column's frames, each with its name and plan, then the right column's.
  // Loading replaces the columns once the whole block has been read.
  void Opslaan(RecordWriter& f) const;
  void Laden(RecordReader& f, int versie);

 private:
  template <typename Work>
  void ForEachFrame(Work&& work);
  std::unique_ptr<ProcesplanFrame> MaakFrame(const std::string& naam, std::size_t nummer);
  void KolommenGewijzigd();

  TRijwegLogica& logica_;
  TvSendMsg& zender_;
  TLog& log_;
  TvCore* core_ = nullptr;
  Frames links_;
  Frames rechts_;
  ClockValue laatsteMinuut_ = kNoTime;
};

}  // namespace xolvan
