#pragma once
// A host wired to recorders, and a small area written as a simulation file in a scratch folder:
//
//   entry West    S1                W1 (in MB)         S2
//   rA (MA) 500 ----> rB (MB) 300 --+--> rC (MC) 500 ----> rE (ME) 500, exit east
//                                    \-> rD (MD) 300, dead end
//
// Tracks are named "1" (S1, in front of MA's end) and "2" (S2); the route 1 -> 2 runs over MB and
// MC with W1 straight. Screen 1 "Hoofd" shows MA, MB, MC; screen 2 "Zijlijn" shows MD. Rolling
// stock "mat.xvm" holds one electric unit E. Timetable "dienst.xvd": train 1234 enters at West,
// running, at 08:00:30; the game starts at 08:00:00.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/xolvMisc.h"
#include "host/TxolvanMain.h"
#include "support/HostProbe.h"
#include "support/TestSupport.h"

namespace xolvan::test {

class FakeClock : public WallClock {
 public:
  std::uint32_t now = 1000;
  std::uint32_t Milliseconds() override { return now; }
};

class RecordingSound : public SoundPort {
 public:
  static constexpr SoundHandle kBel = 3;
  std::vector<SoundHandle> played;
  SoundHandle LoadSound(const std::string& name) override {
    return name == "snd_tele" ? kBel : kNoSound;
  }
  void PlaySound(SoundHandle sound, bool) override { played.push_back(sound); }
};

class RecordingView : public HostView {
 public:
  std::map<Actie, bool> checked;
  std::map<Paneel, bool> panels;
  std::string clockLabel;
  std::string title;
  std::vector<std::string> tabs;
  int selectedTab = -1;
  std::vector<std::string> shownScreens;  // names of screens whose viewport is shown
  std::vector<ShownMessage> plain;
  std::deque<std::optional<std::string>> fileAnswers;  // what the next file dialogs return
  std::vector<std::string> dialogTitles;
  std::function<bool(ScenarioKeuze&)> scenarioWindow;
  std::function<void(TpCore&)> timetableEditor;
  std::function<void()> pendingInput;
  int pendingInputCalls = 0;

  void SetActionEnabled(Actie, bool) override {}
  void SetActionChecked(Actie a, bool c) override { checked[a] = c; }
  void ShowPanel(Paneel p, bool visible) override { panels[p] = visible; }
  void SetClockLabel(const std::string& text) override { clockLabel = text; }
  void SetTitle(const std::string& caption, const std::string&) override { title = caption; }
  void MessagesChanged(const MessageArea&) override {}
  void SetCommandLine(const std::string&) override {}
  void SetTabs(const std::vector<std::string>& captions, int selected) override {
    tabs = captions;
    selectedTab = selected;
  }
  void ShowScreen(const TTablist& scherm, bool visible) override {
    std::erase(shownScreens, scherm.Naam);
    if (visible) shownScreens.push_back(scherm.Naam);
  }
  void SetTelephoneFlash(bool) override {}
  void RefreshPopupMenu() override {}
  void ShowProcessPlanWindow(bool) override {}
  void ShowPlainMessage(const std::string& title, const std::string& text) override {
    plain.push_back({"plain", title, text});
  }
  std::optional<std::string> ChooseFileToOpen(const std::string& t, const std::string&) override {
    return NextFile(t);
  }
  std::optional<std::string> ChooseFileToSave(const std::string& t, const std::string&) override {
    return NextFile(t);
  }
  bool ShowScenarioWindow(ScenarioKeuze& keuze) override {
    return scenarioWindow && scenarioWindow(keuze);
  }
  void ShowTimetableEditor(TpCore& core) override {
    if (timetableEditor) timetableEditor(core);
  }
  void ProcessPendingInput() override {
    ++pendingInputCalls;
    if (pendingInput) pendingInput();
  }

 private:
  std::optional<std::string> NextFile(const std::string& dialogTitle) {
    dialogTitles.push_back(dialogTitle);
    if (fileAnswers.empty()) return std::nullopt;
    std::optional<std::string> answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
  }
};

// How many lines of the message area end with `text`.
inline long CountMessages(const TxolvanMain& host, const std::string& text) {
  const auto& lines = host.Berichten().Lines();
  return std::count_if(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.ends_with(text); });
}

inline constexpr const char* kLogFailure =
    "Fout bij schrijven naar het berichtenlogboek /dev/full; er wordt niet meer gelogd.";

// A view whose start-time dialog gives `answer` (nothing: cancelled).
class StartTimeView : public RecordingView {
 public:
  std::optional<ClockValue> answer;
  std::optional<ClockValue> ChooseStartTime(ClockValue, ClockValue) override { return answer; }
};

inline const std::vector<std::string>& AreaLines() {
  static const std::vector<std::string> lines = {
      "Testbaan",
      "2.0",
      "r rA 500 - j",
      "r rB 300 - j",
      "r rC 500 - j",
      "r rD 300 - j",
      "r rE 500 - j",
      "c rA e rB b n j",
      "c rB e rC b n j",
      "c rC e rE b n j",
      "m rA MA",
      "m rB MB",
      "m rC MC",
      "m rD MD",
      "m rE ME",
      "c rB e rD b j n W1 MB",
      "s rA e rB b S1 j",
      "s rC e rE b S2 j",
      "vs West n rA 10 v r 80 120",
      "vs Midden n rB 10 v r 40 120",
      "vd rE v",
  };
  return lines;
}

// `planRoute` adds the process-plan route from track 1 to track 2.
void WriteInterlocking(RecordWriter& f, bool planRoute = false);
void WriteScreens(RecordWriter& f);
// The simulation file; `naam` and `versie` replace the identity lines.
RecordWriter SimulationFile(const std::string& naam = "Testbaan",
                            const std::string& versie = "2.0");

inline constexpr const char* kStock = "# one unit\nE 20 80 4000 300 200 140 0.8 j j j\n";

// A timetable as the host writes it: train 1234 at `tijd` from West, using stock file `stock`.
std::vector<std::uint8_t> TimetableFile(const std::string& folder, const std::string& stock,
                                        const std::string& naam = "Testbaan",
                                        const std::string& versie = "2.0",
                                        ClockValue tijd = MakeClock(8, 0, 30));

// The area, its rolling stock and its timetable as "baan.xvs", "mat.xvm" and "dienst.xvd" in `dir`.
void WriteArea(const TempDir& dir);

// The event pump of a sender's wait: runs `inWait` once, as if the user clicked while a command
// waited for its reply; otherwise no event can come, as without windows.
class ScriptedPump : public EventPump {
 public:
  std::function<void()> inWait;
  bool ProcessOneEvent() override {
    if (!inWait) return false;
    const std::function<void()> work = std::move(inWait);
    inWait = nullptr;
    work();
    return true;
  }
  void PostWakeUp() override {}
};

class HostTest : public ::testing::Test {
 protected:
  HostTest();

  // Loads the area and starts a game with the timetable (and the given scenario lines).
  void StartGame(const std::vector<std::string>& scenario = {});
  // Runs steps until `done` holds, at most `seconds` simulated seconds; false when it never held.
  bool RunUntil(const std::function<bool()>& done, int seconds);
  // What a saved game of the current state holds.
  std::vector<std::uint8_t> SavedBytes();
  std::vector<std::string> Errors() const;
  // Reads the record file and replays it headless to its end: the first refusal, or nothing.
  std::optional<std::string> ReplayHeadless(const std::string& recordPath);
  // The railway's world and the interlocking's model, for cases that set up what no command can
  // make (a failed point, an extra item): the fixture plays the server's part there.
  TpCore& Core() { return const_cast<TpCore&>(*host.Core()); }
  TvCore& Model() { return const_cast<TvCore&>(*host.Model()); }

  TempDir dir;
  std::string simPath = dir.File("baan.xvs");
  std::string dienstPath = dir.File("dienst.xvd");
  RecordingGebruiker gebruiker;
  RecordingView view;
  FakeClock klok;
  RecordingSound geluid;
  ScriptedPump pump;
  TxolvanMain host{HostPorts{gebruiker, view, klok, geluid, &pump, dir.File("log.txt")}};
};

}  // namespace xolvan::test
