#pragma once
// Scenario files (".xvc"): text files in the simulation's folder that adapt a game. Three header
// lines tie a file to a simulation ("-" fits any), description lines follow up to "EOT", and the
// command lines after that are handed to the server's scenario parameters and to the host's own
// commands when the game starts.
//
// ScenarioKeuze is the logic of the window "Scenario kiezen": it lists "Standaard" and every
// fitting file of the folder, and holds the description and command lines of the selected item.
// The host takes the command lines over when the user confirms.

#include <string>
#include <vector>

namespace xolvan {

// The lines of a text file (CR LF or LF), as UTF-8; false when it cannot be read.
bool ReadTextLines(const std::string& path, std::vector<std::string>& lines);

// The header test: "XOLVANSCEN." with format 1, then the simulation's name or "-", then its
// version or "-" (only looked at when the name fits).
bool ScenarioFits(const std::vector<std::string>& lines, const std::string& simNaam,
                  const std::string& simVersie);

class ScenarioKeuze {
 public:
  // Lists the scenarios of `simMap` that fit the simulation and selects the first item.
  ScenarioKeuze(std::string simMap, std::string simNaam, std::string simVersie);

  // "Standaard" first, then the fitting files' names without extension, sorted by name.
  const std::vector<std::string>& Items() const { return items_; }
  int Selected() const { return selected_; }
  // Reads the item's file again: its description and command lines.
  void Select(int index);
  // Selects the item with this name; false (nothing changes) when there is none.
  bool SelectName(const std::string& naam);

  // The description, lines joined by "\n".
  const std::string& Beschrijving() const { return beschrijving_; }
  const std::vector<std::string>& Regels() const { return regels_; }
  // The selected item's file; empty for "Standaard".
  std::string Bestand() const;

 private:
  std::string simMap_;
  std::string simNaam_;
  std::string simVersie_;
  std::vector<std::string> items_;
  // The file behind each listed item ("" for "Standaard"), as the folder spelled it: the
  // extension may be in capitals.
  std::vector<std::string> bestanden_;
  int selected_ = -1;
  std::string beschrijving_;
  std::vector<std::string> regels_;
};

}  // namespace xolvan
