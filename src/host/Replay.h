#pragma once
// A record being played back: its events in order, the seeds of its starts, and the folder its
// files are found in. The host runs each event through its door when the replay says it is due.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/Opname.h"

namespace xolvan {

class Replay {
 public:
  bool Active() const { return opname_.has_value(); }
  // The replay itself runs a command now: its questions are answered from the record, and the
  // player's own actions are not what runs.
  bool Inside() const { return inside_; }

  // Runs what it lives around as part of the replay (or, with false, as the player's, within a
  // fast-forward the replay runs).
  class Scope {
   public:
    Scope(Replay& replay, bool inside) : replay_(replay), was_(replay.inside_) {
      replay_.inside_ = inside;
    }
    ~Scope() { replay_.inside_ = was_; }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    Replay& replay_;
    bool was_;
  };

  void Begin(const Opname& opname, const std::string& folder);
  void Stop();
  // Where the record was read from: its files are found where it was made or beside it.
  const std::string& Folder() const { return folder_; }

  // The seed of the next start of the game being replayed, if the record has one left.
  std::optional<std::uint64_t> NextSeed();
  // Whether the next event may run at the record's `step` and `message`: its step has come, and
  // when it came within a wait, that wait has come (or passed, should the replay have gone another
  // way). `inWait`: a command waits for its reply now.
  bool NextDue(bool inWait, std::uint64_t step, std::uint64_t message) const;
  // Takes the next event; it is taken before it runs, so that the answers it asks for come next.
  OpnameGebeurtenis Take();
  // The answer the record gives at `step` to the question the replay asks now, taken.
  std::optional<std::string> TakeAnswer(std::uint64_t step);

 private:
  std::optional<Opname> opname_;
  std::size_t next_ = 0;
  bool inside_ = false;
  std::string folder_;
  std::vector<std::uint64_t> seeds_;
  std::size_t nextSeed_ = 0;
};

}  // namespace xolvan
