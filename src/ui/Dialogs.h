#pragma once
// The small modal windows of the main window: the scenario window "Scenario kiezen", the text
// input window and the About window.

#include <QString>
#include <optional>

class QWidget;

namespace xolvan {

class ScenarioKeuze;

// The scenario window; true on "OK". The window reads and selects items through `keuze`.
bool ShowScenarioDialog(QWidget* parent, ScenarioKeuze& keuze);
// The text input window: caption, label and the text shown all selected; none on "Annuleren".
std::optional<QString> AskText(QWidget* parent, const QString& caption, const QString& label,
                               const QString& text);
void ShowAboutDialog(QWidget* parent);

}  // namespace xolvan
