#pragma once
// The server's end for commands. ReadMsg parses one command line of the signaller's workstation,
// looks up what it names in the loaded world, checks whether it may be carried out, changes the
// world or hands it to the communication and technician engines, and answers with exactly one
// reply, "ok" or "err:" and an English reason, on every path; the status and score reports follow
// their "ok" as events.
//
// The reader reaches the world through cells: the host's own pointers to the objects of the loaded
// simulation, read afresh at every message, so a newly loaded simulation needs no rewiring.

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
  TpReadMsg(TpCore* const& core, TpMonteurPhysics* const& monteurPhysics,
            TpCommPhysics* const& commPhysics, TpSendMsg* const& sendMsg)
      : core_(core),
        monteurPhysics_(monteurPhysics),
        commPhysics_(commPhysics),
        sendMsg_(sendMsg) {}
  // A reader that has no world: it refuses every command.
  explicit TpReadMsg(TpSendMsg& sender)
      : ownSender_(&sender),
        core_(noCore_),
        monteurPhysics_(noMonteurPhysics_),
        commPhysics_(noCommPhysics_),
        sendMsg_(ownSender_) {}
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

  TpSendMsg* ownSender_ = nullptr;
  TpCore* noCore_ = nullptr;
  TpMonteurPhysics* noMonteurPhysics_ = nullptr;
  TpCommPhysics* noCommPhysics_ = nullptr;

  TpCore* const& core_;
  TpMonteurPhysics* const& monteurPhysics_;
  TpCommPhysics* const& commPhysics_;
  TpSendMsg* const& sendMsg_;
};

}  // namespace xolvan
