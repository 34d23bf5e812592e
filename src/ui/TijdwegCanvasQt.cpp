/*
 * Carries out the TijdwegCanvas drawing calls on a QPainter, turning Rgb colours and TijdwegPen
 * values into Qt colours and pens. Groups nest by saving the painter state and translating it
 * vertically, so each GroepBegin must be matched by a GroepEinde.
 */
#include "ui/TijdwegCanvasQt.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <QString>

namespace xolvan {

namespace {

QColor ToQColor(Rgb kleur) {
  return QColor(kleur.R, kleur.G, kleur.B);
}

QPen ToQPen(const TijdwegPen& pen) {
  QPen q(ToQColor(pen.kleur));
  q.setWidthF(pen.breedte);
  // Qt measures a dash pattern in pen widths: 4 widths drawn, then 3 left empty.
  if (pen.gestreept) q.setDashPattern({4, 3});
  return q;
}

}  // namespace

void TijdwegCanvasQt::GroepBegin(std::string_view, double dy) {
  painter_.save();
  painter_.translate(0, dy);
}

void TijdwegCanvasQt::GroepEinde() {
  painter_.restore();
}

void TijdwegCanvasQt::Vlak(double x, double y, double breedte, double hoogte, Rgb kleur) {
  painter_.fillRect(QRectF(x, y, breedte, hoogte), ToQColor(kleur));
}

void TijdwegCanvasQt::Lijn(TijdwegXY van, TijdwegXY naar, const TijdwegPen& pen) {
  painter_.setPen(ToQPen(pen));
  painter_.drawLine(QPointF(van.x, van.y), QPointF(naar.x, naar.y));
}

// Each part starts with moveTo, so separate parts are not joined. No brush is set, so the path is
// stroked and never filled.
void TijdwegCanvasQt::Pad(std::string_view, std::string_view,
                          const std::vector<std::vector<TijdwegXY>>& delen, const TijdwegPen& pen) {
  QPainterPath path;
  for (const std::vector<TijdwegXY>& deel : delen) {
    for (std::size_t i = 0; i < deel.size(); ++i) {
      const QPointF p(deel[i].x, deel[i].y);
      if (i == 0) {
        path.moveTo(p);
      } else {
        path.lineTo(p);
      }
    }
  }
  painter_.setPen(ToQPen(pen));
  painter_.setBrush(Qt::NoBrush);
  painter_.drawPath(path);
}

void TijdwegCanvasQt::Tekst(TijdwegXY plek, std::string_view tekst, Rgb kleur, TekstAnker anker) {
  const QString text = QString::fromUtf8(tekst.data(), static_cast<qsizetype>(tekst.size()));
  double x = plek.x;
  // A width of 40 at x 100 starts the text at 60 for Rechts and at 80 when centred; y is the
  // baseline.
  if (anker != TekstAnker::Links) {
    const double width = QFontMetricsF(painter_.font()).horizontalAdvance(text);
    x -= anker == TekstAnker::Rechts ? width : width / 2;
  }
  painter_.setPen(ToQColor(kleur));
  painter_.drawText(QPointF(x, plek.y), text);
}

}  // namespace xolvan
