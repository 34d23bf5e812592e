/*
 * Checks a simulation source or a timetable source and returns findings sorted by line, keeping
 * the order of findings on one line. For a simulation, SimulationChecker loads the definition
 * lines into a TpCore world, then replays the interlocking records into a TvCore model in file
 * order, so a record can only refer to names created before it. It then checks each screen's cells
 * against that model, and finally feeds everything through the program's binary readers, adding a
 * reader error only where the earlier checks found nothing for that part. CheckTimetable builds a
 * world from the simulation's definitions and the stock files, checks every item and service by
 * name, and then runs the program's timetable check on that world.
 */
#include "AreaCheck.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

#include "client/diagram/DiagramFile.h"
#include "client/diagram/TvGleisplan.h"
#include "client/model/InterlockingFile.h"
#include "client/model/TvCore.h"
#include "server/world/DienstregelingControle.h"
#include "server/world/DienstregelingRecords.h"
#include "server/world/TpCore.h"

namespace xolvan::area {
namespace {

// Formats a cell as screen, colon, then x and y; for example screen 1, cell 3,0 gives "1:3,0".
std::string CellText(const CellRef& cell) {
  return std::to_string(cell.scherm) + ":" + std::to_string(cell.x) + "," + std::to_string(cell.y);
}

// Compares rails by address, so the test is only true for the very rail objects the section holds.
bool RailInSection(const TpMeetpunt& meetpunt, const TpRail* rail) {
  return std::find(meetpunt.Rails.begin(), meetpunt.Rails.end(), rail) != meetpunt.Rails.end();
}

// Two sections join when a rail of the first leads, by any branch of one of its ends, onto a
// rail of the second.
bool SectionsJoin(const TpMeetpunt& a, const TpMeetpunt& b) {
  // Only the rails of a are walked, through both of their ends and up to three branches each; a
  // null branch is skipped.
  for (const TpRail* rail : a.Rails) {
    for (const TpAansluiting* end : {rail->EindAansluiting, rail->BeginAansluiting}) {
      for (const TpRail* next : {end->Rechtdoor, end->Afbuigend, end->Kruisend}) {
        if (next && RailInSection(b, next)) return true;
      }
    }
  }
  return false;
}

// Loads the definition lines into `world` as the program does; the first refused line ends it.
bool LoadDefinitions(const SimulationSource& source, TpCore& world, const std::string& file,
                     Diagnostics& out,
                     std::unordered_map<const TpVerschijnPunt*, int>* entryLines = nullptr) {
  // Lines are fed in source order, and the world's own Foutmelding becomes the finding's text.
  for (const SourceLine& line : source.definities) {
    // A line that adds an entry point has its line number stored under the address of the point at
    // the front of VerschijnPunten, which CheckEntryPoints later looks up.
    const std::size_t entries = world.VerschijnPunten.size();
    if (!world.RegelVerwerken(line.text)) {
      out.push_back({file, line.line, world.Foutmelding});
      return false;
    }
    if (entryLines && world.VerschijnPunten.size() > entries) {
      (*entryLines)[&world.VerschijnPunten.front()] = line.line;
    }
  }
  return true;
}

// Puts the timetable's services and items into the world as the program's reader does (an item
// that misses a wagon type has no wagons) and runs the timetable check on it. Each finding is
// given at the line of its service or item. Without the area only what the timetable says by
// itself counts; what the item checks below say with the names the world no longer has is left
// out.
void CheckTimetableOnWorld(const TimetableSource& source, TpCore& world, bool withArea,
                           const std::string& file, Diagnostics& out) {
  // Keys are the addresses of the services and items just placed in the world, so a finding's
  // Dienst or Item pointer leads back to its source line.
  std::unordered_map<const void*, int> lines;
  for (const TimetableService& record : source.diensten) {
    lines[&world.Treindiensten.emplace_back(DienstVanRecord(record))] = record.line;
  }
  for (const TimetableItem& record : source.items) {
    // The reader's message for a missing wagon type is dropped here; CheckTimetable reports wagon
    // types itself.
    std::string ignored;
    lines[&world.VerschijnItems.emplace_back(VerschijnItemVanRecord(record, world, ignored))] =
        record.line;
  }
  for (const DienstregelingBevinding& b : DienstregelingControleren(world)) {
    // Entry point, wagon and service findings are always skipped because CheckTimetable reports
    // them with its own wording; station, platform, route and exit findings need the area's names,
    // so they count only with withArea.
    switch (b.Soort) {
      case DienstregelingFout::Verschijnpunt:
      case DienstregelingFout::Wagons:
      case DienstregelingFout::Dienst:
        continue;
      case DienstregelingFout::Station:
      case DienstregelingFout::Perron:
      case DienstregelingFout::Route:
      case DienstregelingFout::Uitgang:
        if (!withArea) continue;
        break;
      case DienstregelingFout::Tijden:
      case DienstregelingFout::Startstation:
      case DienstregelingFout::Omnummering:
      case DienstregelingFout::Loskoppeling:
        break;
    }
    const void* record = b.Dienst ? static_cast<const void*>(b.Dienst) : b.Item;
    out.push_back({file, lines[record], b.Melding});
  }
}

// Holds references to the source and the file name, so both must outlive the checker. Run is meant
// to be called once per instance, because it fills out_ and the model as it goes.
class SimulationChecker {
 public:
  SimulationChecker(const SimulationSource& source, const std::string& file)
      : source_(source), file_(file) {}

  Diagnostics Run() {
    // worldOk_ gates every check against the world: entry points, InWorld, whether a signal is on
    // the track, and route continuity.
    worldOk_ = LoadDefinitions(source_, world_, file_, out_, &entryLines_);
    if (worldOk_) {
      world_.BuildSections();
      CheckEntryPoints();
    }
    for (const Screen& screen : source_.schermen) {
      // Each screen number maps to its first screen; numbers of 0 or below are skipped here and in
      // every later pass.
      if (screen.nummer > 0 && !screens_.count(screen.nummer)) screens_[screen.nummer] = &screen;
    }
    // Counts findings before the records are checked, so LoadWithReaders can leave out its own
    // interlocking error when the records already explain the failure.
    const std::size_t before = out_.size();
    for (const IlRecord& record : source_.interlocking) CheckRecord(record);
    const bool interlockingFindings = out_.size() > before;
    CheckScreens();
    LoadWithReaders(interlockingFindings);
    // Findings are added per pass rather than per line; the stable sort merges them by line and
    // keeps each pass's order within a line.
    std::stable_sort(out_.begin(), out_.end(),
                     [](const Diagnostic& a, const Diagnostic& b) { return a.line < b.line; });
    return out_;
  }

 private:
  void Add(int line, std::string message) { out_.push_back({file_, line, std::move(message)}); }

  void CheckEntryPoints() {
    for (const TpVerschijnPunt& punt : world_.VerschijnPunten) {
      // An entry point with no rail is not checked; only a rail that belongs to no section is
      // reported.
      if (punt.Rail && !punt.Rail->Meetpunt) {
        Add(entryLines_[&punt], "Verschijnpunt " + punt.Naam + " ligt op spoor " + punt.Rail->Naam +
                                    ", dat bij geen sectie hoort.");
      }
    }
  }

  // ---- Interlocking records, looked up as the section reader does

  TvMeetpunt* Section(const std::string& naam, int line, const std::string& what) {
    // An empty name stands for an unset reference, so it gives neither a finding nor a section.
    if (naam.empty()) return nullptr;
    TvMeetpunt* meetpunt = model_.FindSection(naam);
    // The prefix in `what` joins with "sectie" into one word: "Sein S1: treinnummer" gives "Sein
    // S1: treinnummersectie MA bestaat niet."
    if (!meetpunt) Add(line, what + "sectie " + naam + " bestaat niet.");
    return meetpunt;
  }

  // Unlike Section, an empty name is still looked up and reported as missing.
  TvWissel* Point(const std::string& naam, int line, const std::string& what) {
    TvWissel* wissel = model_.FindPoint(naam);
    if (!wissel) Add(line, what + "wissel " + naam + " bestaat niet.");
    return wissel;
  }

  // An unknown screen gives one finding and skips the bounds test. Otherwise x must lie in 0 to
  // breedte−1 and y in 0 to hoogte−1; on a 12 × 4 screen, x = 12 is outside.
  void Cell(const CellRef& cell, int line, const std::string& what) {
    const auto found = screens_.find(cell.scherm);
    if (found == screens_.end()) {
      Add(line, what + "hokje " + CellText(cell) + ": scherm " + std::to_string(cell.scherm) +
                    " bestaat niet.");
      return;
    }
    const Screen& screen = *found->second;
    if (cell.x < 0 || cell.x >= screen.breedte || cell.y < 0 || cell.y >= screen.hoogte) {
      Add(line, what + "hokje " + CellText(cell) + " ligt buiten het scherm (" +
                    std::to_string(screen.breedte) + " bij " + std::to_string(screen.hoogte) +
                    ").");
    }
  }

  // Without a loaded world, no record is reported as missing from it, so one broken definition
  // line does not bring a finding for every record.
  void InWorld(bool found, int line, const std::string& what) {
    if (worldOk_ && !found) Add(line, what + " bestaat niet in de definitieregels.");
  }

  // Each record changes model_ as it is read, so a lookup only sees the records that came before
  // it in the file.
  void CheckRecord(const IlRecord& r) {
    switch (r.letter) {
      case 'm':
        // The name is checked against the world only when the model accepts the section.
        if (model_.CreateSection(r.naam)) {
          InWorld(world_.ZoekMeetpunt(r.naam), r.line, "Sectie " + r.naam);
        }
        break;
      case 'e':
        if (model_.CreateDirectionField(r.naam)) {
          InWorld(world_.ZoekErlaubnis(r.naam), r.line, "Richtingveld " + r.naam);
        }
        break;
      case 'o': {
        const std::string what = "Overweg " + r.naam + ": ";
        // A refused crossing is reported as counted out, but its entries are still checked for
        // missing sections.
        if (!model_.CreateCrossing(r.naam)) {
          Add(r.line, "Overweg " + r.naam + " bestaat al; dit record telt niet mee.");
        } else {
          InWorld(world_.ZoekOverweg(r.naam), r.line, "Overweg " + r.naam);
        }
        for (const IlEntry& e : r.entries) Section(e.naam, e.line, what);
        break;
      }
      case 'w':
        // A duplicate point is reported and skipped as a whole; neither its section nor the world
        // is checked.
        if (model_.FindPoint(r.naam)) {
          Add(r.line, "Wissel " + r.naam + " bestaat al; dit record telt niet mee.");
          break;
        }
        Section(r.sectie, r.line, "Wissel " + r.naam + ": ");
        // The point is created even when its section is missing, so later records can still find
        // it.
        model_.CreatePoint(r.naam, r.sectie, r.omgekeerd, r.groep);
        InWorld(world_.ZoekWissel(r.naam), r.line, "Wissel " + r.naam);
        break;
      case 's':
        CheckSignal(r);
        break;
      case 'r':
        CheckRoute(r);
        break;
      case 'l':
        // Checks consecutive pairs of route points: points A, B, C check A→B and B→C; a pair with
        // an empty point is skipped.
        for (std::size_t i = 1; i < r.punten.size(); ++i) {
          const std::string& van = r.punten[i - 1];
          const std::string& naar = r.punten[i];
          if (!van.empty() && !naar.empty() && !model_.FindRoute(van, naar)) {
            Add(r.line, "Procesplanrijweg: rijweg van " + van + " naar " + naar + " bestaat niet.");
          }
        }
        break;
      case 'f':
        Point(r.wisselA, r.line, "Koppeling: ");
        Point(r.wisselB, r.line, "Koppeling: ");
        break;
      case 'q':
        CheckInactiveRule(r);
        break;
      default:
        break;
    }
  }

  void CheckSignal(const IlRecord& r) {
    const std::string what = "Sein " + r.naam + ": ";
    // A duplicate is reported, yet the checks below and CreateSignal still run for it.
    if (model_.FindSignal(r.naam)) Add(r.line, "Sein " + r.naam + " bestaat al.");
    if (worldOk_ && !world_.ZoekSein(r.naam)) {
      Add(r.line,
          "Sein " + r.naam + " staat bij geen spooreinde: de definitieregels kennen het niet.");
    }
    // Gives compounds such as "aankondigingssectie" through Section's message.
    Section(r.aankondiging, r.line, what + "aankondigings");
    Section(r.tnv, r.line, what + "treinnummer");
    if (!r.veld.empty() && !model_.FindDirectionField(r.veld)) {
      Add(r.line, what + "richtingveld " + r.veld + " bestaat niet.");
    }
    model_.CreateSignal(r.naam, r.rijwegPunt);
    for (const IlEntry& e : r.entries) Section(e.naam, e.line, what + "naderings");
  }

  void CheckRoute(const IlRecord& r) {
    const std::string what = "Rijweg van " + r.vanSein + " naar " + r.naam + ": ";
    // Without a start signal no route can be created, so the rest of the record is not checked.
    TvSein* van = model_.FindSignal(r.vanSein);
    if (!van) {
      Add(r.line, what + "beginsein " + r.vanSein + " bestaat niet.");
      return;
    }
    // Routes are found by the start signal's route point and the record's name, which is the
    // target.
    if (model_.FindRoute(van->RijwegPunt, r.naam)) {
      Add(r.line, what + "deze rijweg bestaat al; alleen de eerste telt.");
    }
    model_.CreateRoute(*van, r.naam);
    if (!r.eindSein.empty() && !model_.FindSignal(r.eindSein)) {
      Add(r.line, what + "eindsein " + r.eindSein + " bestaat niet.");
    }
    Section(r.tnv, r.line, what + "treinnummer");
    if (!r.veld.empty() && !model_.FindDirectionField(r.veld)) {
      Add(r.line, what + "richtingveld " + r.veld + " bestaat niet.");
    }
    // World sections are paired with their entry lines, and each model section is kept once, where
    // it is first named. A section the world does not know stays as null, which the track check
    // passes over.
    std::vector<std::pair<const TpMeetpunt*, int>> sections;
    std::set<const TvMeetpunt*> seen;
    for (const IlEntry& e : r.entries) {
      if (e.letter == 'm') {
        TvMeetpunt* meetpunt = Section(e.naam, e.line, what);
        if (meetpunt && seen.insert(meetpunt).second) {
          sections.emplace_back(world_.ZoekMeetpunt(meetpunt->Naam), e.line);
        }
      } else if (e.letter == 'w') {
        Point(e.naam, e.line, what);
      } else {
        Section(e.naam, e.line, what);
        Cell(e.cell, e.line, what);
      }
    }
    if (worldOk_) CheckRouteOnTrack(*van, sections, what);
  }

  // The first section lies right beyond the start signal, and each next one joins the one
  // before it.
  void CheckRouteOnTrack(const TvSein& van,
                         const std::vector<std::pair<const TpMeetpunt*, int>>& sections,
                         const std::string& what) {
    // The first section is only checked when the signal has a connection with a straight branch.
    if (sections.empty()) return;
    const TpSein* sein = world_.ZoekSein(van.Naam);
    const TpMeetpunt* first = sections.front().first;
    if (sein && sein->Aansluiting && first && sein->Aansluiting->Rechtdoor &&
        !RailInSection(*first, sein->Aansluiting->Rechtdoor)) {
      Add(sections.front().second, what + "de eerste sectie " + first->Naam +
                                       " ligt niet direct achter sein " + van.Naam + ".");
    }
    // Each pair of neighbours is checked; a null on either side skips that pair.
    for (std::size_t i = 1; i < sections.size(); ++i) {
      const TpMeetpunt* a = sections[i - 1].first;
      const TpMeetpunt* b = sections[i].first;
      if (a && b && !SectionsJoin(*a, *b)) {
        Add(sections[i].second, what + "secties " + a->Naam + " en " + b->Naam +
                                    " sluiten op het spoor niet op elkaar aan.");
      }
    }
  }

  void CheckInactiveRule(const IlRecord& r) {
    const std::string what = "Inactief-regel " + r.naam + ": ";
    Section(r.naam, r.line, what);
    for (const IlEntry& e : r.entries) {
      // 'w' entries name points, and 'k' entries name a section and a cell; other letters only
      // give a cell.
      if (e.letter == 'w') {
        Point(e.naam, e.line, what);
      } else {
        if (e.letter == 'k') Section(e.naam, e.line, what);
        Cell(e.cell, e.line, what);
      }
    }
  }

  // ---- Diagram cells

  void CheckScreens() {
    std::set<std::int32_t> numbers;
    for (const Screen& screen : source_.schermen) {
      if (screen.nummer <= 0) continue;
      // A duplicate screen number is reported, but that screen's cells are still checked.
      if (!numbers.insert(screen.nummer).second) {
        Add(screen.line, "Scherm " + std::to_string(screen.nummer) +
                             " bestaat al; de interlocking gebruikt alleen het eerste.");
      }
      const std::size_t before = out_.size();
      for (const DiagramRecord& r : screen.records) CheckCell(screen, r);
      // Screens with findings are remembered so that LoadWithReaders does not add a second error
      // for them.
      if (out_.size() > before) screensWithFindings_.insert(&screen);
    }
  }

  void CheckCell(const Screen& screen, const DiagramRecord& r) {
    // Only these tags are checked; 't' and 'l' cells only get the bounds test.
    if (std::string_view("rstlwed").find(static_cast<char>(r.tag)) == std::string_view::npos)
      return;
    const std::string where = "Hokje " + std::to_string(r.x) + "," + std::to_string(r.y) + ": ";
    if (r.x < 0 || r.x >= screen.breedte || r.y < 0 || r.y >= screen.hoogte) {
      Add(r.line, where + "ligt buiten het scherm en wordt genegeerd.");
      return;
    }
    // A name line of 0 means the name has no line of its own, so the record's line is used.
    const int naamLine = r.naamLine ? r.naamLine : r.line;
    const int naam2Line = r.naam2Line ? r.naam2Line : r.line;
    // A line that names a missing element for a run of cells is reported once, at its first cell.
    auto missing = [&](int line, const std::string& kind, const std::string& naam) {
      // The key is line, kind and name; eleven track cells from one line that name the same
      // missing section give a single finding.
      if (reportedCells_.insert(std::to_string(line) + "|" + kind + "|" + naam).second) {
        Add(line, where + kind + " " + naam + " bestaat niet.");
      }
    };
    auto section = [&](const std::string& naam, int line) {
      if (!naam.empty() && !model_.FindSection(naam)) missing(line, "sectie", naam);
    };
    auto signal = [&](const std::string& naam, int line) {
      if (!naam.empty() && !model_.FindSignal(naam)) missing(line, "sein", naam);
    };
    switch (r.tag) {
      case 'r':
        section(r.naam, naamLine);
        signal(r.naam2, naam2Line);
        break;
      case 's':
        signal(r.naam, naamLine);
        break;
      case 'w':
        section(r.naam, naamLine);
        // A point cell without a point name is reported for every cell, with no merging.
        if (r.naam2.empty()) {
          Add(r.line, where + "wisselhokje zonder wissel.");
        } else if (!model_.FindPoint(r.naam2)) {
          missing(naam2Line, "wissel", r.naam2);
        }
        break;
      case 'e':
        if (!r.naam.empty() && !model_.FindDirectionField(r.naam)) {
          missing(naamLine, "richtingveld", r.naam);
        }
        break;
      case 'd':
        // Train number cells use the record's own line, not a name line.
        section(r.naam, r.line);
        break;
      default:
        break;
    }
  }

  // ---- The program's own readers, as the last word on whether the file loads

  void LoadWithReaders(bool interlockingFindings) {
    // A fresh model, apart from model_, is filled by the program's reader from the interlocking
    // written back to binary.
    TvCore model;
    try {
      RecordReader f(WriteInterlockingBinary(source_));
      ReadInterlockingSection(model, f, source_.formaat);
    } catch (const EXolvanError& e) {
      // When the interlocking does not read, the screens are not read at all.
      if (!interlockingFindings) Add(source_.interlockingLine, e.what());
      return;
    }
    for (const Screen& screen : source_.schermen) {
      if (screen.nummer <= 0) continue;
      try {
        // Each screen is read into its own plan whose bounds are the last cell index: a 12 × 4
        // screen gives maxX 11 and maxY 3.
        TvGleisplan plan(model);
        plan.SetMaxX(screen.breedte - 1);
        plan.SetMaxY(screen.hoogte - 1);
        RecordReader f(WriteDiagramBinary(screen));
        ReadDiagramSection(plan, f);
      } catch (const EXolvanError& e) {
        if (!screensWithFindings_.count(&screen)) Add(screen.line, e.what());
      }
    }
    // These two calls are outside any try, so an error from them propagates out of
    // CheckSimulation.
    MarkAnnouncementTracks(model, source_.formaat);
    MarkEndSignals(model);
  }

  const SimulationSource& source_;
  const std::string& file_;
  Diagnostics out_;
  TpCore world_;
  bool worldOk_ = false;
  std::unordered_map<const TpVerschijnPunt*, int> entryLines_;
  // Filled record by record by CheckRecord; the cell checks look names up in it.
  TvCore model_;
  std::map<std::int32_t, const Screen*> screens_;
  std::set<const Screen*> screensWithFindings_;
  // Keys of already reported missing names, as "line|kind|name".
  std::set<std::string> reportedCells_;
};

}  // namespace

// A fresh checker for each call, since Run is meant to be called once per checker.
Diagnostics CheckSimulation(const SimulationSource& source, const std::string& file) {
  return SimulationChecker(source, file).Run();
}

Diagnostics CheckTimetable(const TimetableSource& source, const std::string& file,
                           const SimulationSource* simulation, const std::string& folder) {
  Diagnostics out;
  auto add = [&](int line, std::string message) {
    out.push_back({file, line, std::move(message)});
  };
  TpCore world;
  // The folder in which the stock files named by the timetable are looked for.
  world.SimMap = folder;
  bool entryPointsKnown = false;
  if (simulation) {
    // A version is only compared when the names match, so at most one of the two notes is given.
    if (source.simNaam != simulation->naam) {
      add(source.line, "Deze dienstregeling is voor de simulatie " + source.simNaam +
                           ", niet voor " + simulation->naam + ".");
    } else if (source.simVersie != simulation->versie) {
      add(source.line, "Deze dienstregeling is voor versie " + source.simVersie +
                           " van de simulatie; de simulatie heeft versie " + simulation->versie +
                           ".");
    }
    Diagnostics ignored;
    // The definition findings belong to the simulation's own check and are discarded; a failure
    // gives one note and turns off the entry point and area checks.
    entryPointsKnown = LoadDefinitions(*simulation, world, file, ignored);
    if (!entryPointsKnown)
      add(source.line, "De simulatie laadt niet; verschijnpunten zijn niet gecontroleerd.");
  }
  if (source.start > source.stop) add(source.line, "De starttijd ligt na de stoptijd.");

  bool allStock = true;
  for (const SourceLine& naam : source.materieel) {
    try {
      // EMatfileError is caught first with its own message; any other EXolvanError is reported as
      // a missing file.
      world.MaterieelLaden(naam.text);
    } catch (const EMatfileError& e) {
      add(naam.line, e.what());
      allStock = false;
    } catch (const EXolvanError&) {
      add(naam.line, "Materieelbestand " + naam.text + ".xvm ontbreekt in " + folder + ".");
      // A failed stock file turns off the wagon-type check, which could otherwise report types
      // that are only missing because their file did not load.
      allStock = false;
    }
  }

  std::map<std::string, int> services;
  for (const TimetableService& dienst : source.diensten) {
    // Keeps the first line of each service name, so a duplicate's finding points back to it.
    const auto [it, fresh] = services.emplace(dienst.naam, dienst.line);
    if (!fresh) {
      add(dienst.line, "Dienst " + dienst.naam + " bestaat al (regel " +
                           std::to_string(it->second) + "); alleen de eerste telt.");
    }
  }
  std::set<std::string> trains;
  // Collects every train number first, so a predecessor may appear later in the file.
  for (const TimetableItem& item : source.items) trains.insert(item.treinnummer);

  for (const TimetableItem& item : source.items) {
    const std::string what = "Trein " + item.treinnummer + ": ";
    if (item.verschijnPunt.empty()) {
      add(item.line, what + "geen verschijnpunt; de trein verschijnt nooit.");
    } else if (entryPointsKnown && !world.ZoekVerschijnPunt(item.verschijnPunt)) {
      add(item.line, what + "verschijnpunt " + item.verschijnPunt + " bestaat niet.");
    }
    if (!services.count(item.treinnummer))
      add(item.line, what + "er is geen dienst met dit nummer.");
    if (item.wagons.empty()) add(item.line, what + "geen wagons.");
    if (allStock) {
      for (const TimetableWagon& wagon : item.wagons) {
        if (!world.ZoekWagon(wagon.naam))
          add(item.line, what + "wagontype " + wagon.naam + " bestaat niet.");
      }
    }
    // An empty predecessor or "-" means there is none.
    if (!item.voorganger.empty() && item.voorganger != "-" && !trains.count(item.voorganger)) {
      add(item.line, what + "voorganger " + item.voorganger + " verschijnt nergens.");
    }
  }
  // The area's findings only count when the simulation's definitions loaded.
  CheckTimetableOnWorld(source, world, entryPointsKnown, file, out);
  std::stable_sort(out.begin(), out.end(),
                   [](const Diagnostic& a, const Diagnostic& b) { return a.line < b.line; });
  return out;
}

}  // namespace xolvan::area
