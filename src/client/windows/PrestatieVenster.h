#pragma once
// The logic of the performance window "Prestatie-beoordeling": the server's seven score counters
// turned into three bars with their percentages and two totals of minutes.
//
// How data flows: the host's command "Prestatie-beoordeling" asks the server for the score; the
// client reader stores the counters in the interlocking model and raises OnScoreKlaar, which the
// host forwards here. The window copies the counters, fills its bars and labels (ScoreTonen) and
// is shown modally through ShowModal; the widget only shows the fields below.

#include <cstdint>
#include <functional>
#include <string>

namespace xolvan {

class TvCore;

class PrestatieVenster {
 public:
  // The counters, as the server counted them.
  std::int32_t ScorePunct0 = 0;
  std::int32_t ScorePunct3 = 0;
  std::int32_t ScorePunctN = 0;
  std::int32_t ScoreDelayAd = 0;
  std::int32_t ScoreDelayRm = 0;
  std::int32_t ScorePlatfJ = 0;
  std::int32_t ScorePlatfN = 0;

  // What the window shows: three bars from 0 to 100 and five labels.
  int OpTijdProgress = 0;
  std::string OpTijdLabel;
  int DrieProgress = 0;
  std::string DrieLabel;
  std::string VertragingVeroorzaakLabel;
  std::string VertragingVerminderLabel;
  int CorrectPerronProgress = 0;
  std::string CorrectPerronLabel;

  // Shows the window and returns when it has closed.
  std::function<void()> ShowModal;

  void ScoreTonen();
  // The reader's OnScoreKlaar, forwarded by the host with the model that holds the counters.
  void OnScoreKlaar(const TvCore& core);
};

}  // namespace xolvan
