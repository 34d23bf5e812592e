/*
 * Writes an SVG drawing through libxml2's text writer into a temporary file beside the target,
 * which Sluiten renames into place only when every write succeeded. Openen must come first: it
 * opens the writer and the root svg element with its size and viewBox. Drawing calls then add
 * elements, with GroepBegin and GroepEinde nesting a shifted group. Every writer result passes
 * through Check, so one failure anywhere spoils the file at Sluiten, and destroying a canvas still
 * open removes the temporary file.
 */
#include "graph/SvgCanvas.h"

#include <libxml/xmlwriter.h>

#include <array>
#include <charconv>
#include <cstdio>
#include <string>

namespace xolvan {

namespace {

// writer_ is held untyped; W casts it back, and X views C text as libxml2's xmlChar.
xmlTextWriterPtr W(void* writer) {
  return static_cast<xmlTextWriterPtr>(writer);
}

const xmlChar* X(const char* text) {
  return reinterpret_cast<const xmlChar*>(text);
}

// One decimal, whatever the locale says a decimal point is.
std::string Number(double value) {
  // Fixed format with one decimal, so 12.5 gives "12.5" and 3 gives "3.0".
  std::array<char, 32> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                    std::chars_format::fixed, 1);
  return std::string(buffer.data(), result.ptr);
}

std::string Colour(Rgb kleur) {
  std::array<char, 8> buffer{};
  // "#rrggbb" and the terminator fill the eight chars; 255, 128, 0 gives "#ff8000".
  std::snprintf(buffer.data(), buffer.size(), "#%02x%02x%02x", kleur.R, kleur.G, kleur.B);
  return buffer.data();
}

}  // namespace

SvgCanvas::~SvgCanvas() {
  if (writer_) {
    xmlFreeTextWriter(W(writer_));
    // Still open means Sluiten never ran, so the unfinished temporary file is removed.
    std::remove(tijdelijk_.c_str());
  }
}

void SvgCanvas::Check(int result) {
  // A failure is remembered, not reported: later writes still run, and Sluiten checks ok_ once.
  if (result < 0) ok_ = false;
}

void SvgCanvas::Start(const char* element) {
  Check(xmlTextWriterStartElement(W(writer_), X(element)));
}

void SvgCanvas::End() {
  Check(xmlTextWriterEndElement(W(writer_)));
}

void SvgCanvas::Attribute(const char* name, std::string_view value) {
  const std::string text(value);
  Check(xmlTextWriterWriteAttribute(W(writer_), X(name), X(text.c_str())));
}

void SvgCanvas::Attribute(const char* name, double value) {
  Attribute(name, Number(value));
}

bool SvgCanvas::Openen(const std::string& bestand, double breedte, double hoogte) {
  bestand_ = bestand;
  tijdelijk_ = bestand + ".tmp";
  writer_ = xmlNewTextWriterFilename(tijdelijk_.c_str(), 0);
  // writer_ stays null, so Sluiten returns false and the destructor removes nothing.
  if (!writer_) return false;
  ok_ = true;
  Check(xmlTextWriterSetIndent(W(writer_), 1));
  Check(xmlTextWriterStartDocument(W(writer_), nullptr, "UTF-8", nullptr));
  Start("svg");
  Attribute("xmlns", "http://www.w3.org/2000/svg");
  Attribute("width", breedte);
  Attribute("height", hoogte);
  Attribute("viewBox", "0 0 " + Number(breedte) + " " + Number(hoogte));
  Attribute("font-family", "sans-serif");
  Attribute("font-size", "11");
  return ok_;
}

bool SvgCanvas::Sluiten() {
  if (!writer_) return false;
  Check(xmlTextWriterEndDocument(W(writer_)));
  xmlFreeTextWriter(W(writer_));
  writer_ = nullptr;
  // The target is only touched by the rename; after any failed write the temporary file is removed
  // instead.
  if (ok_ && std::rename(tijdelijk_.c_str(), bestand_.c_str()) == 0) return true;
  std::remove(tijdelijk_.c_str());
  return false;
}

void SvgCanvas::GroepBegin(std::string_view titel, double dy) {
  Start("g");
  Attribute("transform", "translate(0," + Number(dy) + ")");
  Start("title");
  const std::string text(titel);
  Check(xmlTextWriterWriteString(W(writer_), X(text.c_str())));
  End();
}

void SvgCanvas::GroepEinde() {
  End();
}

void SvgCanvas::Vlak(double x, double y, double breedte, double hoogte, Rgb kleur) {
  Start("rect");
  Attribute("x", x);
  Attribute("y", y);
  Attribute("width", breedte);
  Attribute("height", hoogte);
  Attribute("fill", Colour(kleur));
  End();
}

void SvgCanvas::Stroke(const TijdwegPen& pen) {
  Attribute("stroke", Colour(pen.kleur));
  Attribute("stroke-width", pen.breedte);
  if (pen.gestreept) Attribute("stroke-dasharray", "4 3");
}

void SvgCanvas::Lijn(TijdwegXY van, TijdwegXY naar, const TijdwegPen& pen) {
  Start("line");
  Attribute("x1", van.x);
  Attribute("y1", van.y);
  Attribute("x2", naar.x);
  Attribute("y2", naar.y);
  Stroke(pen);
  End();
}

void SvgCanvas::Pad(std::string_view id, std::string_view soort,
                    const std::vector<std::vector<TijdwegXY>>& delen, const TijdwegPen& pen) {
  std::string d;
  for (const std::vector<TijdwegXY>& deel : delen) {
    for (std::size_t i = 0; i < deel.size(); ++i) {
      if (!d.empty()) d += ' ';
      // Each part starts a subpath with M and goes on with L; two parts of two points give
      // "M0.0,0.0 L1.0,1.0 M2.0,0.0 L3.0,1.0".
      d += i == 0 ? 'M' : 'L';
      d += Number(deel[i].x) + ',' + Number(deel[i].y);
    }
  }
  Start("path");
  if (!id.empty()) {
    std::string unique(id);
    // A repeated id gets a suffix: the second "a" becomes "a-2", the third "a-3", since ids_ keeps
    // every id used so far.
    for (int n = 2; !ids_.insert(unique).second; ++n)
      unique = std::string(id) + "-" + std::to_string(n);
    Attribute("id", unique);
  }
  Attribute("class", soort);
  Attribute("d", d);
  Attribute("fill", "none");
  Stroke(pen);
  End();
}

void SvgCanvas::Tekst(TijdwegXY plek, std::string_view tekst, Rgb kleur, TekstAnker anker) {
  Start("text");
  Attribute("x", plek.x);
  Attribute("y", plek.y);
  Attribute("fill", Colour(kleur));
  // Left is SVG's default start anchor, so no attribute is written for it.
  if (anker != TekstAnker::Links) {
    Attribute("text-anchor", anker == TekstAnker::Rechts ? "end" : "middle");
  }
  const std::string text(tekst);
  Check(xmlTextWriterWriteString(W(writer_), X(text.c_str())));
  End();
}

}  // namespace xolvan
