#pragma once
// Builds record streams for the interlocking tests, field by field.

#include <cstdint>
#include <string_view>

#include "base/xolvMisc.h"

namespace xolvan::test {

class SectionBytes {
 public:
  SectionBytes& Letter(char letter) {
    WriteByte(w_, static_cast<std::uint8_t>(letter));
    return *this;
  }
  SectionBytes& Text(std::string_view s) {
    WriteString(w_, s);
    return *this;
  }
  SectionBytes& Int(std::int32_t i) {
    WriteInteger(w_, i);
    return *this;
  }
  SectionBytes& Bool(bool b) {
    WriteBoolean(w_, b);
    return *this;
  }
  SectionBytes& Byte(std::uint8_t v) {
    WriteByte(w_, v);
    return *this;
  }

  // A record with just a name: section ("m"), direction field ("e") or an unknown kind.
  SectionBytes& Named(char letter, std::string_view naam) { return Letter(letter).Text(naam); }
  SectionBytes& Point(std::string_view naam, std::string_view meetpunt, std::string_view groep,
                      bool omgekeerd = false) {
    return Letter('w').Text(naam).Text(meetpunt).Text(groep).Bool(omgekeerd);
  }
  // A signal record up to its entries; version 3 adds the direction field.
  SectionBytes& Signal(int version, std::string_view naam, std::string_view punt,
                       std::string_view aankondig = "", std::string_view tnv = "",
                       std::string_view erlaubnis = "", std::uint8_t richting = 0) {
    Letter('s').Text(naam).Text(punt).Text(aankondig).Text(tnv);
    if (version >= 3) Text(erlaubnis).Byte(richting);
    return *this;
  }
  // A route record up to its entries.
  SectionBytes& Route(std::string_view naarPunt, std::string_view tnv, std::string_view van,
                      std::string_view naar, bool onbeveiligd = false,
                      std::string_view erlaubnis = "", std::uint8_t richting = 0) {
    return Letter('r')
        .Text(naarPunt)
        .Text(tnv)
        .Text(van)
        .Text(naar)
        .Bool(onbeveiligd)
        .Text(erlaubnis)
        .Byte(richting);
  }
  SectionBytes& End() { return Letter('p'); }

  RecordReader Reader() const { return RecordReader(w_.Bytes()); }
  const std::vector<std::uint8_t>& Bytes() const { return w_.Bytes(); }

 private:
  RecordWriter w_;
};

}  // namespace xolvan::test
