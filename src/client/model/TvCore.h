#pragma once
// The client's model of the interlocking: the signaller's view of every signal, point, point
// group, section, direction field and level crossing, the route definitions and process-plan
// routes, the routes that are set, the rule tables for point coupling and inactive diagram cells,
// the incoming calls and the score counters.
//
// The model is filled once per simulation by the section reader (InterlockingFile.h) and then
// kept up to date from two sides: server events write the reported states (occupied, point
// position, aspect, direction, crossing closed), the route logic writes the signaller's states
// (locks, commands, blocks, flashing). The diagram only reads it.
//
// TvCore owns every record; records refer to each other by pointer and never move. Elements are
// added only through the Create... operations (which keep the name indexes right) and live until
// the model is destroyed; only set routes and incoming calls are ever removed. Lists keep the
// order in which look-ups and the route logic walk them: most are appended to, the inactive-cells
// rules and the incoming calls take the newest first.

#include <cstdint>
#include <deque>
#include <list>
#include <ranges>
#include <string>
#include <string_view>
#include <unordered_map>

#include "client/model/NameMatch.h"
#include "client/model/xolvMeetpunt.h"
#include "client/model/xolvRijwegen.h"
#include "client/model/xolvSeinen.h"
#include "client/model/xolvSporen.h"
#include "client/model/xolvTreinComm.h"

namespace xolvan {

// Ceilings of the diagram screens read with one model: far beyond any real area, low enough that
// their cells fit in memory together.
inline constexpr std::int32_t kMaxDiagramScreens = 256;
inline constexpr std::int64_t kLargestScreenCells = 1024 * 512;
inline constexpr std::int64_t kMaxDiagramCells = 3 * kLargestScreenCells;

class TvCore {
 public:
  TvCore() = default;
  TvCore(const TvCore&) = delete;
  TvCore& operator=(const TvCore&) = delete;

  // The lists, in their walking order. The views allow changing the records, not the lists.
  auto WisselGroepen() { return std::ranges::subrange(wisselGroepen_); }
  auto WisselGroepen() const { return std::ranges::subrange(wisselGroepen_); }
  auto Meetpunten() { return std::ranges::subrange(meetpunten_); }
  auto Meetpunten() const { return std::ranges::subrange(meetpunten_); }
  auto Seinen() { return std::ranges::subrange(seinen_); }
  auto Seinen() const { return std::ranges::subrange(seinen_); }
  auto Rijwegen() { return std::ranges::subrange(rijwegen_); }
  auto Rijwegen() const { return std::ranges::subrange(rijwegen_); }
  auto Overwegen() { return std::ranges::subrange(overwegen_); }
  auto Overwegen() const { return std::ranges::subrange(overwegen_); }
  auto Erlaubnissen() { return std::ranges::subrange(erlaubnissen_); }
  auto Erlaubnissen() const { return std::ranges::subrange(erlaubnissen_); }
  auto ActieveRijwegen() { return std::ranges::subrange(actieveRijwegen_); }
  auto ActieveRijwegen() const { return std::ranges::subrange(actieveRijwegen_); }
  auto PrlRijwegen() { return std::ranges::subrange(prlRijwegen_); }
  auto PrlRijwegen() const { return std::ranges::subrange(prlRijwegen_); }
  auto Gesprekken() const { return std::ranges::subrange(gesprekken_); }
  auto InactiefRegels() { return std::ranges::subrange(inactiefRegels_); }
  auto InactiefRegels() const { return std::ranges::subrange(inactiefRegels_); }
  auto Koppelingen() { return std::ranges::subrange(koppelingen_); }
  auto Koppelingen() const { return std::ranges::subrange(koppelingen_); }

  // Every point: groups in list order, members in list order.
  auto AlleWissels() {
    return WisselGroepen() | std::views::transform(&TvWisselGroep::Wissels) | std::views::join;
  }
  auto AlleWissels() const {
    return WisselGroepen() | std::views::transform(&TvWisselGroep::Wissels) | std::views::join;
  }

  // Look-ups: null when nothing matches; the first match in list order wins.
  TvMeetpunt* FindSection(std::string_view naam) const;          // exact
  TvOverweg* FindCrossing(std::string_view naam) const;          // exact
  TvErlaubnis* FindDirectionField(std::string_view naam) const;  // exact
  TvWisselGroep* FindPointGroup(std::string_view naam) const;    // exact
  TvSein* FindSignal(std::string_view naam) const;               // letter case ignored
  TvSein* FindSignalExact(std::string_view naam) const;
  TvWissel* FindPoint(std::string_view naam) const;  // letter case ignored
  TvWissel* FindPointExact(std::string_view naam) const;
  // By the start signal's RijwegPunt and the route's NaarPunt, letter case ignored.
  TvRijweg* FindRoute(std::string_view van, std::string_view naar) const;
  // Tracks are named without their leading "r"; the identifiers must match exactly.
  TvPrlRijweg* FindProcessPlanRoute(std::string_view vanSpoor, std::string_view naarSpoor,
                                    std::uint8_t dwang);

  // Creation. Sections, direction fields and crossings: the new record, or null (and nothing
  // changes) when the name exists already.
  TvMeetpunt* CreateSection(std::string_view naam);
  TvErlaubnis* CreateDirectionField(std::string_view naam);
  TvOverweg* CreateCrossing(std::string_view naam);
  // The existing group of that name, or a new one at the end.
  TvWisselGroep& CreatePointGroup(std::string_view naam);
  // Null when a point of that name exists (letter case ignored); then not even the group is made.
  TvWissel* CreatePoint(std::string_view naam, std::string_view meetpuntNaam, bool omgekeerd,
                        std::string_view groepNaam);
  TvSein& CreateSignal(std::string_view naam, std::string_view rijwegPunt);
  TvRijweg& CreateRoute(TvSein& vanSein, std::string_view naarPunt);
  TvPrlRijweg& CreateProcessPlanRoute(std::uint8_t dwang);
  TvWisselKoppeling& CreateCoupling();
  TvInactiefRegel& CreateInactiveRule();  // at the front

  // Set routes. Removing an entry also clears every lock and signal reference that still names
  // it, so nothing is left pointing at a freed route.
  TvActieveRijweg& AddSetRoute(TvRijweg& rijweg, bool roz, bool automatisch);
  void RemoveSetRoute(TvActieveRijweg& rijweg);
  void ClearSetRoutes();

  // Incoming calls, newest first.
  void AddCall(const TvMessageWie& wie);
  void RemoveCalls(const TvMessageWie& wie);  // every call of the same party
  void ClearCalls();

  // Back to the state before a game: reported and signaller states of every element.
  void ResetDynamicState();

  // The diagram screens' cells are limited by the size of the file they are read from, so that a
  // few bytes cannot ask for a huge grid: one screen of the largest size and a cell per byte
  // beyond it, within kMaxDiagramCells.
  void LimitDiagramToFile(std::size_t bytes);
  // Takes `cells` more cells for a screen, and the screen itself when `newScreen`; raises
  // EInOutError, before anything is allocated, when the file does not allow them.
  void TakeDiagramCells(std::int64_t cells, bool newScreen);

  // Last score counters from the server, in the order they are shown.
  std::int32_t ScorePunct0 = 0;
  std::int32_t ScorePunct3 = 0;
  std::int32_t ScorePunctN = 0;
  std::int32_t ScoreDelayAd = 0;
  std::int32_t ScoreDelayRm = 0;
  std::int32_t ScorePlatfJ = 0;
  std::int32_t ScorePlatfN = 0;

 private:
  template <typename T>
  using ExactIndex = std::unordered_map<std::string, T*, ExactHash, std::equal_to<>>;
  template <typename T>
  using FoldedIndex = std::unordered_map<std::string, T*, FoldedHash, FoldedEqual>;

  struct RouteKey {
    std::string van;
    std::string naar;
  };
  struct RouteKeyView {
    std::string_view van;
    std::string_view naar;
  };
  struct RouteKeyHash {
    using is_transparent = void;
    std::size_t operator()(const RouteKeyView& k) const {
      return FoldedHash{}(k.van) * 31 + FoldedHash{}(k.naar);
    }
    std::size_t operator()(const RouteKey& k) const { return (*this)(RouteKeyView{k.van, k.naar}); }
  };
  struct RouteKeyEqual {
    using is_transparent = void;
    template <typename A, typename B>
    bool operator()(const A& a, const B& b) const {
      return SameText(a.van, b.van) && SameText(a.naar, b.naar);
    }
  };

  void Unlink(const TvActieveRijweg& rijweg);

  std::int64_t diagramCellsLeft_ = kMaxDiagramCells;
  std::int32_t diagramScreensLeft_ = kMaxDiagramScreens;

  std::deque<TvWisselGroep> wisselGroepen_;
  std::deque<TvMeetpunt> meetpunten_;
  std::deque<TvSein> seinen_;
  std::deque<TvRijweg> rijwegen_;
  std::deque<TvOverweg> overwegen_;
  std::deque<TvErlaubnis> erlaubnissen_;
  std::list<TvActieveRijweg> actieveRijwegen_;
  std::deque<TvPrlRijweg> prlRijwegen_;
  std::deque<TvBinnenkomendGesprek> gesprekken_;
  std::deque<TvInactiefRegel> inactiefRegels_;
  std::deque<TvWisselKoppeling> koppelingen_;

  ExactIndex<TvMeetpunt> meetpuntIndex_;
  ExactIndex<TvOverweg> overwegIndex_;
  ExactIndex<TvErlaubnis> erlaubnisIndex_;
  ExactIndex<TvWisselGroep> groepIndex_;
  FoldedIndex<TvSein> seinIndex_;
  ExactIndex<TvSein> seinExactIndex_;
  FoldedIndex<TvWissel> wisselIndex_;
  std::unordered_map<RouteKey, TvRijweg*, RouteKeyHash, RouteKeyEqual> rijwegIndex_;
};

}  // namespace xolvan
