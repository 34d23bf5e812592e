/*
 * Edits the timetable held in TpCore: start and stop times, loaded rolling-stock files, train
 * services and appearance items, each addressed by its position in the list the widget shows. A
 * null result from OpPositie for a position makes the action return without change. Most changes
 * end by rerunning the check, whose findings are matched back to a service or item by address to
 * give its detail text. Copying reads count, interval and number step once, checks that every
 * moved time stays storable, and only then adds the copies and sorts the list once.
 */
#include "editor/DienstregelingVenster.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "base/Errors.h"
#include "base/StoredRange.h"

namespace xolvan {

namespace {

// A copy may move times by at most this many minutes in all, so that every moved time still fits.
constexpr std::int64_t kLongestCopyShiftMinutes = 500000;
// More copies than this are a typing error, not a timetable.
constexpr std::int32_t kMostCopies = 1000;

// Lowercases ASCII letters only; every other byte is kept, so names compare without case only for
// A to Z.
std::string Lower(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  });
  return result;
}

// A wagon uses the file when its Wagon pointer is the address of one of the file's wagon types;
// names are not compared.
bool UsesFile(const TpWagonLijst& wagons, const TpMaterieelFile& file) {
  return std::any_of(wagons.begin(), wagons.end(), [&](const TpTreinWagon& w) {
    return std::any_of(file.Wagons.begin(), file.Wagons.end(),
                       [&](const TpWagon& type) { return w.Wagon == &type; });
  });
}

// kNoTime passes through unshifted, so an absent arrival or departure stays absent; 3600 shifted
// by 1800 gives 5400.
ClockValue Later(ClockValue t, std::int64_t seconds) {
  return t == kNoTime ? t : static_cast<ClockValue>(t + seconds);
}

// A time a timetable can store, from midnight of the first day on.
bool Storable(std::int64_t t) {
  return t >= 0 && t <= kLatestStoredClock;
}

// The last copy moves times furthest; a copy is only made when every time it moves still fits.
bool CopiesFit(const TpTreindienst& dienst, std::int64_t furthest) {
  // Fields holding kNoTime are skipped; with 3 copies 20 minutes apart, furthest is 3600 seconds.
  return std::all_of(dienst.Punten.begin(), dienst.Punten.end(), [&](const TpRijplanPunt& punt) {
    return (punt.Aankomst == kNoTime || Storable(punt.Aankomst + furthest)) &&
           (punt.Vertrek == kNoTime || Storable(punt.Vertrek + furthest));
  });
}

// Steps the number keer times, so copy k gets the same k steps as the copied service's own number;
// keer 0 returns it unchanged.
std::string Stepped(std::string nummer, std::int32_t stap, std::int32_t keer) {
  for (std::int32_t i = 0; i < keer; ++i) nummer = NummerOphogen(nummer, stap);
  return nummer;
}

}  // namespace

DienstregelingVenster::DienstregelingVenster(TpCore& core, Gebruiker& gebruiker, Controle controle)
    : core_(core), gebruiker_(gebruiker), controle_(std::move(controle)) {
  // Checked at once, so findings exist before the first detail text is asked for.
  Controleren();
}

void DienstregelingVenster::StartGewijzigd(std::string_view uur, std::string_view min) {
  // VeldTijd turns the hour and minute fields into the stored time; no check is rerun here.
  core_.StartTijd = VeldTijd(uur, min);
}

void DienstregelingVenster::StopGewijzigd(std::string_view uur, std::string_view min) {
  core_.StopTijd = VeldTijd(uur, min);
}

std::vector<std::string> DienstregelingVenster::MaterieelLijst() const {
  std::vector<std::string> lines;
  for (const TpMaterieelFile& file : core_.MaterieelFiles) lines.push_back(file.Naam);
  return lines;
}

std::vector<std::string> DienstregelingVenster::TreinLijst() const {
  std::vector<std::string> lines;
  for (const TpTreindienst& dienst : core_.Treindiensten) lines.push_back(dienst.Naam);
  return lines;
}

std::vector<std::string> DienstregelingVenster::VerschijnLijst() const {
  std::vector<std::string> lines;
  for (const TpVerschijnItem& item : core_.VerschijnItems) lines.push_back(ItemRegel(item));
  return lines;
}

void DienstregelingVenster::Controleren() {
  // Replaces every earlier finding with the result of the check passed in at construction.
  bevindingen_ = controle_(core_);
}

// Joins, one per line, the messages of the findings whose service, or item when no service is set,
// has this address; two findings give "first\nsecond", and a null record gives an empty text.
std::string DienstregelingVenster::Bevindingen(const void* record) const {
  std::string text;
  if (record == nullptr) return text;
  for (const DienstregelingBevinding& b : bevindingen_) {
    const void* about = b.Dienst != nullptr ? static_cast<const void*>(b.Dienst) : b.Item;
    if (about != record) continue;
    if (!text.empty()) text += "\n";
    text += b.Melding;
  }
  return text;
}

std::string DienstregelingVenster::TreinBevindingen(int index) const {
  // A position outside the list gives null here and so an empty text.
  return Bevindingen(OpPositie(core_.Treindiensten, index));
}

std::string DienstregelingVenster::ItemBevindingen(int index) const {
  return Bevindingen(OpPositie(core_.VerschijnItems, index));
}

// ---- Rolling stock

std::vector<std::string> DienstregelingVenster::MaterieelBestanden() const {
  std::vector<std::string> names;
  std::error_code error;
  // With the error_code form, a map that cannot be opened yields an empty list instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator(core_.SimMap, error)) {
    const std::filesystem::path& path = entry.path();
    // The extension is compared lowercased, so ".XVM" also counts; names are given without
    // extension and sorted bytewise.
    if (Lower(path.extension().string()) == ".xvm") names.push_back(path.stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

void DienstregelingVenster::MaterieelToevoegen(const std::string& naam) {
  // The duplicate check ignores ASCII case, as the file search does.
  const std::string lower = Lower(naam);
  for (const TpMaterieelFile& file : core_.MaterieelFiles) {
    if (Lower(file.Naam) == lower) {
      gebruiker_.ShowInfo("Fout", "Bestand is al geladen.");
      return;
    }
  }
  // Load failures are reported, input errors as a warning and bad file content as an error; the
  // check reruns either way.
  try {
    core_.MaterieelLaden(naam);
  } catch (const EInOutError&) {
    gebruiker_.ShowWarning("Fout", "Bestand kon niet geladen worden.");
  } catch (const EMatfileError& e) {
    gebruiker_.ShowError("Fout", e.what());
  }
  Controleren();
}

void DienstregelingVenster::MaterieelVerwijderen(int index) {
  const TpMaterieelFile* selected = OpPositie(core_.MaterieelFiles, index);
  if (selected == nullptr) return;
  // Looked up by name, as the list shows names: the first file of that name is the one removed.
  const auto file =
      std::find_if(core_.MaterieelFiles.begin(), core_.MaterieelFiles.end(),
                   [&](const TpMaterieelFile& f) { return f.Naam == selected->Naam; });
  if (file == core_.MaterieelFiles.end()) {
    gebruiker_.ShowError("Fout", "Interne fout: kan materieel niet vinden!");
    return;
  }
  // Appearance items are checked before trains, and only the first user found is named.
  for (const TpVerschijnItem& item : core_.VerschijnItems) {
    if (UsesFile(item.Wagons, *file)) {
      gebruiker_.ShowError("Fout",
                           "Kan materieelbestand niet verwijderen omdat het nog in gebruik is, "
                           "o.a. door verschijnitem voor trein " +
                               item.Treinnummer + ".");
      return;
    }
  }
  for (const TpTrein& trein : core_.Treinen) {
    if (UsesFile(trein.Wagons, *file)) {
      gebruiker_.ShowError("Fout",
                           "Kan materieelbestand niet verwijderen omdat het nog in gebruik is, "
                           "o.a. door trein " +
                               trein.Treinnummer + ".");
      return;
    }
  }
  // Erased only after no item or train was found pointing at one of its wagon types.
  core_.MaterieelFiles.erase(file);
  Controleren();
}

// ---- Train services

TpTreindienst* DienstregelingVenster::Dienst(int index) {
  return OpPositie(core_.Treindiensten, index);
}

// Numbers are compared exactly, case included; an empty number is refused before the search.
bool DienstregelingVenster::TreinnummerVrij(const std::string& nummer) {
  if (nummer.empty()) {
    gebruiker_.ShowError("Fout", "Geen treinnummer opgegeven.");
    return false;
  }
  // Renaming a service to its own number is refused as well.
  const bool taken = std::any_of(core_.Treindiensten.begin(), core_.Treindiensten.end(),
                                 [&](const TpTreindienst& d) { return d.Naam == nummer; });
  if (taken) {
    gebruiker_.ShowError("Fout", "Dit treinnummer bestaat al.");
    return false;
  }
  return true;
}

void DienstregelingVenster::NieuweTrein(const std::string& nummer) {
  if (!TreinnummerVrij(nummer)) return;
  // Appended and then sorted, so the new service's position follows DienstenSorteren's order, not
  // the end.
  core_.Treindiensten.push_back(TpTreindienst{nummer, {}});
  DienstenSorteren(core_.Treindiensten);
  Controleren();
}

void DienstregelingVenster::TreinnummerWijzigen(int index, const std::string& nummer) {
  TpTreindienst* dienst = Dienst(index);
  if (dienst == nullptr || !TreinnummerVrij(nummer)) return;
  dienst->Naam = nummer;
  // After sorting, the service may stand at another position than index.
  DienstenSorteren(core_.Treindiensten);
  Controleren();
}

// Scans every service's points for a renumbering into or an uncoupling to this number, then the
// appearance items; each hit asks, a "No" stops the removal, and a "Yes" goes on to the next hit,
// so several questions may come.
bool DienstregelingVenster::VerwijderenToegestaan(const std::string& naam) {
  for (const TpTreindienst& andere : core_.Treindiensten) {
    for (const TpRijplanPunt& punt : andere.Punten) {
      if (punt.HeeftNieuwNummer && punt.NieuwNummer == naam &&
          !gebruiker_.AskYesNo("Fout", "Trein " + andere.Naam +
                                           " wordt omgenummerd in dit treinnummer. Toch "
                                           "verwijderen?")) {
        return false;
      }
      if (punt.LoskoppelAantal > 0 && punt.LoskoppelNummer == naam &&
          !gebruiker_.AskYesNo("Fout", "Afgekoppelde wagons van trein " + andere.Naam +
                                           " krijgen dit treinnummer. Toch verwijderen?")) {
        return false;
      }
    }
  }
  for (const TpVerschijnItem& item : core_.VerschijnItems) {
    if (item.Treinnummer == naam &&
        !gebruiker_.AskYesNo("Fout",
                             "Deze trein staat nog op de verschijn-lijst. Toch verwijderen?")) {
      return false;
    }
  }
  return true;
}

void DienstregelingVenster::TreinVerwijderen(int index) {
  TpTreindienst* dienst = Dienst(index);
  if (dienst == nullptr) return;
  // A general confirmation comes first, then one question per reference found.
  if (!gebruiker_.AskYesNo("Verwijderen", "Deze trein verwijderen?")) return;
  if (!VerwijderenToegestaan(dienst->Naam)) return;
  // Erased by position, as dienst was taken from this same position and nothing has changed the
  // list since.
  core_.Treindiensten.erase(std::next(core_.Treindiensten.begin(), index));
  Controleren();
}

// Count must lie in 0 to 1000, and count times interval must stay within 500000 minutes, computed
// in 64 bits; 10 copies of 60 minutes pass, 1000 of 600 fail. With count 0 any interval passes and
// nothing is copied. Any whole step is accepted, negative included.
std::optional<KopieerParameters> DienstregelingVenster::KopieerLezen(const KopieerInvoer& invoer) {
  KopieerParameters p;
  const std::optional<std::int32_t> aantal = HeelGetal(invoer.Aantal);
  if (!aantal || *aantal < 0 || *aantal > kMostCopies) {
    gebruiker_.ShowError("Fout", "Ongeldig aantal herhalingen opgegeven.");
    return std::nullopt;
  }
  p.Aantal = *aantal;
  const std::optional<std::int32_t> interval = HeelGetal(invoer.Interval);
  if (!interval || std::llabs(std::int64_t{*interval} * p.Aantal) > kLongestCopyShiftMinutes) {
    gebruiker_.ShowError("Fout", "Ongeldig aantal minuten opgegeven.");
    return std::nullopt;
  }
  p.Interval = *interval;
  const std::optional<std::int32_t> ophoging = HeelGetal(invoer.Ophoging);
  if (!ophoging) {
    gebruiker_.ShowError("Fout", "Ongeldige ophoging van het treinnummer opgegeven.");
    return std::nullopt;
  }
  p.Ophoging = *ophoging;
  return p;
}

void DienstregelingVenster::TreinKopieren(int index, const KopieerInvoer& invoer) {
  const TpTreindienst* bron = Dienst(index);
  if (bron == nullptr) return;
  const std::optional<KopieerParameters> p = KopieerLezen(invoer);
  if (!p) return;
  // The furthest shift is count times interval in seconds: 4 copies 30 minutes apart give 7200.
  // With a negative interval the last copy is the earliest, so the lower bound of Storable is
  // checked on it as well.
  if (!CopiesFit(*bron, std::int64_t{p->Aantal} * p->Interval * 60)) {
    gebruiker_.ShowError("Fout", "Ongeldig aantal minuten opgegeven.");
    return;
  }
  std::string nummer = bron->Naam;
  for (std::int32_t k = 1; k <= p->Aantal; ++k) {
    // Each copy's number is the previous one stepped once, starting from the source's.
    nummer = NummerOphogen(nummer, p->Ophoging);
    const bool exists = std::any_of(core_.Treindiensten.begin(), core_.Treindiensten.end(),
                                    [&](const TpTreindienst& d) { return d.Naam == nummer; });
    // A taken number is skipped with a notice, but k still counts it: with 3 copies and the second
    // number taken, copies 1 and 3 are made with shifts of 1 and 3 intervals.
    if (exists) {
      gebruiker_.ShowInfo("Info", "Trein " + nummer + " bestaat al - genegeerd.");
      continue;
    }
    TpTreindienst kopie{nummer, DienstKopie(*bron)};
    const std::int64_t shift = std::int64_t{k} * p->Interval * 60;
    for (TpRijplanPunt& punt : kopie.Punten) {
      punt.Aankomst = Later(punt.Aankomst, shift);
      punt.Vertrek = Later(punt.Vertrek, shift);
      // Renumbering and uncoupling targets are stepped k times, so copy k's chain points at the
      // numbers of the k-th copies of those services.
      if (punt.HeeftNieuwNummer && !punt.NieuwNummer.empty()) {
        punt.NieuwNummer = Stepped(punt.NieuwNummer, p->Ophoging, k);
      }
      if (punt.LoskoppelAantal > 0 && !punt.LoskoppelNummer.empty()) {
        punt.LoskoppelNummer = Stepped(punt.LoskoppelNummer, p->Ophoging, k);
      }
    }
    // Appended: the source stays where it is in the list while later copies are made.
    core_.Treindiensten.push_back(std::move(kopie));
  }
  // Sorted once, after all copies exist.
  DienstenSorteren(core_.Treindiensten);
  Controleren();
}

// ---- Appearance items

TpVerschijnItem* DienstregelingVenster::Item(int index) {
  return OpPositie(core_.VerschijnItems, index);
}

TpVerschijnItem& DienstregelingVenster::NieuwItem() {
  // A blank item goes in front; it is not sorted or checked until ItemGesloten.
  core_.VerschijnItems.push_front(TpVerschijnItem{});
  return core_.VerschijnItems.front();
}

void DienstregelingVenster::ItemGesloten() {
  ItemsSorteren(core_.VerschijnItems);
  Controleren();
}

void DienstregelingVenster::ItemVerwijderen(int index) {
  if (Item(index) == nullptr) return;
  // Erased by the same position that Item validated.
  core_.VerschijnItems.erase(std::next(core_.VerschijnItems.begin(), index));
  Controleren();
}

void DienstregelingVenster::ItemKopieren(int index, const KopieerInvoer& invoer) {
  const TpVerschijnItem* bron = Item(index);
  if (bron == nullptr) return;
  const std::optional<KopieerParameters> p = KopieerLezen(invoer);
  if (!p) return;
  // Only the last copy's time is checked, since the shift grows with k and the last copy is
  // furthest in either direction.
  if (!Storable(bron->Tijd + std::int64_t{p->Aantal} * p->Interval * 60)) {
    gebruiker_.ShowError("Fout", "Ongeldig aantal minuten opgegeven.");
    return;
  }
  const TpVerschijnItem source = *bron;  // the list grows in front of it
  std::string nummer = source.Treinnummer;
  ClockValue tijd = source.Tijd;
  for (std::int32_t k = 1; k <= p->Aantal; ++k) {
    // Unlike service copies, taken numbers are not looked up here.
    nummer = NummerOphogen(nummer, p->Ophoging);
    // Cumulative, so copy k appears at Tijd plus k times the interval in seconds.
    tijd += p->Interval * 60;
    TpVerschijnItem kopie = source;
    // The wagon list comes from WagonsKopie instead of staying the one copied with the item.
    kopie.Wagons = WagonsKopie(source.Wagons);
    kopie.Treinnummer = nummer;
    kopie.Tijd = tijd;
    core_.VerschijnItems.push_front(std::move(kopie));
  }
  // Sorting puts the items added in front into the list's own order.
  ItemsSorteren(core_.VerschijnItems);
  Controleren();
}

}  // namespace xolvan
