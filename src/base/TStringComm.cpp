#include "base/TStringComm.h"

#include "base/Errors.h"
#include "base/xolpTijd.h"

namespace xolvan {

void TStringComm::SendToServer(const std::string& message) {
  Deliver(OnServerReceive, ": >", message);
}

void TStringComm::SendToClient(const std::string& message) {
  Deliver(OnClientReceive, ": <", message);
}

// The failure is told after the delivery: a reply or event must never be lost to the log, and the
// handler may itself send messages. A refused command or a failed step leaves the handler as an
// exception; the failure is told then too, or nobody would learn that logging has stopped.
void TStringComm::Deliver(const Handler& receiver, const char* marker, const std::string& message) {
  const bool logged = !logging_ || LogLine(marker, message);
  try {
    if (receiver) receiver(message);
  } catch (...) {
    if (!logged) ReportLogFailure();
    throw;
  }
  if (!logged) ReportLogFailure();
}

void TStringComm::SetLog(bool enabled) {
  if (enabled && !logging_) {
    logFile_.open(logPath_, std::ios::out | std::ios::trunc);
    if (!logFile_) throw EInOutError("Kan het berichtenlogboek " + logPath_ + " niet aanmaken.");
    logging_ = true;
  } else if (!enabled && logging_) {
    logFile_.close();
    logging_ = false;
  }
}

bool TStringComm::LogLine(const char* marker, const std::string& message) {
  logFile_ << FormatClock(SimClock(), true) << marker << message << '\n';
  logFile_.flush();
  if (logFile_) return true;
  // A failed stream stays failed: every later line would fail too.
  logFile_.close();
  logging_ = false;
  return false;
}

void TStringComm::ReportLogFailure() {
  if (OnLogFailure)
    OnLogFailure("Fout bij schrijven naar het berichtenlogboek " + logPath_ +
                 "; er wordt niet meer gelogd.");
}

}  // namespace xolvan
