#pragma once
// Route safety: which points must move together and whether they may, the route check that
// gates every route request, and the command lock.
//
// A move is a point with the position it must take. Planning a move collects the moves its point
// group and the binding rules of TvCore::Koppelingen require, recursively, and optionally the
// moves the following rules ask for where they can be made. A plan is built in a caller's list:
// the moves already in it count as decided, the new moves are appended, and a failed plan leaves
// the list as it was. Callers that check often keep one list and reuse it, so checking allocates
// nothing once the list has grown.
//
// The command lock is one process-wide flag, taken around every group of commands the route
// logic sends. Sending waits for the server's reply while the user interface runs, so timer and
// server events may re-enter; work that would start new commands finds the lock taken, gives up
// quietly and is retried by the periodic route work.

#include <cstdint>
#include <optional>
#include <vector>

namespace xolvan {

class TvCore;
struct TvRijweg;
struct TvWissel;

struct WisselZet {
  TvWissel* Wissel = nullptr;
  std::uint8_t Stand = 0;  // 0 straight, 1 diverging
};

using WisselPlanLijst = std::vector<WisselZet>;

// Why a route check failed. Only UnprotectedTrack is told apart to the signaller.
enum class RouteRefusal : std::uint8_t { None, UnprotectedTrack, Points, Direction, LockTaken };

// The position a route needs a point in.
constexpr std::uint8_t RequiredPosition(bool recht) {
  return recht ? 0 : 1;
}

bool WisselBeweegbaar(const TvWissel& wissel, std::uint8_t stand);

// Appends the moves that bring `wissel` to `stand` to `plan`, whose present moves are decided.
// The first appended move is the one asked for. False (and `plan` unchanged) when it cannot be.
bool WisselPlan(TvWissel& wissel, std::uint8_t stand, const TvCore& core, WisselPlanLijst& plan,
                bool volgRegels);

// The checks below use `werk` as scratch space; its contents on return mean nothing.
bool KanWisselZetten(TvWissel& wissel, std::uint8_t stand, const TvCore& core,
                     WisselPlanLijst& werk);
bool WisselInStand(const TvWissel& wissel, std::uint8_t stand);
bool PlanInStand(TvWissel& wissel, std::uint8_t stand, const TvCore& core, WisselPlanLijst& werk);

// The position the signaller's "throw" takes the point to; none while nothing is known of it.
std::optional<std::uint8_t> OmlegStand(const TvWissel& wissel);
bool KanWisselOmleggen(TvWissel& wissel, const TvCore& core, WisselPlanLijst& werk);

// True when the route may be set now; otherwise `reden` tells why (unprotected track before
// points before direction; a taken lock stops the check at once).
bool RijwegControle(const TvRijweg& rijweg, bool roz, const TvCore& core, WisselPlanLijst& werk,
                    RouteRefusal& reden);

bool SlotNemen();
void SlotVrijgeven();
bool SlotBezet();

// Holds the command lock for a scope when it was free; frees it also when a command is refused.
class CommandLockGuard {
 public:
  CommandLockGuard() : taken_(SlotNemen()) {}
  ~CommandLockGuard() {
    if (taken_) SlotVrijgeven();
  }
  CommandLockGuard(const CommandLockGuard&) = delete;
  CommandLockGuard& operator=(const CommandLockGuard&) = delete;
  bool Taken() const { return taken_; }

 private:
  bool taken_;
};

}  // namespace xolvan
