/*
 * Draws one line's time-distance diagram onto a canvas and finds the train path nearest a place on
 * it. TijdwegSchaal maps time to x and distance to y from the view's time span and size.
 * TijdwegTekenen draws, in one group shifted by dy, the background, the time grid with labels, a
 * row per place, the planned paths, the driven paths coloured by delay with their number at the
 * head, and the line for now. TijdwegZoeken clips paths through the same OnCanvas as the drawing,
 * so a hit matches what is seen. TijdwegSvgSchrijven stacks one diagram per line into an SVG file
 * and derives each line's planned paths as it goes.
 */
#include "graph/TijdwegTekening.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/TextCodec.h"
#include "graph/SvgCanvas.h"

namespace xolvan {

namespace {

constexpr Rgb kAchtergrond{255, 255, 255};
constexpr Rgb kRaster{228, 228, 228};
constexpr Rgb kStation{160, 160, 160};
constexpr Rgb kTekst{40, 40, 40};
constexpr Rgb kGepland{60, 100, 190};
constexpr Rgb kOpTijd{20, 20, 20};
constexpr Rgb kLaat{225, 100, 0};
constexpr Rgb kNu{200, 0, 0};

// How near (pixels) a place must be to a path to hit it.
constexpr double kRaakAfstand = 5;
// Time labels stand at least this far apart (pixels).
constexpr double kMinLabelAfstand = 70;

// The smallest step whose labels stand kMinLabelAfstand apart: at five pixels a minute, 600 s
// gives 50 px and 900 s gives 75 px, so 900 is chosen; past 14400 it is 28800 whatever the scale.
ClockValue GridStep(double perSeconde) {
  for (const ClockValue step : {60, 300, 600, 900, 1800, 3600, 7200, 14400}) {
    if (step * perSeconde >= kMinLabelAfstand) return step;
  }
  return 28800;
}

// An empty piece never overlaps; otherwise it must start no later than the shown end and end no
// earlier than the shown start.
bool Overlaps(const std::vector<TijdwegPunt>& deel, const TijdwegBeeld& beeld) {
  return !deel.empty() && deel.front().Tijd <= beeld.tot && deel.back().Tijd >= beeld.van;
}

// Where a path is at time `t`, between two of its points.
TijdwegPunt Between(const TijdwegPunt& a, const TijdwegPunt& b, ClockValue t) {
  // OnCanvas calls this only with a.Tijd < t < b.Tijd, so the divisor is positive.
  const double deel = static_cast<double>(t - a.Tijd) / static_cast<double>(b.Tijd - a.Tijd);
  return {t, a.Afstand + (b.Afstand - a.Afstand) * deel};
}

// The pieces of a path that reach into the shown time, on the canvas, cut off where the shown time
// begins and ends: nothing runs into the places' names or over the right margin.
std::vector<std::vector<TijdwegXY>> OnCanvas(const TijdwegPad& pad, const TijdwegSchaal& schaal,
                                             const TijdwegBeeld& beeld) {
  std::vector<std::vector<TijdwegXY>> delen;
  for (const std::vector<TijdwegPunt>& deel : pad.Delen) {
    if (!Overlaps(deel, beeld)) continue;
    std::vector<TijdwegXY>& xy = delen.emplace_back();
    xy.reserve(deel.size());
    auto add = [&](const TijdwegPunt& p) { xy.push_back({schaal.X(p.Tijd), schaal.Y(p.Afstand)}); };
    for (std::size_t i = 0; i < deel.size(); ++i) {
      const TijdwegPunt& p = deel[i];
      if (i > 0) {
        const TijdwegPunt& vorig = deel[i - 1];
        // A segment that crosses a border gets the border point before its own point, van before
        // tot when it spans both, while points outside the shown time are left out: a piece begins
        // at van and ends at tot exactly.
        if (vorig.Tijd < beeld.van && p.Tijd > beeld.van) add(Between(vorig, p, beeld.van));
        if (vorig.Tijd < beeld.tot && p.Tijd > beeld.tot) add(Between(vorig, p, beeld.tot));
      }
      if (p.Tijd >= beeld.van && p.Tijd <= beeld.tot) add(p);
    }
  }
  return delen;
}

double SegmentDistance(TijdwegXY p, TijdwegXY a, TijdwegXY b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  // t projects p onto ab, clamped to the segment; a zero-length segment measures to a.
  const double t =
      length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0) : 0.0;
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

double PathDistance(const TijdwegPad& pad, const TijdwegSchaal& schaal, const TijdwegBeeld& beeld,
                    TijdwegXY plek) {
  double best = std::numeric_limits<double>::infinity();
  for (const std::vector<TijdwegXY>& deel : OnCanvas(pad, schaal, beeld)) {
    for (std::size_t i = 0; i < deel.size(); ++i) {
      // The last point pairs with itself, so a piece of one point still hits as a dot.
      const TijdwegXY& next = deel[std::min(i + 1, deel.size() - 1)];
      best = std::min(best, SegmentDistance(plek, deel[i], next));
    }
  }
  return best;
}

}  // namespace

TijdwegSchaal::TijdwegSchaal(const TijdwegLijn& lijn, const TijdwegBeeld& beeld) : van_(beeld.van) {
  // The margins come off the view; the floor of one pixel, and of one second below, keeps both
  // scales finite and positive for a tiny or empty view.
  const double plotBreedte = std::max(1.0, beeld.breedte - kTijdwegLinks - kTijdwegRechts);
  const double plotHoogte = std::max(1.0, beeld.hoogte - kTijdwegBoven - kTijdwegOnder);
  perSeconde_ = plotBreedte / std::max<ClockValue>(1, beeld.tot - beeld.van);
  // A line of length zero maps every place onto one row.
  perMeter_ = lijn.Lengte() > 0 ? plotHoogte / lijn.Lengte() : 0;
}

ClockValue TijdwegSchaal::Tijd(double x) const {
  // The inverse of X, rounded to the nearest second.
  return van_ + static_cast<ClockValue>(std::lround((x - kTijdwegLinks) / perSeconde_));
}

void TijdwegTekenen(TijdwegCanvas& canvas, const TijdwegInhoud& inhoud, const TijdwegBeeld& beeld,
                    double dy) {
  const TijdwegLijn& lijn = *inhoud.lijn;
  const TijdwegSchaal schaal(lijn, beeld);
  const double links = kTijdwegLinks;
  const double rechts = beeld.breedte - kTijdwegRechts;
  const double boven = kTijdwegBoven;
  const double onder = schaal.Y(lijn.Lengte());

  canvas.GroepBegin(Cp1252ToUtf8(lijn.Naam), dy);
  canvas.Vlak(0, 0, beeld.breedte, beeld.hoogte, kAchtergrond);

  const ClockValue step = GridStep(schaal.PerSeconde());
  // Rounds van up to a multiple of step: van 3700 with step 900 starts the grid at 4500.
  for (ClockValue t = (beeld.van + step - 1) / step * step; t <= beeld.tot; t += step) {
    const double x = schaal.X(t);
    canvas.Lijn({x, boven}, {x, onder}, {kRaster, 1, false});
    canvas.Tekst({x, boven - 8}, FormatClock(t, false), kTekst, TekstAnker::Midden);
  }
  for (const TijdwegHalte& halte : lijn.Halten) {
    const double y = schaal.Y(halte.Afstand);
    // Entry and exit rows take the grid's colour, station rows a darker grey.
    canvas.Lijn({links, y}, {rechts, y}, {halte.Rand ? kRaster : kStation, 1, false});
    canvas.Tekst({links - 6, y + 4}, Cp1252ToUtf8(halte.Naam), kTekst, TekstAnker::Rechts);
  }

  if (inhoud.gepland) {
    for (const TijdwegPad& pad : *inhoud.gepland) {
      const auto delen = OnCanvas(pad, schaal, beeld);
      // Planned paths are drawn without an id.
      if (!delen.empty()) canvas.Pad("", "gepland", delen, {kGepland, 1, true});
    }
  }
  if (inhoud.gereden) {
    for (const TijdwegPad& pad : *inhoud.gereden) {
      const auto delen = OnCanvas(pad, schaal, beeld);
      if (delen.empty()) continue;
      // Late from kTijdwegLaat minutes on, and drawn twice as wide as a planned path.
      const Rgb kleur = pad.Vertraging >= kTijdwegLaat ? kLaat : kOpTijd;
      const std::string nummer = Cp1252ToUtf8(pad.Treinnummer);
      canvas.Pad(nummer, "gereden", delen, {kleur, 2, false});
      // The number stands at the train's head while that is in sight.
      if (pad.Delen.back().back().Tijd > beeld.tot) continue;
      // When the last point is in sight it lies at or after van, so the clipped last point is the
      // head itself.
      const TijdwegXY kop = delen.back().back();
      canvas.Tekst({kop.x + 3, kop.y - 3}, nummer, kleur, TekstAnker::Links);
    }
  }
  if (beeld.nu != kNoTime && beeld.nu >= beeld.van && beeld.nu <= beeld.tot) {
    const double x = schaal.X(beeld.nu);
    canvas.Lijn({x, boven}, {x, onder}, {kNu, 1, false});
  }
  canvas.GroepEinde();
}

std::optional<TijdwegTreffer> TijdwegZoeken(const TijdwegInhoud& inhoud, const TijdwegBeeld& beeld,
                                            TijdwegXY plek) {
  const TijdwegSchaal schaal(*inhoud.lijn, beeld);
  std::optional<TijdwegTreffer> found;
  // Only paths within kRaakAfstand pixels hit; with <= a later path at the same distance wins.
  double best = kRaakAfstand;
  auto consider = [&](const std::vector<TijdwegPad>* paden, bool gereden) {
    if (!paden) return;
    for (const TijdwegPad& pad : *paden) {
      const double d = PathDistance(pad, schaal, beeld, plek);
      if (d <= best) {
        best = d;
        found = TijdwegTreffer{pad.Treinnummer, pad.Vertraging, gereden};
      }
    }
  };
  consider(inhoud.gereden, true);
  // A driven path wins over any planned one; a planned hit then takes the delay of the same
  // train's driven path, or keeps 0.
  if (found) return found;
  consider(inhoud.gepland, false);
  if (found && inhoud.gereden) {
    for (const TijdwegPad& pad : *inhoud.gereden) {
      if (pad.Treinnummer == found->Treinnummer) found->Vertraging = pad.Vertraging;
    }
  }
  return found;
}

std::string TijdwegTreinTekst(const TijdwegTreffer& treffer) {
  std::string tekst = "Trein ";
  tekst += Cp1252ToUtf8(treffer.Treinnummer);
  // A delay of zero or less reads as on time.
  if (treffer.Vertraging > 0) {
    tekst += ", " + std::to_string(treffer.Vertraging) + " min vertraging";
  } else {
    tekst += ", op tijd";
  }
  return tekst;
}

bool TijdwegSvgSchrijven(const std::string& bestand, const TpCore& core, TijdwegDiagram& diagram) {
  const std::vector<TijdwegLijn>& lijnen = diagram.Lijnen(core);
  TijdwegBeeld beeld;
  // The shown time runs from the first recorded second, or the game's start when nothing is
  // recorded, to the last, and covers at least an hour.
  beeld.van = diagram.EersteTijd() == kNoTime ? core.StartTijd : diagram.EersteTijd();
  beeld.tot = std::max(beeld.van + 3600, diagram.LaatsteTijd());
  // Five pixels a minute: an hour is as wide as the window shows it.
  beeld.breedte = kTijdwegLinks + kTijdwegRechts + (beeld.tot - beeld.van) / 12.0;
  beeld.hoogte = 360;
  SvgCanvas svg;
  // Every line gets a band of 360 pixels, drawn at offset i times that height.
  if (!svg.Openen(bestand, beeld.breedte, beeld.hoogte * static_cast<double>(lijnen.size()))) {
    return false;
  }
  for (std::size_t i = 0; i < lijnen.size(); ++i) {
    const std::vector<TijdwegPad> gepland = GeplandePaden(core, lijnen[i]);
    TijdwegTekenen(svg, {&lijnen[i], &gepland, &diagram.Gereden(i)}, beeld,
                   beeld.hoogte * static_cast<double>(i));
  }
  return svg.Sluiten();
}

}  // namespace xolvan
