/*
 * Groups the main window's action switches into three sets. Every change goes through Enable or
 * Check, which note the state for Enabled and Checked and pass it to the view.
 */
#include "host/ActionStates.h"

namespace xolvan {

void ActionStates::EnableGame() {
  for (Actie a : {Actie::DienstOpen, Actie::DienstSave, Actie::DienstEdit, Actie::GetScore,
                  Actie::ToonToolsAction, Actie::LaatProcesplanZien, Actie::PauzeAction}) {
    Enable(a, true);
  }
}

// Turns off more than EnableGame turns on: SGSave, AbortGame and TelefoonShow as well.
void ActionStates::DisableGame() {
  for (Actie a : {Actie::SGSave, Actie::DienstOpen, Actie::DienstSave, Actie::DienstEdit,
                  Actie::AbortGame, Actie::GetScore, Actie::ToonToolsAction,
                  Actie::LaatProcesplanZien, Actie::PauzeAction, Actie::TelefoonShow}) {
    Enable(a, false);
  }
}

void ActionStates::FollowPause(bool gepauzeerd) {
  Check(Actie::PauzeAction, gepauzeerd);
  for (Actie a : {Actie::DoorspoelAction, Actie::TelefoonShow, Actie::RijwegNormaal,
                  Actie::RijwegROZ, Actie::RijwegAuto, Actie::Invoer}) {
    Enable(a, !gepauzeerd);
  }
  // Going on after a pause does not turn RijwegVoerin and RijwegHo back on; they stay as other
  // code left them.
  if (gepauzeerd) {
    Enable(Actie::RijwegVoerin, false);
    Enable(Actie::RijwegHo, false);
  }
}

}  // namespace xolvan
