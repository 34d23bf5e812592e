#pragma once
// The logic of the train status window "Treinstatus": the status report of one train, kept up to
// date while the window is open.
//
// How data flows: the host's command "Treinstatus" calls Openen with the train number of the
// selected section. The request makes the server send the report's lines, which the host forwards
// from the client reader's OnStatusRegel; they are written over the memo line by line and the end
// line "--" cuts off whatever an earlier, longer report left below. While the window is shown the
// host calls PerSeconde every simulated second; on even seconds the report is asked for again, so
// the text refreshes in place, and the window closes when the train has gone. The widget shows
// Lines in a fixed-pitch font, re-reads them when Changed fires and closes when Close fires.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace xolvan {

class Gebruiker;
class TvSendMsg;

class TreinStatusVenster {
 public:
  TreinStatusVenster(TvSendMsg& zender, Gebruiker& gebruiker)
      : zender_(zender), gebruiker_(gebruiker) {}

  // The train being shown, and the index of the next memo line to write.
  std::string Treinnummer;
  std::size_t RegelTeller = 0;

  // Hooks: ShowModal shows the window (focus on "Sluiten") and returns when it has closed; Close
  // asks the widget to close it; Changed asks it to re-read the lines.
  std::function<void()> ShowModal;
  std::function<void()> Close;
  std::function<void()> Changed;

  // The lines of statusMemo.
  const std::vector<std::string>& Lines() const { return regels_; }
  bool Visible() const { return zichtbaar_; }

  void StatusRegel(const std::string& tekst);
  void StatusKlaar();
  void StatusLeeg();
  // The reader's OnStatusRegel, forwarded by the host.
  void OnStatusRegel(const std::string& tekst);

  // The host's command "Treinstatus": asks for the train's report and shows the window until it
  // closes. A train the server does not know is reported and the window is not shown.
  void Openen(const std::string& treinnummer);
  // The host's per-second work: on even seconds, while shown, the report is asked for again; the
  // window closes when the train is gone.
  void PerSeconde();

 private:
  void Gewijzigd();

  TvSendMsg& zender_;
  Gebruiker& gebruiker_;
  std::vector<std::string> regels_;
  bool zichtbaar_ = false;
};

}  // namespace xolvan
