#pragma once
// The diagram's canvas as an SVG file, written through libxml2's text writer (so every name and
// title is escaped as XML wants it). The file is written beside its destination and takes its
// place only when it was written whole: a failing write leaves an older file as it was.
//
// A path's id must be unique in a document, and a train can run on several lines: its first path
// has the train number itself as id, a later one the number with "-2", "-3", ... appended.

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "graph/TijdwegTekening.h"

namespace xolvan {

class SvgCanvas : public TijdwegCanvas {
 public:
  SvgCanvas() = default;
  SvgCanvas(const SvgCanvas&) = delete;
  SvgCanvas& operator=(const SvgCanvas&) = delete;
  ~SvgCanvas() override;

  // Starts the document; false when the file cannot be made.
  bool Openen(const std::string& bestand, double breedte, double hoogte);
  // Ends the document and puts it in place; false when anything could not be written.
  bool Sluiten();

  void GroepBegin(std::string_view titel, double dy) override;
  void GroepEinde() override;
  void Vlak(double x, double y, double breedte, double hoogte, Rgb kleur) override;
  void Lijn(TijdwegXY van, TijdwegXY naar, const TijdwegPen& pen) override;
  void Pad(std::string_view id, std::string_view soort,
           const std::vector<std::vector<TijdwegXY>>& delen, const TijdwegPen& pen) override;
  void Tekst(TijdwegXY plek, std::string_view tekst, Rgb kleur, TekstAnker anker) override;

 private:
  void Start(const char* element);
  void End();
  void Attribute(const char* name, std::string_view value);
  void Attribute(const char* name, double value);
  void Stroke(const TijdwegPen& pen);
  void Check(int result);

  void* writer_ = nullptr;  // xmlTextWriterPtr; libxml2 stays out of this header
  std::string bestand_;
  std::string tijdelijk_;
  std::set<std::string> ids_;
  bool ok_ = false;
};

}  // namespace xolvan
