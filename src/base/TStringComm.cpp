#include "base/TStringComm.h"

#include "base/Errors.h"
#include "base/xolpTijd.h"

namespace xolvan {

void TStringComm::SendToServer(const std::string& message) {
  if (logging_) LogLine(": >", message);
  if (OnServerReceive) OnServerReceive(message);
}

void TStringComm::SendToClient(const std::string& message) {
  if (logging_) LogLine(": <", message);
  if (OnClientReceive) OnClientReceive(message);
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

void TStringComm::LogLine(const char* marker, const std::string& message) {
  logFile_ << FormatClock(SimClock(), true) << marker << message << '\n';
  logFile_.flush();
  if (!logFile_)
    throw EInOutError("Fout bij schrijven naar het berichtenlogboek " + logPath_ + ".");
}

}  // namespace xolvan
