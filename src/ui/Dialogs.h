#pragma once
// The small modal windows of the main window and of a telephone conversation: the scenario window
// "Scenario kiezen", the text input window, the About window, the choice of whom to call
// ("Opbellen..."), and the two input windows of a conversation, "Andere dienstregeling" and
// "Nieuw dienstregelingpunt". Each is shown with QDialog::exec and returns when it has closed; the
// input windows fill their fields from a record of the window logic and write them back on "OK".

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

namespace xolvan {

class ScenarioKeuze;
struct NieuweDienstInvoer;
struct NieuwPlanpuntInvoer;
enum class FieldColour : std::uint8_t;

// Runs a user's action on the host: an error no one handled is shown and the diagrams are painted.
// The windows get it from the main window, so that their buttons behave like its actions.
using Runner = std::function<void(const std::function<void()>&)>;

// The scenario window; true on "OK". The window reads and selects items through `keuze`.
bool ShowScenarioDialog(QWidget* parent, ScenarioKeuze& keuze);
// The text input window: caption, label and the text shown all selected; none on "Annuleren".
std::optional<QString> AskText(QWidget* parent, const QString& caption, const QString& label,
                               const QString& text);
void ShowAboutDialog(QWidget* parent);
// "Opbellen...": true on "OK" with "Storingsdienst" chosen, its only choice.
bool AskWhomToCall(QWidget* parent);
// "Andere dienstregeling" and "Nieuw dienstregelingpunt": true on "OK", with the record as the
// user left the fields.
bool AskNewService(QWidget* parent, NieuweDienstInvoer& invoer);
bool AskNewPoint(QWidget* parent, NieuwPlanpuntInvoer& invoer);
// Gives an edit or list the background of an active field or of the dialog behind it.
void ShowFieldColour(QWidget* field, FieldColour colour);

}  // namespace xolvan
