#pragma once
// The train describer's numbers. A section shows the number the server last reported for it; the
// client changes numbers only by sending the describer command and waiting for the report. When a
// train passes a cleared signal its number steps from the section in front of the signal to the
// section at the end of the route; a train without a number gets a star number there.
//
// Star numbers come from one program-wide counter that starts at 1, counts on across simulations
// and is never saved.

#include <cstdint>
#include <string>

namespace xolvan {

class TvSendMsg;
struct TvRijweg;
struct TvMeetpunt;

// "*" and the counter, padded with "0" to at least five digits.
std::string SternummerTekst(std::uint32_t teller);
// The next star number of the program run.
std::string SternummerMaken();

inline bool IsSternummer(const std::string& nummer) {
  return !nummer.empty() && nummer.front() == '*';
}

// Steps the number of a train that has just passed the start signal of a set route `rijweg`.
void TreinnummerDoorschuiven(const TvRijweg& rijweg, TvSendMsg& zender);

// The signaller's "Treinnummer wijzigen": the number as entered; empty removes it.
void TreinnummerWijzigen(const TvMeetpunt& meetpunt, const std::string& nummer, TvSendMsg& zender);

}  // namespace xolvan
