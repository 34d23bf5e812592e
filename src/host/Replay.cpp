#include "host/Replay.h"

namespace xolvan {

void Replay::Begin(const Opname& opname, const std::string& folder) {
  opname_ = opname;
  next_ = 0;
  folder_ = folder;
  seeds_.clear();
  nextSeed_ = 0;
  if (opname.zaad) seeds_.push_back(*opname.zaad);
  for (const OpnameGebeurtenis& g : opname.gebeurtenissen) {
    // The reader checked every seed.
    if (g.soort == OpnameSoort::Zaad) seeds_.push_back(std::stoull(g.tekst));
  }
}

void Replay::Stop() {
  opname_.reset();
  next_ = 0;
}

std::optional<std::uint64_t> Replay::NextSeed() {
  if (!opname_ || nextSeed_ >= seeds_.size()) return std::nullopt;
  return seeds_[nextSeed_++];
}

bool Replay::NextDue(bool inWait, std::uint64_t step, std::uint64_t message) const {
  if (!opname_ || next_ >= opname_->gebeurtenissen.size()) return false;
  const OpnameGebeurtenis& g = opname_->gebeurtenissen[next_];
  if (g.stap > step) return false;
  // Within a wait only the events of a wait run; between messages also those of a wait that was
  // never reached, so that a replay that went another way still goes on.
  if (!g.bericht) return !inWait;
  return *g.bericht <= message;
}

OpnameGebeurtenis Replay::Take() {
  return opname_->gebeurtenissen[next_++];
}

std::optional<std::string> Replay::TakeAnswer(std::uint64_t step) {
  // Only a question of the replay itself has its answer in the record; the player's own are
  // asked.
  if (!opname_ || !inside_ || next_ >= opname_->gebeurtenissen.size()) return std::nullopt;
  const OpnameGebeurtenis& g = opname_->gebeurtenissen[next_];
  if (g.soort != OpnameSoort::Antwoord || g.stap > step) return std::nullopt;
  ++next_;
  return g.tekst;
}

}  // namespace xolvan
