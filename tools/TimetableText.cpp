// The text form of a timetable file: a header line, start and stop time, the rolling-stock files,
// the services with their points on the lines below, and the appearance items with their wagons.

#include <optional>

#include "AreaSyntax.h"
#include "AreaText.h"

namespace xolvan::area {
namespace {

std::string Storable(std::string text) {
  RequireStorable(text);
  return text;
}

// Reads one timetable source line by line. last_ decides which item the indented punt and wagon
// lines attach to.
class TimetableParser {
 public:
  TimetableParser(const std::string& file, Diagnostics& errors) : file_(file), errors_(errors) {}

  // Each failing line becomes a diagnostic for that line, and parsing continues.
  TimetableSource Parse(const std::vector<std::uint8_t>& text) {
    const std::vector<std::string> lines = SourceLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const int line = static_cast<int>(i) + 1;
      try {
        std::vector<Token> tokens = Tokenize(lines[i]);
        if (tokens.empty()) continue;
        Fields fields(std::move(tokens));
        if (fields.Keyword().empty()) throw SourceError("Een regel begint met een woord.");
        ParseLine(fields, line);
      } catch (const SourceError& e) {
        errors_.push_back({file_, line, e.what()});
      }
    }
    // Missing start and stop times are reported at the last line number, because no single line is
    // to blame.
    const int end = static_cast<int>(lines.size());
    // Zero means no header was read, since real lines are numbered from 1.
    if (source_.line == 0) {
      errors_.push_back(
          {file_, 1, "De regel 'dienstregeling simulatie=... versie=...' ontbreekt."});
    } else {
      if (!startLine_) errors_.push_back({file_, end, "De starttijd ontbreekt (start uu:mm)."});
      if (!stopLine_) errors_.push_back({file_, end, "De stoptijd ontbreekt (stop uu:mm)."});
    }
    return std::move(source_);
  }

 private:
  void Once(std::optional<int>& seen, const std::string& what, int line) {
    if (seen) throw SourceError(what + " staat er al (regel " + std::to_string(*seen) + ").");
    seen = line;
  }

  void ParseLine(Fields& f, int line) {
    const std::string& k = f.Keyword();
    // Until a header is read, every non-empty line must be the header.
    if (source_.line == 0) {
      if (k != "dienstregeling") {
        throw SourceError(
            "Een dienstregelingsbron begint met 'dienstregeling simulatie=... versie=...'.");
      }
      // Set before the field checks, so a header with a missing field still counts and the lines
      // after it are read as the body.
      source_.line = line;
      const std::optional<std::string> naam = f.Named("simulatie");
      const std::optional<std::string> versie = f.Named("versie");
      f.Finish(0);
      if (!naam || !versie) throw SourceError("Geef simulatie en versie op.");
      source_.simNaam = Storable(*naam);
      source_.simVersie = Storable(*versie);
      return;
    }
    if (k == "start" || k == "stop") {
      // Checked before the time is parsed, so a line is recorded as seen even when its time fails.
      Once(k == "start" ? startLine_ : stopLine_, k == "start" ? "De starttijd" : "De stoptijd",
           line);
      (k == "start" ? source_.start : source_.stop) = ParseTime(f.At(0));
      f.Finish(1);
    } else if (k == "materieel") {
      // Any number of file names, one entry each, with the line they stand on.
      f.Finish(f.Count());
      if (f.Count() == 0) throw SourceError("Geen materieelbestand genoemd.");
      for (std::size_t i = 0; i < f.Count(); ++i)
        source_.materieel.push_back({Storable(f.At(i)), line});
    } else if (k == "dienst") {
      TimetableService& dienst = source_.diensten.emplace_back();
      dienst.naam = Storable(f.At(0));
      dienst.line = line;
      f.Finish(1);
      // From here, punt lines attach to this service until a verschijn line switches last_ to
      // Item.
      last_ = Last::Service;
    } else if (k == "punt") {
      // A punt before any dienst, or after a verschijn line, is refused.
      if (last_ != Last::Service) throw SourceError("Een punt hoort onder een dienst.");
      source_.diensten.back().punten.push_back(ParsePoint(f, line));
    } else if (k == "verschijn") {
      // Two positional fields, train number then time. The defaults of the named fields are what
      // the writer leaves out.
      TimetableItem& item = source_.items.emplace_back();
      item.line = line;
      item.treinnummer = Storable(f.At(0));
      item.tijd = ParseTime(f.At(1));
      item.verschijnPunt = Storable(f.NamedOr("punt", ""));
      item.startStation = Storable(f.NamedOr("startstation", ""));
      item.voorganger = Storable(f.NamedOr("voorganger", ""));
      item.wachttijd = ParseInt(f.NamedOr("wachttijd", "0"));
      f.Finish(2);
      last_ = Last::Item;
    } else if (k == "wagons" || k == "omgekeerd") {
      // Each name becomes one wagon, reversed when the keyword is "omgekeerd"; the writer groups
      // them back into runs.
      if (last_ != Last::Item) throw SourceError("Wagons horen onder een verschijnitem.");
      f.Finish(f.Count());
      if (f.Count() == 0) throw SourceError("Geen wagons genoemd.");
      for (std::size_t i = 0; i < f.Count(); ++i) {
        source_.items.back().wagons.push_back({Storable(f.At(i)), k == "omgekeerd"});
      }
    } else if (k == "restbytes") {
      // Accepted once per file; the writer puts it at the end.
      if (!source_.rest.empty()) throw SourceError("Restbytes staan er al.");
      source_.rest = ParseHexBytes(f.At(0));
      f.Finish(1);
    } else {
      throw SourceError("Onbekend record " + k + " in een dienstregeling.");
    }
  }

  // Two positional fields, station and track; the other fields are named.
  TimetablePoint ParsePoint(Fields& f, int line) {
    TimetablePoint p;
    p.line = line;
    p.station = Storable(f.At(0));
    p.spoor = Storable(f.At(1));
    // A missing time defaults to "-", the written form of a time the writer leaves out.
    p.aankomst = ParseTime(f.NamedOr("aankomst", "-"));
    p.vertrek = ParseTime(f.NamedOr("vertrek", "-"));
    const std::string wachttijd = f.NamedOr("wachttijd", "-");
    // A missing wachttijd is kept as -1 and written back as nothing by PointLine.
    p.wachttijd = wachttijd == "-" ? -1 : ParseInt(wachttijd);
    p.stop = ParseBool(f.NamedOr("stop", "n"));
    p.keren = ParseBool(f.NamedOr("keren", "n"));
    p.nieuwNummer = Storable(f.NamedOr("nieuwnummer", ""));
    p.loskoppelAantal = ParseInt(f.NamedOr("loskoppel", "0"));
    p.loskoppelNummer = Storable(f.NamedOr("loskoppelnummer", ""));
    p.loskoppelKeren = ParseBool(f.NamedOr("loskoppelkeren", "n"));
    p.koppelen = ParseBool(f.NamedOr("koppelen", "n"));
    f.Finish(2);
    return p;
  }

  enum class Last { None, Service, Item };

  const std::string& file_;
  Diagnostics& errors_;
  TimetableSource source_;
  std::optional<int> startLine_;
  std::optional<int> stopLine_;
  Last last_ = Last::None;
};

// Leaves out each field that holds its parser default, so the line reads back to the same point.
std::string PointLine(const TimetablePoint& p) {
  std::string line = "  punt " + Quote(p.station) + " " + Quote(p.spoor);
  if (p.aankomst != -1) line += " aankomst=" + FormatTime(p.aankomst);
  if (p.vertrek != -1) line += " vertrek=" + FormatTime(p.vertrek);
  if (p.wachttijd != -1) line += " wachttijd=" + std::to_string(p.wachttijd);
  if (p.stop) line += " stop=j";
  if (p.keren) line += " keren=j";
  if (!p.nieuwNummer.empty()) line += NamedField("nieuwnummer", p.nieuwNummer);
  if (p.loskoppelAantal != 0) line += " loskoppel=" + std::to_string(p.loskoppelAantal);
  if (!p.loskoppelNummer.empty()) line += NamedField("loskoppelnummer", p.loskoppelNummer);
  if (p.loskoppelKeren) line += " loskoppelkeren=j";
  if (p.koppelen) line += " koppelen=j";
  return line + "\n";
}

}  // namespace

TimetableSource ParseTimetableText(const std::vector<std::uint8_t>& text, const std::string& file,
                                   Diagnostics& errors) {
  return TimetableParser(file, errors).Parse(text);
}

std::string WriteTimetableText(const TimetableSource& source) {
  std::string out = "# Xolvan-dienstregeling in tekstvorm (zie docs/area-format.md)\n";
  out += "dienstregeling" + NamedField("simulatie", source.simNaam) +
         NamedField("versie", source.simVersie) + "\n";
  out += "start " + FormatTime(source.start) + "\n";
  out += "stop " + FormatTime(source.stop) + "\n";
  for (const SourceLine& naam : source.materieel) out += "materieel " + Quote(naam.text) + "\n";
  // Each service is preceded by a blank line, and its points follow on indented lines.
  for (const TimetableService& dienst : source.diensten) {
    out += "\ndienst " + Quote(dienst.naam) + "\n";
    for (const TimetablePoint& p : dienst.punten) out += PointLine(p);
  }
  if (!source.items.empty()) out += "\n";
  for (const TimetableItem& item : source.items) {
    out += "verschijn " + Quote(item.treinnummer) + " " + FormatTime(item.tijd);
    if (!item.verschijnPunt.empty()) out += NamedField("punt", item.verschijnPunt);
    if (!item.startStation.empty()) out += NamedField("startstation", item.startStation);
    if (!item.voorganger.empty()) out += NamedField("voorganger", item.voorganger);
    if (item.wachttijd != 0) out += " wachttijd=" + std::to_string(item.wachttijd);
    out += "\n";
    // Each run of wagons with the same orientation becomes one line, so the order survives reading
    // back. For example, wagons A and B, then reversed C, then D give "wagons A B", "omgekeerd C"
    // and "wagons D".
    for (std::size_t i = 0; i < item.wagons.size();) {
      const bool omgekeerd = item.wagons[i].omgekeerd;
      std::string line = omgekeerd ? "  omgekeerd" : "  wagons";
      for (; i < item.wagons.size() && item.wagons[i].omgekeerd == omgekeerd; ++i) {
        line += " " + Quote(item.wagons[i].naam);
      }
      out += line + "\n";
    }
  }
  if (!source.rest.empty()) out += "restbytes " + HexBytes(source.rest) + "\n";
  return out;
}

}  // namespace xolvan::area
