#pragma once
// The communication engine: moves every phone call of TpCore::Telefoongesprekken on by time, once
// per simulation step, and carries out the signaller's actions on a call (answering, hanging up,
// an accepted answer) and the party's own ending of a call whose reason is gone. Everything the
// signaller must hear goes out as "comm_bel", "comm_opn", "comm_msg" and "comm_oph" through
// TpSendMsg; a train's message is lost while its front is outside every detector section, and the
// call goes on as if it had been heard.
//
// The train engine reaches the drivers' calls through the DriverCalls port, which this engine
// implements on the core's list of conversations.

#include <cstdint>
#include <string>

#include "server/engines/xolpHalte.h"
#include "server/world/TpTelefoongesprek.h"

namespace xolvan {

class TpCore;
class TpMeldingen;

class TpCommPhysics : public DriverCalls {
 public:
  TpCommPhysics(TpCore& core, TpMeldingen& sendMsg) : core_(core), sendMsg_(sendMsg) {}
  TpCommPhysics(const TpCommPhysics&) = delete;
  TpCommPhysics& operator=(const TpCommPhysics&) = delete;

  // Once per simulation step: every call in list order, then the finished calls are freed.
  void Stap();

  // The signaller's actions.
  void Opnemen(TpTelefoongesprek& gesprek);
  void Ophangen(TpTelefoongesprek& gesprek);
  void AntwoordOntvangen(TpTelefoongesprek& gesprek);
  // The party ends the call because its reason is gone: a call that never rang vanishes
  // silently, a reply on its way still comes, any other call hangs up at once.
  void Afbreken(TpTelefoongesprek& gesprek);

  // DriverCalls.
  bool ZoekGesprek(const TpTrein& beller) const override;
  // Tag 0 finds a call without tag.
  bool ZoekGesprekMetKenmerk(const TpTrein& beller, std::uint8_t kenmerk) const override;
  void NieuwGesprek(TpTrein& beller, bool direct, const std::string& bericht,
                    std::uint8_t berichtSoort, bool aandringen, std::uint8_t kenmerk) override;
  void Afbreken(const TpTrein& beller, std::uint8_t kenmerk) override;
  // Calls already being spoken hang up (at once, or when their waiting time has passed); calls
  // that never rang end silently, since waiting for them would keep the departed train, and the
  // track it stands on, for minutes.
  bool GesprekkenBeeindigen(TpTrein& beller) override;
  // Also sends the technician home: he starts the next game free.
  void AllesWissen() override;

 private:
  TpTelefoongesprek* MetKenmerk(const TpTrein& beller, std::uint8_t kenmerk) const;
  void TijdStap(TpTelefoongesprek& gesprek);
  void Actie(TpTelefoongesprek& gesprek);

  TpCore& core_;
  TpMeldingen& sendMsg_;
  bool stepping_ = false;
};

}  // namespace xolvan
