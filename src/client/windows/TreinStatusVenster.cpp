/*
 * Writes incoming report lines over the memo from the top, trims the memo at the end line, and
 * drives the request cycle: one request when the window opens, then one on every even simulated
 * second while it is shown.
 */
#include "client/windows/TreinStatusVenster.h"

#include "base/Ports.h"
#include "base/xolpTijd.h"
#include "client/comm/TvSendMsg.h"

namespace xolvan {

void TreinStatusVenster::StatusRegel(const std::string& tekst) {
  if (RegelTeller < regels_.size()) {
    regels_[RegelTeller] = tekst;
  } else {
    regels_.push_back(tekst);
  }
  ++RegelTeller;
  Gewijzigd();
}

void TreinStatusVenster::StatusKlaar() {
  if (RegelTeller < regels_.size()) regels_.resize(RegelTeller);
  RegelTeller = 0;
  Gewijzigd();
}

void TreinStatusVenster::StatusLeeg() {
  regels_.clear();
  RegelTeller = 0;
  Gewijzigd();
}

void TreinStatusVenster::OnStatusRegel(const std::string& tekst) {
  if (tekst == "--") {
    StatusKlaar();
  } else {
    StatusRegel(tekst);
  }
}

void TreinStatusVenster::Openen(const std::string& treinnummer) {
  // An empty number or an already open window does nothing.
  if (treinnummer.empty() || zichtbaar_) return;
  Treinnummer = treinnummer;
  // Cleared before the request, so the previous train's text does not show.
  StatusLeeg();
  try {
    zender_.SendTreinStatus(Treinnummer);
  } catch (const EVTrainNotFound& e) {
    gebruiker_.ShowWarning("Fout", e.what());
    return;
  }
  zichtbaar_ = true;
  if (ShowModal) ShowModal();
  zichtbaar_ = false;
}

void TreinStatusVenster::PerSeconde() {
  if (!zichtbaar_ || SimClock() % 2 != 0) return;
  try {
    zender_.SendTreinStatus(Treinnummer);
  } catch (const EVTrainNotFound&) {
    // The train has left; the window is on its way out and asks for nothing more.
    zichtbaar_ = false;
    if (Close) Close();
  }
}

void TreinStatusVenster::Gewijzigd() {
  if (Changed) Changed();
}

}  // namespace xolvan
