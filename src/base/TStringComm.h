#pragma once
// The message channel between the two halves. The client's sender and the server's sender hand it
// single-line texts; it delivers each synchronously to the reader on the other side, so a command
// is executed, with all its events, before SendToServer returns. Optionally every message is
// written to a log file with the simulated time.

#include <fstream>
#include <functional>
#include <string>

namespace xolvan {

class TStringComm {
 public:
  using Handler = std::function<void(const std::string&)>;

  Handler OnServerReceive;  // bound to TpReadMsg::ReadMsg
  Handler OnClientReceive;  // bound to TvReadMsg::ReadMsg

  explicit TStringComm(std::string logPath = "log.txt") : logPath_(std::move(logPath)) {}
  ~TStringComm() { SetLog(false); }
  TStringComm(const TStringComm&) = delete;
  TStringComm& operator=(const TStringComm&) = delete;

  void SendToServer(const std::string& message);
  void SendToClient(const std::string& message);

  // On: creates or truncates the log file (EInOutError when that fails). Off: closes it.
  void SetLog(bool enabled);
  bool Logging() const { return logging_; }

 private:
  void LogLine(const char* marker, const std::string& message);

  std::string logPath_;
  std::ofstream logFile_;
  bool logging_ = false;
};

}  // namespace xolvan
