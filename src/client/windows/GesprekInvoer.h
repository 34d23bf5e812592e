#pragma once
// The three small input dialogs of a telephone conversation: a one-line text ("Aanwijzing
// STS-passage", "Rijplanpunt annuleren", "Wissel repareren"; the host also uses it for "Treinnummer
// wijzigen"), a new service for a train ("Andere dienstregeling") and a new timetable point
// ("Nieuw dienstregelingpunt"). Each is a plain record the widget fills from and writes back to;
// a freshly made record holds the values the dialog shows when it opens. The records check what
// was typed and build the part of the instruction they stand for.

#include <cstdint>
#include <string>
#include <string_view>

namespace xolvan {

// The two system colours a control takes: an active field, or an inactive one that blends into
// the dialog.
enum class FieldColour : std::uint8_t { Window, ButtonFace };

// A name typed for the other party ends up as one field of a message, so it must not contain the
// message's separators or a line break.
bool GeldigeInvoer(std::string_view tekst);

// TxolscStringInputForm. When shown, the whole text is selected and the field has the focus.
struct TekstInvoer {
  std::string Titel;                // the caption
  std::string Label = "Opdracht:";  // InputLabel
  std::string Tekst;                // InputEdit
};

// TxolscNieuweDienstForm. When shown the focus is on the train number.
struct NieuweDienstInvoer {
  std::string Treinnummer;  // treinnrEdit
  bool Van = false;         // vanCheck "Van station:"
  std::string VanStation;   // vanEdit, usable only while Van is ticked

  bool VanStationActief() const { return Van; }
  FieldColour VanStationKleur() const {
    return Van ? FieldColour::Window : FieldColour::ButtonFace;
  }

  // The Dutch reason the input cannot be sent, or empty when it can.
  std::string Fout() const;
  // "rl," with the number, and the station when "Van station:" is ticked.
  std::string Instructie() const;
};

// TxolscNieuwPlanpuntForm. When shown the focus is on "Invoegen na station".
struct NieuwPlanpuntInvoer {
  std::string InvStation;  // invStationEdit: the point is inserted after this station
  std::string Station;     // stationEdit
  std::string Perron;      // perronEdit
  bool Aank = true;        // aankCheck "Aan-/Doorkomst:"
  std::string AanUur = "0";
  std::string AanMin = "00";
  bool Vertr = true;  // vertrCheck "Vertrek:"
  std::string VertrUur = "0";
  std::string VertrMin = "00";
  bool Stop = true;     // StopCheck "Stop bij dit station"
  bool Koppel = false;  // koppelCheck "Koppelen"
  bool Keren = false;   // kerenCheck "Kopmaken"
  std::string LoskAantal = "0";
  std::string LoskTreinnr;
  bool LoskKeren = false;  // loskKerenCheck "Losgekoppelde wagons keren"
  std::string Nieuwnr;

  std::string Fout() const;
  // "nr," with the station to insert after and the eleven point fields.
  std::string Instructie() const;
};

}  // namespace xolvan
