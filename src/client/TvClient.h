#pragma once
// The client half: the signaller's workstation behind the window. It owns the interlocking model
// of the loaded simulation, both ends of the client on the channel (the sender of commands and the
// reader of replies and reports), the event log, the route logic with its screens, the process
// plans and the logic of the windows (conversation, telephone, train status, performance, process
// plan). Every report the reader applies to the model is handed on here to the parts that act on
// it, and the per-second work of the interlocking runs here.
//
// The client knows nothing of the host: what the host must learn (a message for the message area,
// a change in the waiting calls) goes out through the hooks below, and what the client must know of
// the host (the screen shown, whether the game has started) comes in through a setter and a hook.

#include <functional>
#include <memory>
#include <string>

#include "base/Ports.h"
#include "client/comm/TvReadMsg.h"
#include "client/comm/TvSendMsg.h"
#include "client/interlocking/TLog.h"
#include "client/interlocking/TRijwegLogica.h"
#include "client/model/TvCore.h"
#include "client/windows/GesprekVenster.h"
#include "client/windows/PrestatieVenster.h"
#include "client/windows/ProcesplanVenster.h"
#include "client/windows/TelefoonVenster.h"
#include "client/windows/TreinStatusVenster.h"

namespace xolvan {

class TStringComm;

class TvClient {
 public:
  // `pump` runs the events of the user interface while a command waits for its reply.
  TvClient(TStringComm& channel, EventPump& pump, Gebruiker& gebruiker, SoundPort& geluid);
  TvClient(const TvClient&) = delete;
  TvClient& operator=(const TvClient&) = delete;

  // A text for the message area: the event log's remarks and lamp failures.
  std::function<void(const std::string& tekst)> OnMelding;
  // The calls waiting at the telephone changed.
  std::function<void()> OnCallsChanged;
  // Whether the game has started; sections are only followed by the routes during a game.
  std::function<bool()> GameStarted;
  // Every action of the signaller in a window that changes the game, as it is taken (Handeling.h):
  // the conversation and the call list, the diagram's pop-up menu, the process plans.
  std::function<void(const Handeling& handeling)> OnHandeling;

  // Does an action, as the window it belongs to does it but without showing a window or asking
  // anything: a replay's way of acting. A conversation begun this way is under way until its
  // "ophangen", an edit of a plan line until its "bewerkt". False when the action cannot be done
  // now (what it names is not there, or not enabled).
  bool Handelen(const Handeling& handeling);
  // Ends what such actions left open without a window: the conversation is hung up and the plans'
  // edits are closed.
  void HandelingenAfsluiten();
  // The game of an open conversation is gone: it ends without a word to the railway, which no
  // longer knows the caller.
  void GesprekLoslaten();

  // One message that arrived at the client's end of the channel.
  void ReadMsg(const std::string& message) { read_.ReadMsg(message); }

  // Makes `model` the model of every part and gives back the previous one, to be freed by the
  // caller once nothing else refers to it. The route logic starts as before a game.
  std::unique_ptr<TvCore> Install(std::unique_ptr<TvCore> model);
  // The screen whose diagram is shown, redrawn on reports; null: none.
  void SetShownScreen(const TTablist* scherm) { huidigScherm_ = scherm; }

  // The work of every simulated second; `nieuweMinuut` when a minute began.
  void PerSeconde(bool nieuweMinuut);

  // Null before the first model is installed.
  TvCore* Model() const { return model_.get(); }
  TvSendMsg& Sender() { return send_; }
  const TvSendMsg& Sender() const { return send_; }
  TRijwegLogica& Logica() { return logica_; }
  const TRijwegLogica& Logica() const { return logica_; }
  ProcesplanVenster& Procesplan() { return procesplan_; }
  const ProcesplanVenster& Procesplan() const { return procesplan_; }
  TelefoonVenster& Telefoon() { return telefoon_; }
  GesprekVenster& Gesprek() { return gesprek_; }
  TreinStatusVenster& TreinStatus() { return treinStatus_; }
  PrestatieVenster& Prestatie() { return prestatie_; }

 private:
  void WireEvents();
  void Melding(const std::string& tekst);
  void Note(const Handeling& handeling);

  TvSendMsg send_;
  TvReadMsg read_;
  // Declared before the objects that refer to it, so that it goes after them.
  std::unique_ptr<TvCore> model_;
  TLog log_;
  TRijwegLogica logica_;
  GesprekVenster gesprek_;
  TelefoonVenster telefoon_;
  TreinStatusVenster treinStatus_;
  PrestatieVenster prestatie_;
  ProcesplanVenster procesplan_;
  const TTablist* huidigScherm_ = nullptr;
  Gebruiker& gebruiker_;
};

}  // namespace xolvan
