#include "client/interlocking/xolvTreinnummers.h"

#include "base/xolpTijd.h"
#include "client/comm/TvSendMsg.h"
#include "client/model/xolvRijwegen.h"

namespace xolvan {
namespace {

// Process-wide by design: star numbers stay unique for the whole program run.
std::uint32_t volgendSternummer = 1;

}  // namespace

std::string SternummerTekst(std::uint32_t teller) {
  return "*" + PadString(std::to_string(teller), 5, '0', false);
}

std::string SternummerMaken() {
  return SternummerTekst(volgendSternummer++);
}

void TreinnummerDoorschuiven(const TvRijweg& rijweg, TvSendMsg& zender) {
  const TvMeetpunt* van = rijweg.VanSein->TnvMeetpunt;
  const TvMeetpunt* naar = rijweg.TnvMeetpunt;
  std::string nummer = van ? van->Treinnummer : std::string();
  if (van && !nummer.empty()) zender.SendTreinnummer(*van, "");
  if (!naar) return;
  if (nummer.empty()) nummer = SternummerMaken();
  // A real number always wins; a star number never covers a real one.
  if (!IsSternummer(nummer) || naar->Treinnummer.empty() || IsSternummer(naar->Treinnummer)) {
    zender.SendTreinnummer(*naar, nummer);
  }
}

void TreinnummerWijzigen(const TvMeetpunt& meetpunt, const std::string& nummer, TvSendMsg& zender) {
  zender.SendTreinnummer(meetpunt, nummer);
}

}  // namespace xolvan
