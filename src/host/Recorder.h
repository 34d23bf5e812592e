#pragma once
// The record of the game in progress (Opname.h) as the host writes it: the files the game began
// from, its seeds, and the events at their steps. The host notes what passes its door and what its
// loop did; where an event falls is read from the host's step count and from the messages that
// reached the server.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/xolpTijd.h"
#include "host/Opname.h"

namespace xolvan {

class ProcesplanFrame;

class Recorder {
 public:
  // `steps`: the host's step count; `waiting`: a command waits for its reply.
  Recorder(std::function<std::uint64_t()> steps, std::function<bool()> waiting);

  // A message reached the server; the ones the record counts place the events within a wait.
  void MessageSent(const std::string& bericht);
  // Steps and counted messages since the record began.
  std::uint64_t Step() const;
  std::uint64_t Message() const;

  // A new record begins here; it keeps the simulation's file when asked to.
  void Clear(bool keepSimulation);
  void Note(OpnameSoort soort, const std::string& tekst = "");
  // An event whose number of steps is known when it ends: noted where it begins, then given that
  // number, or dropped when it ran no step.
  std::size_t NotePending(OpnameSoort soort);
  void FinishPending(std::size_t index, std::uint64_t steps);
  bool PendingWithinWait(std::size_t index) const;
  // Notes the file with the hash of its content; false (nothing noted) when it cannot be read.
  bool NoteFile(const char* soort, const std::string& path);
  // A file checked with the record being replayed, noted as it stood there.
  void KeepFile(const OpnameBestand& bestand);
  void ForgetFiles(const char* soort);
  bool HasFile(const char* soort) const;
  bool HasEvent(OpnameSoort soort) const;
  // A replay notes its files and events again under the names the record gave them.
  void RenameLastFile(const std::string& naam);
  void RenameLastEvent(const std::string& naam);
  std::size_t FileCount() const { return opname_.bestanden.size(); }
  std::size_t EventCount() const { return opname_.gebeurtenissen.size(); }
  // The last file noted is a process plan added during the game, loaded by its event.
  void MarkLastFileLater();
  void NoteSeed(std::uint64_t zaad);

  // A process plan added before the start, whose automatic setting is noted when the game starts.
  void NotePlanFrame(const ProcesplanFrame& frame) { planFrames_.push_back(&frame); }
  // The plans' frames are gone (the game ended).
  void ForgetPlanFrames();

  // The game starts at `klok`. `timeLater`: it is run unattended up to a time noted once known.
  void NoteStart(ClockValue klok, bool timeLater);
  // The time a game started with a later start time was run up to, in its start event.
  void SettleStartTime(std::optional<ClockValue> startTijd);

  // What a cancelled command undoes.
  struct Mark {
    std::vector<OpnameBestand> bestanden;
    std::size_t gebeurtenissen = 0;
  };
  Mark Now() const { return {opname_.bestanden, opname_.gebeurtenissen.size()}; }
  void RollBack(const Mark& mark);

  // The record so far, ended at the current step.
  Opname Current(std::optional<ClockValue> startTijd) const;

 private:
  static void SettleStartTime(Opname& opname, std::optional<std::size_t> event,
                              std::optional<ClockValue> startTijd);

  std::function<std::uint64_t()> steps_;
  std::function<bool()> waiting_;
  Opname opname_;
  std::uint64_t stepBase_ = 0;
  std::uint64_t messages_ = 0;
  std::uint64_t messageBase_ = 0;
  // The frame of each process plan of the record, in the record's order; null once it is gone.
  std::vector<const ProcesplanFrame*> planFrames_;
  // The start event of a game whose start time is settled afterwards.
  std::optional<std::size_t> laterStart_;
};

}  // namespace xolvan
