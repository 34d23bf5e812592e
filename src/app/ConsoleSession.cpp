/*
 * Implements the console's ports and session: the user port and the view turn every box, question
 * and log entry into one output line through BoxLine, and ConsoleSession owns the host wired to
 * them and sends every command through Run. The host's callbacks print the clock or the summary at
 * each marker and echo each channel message. Prepare or Replay comes first; Execute then handles
 * one input line at a time, and WriteGraph and WriteRecord close the run.
 */
#include "app/ConsoleSession.h"

#include <charconv>
#include <fstream>
#include <ostream>

#include "base/xolpTijd.h"
#include "base/xolvMisc.h"
#include "client/interlocking/TLog.h"
#include "graph/TijdwegTekening.h"
#include "host/PreRun.h"
#include "host/ScenarioKeuze.h"
#include "server/TpServer.h"
#include "server/world/TpCore.h"

namespace xolvan {

namespace {

// Accepts only a non-negative decimal that fills the whole text: "12" gives 12, while "", "12x",
// "-3" and a value too large for int give nullopt.
std::optional<int> ParseCount(const std::string& text) {
  int value = 0;
  const auto [next, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || next != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

// One box as an output line.
std::string BoxLine(const std::string& title, const std::string& text) {
  std::string line = "box: " + title + ": ";
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A CR followed by LF counts as one break, so "a\r\nb" writes a\nb with one escape; a lone CR
    // or LF also gives one.
    if (text[i] == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      line += "\\n";
    } else if (text[i] == '\n') {
      line += "\\n";
    } else {
      line += text[i];
    }
  }
  return line;
}

}  // namespace

void ConsoleGebruiker::ShowError(const std::string& title, const std::string& text) {
  out_ << BoxLine(title, text) << '\n';
}

void ConsoleGebruiker::ShowWarning(const std::string& title, const std::string& text) {
  out_ << BoxLine(title, text) << '\n';
}

void ConsoleGebruiker::ShowInfo(const std::string& title, const std::string& text) {
  out_ << BoxLine(title, text) << '\n';
}

bool ConsoleGebruiker::AskYesNo(const std::string& title, const std::string& text) {
  out_ << BoxLine(title, text) << '\n';
  // The question is printed like any box; the answer is fixed when the session is built: yes,
  // unless answerNo was set.
  return answer_;
}

// The given answer is not printed, so the line looks like any other box.
void ConsoleGebruiker::ShowAnswered(const std::string& title, const std::string& text, bool) {
  out_ << BoxLine(title, text) << '\n';
}

void ConsoleView::MessagesChanged(const MessageArea& berichten) {
  if (berichten.Lines().empty()) return;
  // The area stamps each entry with the clock and two blanks; the console shows the entry alone.
  const std::string& entry = berichten.Lines().back();
  // With the entry "12:00:05  Trein vertrokken" this prints "log: Trein vertrokken"; without a
  // double blank the whole entry is printed.
  const std::size_t gap = entry.find("  ");
  out_ << "log: " << (gap == std::string::npos ? entry : entry.substr(gap + 2)) << '\n';
}

void ConsoleView::ShowPlainMessage(const std::string& title, const std::string& text) {
  out_ << BoxLine(title, text) << '\n';
}

// Members are built in declaration order, so gebruiker_, view_, klok_ and geluid_ exist before
// host_ takes references to them.
ConsoleSession::ConsoleSession(std::ostream& out, std::ostream& err, const ConsoleOptions& options)
    : out_(out),
      err_(err),
      options_(options),
      gebruiker_(out, !options.answerNo),
      view_(out),
      host_(HostPorts{gebruiker_, view_, klok_, geluid_, nullptr}) {
  host_.Seed = options_.seed;
  host_.AfspelenInBerichten = false;
  // A Klok marker prints the clock; any other kind of marker prints the summary.
  host_.OnOpnameMarkering = [this](OpnameSoort soort) {
    if (soort == OpnameSoort::Klok) {
      PrintClock();
    } else {
      PrintSummary();
    }
  };
  host_.OnKanaalBericht = [this](bool naarServer, const std::string& bericht) {
    out_ << (naarServer ? "> " : "< ") << bericht << '\n';
  };
}

// The output is flushed first, so that when both streams go to one terminal a remark shows after
// the lines printed before it.
void ConsoleSession::Remark(const std::string& text) {
  out_.flush();
  err_ << "xolvan-console: " << text << '\n';
}

bool ConsoleSession::WriteGraph(const std::string& path) {
  const TpCore* core = host_.Core();
  // Fails with a remark when no core exists yet or the SVG writer refuses the path.
  if (core && TijdwegSvgSchrijven(path, *core, host_.Tijdweg())) return true;
  Remark(path + ": tijdwegdiagram kan niet worden geschreven.");
  return false;
}

Outcome ConsoleSession::Run(CommandoSoort soort, std::string tekst) {
  return host_.Execute(soort, std::move(tekst), CommandoBron::Programma);
}

bool ConsoleSession::Prepare() {
  if (!Run(CommandoSoort::SimulatieOpenen, options_.simulation)) {
    Remark(options_.simulation + ": simulatie kan niet worden geladen.");
    return false;
  }
  // A timetable is loaded as "Start met dienstregeling" does, but the game waits for "start".
  if (!options_.timetable.empty() &&
      !Run(CommandoSoort::DienstregelingOpenen, options_.timetable)) {
    Remark(options_.timetable + ": dienstregeling kan niet worden geladen.");
    return false;
  }
  if (!options_.from.empty()) {
    if (options_.timetable.empty()) {
      Remark("--from heeft een dienstregeling nodig (--timetable).");
      return false;
    }
    // The core is read without a null check; the successful SimulatieOpenen above is what provides
    // it.
    const TpCore& core = *host_.Core();
    const StartTimeReading lezing = ReadStartTime(options_.from, core.StartTijd, core.StopTijd);
    if (!lezing.tijd) {
      Remark(lezing.fout);
      return false;
    }
    startTijd_ = lezing.tijd;
  }
  Run(CommandoSoort::DienstregelingEerst);
  if (!options_.scenario.empty() && !LoadScenarioFile(options_.scenario)) return false;
  // Plans are added in command-line order, and the first one that fails stops the session.
  for (const std::string& plan : options_.plans) {
    if (!AddPlan(plan)) return false;
  }
  return true;
}

bool ConsoleSession::LoadScenarioFile(const std::string& path) {
  const Outcome uitkomst = Run(CommandoSoort::ScenarioBestand, path);
  if (!uitkomst) Remark(path + ": " + uitkomst.reason);
  return uitkomst.done;
}

bool ConsoleSession::Replay() {
  const Outcome uitkomst = Run(CommandoSoort::Afspelen, options_.replay);
  if (!uitkomst) {
    Remark(options_.replay + ": " + uitkomst.reason);
    return false;
  }
  // After the record is accepted, the game runs on to "einde", so every recorded clock and summary
  // marker prints again.
  Run(CommandoSoort::Tot, "einde");
  return true;
}

bool ConsoleSession::WriteRecord() {
  // Nothing to write counts as success, and so does a session that never got a core.
  if (options_.record.empty() || host_.Core() == nullptr) return true;
  if (!Run(CommandoSoort::OpnameOpslaan, options_.record)) {
    Remark(options_.record + ": opname kan niet worden geschreven.");
    return false;
  }
  return true;
}

bool ConsoleSession::AddPlan(const std::string& path) {
  // Named on the command line, a file that cannot be read ends the session with its own remark.
  // Only a regular file is opened: a FIFO would wait for a writer.
  if (!IsRegularFile(path) || !std::ifstream(path, std::ios::binary)) {
    Remark(path + ": bestand kan niet worden geopend.");
    return false;
  }
  ProcesplanFrame* frame = host_.Procesplan().PlanToevoegen(path, gebruiker_);
  if (frame == nullptr) {
    Remark(path + ": procesplan kan niet worden geladen.");
    return false;
  }
  // A plan loaded in manual mode is switched to automatic by the same click the window would get;
  // one already automatic is left alone.
  if (!frame->Automatisch()) frame->AutomatischGeklikt();
  return true;
}

bool ConsoleSession::Execute(const std::string& rawLine) {
  std::string line = rawLine;
  // A trailing CR from CRLF input is dropped, and a line of only blanks and tabs is skipped while
  // the session goes on.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.find_first_not_of(" \t") == std::string::npos) return true;
  // The word ends at the first space and the argument starts right after it, so "step  5" passes "
  // 5", which ParseCount rejects.
  const std::size_t blank = line.find(' ');
  const std::string word = line.substr(0, blank);
  const std::string argument = blank == std::string::npos ? "" : line.substr(blank + 1);

  if (word == "quit") return false;
  if (word == "start") {
    Start();
  } else if (word == "step") {
    const std::optional<int> count = ParseCount(argument);
    if (!count) {
      Remark("step verwacht een aantal stappen: " + line);
      return true;
    }
    // This remark is only a warning: the step command is still sent to the host.
    if (!host_.Gestart()) Remark("het spel is nog niet gestart.");
    Run(CommandoSoort::Stappen, std::to_string(*count));
    PrintClock();
  } else if (word == "until") {
    RunUntil(argument);
  } else if (word == "cmd") {
    // The command line can only be typed in while the game runs.
    if (!host_.ActionEnabled(Actie::Invoer)) {
      Remark("de opdrachtregel is niet beschikbaar zolang het spel niet loopt: " + argument);
      return true;
    }
    Run(CommandoSoort::Opdracht, argument);
  } else if (word == "send") {
    Run(CommandoSoort::Bericht, argument);
  } else if (word == "save") {
    Run(CommandoSoort::Opslaan, argument);
  } else if (word == "load") {
    Run(CommandoSoort::Laden, argument);
  } else if (word == "summary") {
    PrintSummary();
  } else {
    Remark("onbekend commando: " + line);
  }
  return true;
}

void ConsoleSession::Start() {
  if (host_.Gestart()) {
    Remark("het spel is al gestart.");
  } else if (startTijd_) {
    // Handed over paused; in the console, "start" also sets it going, unless a fatal error
    // stopped the run before.
    if (Run(CommandoSoort::Start, OpnameTijdTekst(*startTijd_)) && host_.StepTimerEnabled()) {
      Run(CommandoSoort::Pauze);
    }
  } else {
    Run(CommandoSoort::Start);
  }
  PrintClock();
}

void ConsoleSession::RunUntil(const std::string& argument) {
  // The word stop reads the core's StopTijd without a null check; any other argument goes through
  // ParseClock, and a failed parse prints the remark.
  std::optional<ClockValue> target;
  if (argument == "stop") {
    target = host_.Core()->StopTijd;
  } else {
    target = ParseClock(argument);
  }
  if (!target) {
    Remark("until verwacht een tijd als UU:MM of UU:MM:SS, of stop: " + argument);
    return;
  }
  if (!host_.Gestart()) Remark("het spel is nog niet gestart.");
  Run(CommandoSoort::Tot, OpnameTijdTekst(*target));
  PrintClock();
}

void ConsoleSession::PrintClock() {
  out_ << "clock: " << FormatClock(SimClock(), true) << '\n';
  // A Klok marker goes into the record after the clock line, so a replay prints the clock again at
  // this step.
  Run(CommandoSoort::Markering, "klok");
}

void ConsoleSession::PrintSummary() {
  const TpServer* server = host_.Server();
  if (server == nullptr) return;
  // The marker is recorded before the lines, so a replay prints the summary at the same step.
  Run(CommandoSoort::Markering, "overzicht");
  const TpCore& core = server->Core();
  const RunCounts counts = server->Counts();
  const auto line = [this](const std::string& name, long value) {
    out_ << "summary: " << name << ' ' << value << '\n';
  };
  out_ << "summary: tijd " << FormatClock(SimClock(), true) << '\n';
  line("treinen binnengekomen", counts.entered);
  line("treinen in het gebied", counts.present);
  line("treinen vertrokken", counts.left);
  line("treinen gecrasht", counts.crashed);
  line("STS-passages", counts.passedAtStop);
  line("STS-passages met aanwijzing", counts.passedAtStopWithLeave);
  line("op tijd", core.Punct0);
  line("binnen 3 minuten", core.Punct3);
  line("later", core.PunctN);
  line("vertraging veroorzaakt", core.DelayAd);
  line("vertraging ingelopen", core.DelayRm);
  line("juist perron", core.PlatfJ);
  line("ander perron", core.PlatfN);
}

}  // namespace xolvan
