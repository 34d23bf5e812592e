/*
 * Turns the seven score counters copied from the model into the window's three bar values and five
 * labels, then shows the window modally when a ShowModal callback is set.
 */
#include "client/windows/PrestatieVenster.h"

#include "client/model/TvCore.h"

namespace xolvan {

namespace {

// part as a whole percentage of total, halves to even; 0 when the total is 0. Exact integer
// arithmetic: 100 / 24 × 3 must round as 12.5 does.
int Percentage(std::int64_t part, std::int64_t total) {
  if (total == 0) return 0;
  // Flipping both signs keeps the ratio and lets the rounding below assume a positive divisor.
  if (total < 0) {
    total = -total;
    part = -part;
  }
  const std::int64_t scaled = 100 * part;
  std::int64_t quotient = scaled / total;
  std::int64_t twiceRest = 2 * (scaled % total);
  // C++ division truncates toward zero; this turns it into floor division so the doubled remainder
  // lies in [0, 2 × total).
  if (twiceRest < 0) {
    --quotient;
    twiceRest += 2 * total;
  }
  // Rounds up past half, and at exactly half only to an even quotient: part 3 of 24 gives 300 / 24
  // = 12 rest 12, twiceRest 24 equals total, 12 is even, so 12.
  if (twiceRest > total || (twiceRest == total && quotient % 2 != 0)) ++quotient;
  return static_cast<int>(quotient);
}

}  // namespace

void PrestatieVenster::ScoreTonen() {
  // The sums are taken in 64 bits so that adding three 32-bit counters cannot overflow.
  const std::int64_t t = std::int64_t{ScorePunct0} + ScorePunct3 + ScorePunctN;
  const std::int64_t p = std::int64_t{ScorePlatfJ} + ScorePlatfN;

  OpTijdProgress = Percentage(ScorePunct0, t);
  OpTijdLabel = std::to_string(OpTijdProgress) + "% van " + std::to_string(t);

  DrieProgress = Percentage(std::int64_t{ScorePunct0} + ScorePunct3, t);
  DrieLabel = std::to_string(DrieProgress) + "%";

  VertragingVeroorzaakLabel = std::to_string(ScoreDelayAd);
  VertragingVerminderLabel = std::to_string(ScoreDelayRm);

  CorrectPerronProgress = Percentage(ScorePlatfJ, p);
  CorrectPerronLabel = std::to_string(CorrectPerronProgress) + "% van " + std::to_string(p);
}

void PrestatieVenster::OnScoreKlaar(const TvCore& core) {
  ScorePunct0 = core.ScorePunct0;
  ScorePunct3 = core.ScorePunct3;
  ScorePunctN = core.ScorePunctN;
  ScoreDelayAd = core.ScoreDelayAd;
  ScoreDelayRm = core.ScoreDelayRm;
  ScorePlatfJ = core.ScorePlatfJ;
  ScorePlatfN = core.ScorePlatfN;
  ScoreTonen();
  if (ShowModal) ShowModal();
}

}  // namespace xolvan
