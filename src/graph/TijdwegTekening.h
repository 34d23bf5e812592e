#pragma once
// Drawing the time-distance diagram: one routine paints a line's planned and actual paths on an
// abstract canvas, which the desktop implements with QPainter (the window and PNG images) and
// SvgCanvas with an XML writer (SVG files from the desktop and the console). Time runs to the
// right, distance down; the places of the line stand at the left.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Rgb.h"
#include "base/xolpTijd.h"
#include "graph/TijdwegDiagram.h"
#include "graph/TijdwegLijnen.h"

namespace xolvan {

struct TijdwegXY {
  double x = 0;
  double y = 0;
};

struct TijdwegPen {
  Rgb kleur;
  double breedte = 1;
  bool gestreept = false;
};

enum class TekstAnker { Links, Rechts, Midden };

// Texts come in UTF-8.
class TijdwegCanvas {
 public:
  virtual ~TijdwegCanvas() = default;
  // A line's drawing, `dy` further down than the canvas's origin.
  virtual void GroepBegin(std::string_view titel, double dy) = 0;
  virtual void GroepEinde() = 0;
  virtual void Vlak(double x, double y, double breedte, double hoogte, Rgb kleur) = 0;
  virtual void Lijn(TijdwegXY van, TijdwegXY naar, const TijdwegPen& pen) = 0;
  // One train's path, each piece a run of straight lines. `id` is the train number of an actual
  // path (empty for a planned one); `soort` tells the two apart in a file.
  virtual void Pad(std::string_view id, std::string_view soort,
                   const std::vector<std::vector<TijdwegXY>>& delen, const TijdwegPen& pen) = 0;
  virtual void Tekst(TijdwegXY plek, std::string_view tekst, Rgb kleur, TekstAnker anker) = 0;
};

// What part of a line is shown, and how big.
struct TijdwegBeeld {
  ClockValue van = 0;
  ClockValue tot = 3600;
  double breedte = 800;
  double hoogte = 400;
  ClockValue nu = kNoTime;  // the current time's line; none
};

// The room at the left for the places' names, and above for the times.
inline constexpr double kTijdwegLinks = 120;
inline constexpr double kTijdwegBoven = 24;
inline constexpr double kTijdwegRechts = 12;
inline constexpr double kTijdwegOnder = 12;

// From time and distance to the canvas and back.
class TijdwegSchaal {
 public:
  TijdwegSchaal(const TijdwegLijn& lijn, const TijdwegBeeld& beeld);
  double X(ClockValue tijd) const { return kTijdwegLinks + (tijd - van_) * perSeconde_; }
  double Y(double afstand) const { return kTijdwegBoven + afstand * perMeter_; }
  ClockValue Tijd(double x) const;
  double PerSeconde() const { return perSeconde_; }

 private:
  ClockValue van_;
  double perSeconde_;
  double perMeter_;
};

struct TijdwegInhoud {
  const TijdwegLijn* lijn = nullptr;
  const std::vector<TijdwegPad>* gepland = nullptr;
  const std::vector<TijdwegPad>* gereden = nullptr;
};

void TijdwegTekenen(TijdwegCanvas& canvas, const TijdwegInhoud& inhoud, const TijdwegBeeld& beeld,
                    double dy = 0);

// The train whose path passes nearest to a place on the canvas, within a few pixels: actual paths
// before planned ones. Its delay is that of its actual path on the line (0 when it has none).
struct TijdwegTreffer {
  std::string Treinnummer;
  std::int32_t Vertraging = 0;
  bool Gereden = false;
};
std::optional<TijdwegTreffer> TijdwegZoeken(const TijdwegInhoud& inhoud, const TijdwegBeeld& beeld,
                                            TijdwegXY plek);

// The hover text for a train: "Trein 2161, 4 min vertraging" or "Trein 2161, op tijd".
std::string TijdwegTreinTekst(const TijdwegTreffer& treffer);

// Every line of the diagram for the whole recorded run, one below the other, as an SVG file (a
// group per line with its name as title, a path per train with its number as id). False when the
// file cannot be written.
bool TijdwegSvgSchrijven(const std::string& bestand, const TpCore& core, TijdwegDiagram& diagram);

}  // namespace xolvan
