/*
 * Formats process-plan lines as fixed-column text and a colour, runs the edit dialog for one line,
 * drives the actions of one plan frame, and keeps the two columns of frames for the window. A
 * frame names its pending lines by their text: RegelTekenen remembers what it drew, and
 * GeselecteerdeRegel only yields a line whose current text still matches, so an action cannot land
 * on a line that moved. Each action re-evaluates the enabled actions, records itself as a
 * Handeling, then acts on the plan and refreshes; Herhaal replays such records by finding the line
 * by its text. An edit opens in BewerkBegin and must end in BewerkingSluiten, which sorts the plan
 * and selects the edited line again. The window routes the host's periodic and train-number calls
 * to every plan and saves or restores all frames in column order.
 */
#include "client/windows/ProcesplanVenster.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <iterator>
#include <limits>
#include <utility>

#include "base/RecordFields.h"
#include "base/SavedGameVersion.h"
#include "base/Words.h"
#include "client/model/TvCore.h"

namespace xolvan {

namespace {

// Divides seconds by 60 and rounds the result through RoundHalfEven.
std::int32_t RoundedMinutes(std::int64_t seconds) {
  return static_cast<std::int32_t>(RoundHalfEven(static_cast<double>(seconds) / 60.0));
}

std::string LeftAligned(std::string_view text, std::size_t width) {
  return PadString(text, width, ' ', true);
}

std::string DelayText(const TvProcesPlanPunt& r) {
  const std::int32_t minuten = RoundedMinutes(r.Vertraging);
  // Empty when the delay rounds to 0 minutes and no delay post is named, so an undelayed line
  // shows a blank column.
  if (minuten == 0 && r.VertragingPost.empty()) return {};
  // Only non-negative values get a sign added, because to_string already writes the minus: 120 s
  // gives "+2", -60 s gives "-1", and an estimated delay of 120 s gives "V+2".
  std::string text = (minuten >= 0 ? "+" : "") + std::to_string(minuten);
  if (r.VertragingSoort == DelaySource::Estimated) text = "V" + text;
  return text;
}

// Case mapping for ASCII and the Latin-1 letters, which is what plan file names use.
void MapCase(std::string& s, std::size_t& i, bool upper) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  // ASCII bytes map one at a time; the cast to unsigned char keeps the argument of toupper/tolower
  // in range.
  if (c < 0x80) {
    s[i] = static_cast<char>(upper ? std::toupper(c) : std::tolower(c));
    ++i;
    return;
  }
  // In UTF-8 the Latin-1 letters start with 0xC3 and their second bytes differ by 0x20 between
  // cases; 0xB7 and 0x97 are the division and multiplication signs, which have no case. Any other
  // byte is left as it is.
  if (c == 0xC3 && i + 1 < s.size()) {
    const unsigned char next = static_cast<unsigned char>(s[i + 1]);
    if (upper && next >= 0xA0 && next <= 0xBE && next != 0xB7) {
      s[i + 1] = static_cast<char>(next - 0x20);
    } else if (!upper && next >= 0x80 && next <= 0x9E && next != 0x97) {
      s[i + 1] = static_cast<char>(next + 0x20);
    }
  }
  // Skip the whole character.
  ++i;
  while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
}

std::string TrackName(const std::string& punt) {
  // Drops a leading 'r' from a route point name: "r402" gives "402"; other names stay unchanged.
  return !punt.empty() && punt.front() == 'r' ? punt.substr(1) : punt;
}

std::string TwoDigits(std::int32_t value) {
  return PadString(std::to_string(value), 2, '0', false);
}

// The window's block of a saved game: per column its frames, each with its name and its plan.
struct StoredFrame {
  std::string titel;
  StoredPlan plan;
};

struct StoredColumns {
  std::vector<StoredFrame> links;
  std::vector<StoredFrame> rechts;
};

// One template serves both directions, writing through a FieldWriter and filling through a
// FieldReader, so saving and loading always agree on the layout: the left column's frames, then
// the right's, each with its title and then its plan.
template <class Io, class C>
void ColumnsFields(Io& io, C& columns) {
  auto frames = [&](auto& kolom) {
    io.List(kolom, [&](auto& frame) {
      io(frame.titel);
      PlanFields(io, frame.plan);
    });
  };
  frames(columns.links);
  frames(columns.rechts);
}

// Laden calls this on the partly read columns after a read error, before the error is passed on.
void CheckColumns(const StoredColumns& columns) {
  for (const auto* kolom : {&columns.links, &columns.rechts}) {
    for (const StoredFrame& frame : *kolom) CheckSavedPlan(frame.plan);
  }
}

}  // namespace

Rgb KleurRgb(RegelKleur kleur) {
  // Teal, and any value outside the enum, leaves the switch and gets the teal colour, so every
  // input yields a colour.
  switch (kleur) {
    case RegelKleur::Wit:
      return {255, 255, 255};
    case RegelKleur::Geel:
      return {255, 255, 0};
    case RegelKleur::Rood:
      return {255, 0, 0};
    case RegelKleur::Teal:
      break;
  }
  return {0, 128, 128};
}

std::string PlanregelTekst(const TvProcesPlanPunt& r) {
  std::string text;
  // The first character flags the line: '!' when the delay rounds to more minutes than the delay
  // already worked in, else '+' for an edited line, else a space.
  if (RoundedMinutes(r.Vertraging) > RoundedMinutes(r.VerwerkteVertraging)) {
    text += '!';
  } else {
    text += r.Bewerkt ? '+' : ' ';
  }
  text += PadString(r.Treinnummer, 7, ' ', false) + "  ";
  text += LeftAligned(std::string(1, ActiviteitLetter(r.Activiteit)), 3);
  text += LeftAligned(FormatClock(r.PlanTijd, false), 8);
  text += LeftAligned(DelayText(r), 5);
  text += LeftAligned(r.VertragingPost, 6);
  text += LeftAligned(FormatClock(r.InstelTijd, false), 8);
  text += LeftAligned(r.VanSpoor, 5);
  text += LeftAligned(r.NaarSpoor, 6);
  text += LeftAligned(r.Dwang != 0 ? std::to_string(r.Dwang) : std::string(), 4);
  // Because lines are found again by their text, every field shown here, including these trailing
  // m, H and Z marks, takes part in selection and replay.
  if (!r.NieuwNummer.empty() || !r.RestNummer.empty() || !r.CombineerNummer.empty()) text += 'm';
  if (r.HCriterium) text += 'H';
  if (r.ROZ) text += 'Z';
  return text;
}

RegelKleur PlanregelKleur(const TvProcesPlanPunt& r, ClockValue nu) {
  // A line under automatic setting that is active is teal whatever the time.
  if (r.ARI && r.Actief) return RegelKleur::Teal;
  const std::int64_t instel = r.InstelTijd;
  // With set time 3600: white before 3540, yellow from 3540 through 3660, red from 3661 on.
  if (nu < instel - 60) return RegelKleur::Wit;
  if (nu <= instel + 60) return RegelKleur::Geel;
  return RegelKleur::Rood;
}

std::string PlanTitel(const std::string& bestand) {
  // stem() drops the folder and the last extension, so "plans/asd.ppl" gives "asd", which the loop
  // below turns into "Asd".
  std::string titel = std::filesystem::path(bestand).stem().string();
  std::size_t i = 0;
  bool first = true;
  while (i < titel.size()) {
    // first is true only for the first character, so it alone is capitalised and all later ones
    // are lowercased; MapCase advances i by one whole UTF-8 character each time.
    MapCase(titel, i, first);
    first = false;
  }
  return titel;
}

std::vector<std::string> DwangLijst(TvCore& core, const std::string& vanSpoor,
                                    const std::string& naarSpoor) {
  std::vector<std::string> items;
  // Variants run from 0 to at most 10, the range Opslaan accepts; the list stops at the first
  // variant that does not exist, so variants after a gap never appear.
  for (std::uint8_t i = 0; i <= 10; ++i) {
    const TvPrlRijweg* keten = core.FindProcessPlanRoute(vanSpoor, naarSpoor, i);
    if (!keten) break;
    std::string item = std::to_string(i) + ": ";
    for (const TvRijweg* rijweg : keten->Rijwegen) {
      // Each route adds its start signal's point and the last route's end point closes the chain:
      // routes r402→r404 and r404→r406 give "0: 402 - 404 - 406".
      item += TrackName(rijweg->VanSein->RijwegPunt) + " - ";
    }
    if (!keten->Rijwegen.empty()) item += TrackName(keten->Rijwegen.back()->NaarPunt);
    items.push_back(std::move(item));
  }
  return items;
}

// ---- The edit dialog

PlanregelBewerking::PlanregelBewerking(TvProcesPlanPunt& regel, TvCore& core, Gebruiker& gebruiker)
    : regel_(regel), core_(core), gebruiker_(gebruiker), ariVoorheen_(regel.ARI) {
  Treinnummer = regel.Treinnummer;
  Activiteit = static_cast<int>(regel.Activiteit);
  VanSpoor = regel.VanSpoor;
  NaarSpoor = regel.NaarSpoor;
  ROZ = regel.ROZ;
  HCriterium = regel.HCriterium;
  // Hours are not wrapped at midnight, so saving unchanged fields keeps the time as it was.
  if (regel.InstelTijd != kNoTime) {
    // Example: a set time of 91800 s gives "25" and "30".
    InstelUur = TwoDigits(regel.InstelTijd / 3600);
    InstelMin = TwoDigits(regel.InstelTijd % 3600 / 60);
  }
  NieuwNummer = regel.NieuwNummer;
  RestNummer = regel.RestNummer;
  CombineerNummer = regel.CombineerNummer;
  // Fills the Dwang list for these tracks and selects item 0; the next line replaces that with the
  // line's stored variant, or -1 when the list does not reach it.
  SporenGewijzigd();
  Dwang = regel.Dwang < dwangItems_.size() ? regel.Dwang : -1;
  // Automatic setting stays off for this line while the dialog exists; the destructor restores the
  // value kept in ariVoorheen_.
  regel_.ARI = false;
}

PlanregelBewerking::~PlanregelBewerking() {
  regel_.ARI = ariVoorheen_;
}

void PlanregelBewerking::SporenGewijzigd() {
  dwangItems_ = DwangLijst(core_, VanSpoor, NaarSpoor);
  Dwang = dwangItems_.empty() ? -1 : 0;
}

bool PlanregelBewerking::Opslaan() {
  std::int32_t uur = 0;
  std::int32_t minuut = 0;
  // Hours may pass 24 for times after midnight of the game's first day, up to what the two-digit
  // field holds.
  const bool tijdGeldig = ParseInteger(InstelUur, uur) && ParseInteger(InstelMin, minuut) &&
                          uur >= 0 && uur <= 99 && minuut >= 0 && minuut <= 59;
  // The new set time counts as worked-in delay; a line whose set time came from a far-off value
  // in its file could take the delay past what it can hold.
  const std::int64_t instel = std::int64_t{uur} * 3600 + std::int64_t{minuut} * 60;
  // The change of set time is added to the worked-in delay: moving 08:00 to 08:05 adds 300 s to
  // VerwerkteVertraging.
  const std::int64_t verwerkt =
      std::int64_t{regel_.VerwerkteVertraging} + (instel - std::int64_t{regel_.InstelTijd});
  // Every check runs before anything is written, so a rejected save leaves the line exactly as it
  // was.
  if (!tijdGeldig || verwerkt < std::numeric_limits<std::int32_t>::min() ||
      verwerkt > std::numeric_limits<std::int32_t>::max()) {
    gebruiker_.ShowError("Fout", "Ongeldige insteltijd opgegeven");
    return false;
  }
  // The variant must exist for the tracks as they are now entered, not merely be an index into the
  // list shown.
  if (Dwang < 0 || Dwang > 10 ||
      !core_.FindProcessPlanRoute(VanSpoor, NaarSpoor, static_cast<std::uint8_t>(Dwang))) {
    gebruiker_.ShowError("Fout", "Ongeldige rijweg opgegeven");
    return false;
  }
  const auto nieuweTijd = static_cast<ClockValue>(instel);
  // Only a changed time touches the line's two timing fields.
  if (nieuweTijd != regel_.InstelTijd) {
    regel_.VerwerkteVertraging = static_cast<std::int32_t>(verwerkt);
    regel_.InstelTijd = nieuweTijd;
  }
  regel_.Treinnummer = Treinnummer;
  // An out-of-range activity index keeps the line's old activity instead of failing the save.
  if (Activiteit >= 0 && Activiteit < static_cast<int>(kActiviteitItems.size())) {
    regel_.Activiteit = static_cast<PlanActiviteit>(Activiteit);
  }
  regel_.VanSpoor = VanSpoor;
  regel_.NaarSpoor = NaarSpoor;
  regel_.Dwang = static_cast<std::uint8_t>(Dwang);
  regel_.ROZ = ROZ;
  regel_.HCriterium = HCriterium;
  regel_.NieuwNummer = NieuwNummer;
  regel_.RestNummer = RestNummer;
  regel_.CombineerNummer = CombineerNummer;
  regel_.RouteBekend = false;
  // Bewerkt makes PlanregelTekst start the line with '+' unless its delay is still to be worked
  // in.
  regel_.Bewerkt = true;
  // Runs only after the line took the fields over; the frame uses it to record the save with the
  // saved fields.
  if (Opgeslagen) Opgeslagen();
  return true;
}

// ---- One frame

ProcesplanFrame::ProcesplanFrame(std::string componentNaam, std::unique_ptr<TProcesPlan> plan)
    : componentNaam_(std::move(componentNaam)), plan_(std::move(plan)) {}

TvProcesPlanPunt* ProcesplanFrame::PendingAt(std::size_t index) {
  auto& regels = plan_->Regels();
  if (index >= regels.size()) return nullptr;
  // Walks the plan's lines with std::next, so only forward iteration of the container is needed.
  return &*std::next(regels.begin(), static_cast<std::ptrdiff_t>(index));
}

void ProcesplanFrame::Verversen() {
  // getekend_ is sized to the pending count, which is what RegelAantal reports; texts kept from
  // earlier draws stay at their index until drawn again.
  getekend_.resize(plan_->Regels().size());
  // At most five history lines, also capped by HistorieAantal (a negative count gives 0) and by
  // what the history holds.
  const std::size_t n = std::min({static_cast<std::size_t>(std::max(plan_->HistorieAantal(), 0)),
                                  plan_->Historie().size(), kHistorieRegels});
  historieItems_.resize(n);
  std::size_t j = 0;
  // Filled in reverse: the history's first element goes to the bottom slot, so with n = 3 the
  // first three entries land at indexes 2, 1 and 0.
  for (auto it = plan_->Historie().begin(); j < n; ++it, ++j) {
    std::string tekst = PlanregelTekst(*it);
    if (historieItems_[n - 1 - j] != tekst) historieItems_[n - 1 - j] = std::move(tekst);
  }
  ActiesBijwerken();
  if (OpVerversd) OpVerversd();
}

void ProcesplanFrame::Hertekenen() {
  if (OpHertekenen) OpHertekenen();
}

ProcesplanFrame::Item ProcesplanFrame::RegelTekenen(std::size_t index) {
  const TvProcesPlanPunt* regel = PendingAt(index);
  // An index past the plan or past the last refresh yields an empty white item.
  if (!regel || index >= getekend_.size()) return {};
  Item item{PlanregelTekst(*regel), PlanregelKleur(*regel, SimClock())};
  // The remembered text is what GeselecteerdeRegel compares against later.
  if (getekend_[index] != item.Tekst) getekend_[index] = item.Tekst;
  return item;
}

void ProcesplanFrame::Selecteer(int index) {
  geselecteerd_ = index;
  ActiesBijwerken();
}

TvProcesPlanPunt* ProcesplanFrame::GeselecteerdeRegel() {
  if (geselecteerd_ < 0) return nullptr;
  const auto index = static_cast<std::size_t>(geselecteerd_);
  TvProcesPlanPunt* regel = PendingAt(index);
  // If the list changed since this item was drawn, for example a line sorted in above it, the
  // texts differ and the selection resolves to no line, which disables every action.
  if (!regel || index >= getekend_.size() || getekend_[index] != PlanregelTekst(*regel)) {
    return nullptr;
  }
  return regel;
}

void ProcesplanFrame::SelecteerTekst(const std::string& tekst) {
  int index = 0;
  for (const TvProcesPlanPunt& r : plan_->Regels()) {
    // The first line with identical text wins, so of two lines with the same text the upper one is
    // selected.
    if (PlanregelTekst(r) == tekst) {
      Selecteer(index);
      return;
    }
    ++index;
  }
  Selecteer(-1);
}

ActieStatus ProcesplanFrame::StatusVoor(TvProcesPlanPunt& regel) {
  ActieStatus acties;
  const bool vrij = plan_->Uitvoerbaar(regel);
  // Edit, delete and delay processing need only that the line is executable; executing now also
  // needs the train present and its combination ready. GeenARI depends on the line's ARI flag
  // alone.
  acties.VoerNuUit = vrij && plan_->TreinAanwezig(regel, true) && plan_->CombinatieKlaar(regel);
  acties.Bewerk = vrij;
  acties.Verwijder = vrij;
  acties.VerwerkVertraging = vrij;
  acties.GeenARI = regel.ARI;
  return acties;
}

void ProcesplanFrame::ActiesBijwerken() {
  TvProcesPlanPunt* regel = GeselecteerdeRegel();
  acties_ = regel ? StatusVoor(*regel) : ActieStatus{};
}

TvProcesPlanPunt* ProcesplanFrame::PendingWithText(const std::string& tekst) {
  for (TvProcesPlanPunt& r : plan_->Regels()) {
    if (PlanregelTekst(r) == tekst) return &r;
  }
  return nullptr;
}

void ProcesplanFrame::Note(PlanHandeling actie, std::string tekst) {
  if (OnHandeling) {
    // Each record carries the frame's component name and the line's text, which
    // ProcesplanVenster::Frame and Herhaal later use to find the frame and the line.
    OnHandeling({.soort = HandelingSoort::Plan,
                 .naam = componentNaam_,
                 .tekst = std::move(tekst),
                 .plan = actie});
  }
}

void ProcesplanFrame::VoerNuUit() {
  // Re-evaluated first because the plan may have changed since the last refresh; the record is
  // made before the action so it holds the text the line had when clicked.
  ActiesBijwerken();
  TvProcesPlanPunt* regel = GeselecteerdeRegel();
  if (!acties_.VoerNuUit || !regel) return;
  Note(PlanHandeling::VoerNuUit, PlanregelTekst(*regel));
  VoerNuUitOp(*regel);
}

void ProcesplanFrame::VoerNuUitOp(TvProcesPlanPunt& regel) {
  // The line goes to the history only when the plan reports the route as Set; otherwise it stays
  // pending. Automatic setting then gets a turn when it is on.
  if (plan_->RegelUitvoeren(regel, false) == ExecResult::Set) plan_->NaarHistorie(regel);
  Verversen();
  if (plan_->ARIAan) plan_->ARIUitvoeren();
}

void ProcesplanFrame::GeenARI() {
  ActiesBijwerken();
  TvProcesPlanPunt* regel = GeselecteerdeRegel();
  if (!acties_.GeenARI || !regel) return;
  Note(PlanHandeling::GeenARI, PlanregelTekst(*regel));
  regel->ARI = false;
  Verversen();
}

void ProcesplanFrame::Verwijder(Gebruiker& gebruiker) {
  ActiesBijwerken();
  TvProcesPlanPunt* regel = GeselecteerdeRegel();
  if (!acties_.Verwijder || !regel) return;
  // A refused confirmation records nothing and changes nothing.
  if (!gebruiker.AskYesNo("Planregel verwijderen", "Deze planregel echt verwijderen?")) return;
  Note(PlanHandeling::Verwijder, PlanregelTekst(*regel));
  NaarHistorie(*regel);
}

void ProcesplanFrame::NaarHistorie(TvProcesPlanPunt& regel) {
  plan_->NaarHistorie(regel);
  Verversen();
}

void ProcesplanFrame::VerwerkVertraging() {
  ActiesBijwerken();
  TvProcesPlanPunt* regel = GeselecteerdeRegel();
  if (!acties_.VerwerkVertraging || !regel) return;
  Note(PlanHandeling::Vertraging, PlanregelTekst(*regel));
  VertragingOp(*regel);
}

void ProcesplanFrame::VertragingOp(TvProcesPlanPunt& regel) {
  plan_->VertragingVerwerken(regel);
  Verversen();
}

void ProcesplanFrame::Bewerk(TvCore& core, Gebruiker& gebruiker,
                             const std::function<void(PlanregelBewerking&)>& toon) {
  ActiesBijwerken();
  TvProcesPlanPunt* regel = GeselecteerdeRegel();
  // Only one edit at a time per frame; a second click while the dialog is open does nothing.
  if (!acties_.Bewerk || !regel || bewerking_) return;
  BewerkBegin(*regel, core, gebruiker);
  // toon returns only when the dialog has closed, so the edit always ends right here.
  toon(*bewerking_);
  BewerkingSluiten();
}

void ProcesplanFrame::BewerkBegin(TvProcesPlanPunt& regel, TvCore& core, Gebruiker& gebruiker) {
  Note(PlanHandeling::Bewerk, PlanregelTekst(regel));
  // The line is kept apart from the dialog because BewerkingSluiten still needs it after
  // destroying the dialog.
  bewerkt_ = &regel;
  bewerking_ = std::make_unique<PlanregelBewerking>(regel, core, gebruiker);
  // Each successful save records the fields as text through BewerkingVelden; Herhaal reads them
  // back with BewerkingVeldenLezen.
  bewerking_->Opgeslagen = [this] { Note(PlanHandeling::Opslaan, BewerkingVelden(*bewerking_)); };
}

void ProcesplanFrame::BewerkingSluiten() {
  if (!bewerking_) return;
  Note(PlanHandeling::Bewerkt);
  // The line gets its automatic setting back as the dialog goes.
  bewerking_.reset();
  // Taken after reset(), so the dialog's destructor has already given this line its ARI back.
  TvProcesPlanPunt& regel = *bewerkt_;
  bewerkt_ = nullptr;
  // Sorting can move the edited line, so after the refresh it is found again by its new text;
  // automatic setting then runs because the line may be eligible again.
  plan_->Sorteren();
  Verversen();
  SelecteerTekst(PlanregelTekst(regel));
  if (plan_->ARIAan) plan_->ARIUitvoeren();
}

void ProcesplanFrame::AutomatischGeklikt() {
  // Recorded before the toggle, so a replay flips the setting in the same order.
  Note(PlanHandeling::Automatisch);
  plan_->ARIAan = !plan_->ARIAan;
  if (plan_->ARIAan) plan_->ARIUitvoeren();
}

bool ProcesplanFrame::Herhaal(const Handeling& h, TvCore& core, Gebruiker& gebruiker) {
  // Automatisch, Opslaan and Bewerkt need no pending line; every other action names one by its
  // text.
  switch (h.plan) {
    case PlanHandeling::Automatisch:
      AutomatischGeklikt();
      return true;
    case PlanHandeling::Opslaan:
      // A save replays only inside an open edit: the recorded fields are read into the dialog and
      // go through the same checks as a click on "Opslaan".
      return bewerking_ && BewerkingVeldenLezen(h.tekst, *bewerking_) && bewerking_->Opslaan();
    case PlanHandeling::Bewerkt:
      if (!bewerking_) return false;
      BewerkingSluiten();
      return true;
    default:
      break;
  }
  // The first pending line with exactly that text; without one the replay fails.
  TvProcesPlanPunt* regel = PendingWithText(h.tekst);
  if (!regel) return false;
  const ActieStatus acties = StatusVoor(*regel);
  switch (h.plan) {
    case PlanHandeling::VoerNuUit:
      if (!acties.VoerNuUit) return false;
      Note(h.plan, h.tekst);
      VoerNuUitOp(*regel);
      return true;
    case PlanHandeling::GeenARI:
      if (!acties.GeenARI) return false;
      Note(h.plan, h.tekst);
      regel->ARI = false;
      Verversen();
      return true;
    case PlanHandeling::Verwijder:
      if (!acties.Verwijder) return false;
      Note(h.plan, h.tekst);
      NaarHistorie(*regel);
      return true;
    case PlanHandeling::Vertraging:
      if (!acties.VerwerkVertraging) return false;
      Note(h.plan, h.tekst);
      VertragingOp(*regel);
      return true;
    case PlanHandeling::Bewerk:
      // Only opens the edit; the recorded Opslaan and Bewerkt that follow complete it.
      if (!acties.Bewerk || bewerking_) return false;
      BewerkBegin(*regel, core, gebruiker);
      return true;
    default:
      return false;
  }
}

// ---- The window

ProcesplanVenster::ProcesplanVenster(TRijwegLogica& logica, TvSendMsg& zender, TLog& log)
    : logica_(logica), zender_(zender), log_(log) {}

int ProcesplanVenster::FrameHoogte(Kolom kolom, int paneelHoogte) const {
  const std::size_t aantal = (kolom == Kolom::Links ? links_ : rechts_).size();
  // Integer division: a 500-pixel panel with 3 frames gives 166 each; an empty column gets the
  // whole height.
  return aantal == 0 ? paneelHoogte : paneelHoogte / static_cast<int>(aantal);
}

void ProcesplanVenster::KolommenGewijzigd() {
  if (OpKolommenGewijzigd) OpKolommenGewijzigd();
}

std::unique_ptr<ProcesplanFrame> ProcesplanVenster::MaakFrame(const std::string& naam,
                                                              std::size_t nummer) {
  // The caller supplies the number after "PPFrame", which becomes the frame's component name in
  // its records.
  auto frame = std::make_unique<ProcesplanFrame>(
      "PPFrame" + std::to_string(nummer),
      std::make_unique<TProcesPlan>(*core_, logica_, zender_, log_, naam));
  // The window's handler is read at call time, so one set after the frame was made is still used.
  frame->OnHandeling = [this](const Handeling& handeling) {
    if (OnHandeling) OnHandeling(handeling);
  };
  return frame;
}

ProcesplanFrame* ProcesplanVenster::Frame(const std::string& componentNaam) {
  for (const Frames* kolom : {&links_, &rechts_}) {
    for (const std::unique_ptr<ProcesplanFrame>& frame : *kolom) {
      if (frame->ComponentNaam() == componentNaam) return frame.get();
    }
  }
  return nullptr;
}

ProcesplanFrame* ProcesplanVenster::PlanToevoegen(const std::string& bestand,
                                                  Gebruiker& gebruiker) {
  // No frame is made while no simulation is loaded.
  if (!core_) return nullptr;
  std::unique_ptr<ProcesplanFrame> frame =
      MaakFrame(PlanTitel(bestand), links_.size() + rechts_.size());
  frame->Verversen();
  try {
    frame->Plan().Laden(bestand);
  } catch (const EProcesplanSyntaxError& e) {
    gebruiker.ShowWarning("Fout bij laden procesplan", e.what());
    return nullptr;
  } catch (const EInOutError& e) {
    gebruiker.ShowWarning("Fout bij laden procesplan", e.what());
    return nullptr;
  }
  // Shown at once, also while the game is paused and the per-second refresh does not run.
  frame->Verversen();
  // The left column takes the frame when both hold equally many, so frames alternate: first left,
  // second right, third left.
  Frames& kolom = links_.size() == rechts_.size() ? links_ : rechts_;
  kolom.push_back(std::move(frame));
  ProcesplanFrame* toegevoegd = kolom.back().get();
  if (OpPlanToegevoegd) OpPlanToegevoegd(bestand, *toegevoegd);
  KolommenGewijzigd();
  return toegevoegd;
}

// Frames may be added by work nested in a command, so the columns are walked by index.
template <typename Work>
void ProcesplanVenster::ForEachFrame(Work&& work) {
  for (std::size_t i = 0; i < links_.size(); ++i) work(*links_[i]);
  for (std::size_t i = 0; i < rechts_.size(); ++i) work(*rechts_[i]);
}

void ProcesplanVenster::PerSeconde() {
  ForEachFrame([](ProcesplanFrame& frame) {
    // Gewijzigd is cleared after each check, so a plan is refreshed once per batch of changes.
    if (frame.Plan().Gewijzigd) frame.Verversen();
    frame.Plan().Gewijzigd = false;
  });
}

void ProcesplanVenster::PerMinuut() {
  const ClockValue nu = SimClock();
  // All negative clock values fall in one minute, -1; a laatsteMinuut_ of kNoTime forces a repaint
  // on the first call.
  const auto minute = [](ClockValue t) { return t < 0 ? -1 : t / 60; };
  const bool nieuweMinuut = laatsteMinuut_ == kNoTime || minute(nu) != minute(laatsteMinuut_);
  ForEachFrame([&](ProcesplanFrame& frame) {
    // Automatic setting runs on every call, also those for a freed section; repaints happen only
    // in a new minute: calls at 3600 and 3659 share minute 60, one at 3660 starts minute 61.
    if (frame.Plan().ARIAan) frame.Plan().ARIUitvoeren();
    if (nieuweMinuut) frame.Hertekenen();
  });
  laatsteMinuut_ = nu;
}

bool ProcesplanVenster::TreinGenomen() const {
  const auto genomen = [](const Frames& kolom) {
    return std::any_of(kolom.begin(), kolom.end(),
                       [](const auto& frame) { return frame->Plan().TreinGenomen; });
  };
  // True when any plan in either column has its TreinGenomen flag set.
  return genomen(links_) || genomen(rechts_);
}

void ProcesplanVenster::NummerGemeld(TvMeetpunt& meetpunt) {
  ForEachFrame([&](ProcesplanFrame& frame) { frame.Plan().NummerGemeld(meetpunt); });
}

void ProcesplanVenster::NummerWeg(TvMeetpunt& meetpunt) {
  ForEachFrame([&](ProcesplanFrame& frame) { frame.Plan().NummerWeg(meetpunt); });
}

void ProcesplanVenster::TreinInfoOntvangen(const TvTreinInfo& info) {
  ForEachFrame([&](ProcesplanFrame& frame) { frame.Plan().TreinInfoOntvangen(info); });
}

void ProcesplanVenster::Wissen() {
  links_.clear();
  rechts_.clear();
  // Reset so the next PerMinuut repaints at once.
  laatsteMinuut_ = kNoTime;
  KolommenGewijzigd();
}

void ProcesplanVenster::Opslaan(RecordWriter& f) const {
  StoredColumns columns;
  for (const auto& [kolom, stored] :
       {std::pair{&links_, &columns.links}, std::pair{&rechts_, &columns.rechts}}) {
    // Each frame's name and plan record are collected first, then written through ColumnsFields
    // with the current saved-game version.
    for (const auto& frame : *kolom) stored->push_back({frame->Titel(), frame->Plan().Record()});
  }
  FieldWriter io(f, kSavedGameVersion);
  ColumnsFields(io, std::as_const(columns));
}

void ProcesplanVenster::Laden(RecordReader& f, int versie) {
  if (!core_) return;
  StoredColumns columns;
  FieldReader io(f, versie);
  // On a read error the partly read columns are checked and the error is passed on; the window
  // keeps its current frames.
  try {
    ColumnsFields(io, columns);
  } catch (const EInOutError&) {
    CheckColumns(columns);
    throw;
  }
  Frames links;
  Frames rechts;
  // One counter across both columns numbers the frames left column first, then right, the order
  // Opslaan writes them.
  std::size_t nummer = 0;
  for (const auto& [stored, kolom] :
       {std::pair{&columns.links, &links}, std::pair{&columns.rechts, &rechts}}) {
    for (const StoredFrame& frame : *stored) {
      kolom->push_back(MaakFrame(frame.titel, nummer++));
      kolom->back()->Plan().Restore(frame.plan);
    }
  }
  // The old columns are replaced only after every frame was built and restored, so an exception
  // while restoring leaves them in place.
  links_.swap(links);
  rechts_.swap(rechts);
  laatsteMinuut_ = kNoTime;
  // Every restored frame is refreshed so its lists are filled before the widgets are told the
  // columns changed.
  ForEachFrame([](ProcesplanFrame& frame) { frame.Verversen(); });
  KolommenGewijzigd();
}

}  // namespace xolvan
