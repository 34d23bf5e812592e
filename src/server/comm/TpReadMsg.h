#pragma once
// The server's end for commands. ReadMsg parses one command line of the signaller's workstation,
// looks up what it names in the loaded world, checks whether it may be carried out, changes the
// world or hands it to the communication and technician engines, and answers with exactly one
// reply, "ok" or "err:" and an English reason, on every path; the status and score reports follow
// their "ok" as events.
//
// Each loaded simulation has its own reader, made with its world; a reader without a world answers
// before the first simulation is loaded.

#include <string>
#include <string_view>

namespace xolvan {

class TpCore;
class TpCommPhysics;
class TpMonteurPhysics;
class TpSendMsg;
class TpTelefoongesprek;
class TpTrein;

class TpReadMsg {
 public:
  TpReadMsg(TpCore& core, TpMonteurPhysics& monteurPhysics, TpCommPhysics& commPhysics,
            TpSendMsg& sendMsg)
      : core_(&core),
        monteurPhysics_(&monteurPhysics),
        commPhysics_(&commPhysics),
        sendMsg_(sendMsg) {}
  // A reader that has no world: it refuses every command.
  explicit TpReadMsg(TpSendMsg& sender) : sendMsg_(sender) {}
  TpReadMsg(const TpReadMsg&) = delete;
  TpReadMsg& operator=(const TpReadMsg&) = delete;

  void ReadMsg(const std::string& message);

  void SendOk();
  void SendErr(std::string_view reason);

 private:
  void Wissel(std::string_view args);
  void Sein(std::string_view args);
  void Meetpunt(std::string_view args);
  void Erlaubnis(std::string_view args);
  void Overweg(std::string_view args);
  void TreinStatus(std::string_view args);
  void Bellen(std::string_view args);
  void Opnemen(std::string_view args);
  void Ophangen(std::string_view args);
  void Bericht(std::string_view args);
  void Broadcast(std::string_view args);
  void TreinInfo(std::string_view args);
  void Score(std::string_view args);

  // The party of a telephone command and its conversation. Refuses (and gives nullptr) when the
  // party, its train or its conversation cannot be found; `unknownParty` is that refusal's reason.
  TpTelefoongesprek* PartyConversation(std::string_view& args, std::string_view unknownParty,
                                       TpTrein*& trein);
  void RepairServiceAnswer(TpTelefoongesprek& gesprek, std::string_view instruction,
                           std::string_view args);
  void TrainAnswer(TpTelefoongesprek& gesprek, TpTrein& trein, std::string_view instruction,
                   std::string_view args);
  void Send(const std::string& message);

  // All three or none: none for the reader without a world.
  TpCore* core_ = nullptr;
  TpMonteurPhysics* monteurPhysics_ = nullptr;
  TpCommPhysics* commPhysics_ = nullptr;
  TpSendMsg& sendMsg_;
};

}  // namespace xolvan
