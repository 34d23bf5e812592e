#pragma once
// The signaller's actions in the windows that change the game, each written as one line of words:
// the record of a game keeps them, and a replay does them again through TvClient::Handelen without
// showing a window or asking anything.
//
//   bellen r | bellen t NUMMER            a call placed (the repair service, a train)
//   opnemen r | opnemen t NUMMER          a waiting call answered
//   weigeren r | weigeren t NUMMER        a waiting call refused
//   antwoord INDEX INSTRUCTIE             an answer sent, with the instruction it became
//   ophangen                              the signaller ended the conversation
//   treinnummer SECTIE NUMMER             the describer's number in a section changed
//   wissel NAAM                           a point thrown from the diagram
//   bediening NAAM aan|uit                operating a point's group prevented or allowed again
//   rijweg NAAM aan|uit                   routes over a point prevented or allowed again
//   procesplan FRAME voernu REGEL         the plan's actions on the pending line shown as REGEL
//   procesplan FRAME geenari REGEL
//   procesplan FRAME verwijder REGEL
//   procesplan FRAME vertraging REGEL
//   procesplan FRAME bewerk REGEL         the edit dialog opened on that line
//   procesplan FRAME opslaan VELDEN       the dialog's fields were saved
//   procesplan FRAME bewerkt              the edit dialog closed
//   procesplan FRAME automatisch          the check box "Automatisch" clicked
//
// The last word takes the rest of the line, blanks included. VELDEN are the twelve fields of the
// edit dialog separated by '|', where '%' and '|' and control characters stand as "%XX".
// Lines come from files other people made, so HandelingLezen checks every word.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "client/model/xolvTreinComm.h"

namespace xolvan {

class PlanregelBewerking;

enum class HandelingSoort : std::uint8_t {
  Bellen,
  Opnemen,
  Weigeren,
  Antwoord,
  Ophangen,
  Treinnummer,
  Wissel,
  Bediening,
  Rijweg,
  Plan
};

enum class PlanHandeling : std::uint8_t {
  VoerNuUit,
  GeenARI,
  Verwijder,
  Vertraging,
  Bewerk,
  Opslaan,
  Bewerkt,
  Automatisch
};

struct Handeling {
  HandelingSoort soort = HandelingSoort::Ophangen;
  TvMessageWie partij{};  // bellen, opnemen, weigeren
  int index = 0;          // antwoord
  std::string naam{};     // the section, the point, or the plan's frame
  std::string tekst{};    // the instruction, the number, or the plan line or fields
  bool aan = false;       // bediening, rijweg
  PlanHandeling plan = PlanHandeling::VoerNuUit;  // procesplan
};

// The line of an action.
std::string HandelingTekst(const Handeling& handeling);
// An action read back from its line; nothing when the line is not one.
std::optional<Handeling> HandelingLezen(std::string_view regel);

// The fields of the edit dialog as one word, and back into a dialog (false: not such a word;
// the dialog is left as it was).
std::string BewerkingVelden(const PlanregelBewerking& bewerking);
bool BewerkingVeldenLezen(std::string_view velden, PlanregelBewerking& bewerking);

}  // namespace xolvan
