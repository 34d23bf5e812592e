#pragma once
// Short forms of the commands that tests, the soak, the benchmarks and the fuzz targets give the
// host through its door. Each is one Execute of a command of the player's.

#include <string>

#include "host/Opname.h"
#include "host/TxolvanMain.h"

namespace xolvan {

inline Outcome Do(TxolvanMain& host, CommandoSoort soort, std::string tekst = {}) {
  return host.Execute(soort, std::move(tekst));
}
inline bool LoadSimulation(TxolvanMain& host, const std::string& path) {
  return Do(host, CommandoSoort::SimulatieOpenen, path).done;
}
inline bool LoadTimetable(TxolvanMain& host, const std::string& path) {
  return Do(host, CommandoSoort::DienstregelingOpenen, path).done;
}
inline bool StartWithTimetable(TxolvanMain& host, const std::string& path) {
  return Do(host, CommandoSoort::StartMetDienstregeling, path).done;
}
inline bool StartAt(TxolvanMain& host, ClockValue tijd) {
  return Do(host, CommandoSoort::Start, OpnameTijdTekst(tijd)).done;
}
inline void Pause(TxolvanMain& host) {
  Do(host, CommandoSoort::Pauze);
}
inline int Steps(TxolvanMain& host, int count) {
  return Do(host, CommandoSoort::Stappen, std::to_string(count)).steps;
}
inline int Until(TxolvanMain& host, ClockValue tijd) {
  return Do(host, CommandoSoort::Tot, OpnameTijdTekst(tijd)).steps;
}
inline bool SaveGame(TxolvanMain& host, const std::string& path) {
  return Do(host, CommandoSoort::Opslaan, path).done;
}
inline bool OpenSavedGame(TxolvanMain& host, const std::string& path) {
  return Do(host, CommandoSoort::Laden, path).done;
}
inline bool SaveRecord(TxolvanMain& host, const std::string& path) {
  return Do(host, CommandoSoort::OpnameOpslaan, path).done;
}
// A typed command line, executed.
inline void Type(TxolvanMain& host, const std::string& text) {
  Do(host, CommandoSoort::Opdracht, text);
}
// A raw client command: "ok" or the server's refusal as "err:" and the reason.
inline std::string SendRaw(TxolvanMain& host, const std::string& command) {
  const Outcome outcome = Do(host, CommandoSoort::Bericht, command);
  return outcome.done ? "ok" : outcome.reason;
}

}  // namespace xolvan
