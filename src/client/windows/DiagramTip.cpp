/*
 * Builds the tooltip lines for a diagram cell and the train number shown at it. CellTipLines takes
 * the first element kind the cell has, in the order track, signal, point, text. It fills the lines
 * through small helpers: a section with its occupation, a signal with the routes from
 * RouteEndsLine and what its set route still waits for, and a point with its position and blocks.
 * CellTrainNumber reads only the cell's sections.
 */
#include "client/windows/DiagramTip.h"

#include "client/interlocking/RouteAdvice.h"

namespace xolvan {

namespace {

std::string Joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) {
    if (!text.empty()) text += ", ";
    text += part;
  }
  return text;
}

// The signal ends after its route line when no set route starts here or that route waits for
// nothing.
void AddSignal(std::vector<std::string>& lines, const TvSein& sein, const TvCore& core) {
  lines.push_back("sein " + sein.Naam);
  const std::string einden = RouteEndsLine(core, sein);
  if (!einden.empty()) lines.push_back("rijwegen: " + einden);
  if (sein.RijwegVan == nullptr) return;
  const std::vector<std::string> wacht = WaitingFor(*sein.RijwegVan, core);
  if (wacht.empty()) return;
  std::string line = "wacht op: ";
  line += Joined(wacht);
  lines.push_back(line);
}

// Any other reported value falls back on the command: for example Stand kUndetermined with
// GevraagdeStand kDiverging gives "geen eindstand", while no command yet gives "stand onbekend".
std::string PositionText(const TvWissel& wissel) {
  switch (wissel.Stand) {
    case kStraight:
      return "recht";
    case kDiverging:
      return "afbuigend";
    default:
      return wissel.GevraagdeStand == kNoneCommanded ? "stand onbekend"
                                                     : "geen eindstand (loopt om of gestoord)";
  }
}

void AddPoint(std::vector<std::string>& lines, const TvWissel& wissel) {
  lines.push_back("wissel " + wissel.Naam + ", " + PositionText(wissel));
  if (wissel.Groep != nullptr && wissel.Groep->BedieningVerhinderd) {
    lines.push_back("bediening verhinderd");
  }
  if (wissel.RijwegVerhinderd) lines.push_back("rijweg verhinderd");
}

void AddSection(std::vector<std::string>& lines, const TvMeetpunt* meetpunt) {
  if (meetpunt == nullptr) return;
  std::string line = "sectie " + meetpunt->Naam;
  if (meetpunt->Bezet) line += ", bezet";
  lines.push_back(line);
}

}  // namespace

std::vector<std::string> CellTipLines(const DiagramCell& cell, const TvCore& core) {
  std::vector<std::string> lines;
  if (const TrackElement* track = cell.Track()) {
    AddSection(lines, track->Meetpunt);
    if (track->Sein != nullptr) AddSignal(lines, *track->Sein, core);
  } else if (const SignalElement* signal = cell.Signal()) {
    if (signal->Sein != nullptr) AddSignal(lines, *signal->Sein, core);
  } else if (const PointElement* point = cell.Point()) {
    AddPoint(lines, *point->Wissel);
    AddSection(lines, point->Meetpunt);
  } else if (const TvHokjeLetter* text = cell.Text()) {
    if (text->Naam.empty()) return lines;
    // Signals are looked up before points, and either counts only for a numeric label; every other
    // named label gets the click hint.
    if (const TvSein* sein = core.FindSignalExact(text->Naam); sein != nullptr && text->IsNummer) {
      AddSignal(lines, *sein, core);
    } else if (const TvWissel* wissel = core.FindPointExact(text->Naam);
               wissel != nullptr && text->IsNummer) {
      AddPoint(lines, *wissel);
    } else {
      lines.push_back("klik voegt \"" + text->Naam + "\" toe aan de opdrachtregel");
    }
  }
  return lines;
}

std::string CellTrainNumber(const DiagramCell& cell) {
  // The train-number place wins only when its section holds a non-empty number; otherwise the
  // cell's own section is read.
  if (cell.TreinnrPositie && cell.TreinnrPositie->Meetpunt != nullptr &&
      !cell.TreinnrPositie->Meetpunt->Treinnummer.empty()) {
    return cell.TreinnrPositie->Meetpunt->Treinnummer;
  }
  const TvMeetpunt* meetpunt = nullptr;
  if (const TrackElement* track = cell.Track()) meetpunt = track->Meetpunt;
  // Assigned after the track's section, so the point's section wins when a cell has both.
  if (const PointElement* point = cell.Point()) meetpunt = point->Meetpunt;
  return meetpunt != nullptr ? meetpunt->Treinnummer : std::string();
}

}  // namespace xolvan
