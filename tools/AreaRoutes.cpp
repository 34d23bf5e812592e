#include "AreaRoutes.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "client/model/NameMatch.h"
#include "server/world/TpCore.h"

namespace xolvan::area {
namespace {

// A signal with more paths than this has a layout no signaller could oversee; its author writes
// the routes by hand instead.
constexpr std::size_t kMaxPathsPerSignal = 256;
constexpr std::size_t kMaxVariants = 11;  // Dwang 0 to 10
// Cells one diagram trace may visit; a drawing that needs more is left without branch marks.
constexpr int kTraceBudget = 100000;

std::string Folded(std::string_view text) {
  std::string folded(text);
  for (char& ch : folded) ch = FoldCase(ch);
  return folded;
}

struct SignalRecord {
  std::string naam;
  std::string rijwegPunt;
};

// The interlocking records above the directive, looked up as the section reader does: signals and
// points without regard to letter case (the first of a name counts), direction fields exactly.
class Interlocking {
 public:
  Interlocking(const SimulationSource& source, std::size_t end) {
    for (std::size_t i = 0; i < end; ++i) {
      const IlRecord& r = source.interlocking[i];
      if (r.letter == 's' &&
          signals_.try_emplace(Folded(r.naam), SignalRecord{r.naam, r.rijwegPunt}).second) {
        order_.push_back(Folded(r.naam));
      }
      if (r.letter == 'w') points_.try_emplace(Folded(r.naam), r.naam);
      if (r.letter == 'e') fields_.insert(r.naam);
    }
  }

  const SignalRecord* Signal(std::string_view naam) const {
    const auto it = signals_.find(Folded(naam));
    return it == signals_.end() ? nullptr : &it->second;
  }
  const std::string* Point(std::string_view naam) const {
    const auto it = points_.find(Folded(naam));
    return it == points_.end() ? nullptr : &it->second;
  }
  bool HasField(const std::string& naam) const { return fields_.count(naam) > 0; }

  // The signals in file order.
  std::vector<const SignalRecord*> Signals() const {
    std::vector<const SignalRecord*> out;
    for (const std::string& key : order_) out.push_back(&signals_.at(key));
    return out;
  }

 private:
  std::map<std::string, SignalRecord> signals_;
  std::vector<std::string> order_;
  std::map<std::string, std::string> points_;
  std::set<std::string> fields_;
};

// ---- Walking the track

struct PointNeed {
  const TpWissel* wissel = nullptr;
  bool recht = true;
};

struct TrackPath {
  std::vector<std::pair<const TpRail*, std::uint8_t>> rails;  // running order, with direction
  std::vector<PointNeed> points;                              // running order
  const TpSein* endSignal = nullptr;
};

// Records that the path needs the point in a position; false when it already needs the other one.
bool Need(TrackPath& path, const TpWissel* wissel, bool recht) {
  if (!wissel) return true;
  for (const PointNeed& need : path.points) {
    if (need.wissel == wissel) return need.recht == recht;
  }
  path.points.push_back({wissel, recht});
  return true;
}

class TrackWalker {
 public:
  explicit TrackWalker(const TpCore& world) : world_(world) {}

  // Every path from the signal's rail end, straight before diverging at each facing point.
  std::vector<TrackPath> From(const TpSein& sein) {
    paths_.clear();
    tooMany_ = false;
    Leave(*sein.Aansluiting, TrackPath{});
    return std::move(paths_);
  }
  bool TooMany() const { return tooMany_; }

 private:
  void Leave(const TpAansluiting& end, TrackPath path) {
    if (!end.IsWissel) {
      Enter(end, end.Rechtdoor, end.RechtdoorRichting, std::move(path));
      return;
    }
    TrackPath straight = path;
    if (Need(straight, end.Wissel, true)) {
      Enter(end, end.Rechtdoor, end.RechtdoorRichting, std::move(straight));
    }
    if (Need(path, end.Wissel, false)) {
      Enter(end, end.Afbuigend, end.AfbuigendRichting, std::move(path));
    }
  }

  // The movement leaves the rail of `from` onto `rail`. A point at the end it enters through is
  // run from its trailing side and must lie for the rail the movement comes from.
  void Enter(const TpAansluiting& from, const TpRail* rail, std::uint8_t direction,
             TrackPath path) {
    if (!rail) return;
    const TpAansluiting& entry = direction == 0 ? *rail->BeginAansluiting : *rail->EindAansluiting;
    if (entry.IsWissel) {
      const std::uint8_t back = &from == from.Rail->EindAansluiting ? 1 : 0;
      if (entry.Rechtdoor == from.Rail && entry.RechtdoorRichting == back) {
        if (!Need(path, entry.Wissel, true)) return;
      } else if (entry.Afbuigend == from.Rail && entry.AfbuigendRichting == back) {
        if (!Need(path, entry.Wissel, false)) return;
      }
    }
    Run(rail, direction, std::move(path));
  }

  void Run(const TpRail* rail, std::uint8_t direction, TrackPath path) {
    const std::pair<const TpRail*, std::uint8_t> here{rail, direction};
    // Coming round onto a rail already run in this direction: a loop without a main signal.
    if (std::find(path.rails.begin(), path.rails.end(), here) != path.rails.end()) return;
    if (AgainstTheLine(rail, direction)) return;
    path.rails.push_back(here);
    if (ExitsHere(rail, direction)) return Keep(std::move(path));
    const TpAansluiting& end = *TpCore::VerreAansluiting(*rail, direction);
    if (end.Sein && end.Sein->IsHoofdsein()) {
      path.endSignal = end.Sein;
      return Keep(std::move(path));
    }
    if (!end.IsWissel && end.Rechtdoor == rail) return Keep(std::move(path));  // dead end
    Leave(end, std::move(path));
  }

  // A line without direction field is run one way, the way its entry and exit points say; a
  // path onto such a rail against them runs on the wrong line of a double track. A field, on the
  // rail's section or on an entry point of the rail, lets the signaller choose the direction.
  bool AgainstTheLine(const TpRail* rail, std::uint8_t direction) const {
    if (rail->Meetpunt && rail->Meetpunt->Erlaubnis) return false;
    bool with = false;
    bool against = false;
    for (const TpVerschijnPunt& v : world_.VerschijnPunten) {
      if (v.Rail != rail) continue;
      if (v.Erlaubnis) return false;
      (v.Richting == direction ? with : against) = true;
    }
    for (const TpVerdwijnPunt& v : world_.VerdwijnPunten) {
      if (v.Rail == rail) (v.Richting == direction ? with : against) = true;
    }
    return against && !with;
  }

  bool ExitsHere(const TpRail* rail, std::uint8_t direction) const {
    return std::any_of(
        world_.VerdwijnPunten.begin(), world_.VerdwijnPunten.end(),
        [&](const TpVerdwijnPunt& v) { return v.Rail == rail && v.Richting == direction; });
  }

  void Keep(TrackPath path) {
    if (paths_.size() >= kMaxPathsPerSignal) {
      tooMany_ = true;
      return;
    }
    paths_.push_back(std::move(path));
  }

  const TpCore& world_;
  std::vector<TrackPath> paths_;
  bool tooMany_ = false;
};

// ---- Following a route on a screen

enum Port : std::uint8_t { kLeft, kRight, kTop, kBottom };

struct Branch {
  Port a;
  Port b;
};

// The ways through a track tile, from the picture of each column of the tile sheet.
struct TileWays {
  int count;
  Branch ways[2];
};
constexpr Branch kHorizontal{kLeft, kRight};
constexpr Branch kFallingLeft{kLeft, kBottom};   // leg 3
constexpr Branch kFallingRight{kTop, kRight};    // leg 4
constexpr Branch kRisingLeft{kLeft, kTop};       // leg 5
constexpr Branch kRisingRight{kBottom, kRight};  // leg 6
constexpr TileWays kTiles[] = {
    {1, {kHorizontal}},                  // 0
    {1, {kHorizontal}},                  // 1
    {1, {{kTop, kBottom}}},              // 2
    {1, {kFallingLeft}},                 // 3
    {1, {kFallingRight}},                // 4
    {1, {kRisingLeft}},                  // 5
    {1, {kRisingRight}},                 // 6
    {2, {kFallingRight, kRisingRight}},  // 7
    {2, {kFallingLeft, kRisingLeft}},    // 8
    {2, {kFallingLeft, kRisingRight}},   // 9
    {2, {kFallingRight, kRisingLeft}},   // 10
    {2, {kHorizontal, kFallingLeft}},    // 11
    {2, {kHorizontal, kFallingRight}},   // 12
    {2, {kHorizontal, kRisingLeft}},     // 13
    {2, {kHorizontal, kRisingRight}},    // 14
    {1, {kHorizontal}},                  // 15
    {1, {kHorizontal}},                  // 16
    {1, {kHorizontal}},                  // 17
    {1, {kHorizontal}},                  // 18
    {1, {kHorizontal}},                  // 19
    {1, {kFallingLeft}},                 // 20
    {1, {kFallingRight}},                // 21
    {1, {kRisingLeft}},                  // 22
    {1, {kRisingRight}},                 // 23
    {1, {kFallingLeft}},                 // 24
    {1, {kFallingRight}},                // 25
    {1, {kRisingLeft}},                  // 26
    {1, {kRisingRight}},                 // 27
};

std::vector<Branch> BranchesOf(std::int32_t symbool) {
  if (symbool < 0 || symbool >= static_cast<std::int32_t>(std::size(kTiles))) return {};
  const TileWays& tile = kTiles[symbool];
  return {tile.ways, tile.ways + tile.count};
}

bool Has(const Branch& b, Port p) {
  return b.a == p || b.b == p;
}
bool IsHorizontal(const Branch& b) {
  return Has(b, kLeft) && Has(b, kRight);
}
bool IsFalling(const Branch& b) {
  return (Has(b, kLeft) && Has(b, kBottom)) || (Has(b, kTop) && Has(b, kRight));
}

// The route's mark for a tile joining two branches: 1 shows the falling leg (or the horizontal
// track next to a rising one), 2 the rising leg (or the horizontal track next to a falling one).
bool MarksFalling(const std::vector<Branch>& branches, const Branch& used) {
  if (!IsHorizontal(used)) return IsFalling(used);
  const Branch& other = IsHorizontal(branches[0]) ? branches[1] : branches[0];
  return !IsFalling(other);
}

struct Neighbour {
  std::int32_t x;
  std::int32_t y;
  Port entry;
};

Neighbour Across(std::int32_t x, std::int32_t y, Port exit) {
  switch (exit) {
    case kLeft:
      return {x - 1, y, kRight};
    case kRight:
      return {x + 1, y, kLeft};
    case kTop:
      return {x, y - 1, kBottom};
    case kBottom:
      break;
  }
  return {x, y + 1, kTop};
}

// The cells of a screen as the diagram reader leaves them: the last record for a cell wins.
class ScreenCells {
 public:
  explicit ScreenCells(const Screen& screen) : screen_(screen) {
    for (const DiagramRecord& r : screen.records) {
      if (std::string_view("rstlwe").find(static_cast<char>(r.tag)) == std::string_view::npos)
        continue;
      if (r.x < 0 || r.x >= screen.breedte || r.y < 0 || r.y >= screen.hoogte) continue;
      cells_[{r.x, r.y}] = &r;
    }
    for (const auto& [at, cell] : cells_) {
      if (IsTrack(cell) && !cell->naam.empty()) sections_.insert(cell->naam);
    }
  }

  const Screen& screen() const { return screen_; }
  // A track or point cell, or null.
  const DiagramRecord* Track(std::int32_t x, std::int32_t y) const {
    const auto it = cells_.find({x, y});
    return it != cells_.end() && IsTrack(it->second) ? it->second : nullptr;
  }
  bool Shows(const std::string& section) const { return sections_.count(section) > 0; }
  std::vector<const DiagramRecord*> CellsOfSignal(std::string_view sein) const {
    std::vector<const DiagramRecord*> out;
    for (const auto& [at, cell] : cells_) {
      if (cell->tag == 'r' && !cell->naam2.empty() && SameText(cell->naam2, sein))
        out.push_back(cell);
    }
    return out;
  }

 private:
  static bool IsTrack(const DiagramRecord* cell) { return cell->tag == 'r' || cell->tag == 'w'; }

  const Screen& screen_;
  std::map<std::pair<std::int32_t, std::int32_t>, const DiagramRecord*> cells_;
  std::set<std::string> sections_;
};

struct RouteOnTrack {
  std::string startSignal;
  std::string endSignal;               // empty at a dead end or exit
  std::vector<std::string> sections;   // running order
  std::map<std::string, bool> points;  // folded name -> straight
};

// Follows the drawn track from the start signal's cell through the route's sections in order and
// keeps the way that gets furthest: to the end signal's cell, else into the latest section.
class RouteTracer {
 public:
  RouteTracer(const ScreenCells& cells, const RouteOnTrack& route) : cells_(cells), route_(route) {}

  // The cells on the way whose tile joins two branches, with the branch the route uses.
  std::vector<IlEntry> BranchCells(int line) {
    for (const DiagramRecord* start : cells_.CellsOfSignal(route_.startSignal)) {
      approach_ = start->naam;
      for (const Branch& b : BranchesOf(start->symbool)) {
        for (Port exit : {b.a, b.b}) {
          const Neighbour n = Across(start->x, start->y, exit);
          Visit(n, -1);
        }
      }
    }
    std::vector<IlEntry> out;
    for (const Step& step : best_) {
      const std::vector<Branch> branches = BranchesOf(step.cell->symbool);
      if (step.cell->tag != 'r' || branches.size() != 2 || !InRoute(step.cell->naam)) continue;
      IlEntry entry;
      entry.letter = 'k';
      entry.naam = step.cell->naam;
      entry.flag = MarksFalling(branches, step.branch);
      entry.cell = {cells_.screen().nummer, step.cell->x, step.cell->y};
      entry.line = line;
      out.push_back(entry);
    }
    return out;
  }

 private:
  struct Step {
    const DiagramRecord* cell;
    Branch branch;
  };

  bool InRoute(const std::string& section) const {
    return std::find(route_.sections.begin(), route_.sections.end(), section) !=
           route_.sections.end();
  }

  // The index of the section a cell belongs to once the way has reached section k: kApproach for
  // the start signal's own section before the route begins, kBlocked where the way may not go.
  // Sections this screen does not show may be passed over.
  int Advance(const std::string& section, int k) const {
    const auto it = std::find(route_.sections.begin(), route_.sections.end(), section);
    if (it == route_.sections.end()) return k < 0 && section == approach_ ? kApproach : kBlocked;
    const int index = static_cast<int>(it - route_.sections.begin());
    if (index < k) return kBlocked;
    for (int skipped = k + 1; skipped < index; ++skipped) {
      if (cells_.Shows(route_.sections[skipped])) return kBlocked;
    }
    return index;
  }

  // The branches of a cell a way entering through `entry` may take; at a point cell only the leg
  // of the position the route needs.
  std::vector<Branch> Usable(const DiagramRecord& cell, Port entry) const {
    std::vector<Branch> out;
    for (const Branch& b : BranchesOf(cell.symbool)) {
      if (!Has(b, entry)) continue;
      if (cell.tag == 'w') {
        const auto need = route_.points.find(Folded(cell.naam2));
        const bool straightIsLeg = cell.flag;
        if (need != route_.points.end() && need->second != (straightIsLeg != IsHorizontal(b)))
          continue;
      }
      out.push_back(b);
    }
    return out;
  }

  void Visit(const Neighbour& at, int k) {
    if (++visits_ > kTraceBudget) return;
    const DiagramRecord* cell = cells_.Track(at.x, at.y);
    const bool revisit =
        std::any_of(path_.begin(), path_.end(), [&](const Step& s) { return s.cell == cell; });
    if (!cell || revisit) return Offer(k, false);
    int next = k;
    if (!cell->naam.empty()) {
      next = Advance(cell->naam, k);
      if (next == kBlocked) return Offer(k, false);
      if (next == kApproach) next = -1;
    } else if (k < 0) {
      return Offer(k, false);
    }
    const std::vector<Branch> usable = Usable(*cell, at.entry);
    if (usable.empty()) return Offer(k, false);
    const int last = static_cast<int>(route_.sections.size()) - 1;
    for (const Branch& b : usable) {
      path_.push_back({cell, b});
      if (next == last && cell->tag == 'r' && !route_.endSignal.empty() &&
          SameText(cell->naam2, route_.endSignal)) {
        Offer(next, true);
      } else {
        Visit(Across(cell->x, cell->y, b.a == at.entry ? b.b : b.a), next);
      }
      path_.pop_back();
    }
  }

  void Offer(int k, bool complete) {
    if (k < 0) return;
    if (std::make_pair(complete, k) > std::make_pair(bestComplete_, bestK_)) {
      bestComplete_ = complete;
      bestK_ = k;
      best_ = path_;
    }
  }

  static constexpr int kApproach = -2;
  static constexpr int kBlocked = -3;

  const ScreenCells& cells_;
  const RouteOnTrack& route_;
  std::string approach_;
  std::vector<Step> path_;
  std::vector<Step> best_;
  bool bestComplete_ = false;
  int bestK_ = -1;
  int visits_ = 0;
};

// ---- Routes and process-plan routes

class Deriver {
 public:
  Deriver(SimulationSource& source, const std::string& file, Diagnostics& messages)
      : source_(source),
        derivation_(*source.afleiden),
        file_(file),
        messages_(messages),
        interlocking_(source, std::min(derivation_.position, source.interlocking.size())) {}

  void Run() {
    if (!LoadWorld()) return;
    for (const Screen& screen : source_.schermen) {
      if (screen.nummer <= 0) continue;
      const bool first = std::none_of(screens_.begin(), screens_.end(), [&](const ScreenCells& s) {
        return s.screen().nummer == screen.nummer;
      });
      if (first) screens_.emplace_back(screen);
    }
    const std::size_t position = std::min(derivation_.position, source_.interlocking.size());
    std::vector<IlRecord> routes;
    for (const SignalRecord* sein : interlocking_.Signals()) DeriveFrom(*sein, routes);
    if (!messages_.empty()) return;
    source_.interlocking.insert(
        source_.interlocking.begin() + static_cast<std::ptrdiff_t>(position), routes.begin(),
        routes.end());
    if (derivation_.procesplan) AddProcessPlanRoutes();
    source_.afleiden.reset();
  }

 private:
  void Fail(int line, const std::string& message) { messages_.push_back({file_, line, message}); }

  bool LoadWorld() {
    for (const SourceLine& line : source_.definities) {
      if (!world_.RegelVerwerken(line.text)) {
        Fail(line.line, world_.Foutmelding);
        return false;
      }
    }
    world_.BuildSections();
    return true;
  }

  // The start signal's route point as the route look-up sees it.
  std::string FromPoint(const IlRecord& route) const {
    const SignalRecord* sein = interlocking_.Signal(route.vanSein);
    return sein ? sein->rijwegPunt : std::string();
  }

  bool HandWritten(const std::string& from, const std::string& naar) const {
    for (const IlRecord& r : source_.interlocking) {
      if (r.letter == 'r' && SameText(r.naam, naar) && SameText(FromPoint(r), from)) return true;
    }
    return false;
  }

  void DeriveFrom(const SignalRecord& sein, std::vector<IlRecord>& routes) {
    if (sein.rijwegPunt.empty()) return;
    const TpSein* start = world_.ZoekSein(sein.naam);
    if (!start || !start->Bediend || !start->Aansluiting) return;
    TrackWalker walker(world_);
    const std::vector<TrackPath> paths = walker.From(*start);
    if (walker.TooMany()) {
      Fail(derivation_.line, "Sein " + sein.naam + " heeft meer dan " +
                                 std::to_string(kMaxPathsPerSignal) +
                                 " wegen; schrijf zijn rijwegen met de hand.");
      return;
    }
    std::set<std::string> destinations;
    for (const TrackPath& path : paths) {
      IlRecord route = RouteOf(sein, *start, path);
      // Several ways to one destination: the first, straight before diverging, is the route.
      if (!destinations.insert(Folded(route.naam)).second) continue;
      if (HandWritten(sein.rijwegPunt, route.naam)) continue;
      routes.push_back(std::move(route));
    }
  }

  IlRecord RouteOf(const SignalRecord& sein, const TpSein& start, const TrackPath& path) const {
    IlRecord route;
    route.letter = 'r';
    route.line = derivation_.line;
    route.vanSein = sein.naam;
    RouteOnTrack onTrack;
    onTrack.startSignal = sein.naam;
    for (const auto& [rail, direction] : path.rails) {
      if (!rail->Meetpunt) {
        route.onbeveiligd = true;
        continue;
      }
      const std::string& naam = rail->Meetpunt->Naam;
      if (std::find(onTrack.sections.begin(), onTrack.sections.end(), naam) ==
          onTrack.sections.end()) {
        onTrack.sections.push_back(naam);
      }
    }
    if (path.endSignal) {
      const SignalRecord* eind = interlocking_.Signal(path.endSignal->Naam);
      route.naam =
          eind && !eind->rijwegPunt.empty() ? eind->rijwegPunt : "r" + path.endSignal->Naam;
      if (eind) route.eindSein = eind->naam;
      onTrack.endSignal = path.endSignal->Naam;
    } else {
      route.naam = TrackEndName(path, onTrack.sections);
    }
    if (!onTrack.sections.empty()) route.tnv = onTrack.sections.back();
    SetDirectionField(start, path, route);
    for (const std::string& naam : onTrack.sections)
      route.entries.push_back(Entry('m', naam, false));
    for (const PointNeed& need : path.points) {
      const std::string* wissel = interlocking_.Point(need.wissel->Naam);
      if (!wissel) continue;
      route.entries.push_back(Entry('w', *wissel, need.recht));
      onTrack.points[Folded(*wissel)] = need.recht;
    }
    for (const ScreenCells& cells : screens_) {
      for (IlEntry& cell : RouteTracer(cells, onTrack).BranchCells(derivation_.line)) {
        route.entries.push_back(std::move(cell));
      }
    }
    return route;
  }

  // A dead end or exit is named as the source names its track: by the route point of a signal
  // that stands on the route's last section facing back, else by "r" and the section.
  std::string TrackEndName(const TrackPath& path, const std::vector<std::string>& sections) const {
    if (sections.empty()) return "r" + path.rails.back().first->Naam;
    for (auto it = path.rails.rbegin(); it != path.rails.rend(); ++it) {
      const auto& [rail, direction] = *it;
      if (!rail->Meetpunt || rail->Meetpunt->Naam != sections.back()) continue;
      const TpSein* back = TpCore::VerreAansluiting(*rail, direction == 0 ? 1 : 0)->Sein;
      const SignalRecord* record = back ? interlocking_.Signal(back->Naam) : nullptr;
      if (record && !record->rijwegPunt.empty()) return record->rijwegPunt;
    }
    return "r" + sections.back();
  }

  IlEntry Entry(std::uint8_t letter, const std::string& naam, bool flag) const {
    IlEntry entry;
    entry.letter = letter;
    entry.naam = naam;
    entry.flag = flag;
    entry.line = derivation_.line;
    return entry;
  }

  // A route claims the field of the sections it runs over, in the direction a signal facing its
  // way gives: the start signal's when its field is among them, else that of the first signal
  // along the way. A route that stays off every field claims none, whatever its start signal
  // governs: a train held beyond a single track must not keep the track from the other direction.
  void SetDirectionField(const TpSein& start, const TrackPath& path, IlRecord& route) const {
    std::set<const TpErlaubnis*> fields;
    for (const auto& [rail, direction] : path.rails) {
      if (rail->Meetpunt && rail->Meetpunt->Erlaubnis) fields.insert(rail->Meetpunt->Erlaubnis);
    }
    auto take = [&](const TpSein& sein) {
      if (!fields.count(sein.Erlaubnis) || !interlocking_.HasField(sein.Erlaubnis->Naam))
        return false;
      route.veld = sein.Erlaubnis->Naam;
      route.richting = sein.ErlaubnisStand;
      return true;
    };
    if (take(start)) return;
    for (const auto& [rail, direction] : path.rails) {
      const TpSein* sein = TpCore::VerreAansluiting(*rail, direction)->Sein;
      if (sein && take(*sein)) return;
    }
  }

  struct Link {
    std::string from;
    std::string naar;
  };

  // Every chain of at most `ketens` routes between two route points beginning with "r", numbered
  // per pair of points shortest first; pairs that have a hand-written process-plan route are left
  // alone.
  void AddProcessPlanRoutes() {
    std::vector<Link> links;
    std::set<std::pair<std::string, std::string>> handWritten;
    for (const IlRecord& r : source_.interlocking) {
      if (r.letter == 'r') {
        const std::string from = FromPoint(r);
        if (!from.empty() && !r.naam.empty()) links.push_back({from, r.naam});
      }
      if (r.letter == 'l' && r.punten.size() >= 2) {
        handWritten.insert({r.punten.front(), r.punten.back()});
      }
    }
    std::vector<std::pair<std::string, std::string>> pairs;
    std::map<std::pair<std::string, std::string>, std::vector<std::vector<std::string>>> chains;
    std::set<std::string> starts;
    for (const Link& link : links) {
      if (link.from[0] != 'r' || !starts.insert(link.from).second) continue;
      std::vector<std::string> chain{link.from};
      std::set<std::string> seen{Folded(link.from)};
      Chain(links, chain, seen, [&](const std::vector<std::string>& found) {
        const std::pair<std::string, std::string> key{found.front(), found.back()};
        if (handWritten.count(key)) return;
        auto& list = chains[key];
        if (list.empty()) pairs.push_back(key);
        list.push_back(found);
      });
    }
    for (const auto& key : pairs) {
      std::vector<std::vector<std::string>>& list = chains[key];
      std::stable_sort(list.begin(), list.end(),
                       [](const auto& a, const auto& b) { return a.size() < b.size(); });
      for (std::size_t i = 0; i < list.size() && i < kMaxVariants; ++i) {
        IlRecord record;
        record.letter = 'l';
        record.dwang = static_cast<std::uint8_t>(i);
        record.punten = list[i];
        record.line = derivation_.line;
        source_.interlocking.push_back(std::move(record));
      }
    }
  }

  template <typename Found>
  void Chain(const std::vector<Link>& links, std::vector<std::string>& chain,
             std::set<std::string>& seen, const Found& found) const {
    const std::string at = chain.back();
    for (const Link& link : links) {
      if (!SameText(link.from, at) || seen.count(Folded(link.naar))) continue;
      chain.push_back(link.naar);
      seen.insert(Folded(link.naar));
      if (link.naar[0] == 'r') found(chain);
      if (static_cast<std::int32_t>(chain.size()) - 1 < derivation_.ketens) {
        Chain(links, chain, seen, found);
      }
      seen.erase(Folded(link.naar));
      chain.pop_back();
    }
  }

  SimulationSource& source_;
  const RouteDerivation derivation_;
  const std::string& file_;
  Diagnostics& messages_;
  const Interlocking interlocking_;
  TpCore world_;
  std::vector<ScreenCells> screens_;
};

}  // namespace

void DeriveRoutes(SimulationSource& source, const std::string& file, Diagnostics& messages) {
  if (!source.afleiden) return;
  Deriver(source, file, messages).Run();
}

}  // namespace xolvan::area
