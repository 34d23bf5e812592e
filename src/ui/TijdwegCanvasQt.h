#pragma once
// The diagram's canvas on a QPainter: the window, and images saved from it.

#include <QPainter>

#include "graph/TijdwegTekening.h"

namespace xolvan {

class TijdwegCanvasQt : public TijdwegCanvas {
 public:
  explicit TijdwegCanvasQt(QPainter& painter) : painter_(painter) {}

  void GroepBegin(std::string_view titel, double dy) override;
  void GroepEinde() override;
  void Vlak(double x, double y, double breedte, double hoogte, Rgb kleur) override;
  void Lijn(TijdwegXY van, TijdwegXY naar, const TijdwegPen& pen) override;
  void Pad(std::string_view id, std::string_view soort,
           const std::vector<std::vector<TijdwegXY>>& delen, const TijdwegPen& pen) override;
  void Tekst(TijdwegXY plek, std::string_view tekst, Rgb kleur, TekstAnker anker) override;

 private:
  QPainter& painter_;
};

}  // namespace xolvan
