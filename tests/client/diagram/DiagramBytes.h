/*
 * Builds test input in the record format. Each method appends one field or one whole record to its
 * writer and returns the builder, so records chain in one expression. A record method writes a
 * one-letter tag and then its fields in a fixed order; End writes the closing tag 'p'. Reader and
 * Bytes hand the result to the code under test. FillSmallModel makes the named sections, signals,
 * points and direction field that records bind to by name.
 */
#pragma once
// Builds diagram sections and saved cell marks for the diagram tests, record by record, and a
// small model for the cells to bind to.

#include <cstdint>
#include <string_view>

#include "base/xolvMisc.h"
#include "client/model/TvCore.h"

namespace xolvan::test {

class DiagramBytes {
 public:
  // Tags are written as single bytes through WriteByte, so any byte value can be written,
  // including values that start no record.
  DiagramBytes& Tag(char tag) {
    WriteByte(w_, static_cast<std::uint8_t>(tag));
    return *this;
  }
  DiagramBytes& Int(std::int32_t i) {
    WriteInteger(w_, i);
    return *this;
  }
  DiagramBytes& Byte(std::uint8_t v) {
    WriteByte(w_, v);
    return *this;
  }
  DiagramBytes& Bool(bool b) {
    WriteBoolean(w_, b);
    return *this;
  }
  DiagramBytes& Text(std::string_view s) {
    WriteString(w_, s);
    return *this;
  }

  // A track record is tag 'r', then position, symbol and colour as integers, then the section and
  // signal names. An empty signal name is written as an empty string.
  DiagramBytes& Track(std::int32_t x, std::int32_t y, std::int32_t symbool, std::int32_t kleur,
                      std::string_view meetpunt, std::string_view sein = "") {
    return Tag('r').Int(x).Int(y).Int(symbool).Int(kleur).Text(meetpunt).Text(sein);
  }
  DiagramBytes& Signal(std::int32_t x, std::int32_t y, std::int32_t symbool, std::int32_t kleur,
                       std::string_view sein) {
    return Tag('s').Int(x).Int(y).Int(symbool).Int(kleur).Text(sein);
  }
  // Here letter and colour are single bytes, unlike the integer fields of the other records.
  DiagramBytes& Letter(std::int32_t x, std::int32_t y, std::uint8_t letter, std::uint8_t kleur,
                       std::string_view naam = "", bool isNummer = false) {
    return Tag('t').Int(x).Int(y).Byte(letter).Byte(kleur).Text(naam).Bool(isNummer);
  }
  DiagramBytes& Symbol(std::int32_t x, std::int32_t y, std::int32_t symbool, std::int32_t kleur) {
    return Tag('l').Int(x).Int(y).Int(symbool).Int(kleur);
  }
  DiagramBytes& Point(std::int32_t x, std::int32_t y, std::int32_t symbool, std::int32_t kleur,
                      bool diagonaalRecht, std::string_view meetpunt, std::string_view wissel) {
    return Tag('w')
        .Int(x)
        .Int(y)
        .Int(symbool)
        .Int(kleur)
        .Bool(diagonaalRecht)
        .Text(meetpunt)
        .Text(wissel);
  }
  DiagramBytes& Arrow(std::int32_t x, std::int32_t y, std::int32_t symbool, std::int32_t kleur,
                      std::string_view erlaubnis, std::uint8_t richting) {
    return Tag('e').Int(x).Int(y).Int(symbool).Int(kleur).Text(erlaubnis).Byte(richting);
  }
  // A train number place: the cell position, the section name, then position and width as bytes.
  DiagramBytes& Number(std::int32_t x, std::int32_t y, std::string_view meetpunt,
                       std::uint8_t positie, std::uint8_t breedte) {
    return Tag('d').Int(x).Int(y).Text(meetpunt).Byte(positie).Byte(breedte);
  }
  DiagramBytes& End() { return Tag('p'); }

  // Each call makes a reader that starts at the first byte, so a test can read the same bytes
  // again.
  RecordReader Reader() const { return RecordReader(w_.Bytes()); }
  const std::vector<std::uint8_t>& Bytes() const { return w_.Bytes(); }

 private:
  RecordWriter w_;
};

// Sections M1 and M2, signals S1 and S2, points W1 (in M1, group G1) and W2 (in M2, group G2),
// direction field E1.
inline void FillSmallModel(TvCore& core) {
  // The sections are made before the points that name them.
  core.CreateSection("M1");
  core.CreateSection("M2");
  core.CreateSignal("S1", "r1");
  core.CreateSignal("S2", "r2");
  core.CreatePoint("W1", "M1", false, "G1");
  core.CreatePoint("W2", "M2", false, "G2");
  core.CreateDirectionField("E1");
}

}  // namespace xolvan::test
