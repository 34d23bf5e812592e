#pragma once
// The message channel between the two halves. The client's sender and the server's sender hand it
// single-line texts; it delivers each synchronously to the reader on the other side, so a command
// is executed, with all its events, before SendToServer returns. Optionally every message is
// written to a log file with the simulated time. The log never stands in the way of a message:
// when a line cannot be written the message is still delivered, logging stops and
// OnLogFailure hears why, once.

#include <fstream>
#include <functional>
#include <string>

namespace xolvan {

class TStringComm {
 public:
  using Handler = std::function<void(const std::string&)>;

  Handler OnServerReceive;  // bound to TpReadMsg::ReadMsg
  Handler OnClientReceive;  // bound to TvReadMsg::ReadMsg
  Handler OnLogFailure;     // told in Dutch why the log stopped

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
  // Logs the line, hands it to the receiver and tells a failed log write, however the receiver
  // ends.
  void Deliver(const Handler& receiver, const char* marker, const std::string& message);
  // False when the line could not be written; logging has then stopped.
  bool LogLine(const char* marker, const std::string& message);
  void ReportLogFailure();

  std::string logPath_;
  std::ofstream logFile_;
  bool logging_ = false;
};

}  // namespace xolvan
