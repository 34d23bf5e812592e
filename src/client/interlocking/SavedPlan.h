#pragma once
// A process plan as a saved game holds it: its history lines (most recent first), then its pending
// lines, each with the run-time state of the line, and the one description of their fields that
// reading and writing walk (base/RecordFields.h). TProcesPlan turns these records into its lines
// and back; the process-plan window stores its frames around them.

#include <cstdint>
#include <string>
#include <vector>

#include "base/RecordFields.h"
#include "base/xolpTijd.h"

namespace xolvan {

struct StoredPlanLine {
  std::string treinnummer;
  std::uint8_t activiteit = 0;  // 1 to 5 for "D", "V", "A", "K", "R"; any other code is "*"
  std::int32_t planTijd = kNoTime;
  std::int32_t instelTijd = kNoTime;
  std::string vanSpoor;
  std::string naarSpoor;
  std::uint8_t dwang = 0;
  bool roz = false;
  bool unused = true;  // a field no reader uses; kept for the layout
  bool ari = true;
  std::string nieuwNummer;
  bool nieuwNummerGezet = false;
  std::string restNummer;
  bool restNummerGezet = false;
  std::string combineerNummer;
  bool hCriterium = false;
  std::uint8_t positie = 0;
  std::int32_t vertraging = 0;       // history lines only, like the next two
  std::uint8_t vertragingSoort = 0;  // 1 measured; any other code estimated
  std::string vertragingPost;
  std::int32_t verwerkteVertraging = 0;
  std::string meetMeetpunt;  // a section's name, or empty
  bool meetpuntVast = false;
  bool bewerkt = false;
};

struct StoredPlan {
  std::vector<StoredPlanLine> historie;
  std::vector<StoredPlanLine> regels;
};

template <class Io, class L>
void PlanLineFields(Io& io, L& r, bool history) {
  io(r.treinnummer);
  io(r.activiteit);
  io(r.planTijd);
  io(r.instelTijd);
  io(r.vanSpoor);
  io(r.naarSpoor);
  io(r.dwang);
  io(r.roz);
  io(r.unused);
  io(r.ari);
  io(r.nieuwNummer);
  io(r.nieuwNummerGezet);
  io(r.restNummer);
  io(r.restNummerGezet);
  io.Since(13, r.combineerNummer);  // the number of the train to combine with came with version 13
  io(r.hCriterium);
  io(r.positie);
  if (history) {
    io(r.vertraging);
    io(r.vertragingSoort);
    io(r.vertragingPost);
  }
  io(r.verwerkteVertraging);
  io(r.meetMeetpunt);
  io(r.meetpuntVast);
  io(r.bewerkt);
}

template <class Io, class P>
void PlanFields(Io& io, P& plan) {
  io.List(plan.historie, [&](auto& r) { PlanLineFields(io, r, true); });
  io.List(plan.regels, [&](auto& r) { PlanLineFields(io, r, false); });
}

// Refuses, with EInOutError, the first line in file order whose times the plan could not work
// with. A line cut short by the end of the file is checked for the fields it got.
void CheckSavedPlan(const StoredPlan& plan);

}  // namespace xolvan
