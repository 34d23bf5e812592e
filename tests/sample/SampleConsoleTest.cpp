// The bundled sample as a user runs it headless: xolvan-console's session with the compiled sample,
// judged only by what its summary says.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "app/ConsoleSession.h"
#include "base/xolpTijd.h"
#include "server/world/TpCore.h"
#include "server/world/TpTrein.h"
#include "support/TestSupport.h"

namespace xolvan::test {
namespace {

// Keeps the lines of the session's output that begin with one of the prefixes; a whole run
// prints every message between the halves, which nobody needs to hold.
class KeptLines : public std::streambuf {
 public:
  explicit KeptLines(std::vector<std::string> prefixes) : prefixes_(std::move(prefixes)) {}
  const std::vector<std::string>& lines() const { return kept_; }

 protected:
  int_type overflow(int_type ch) override {
    if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
    if (ch != '\n') {
      line_ += traits_type::to_char_type(ch);
      return ch;
    }
    for (const std::string& prefix : prefixes_) {
      if (line_.starts_with(prefix)) {
        kept_.push_back(line_);
        break;
      }
    }
    line_.clear();
    return ch;
  }

 private:
  std::vector<std::string> prefixes_;
  std::vector<std::string> kept_;
  std::string line_;
};

struct ConsoleRun {
  std::map<std::string, long> summary;  // "summary: NAME VALUE" lines by name
  std::vector<std::string> boxes;
  std::string remarks;
  bool stepping = false;  // the simulation was not stopped by an error
  bool reachedStop = false;
};

// Runs the console session on the compiled sample with both process plans and the script.
ConsoleRun RunSample(const std::string& scenario, const std::vector<std::string>& script) {
  ConsoleRun run;
  const char* dir = std::getenv("XOLVAN_SAMPLE_DIR");
  if (dir == nullptr) {
    ADD_FAILURE() << "XOLVAN_SAMPLE_DIR is not set";
    return run;
  }
  const std::string sample(dir);
  ConsoleOptions options;
  options.simulation = sample + "/sample.xvs";
  options.timetable = sample + "/sample.xvd";
  if (!scenario.empty()) options.scenario = sample + "/" + scenario;
  options.plans = {sample + "/Vennebroek.xvp", sample + "/Heidewolde.xvp"};
  options.seed = 11;

  KeptLines kept({"summary: ", "box: "});
  std::ostream out(&kept);
  std::ostringstream err;
  ConsoleSession session(out, err, options);
  if (!session.Prepare()) {
    ADD_FAILURE() << err.str();
    return run;
  }
  for (const std::string& line : script) session.Execute(line);
  session.PrintSummary();
  run.remarks = err.str();
  run.stepping = session.Host().StepTimerEnabled();
  run.reachedStop = SimClock() >= session.Host().Core()->StopTijd;
  for (const std::string& line : kept.lines()) {
    if (!line.starts_with("summary: ")) {
      run.boxes.push_back(line);
      continue;
    }
    const std::size_t blank = line.rfind(' ');
    const std::string name = line.substr(9, blank - 9);
    if (name != "tijd") run.summary[name] = std::stol(line.substr(blank + 1));
  }
  return run;
}

TEST(SampleConsoleRun, WholeTimetableWithoutFailuresEndsWithEveryTrainGoneOnTime) {
  const ConsoleRun run = RunSample("", {"start", "cmd VrijeBaanModusAan", "until stop"});
  std::map<std::string, long> s = run.summary;
  EXPECT_TRUE(run.stepping);
  EXPECT_TRUE(run.reachedStop);
  EXPECT_TRUE(run.remarks.empty()) << run.remarks;
  for (const std::string& box : run.boxes) ADD_FAILURE() << box;

  EXPECT_GE(s["treinen binnengekomen"], 40);
  EXPECT_EQ(s["treinen in het gebied"], 0);
  EXPECT_EQ(s["treinen gecrasht"], 0);
  // One train splits in track 1 and two are combined in track 4: as many leave as came in.
  EXPECT_EQ(s["treinen vertrokken"], s["treinen binnengekomen"]);
  EXPECT_EQ(s["STS-passages"], 0);
  EXPECT_EQ(s["STS-passages met aanwijzing"], 0);

  const long arrivals = s["op tijd"] + s["binnen 3 minuten"] + s["later"];
  EXPECT_GE(arrivals, 40);
  EXPECT_GE(s["op tijd"] * 10, arrivals * 9) << s["op tijd"] << " of " << arrivals << " on time";
  EXPECT_GE(s["juist perron"], 40);
  EXPECT_EQ(s["ander perron"], 0);
}

// The standard failure rates and the failure scenario on top: trains soon need a signaller nobody
// plays, but the session runs to the end of the timetable and can still sum it up.
TEST(SampleConsoleRun, DefaultFailuresAndTheFailureScenarioRunToTheEnd) {
  const ConsoleRun run = RunSample("Storingen.xvc", {"start", "until stop"});
  EXPECT_TRUE(run.stepping);
  EXPECT_TRUE(run.reachedStop);
  EXPECT_TRUE(run.remarks.empty()) << run.remarks;
  for (const std::string& box : run.boxes) {
    EXPECT_FALSE(box.starts_with("box: Fout")) << box;
  }
  EXPECT_GT(run.summary.at("treinen binnengekomen"), 0);
  EXPECT_EQ(run.summary.size(), 13u);
}

// A game that ended leaves the clock where it stopped; the process plans of the next game, added
// before it starts, must still keep their early lines, so the same files give the same game.
TEST(SampleConsoleRun, AGameAfterAnotherIsTheSameGame) {
  const std::vector<std::string> script = {"start", "cmd VrijeBaanModusAan", "until 07:30"};
  const ConsoleRun first = RunSample("", script);
  const ConsoleRun second = RunSample("", script);
  EXPECT_GT(first.summary.at("treinen vertrokken"), 0);
  EXPECT_EQ(second.summary, first.summary);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A morning with the failure scenario, typed commands and a raw one, recorded and replayed from
// the record alone: the replay prints every line of the recorded run, in order.
TEST(SampleConsoleRecord, AReplayedGameWithFailuresPrintsEveryLineAgain) {
  const char* dir = std::getenv("XOLVAN_SAMPLE_DIR");
  ASSERT_NE(dir, nullptr) << "XOLVAN_SAMPLE_DIR is not set";
  const std::string sample(dir);
  TempDir scratch;
  ConsoleOptions options;
  options.simulation = sample + "/sample.xvs";
  options.timetable = sample + "/sample.xvd";
  options.scenario = sample + "/Storingen.xvc";
  options.plans = {sample + "/Vennebroek.xvp", sample + "/Heidewolde.xvp"};
  options.seed = 23;
  options.record = scratch.File("ochtend.xvr");
  // Minute by minute, so that failures can be seen while they last.
  std::vector<std::string> script = {"start",   "until 06:20", "cmd 101 103",
                                     "step 30", "cmd h 103",   "send m:1A,4711"};
  for (int minute = 0; minute < 90; ++minute) {
    script.push_back("step 600");
    if (minute == 30) script.push_back("summary");
    if (minute == 40) script.push_back("cmd 106 20");
  }

  std::ostringstream recorded;
  std::ostringstream recordedErrors;
  int failuresSeen = 0;
  {
    ConsoleSession session(recorded, recordedErrors, options);
    ASSERT_TRUE(session.Prepare()) << recordedErrors.str();
    for (const std::string& line : script) {
      session.Execute(line);
      const TpCore& core = *session.Host().Core();
      failuresSeen += static_cast<int>(
          std::ranges::count_if(core.Wissels,
                                [](const TpWissel& w) { return w.Defect != PointFault::None; }) +
          std::ranges::count_if(core.Meetpunten, [](const TpMeetpunt& m) { return m.Defect; }) +
          std::ranges::count_if(core.Treinen, [](const TpTrein& t) { return t.Defect; }));
    }
    ASSERT_TRUE(session.WriteRecord());
  }
  EXPECT_GT(failuresSeen, 0) << "the failure scenario caused no failure to replay";

  ConsoleOptions replayOptions;
  replayOptions.replay = options.record;
  std::ostringstream replayed;
  std::ostringstream replayErrors;
  {
    ConsoleSession session(replayed, replayErrors, replayOptions);
    ASSERT_TRUE(session.Replay()) << replayErrors.str();
    EXPECT_FALSE(session.Host().Replaying());
  }
  EXPECT_EQ(replayErrors.str(), "");

  const std::vector<std::string> expected = Lines(recorded.str());
  const std::vector<std::string> actual = Lines(replayed.str());
  for (std::size_t i = 0; i < std::min(expected.size(), actual.size()); ++i) {
    ASSERT_EQ(actual[i], expected[i]) << "first difference at line " << i + 1;
  }
  EXPECT_EQ(actual.size(), expected.size());
}

}  // namespace
}  // namespace xolvan::test
