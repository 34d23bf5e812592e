#pragma once
// The route logic wired to a real channel the way the host wires it, with a scripted server in
// place of the railway: it records every command, answers "ok" unless a refusal is set for that
// command, and lets the test report states back ("w:W1,a", "m:M1,b,1234"). The areas of the
// route and process-plan tests build on it; they install the host's handlers of the reader's
// events and hand the logic its model.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/Ports.h"
#include "base/TStringComm.h"
#include "client/comm/TvReadMsg.h"
#include "client/comm/TvSendMsg.h"
#include "client/interlocking/TRijwegLogica.h"

namespace xolvan::test {

template <typename Sound>
struct ScriptedServer {
  HeadlessPump pump;
  TStringComm comm;
  TvSendMsg send{comm, pump};
  TvReadMsg read{send};
  TLog log;
  Sound sound;
  TvCore core;
  TRijwegLogica logic{log, send, sound};

  std::vector<std::string> commands;
  std::vector<std::string> logged;
  std::map<std::string, std::string> refusals;  // command -> the server's reason
  // Runs while a command waits for its reply, as events of the user interface would.
  std::function<void(const std::string&)> duringCommand;

  ScriptedServer() {
    read.Core = &core;
    comm.OnServerReceive = [this](const std::string& m) {
      commands.push_back(m);
      if (duringCommand) duringCommand(m);
      const auto it = refusals.find(m);
      comm.SendToClient(it == refusals.end() ? "ok" : "err:" + it->second);
    };
    comm.OnClientReceive = [this](const std::string& m) { read.ReadMsg(m); };
    log.OpMelding = [this](const std::string& tekst) { logged.push_back(tekst); };
  }
  ScriptedServer(const ScriptedServer&) = delete;
  ScriptedServer& operator=(const ScriptedServer&) = delete;

  void Report(const std::string& event) { comm.SendToClient(event); }

  std::vector<std::string> TakeCommands() {
    std::vector<std::string> taken;
    taken.swap(commands);
    return taken;
  }
  std::vector<std::string> TakeLog() {
    std::vector<std::string> taken;
    taken.swap(logged);
    return taken;
  }

  const TvActieveRijweg* SetRoute(const TvRijweg& r) const {
    for (const TvActieveRijweg& e : core.ActieveRijwegen()) {
      if (e.Rijweg == &r && e.Toestand < RouteState::Passed) return &e;
    }
    return nullptr;
  }
};

}  // namespace xolvan::test
