#pragma once
// The other party of a telephone call, and the calls that wait to be answered.

#include <string>

namespace xolvan {

struct TvMessageWie {
  std::string Soort;        // "t" a train, "r" the repair service
  std::string Treinnummer;  // only for "t"

  // Every call of the repair service is the same party; trains are told apart by their number.
  bool SameParty(const TvMessageWie& other) const {
    if (Soort == "r" && other.Soort == "r") return true;
    return Soort == "t" && other.Soort == "t" && Treinnummer == other.Treinnummer;
  }
};

struct TvBinnenkomendGesprek : TvMessageWie {};

}  // namespace xolvan
