/*
 * Builds the binary record files. A RecordReader holds the whole file in memory and hands out
 * bytes until they run out, raising EInOutError at a premature end. A RecordWriter collects bytes
 * and saves them through a temporary file. The free functions put integers and reals in
 * little-endian order and strings as Windows-1252 ended by a zero byte, so each Write function has
 * a Read function that undoes it.
 */
#include "base/xolvMisc.h"

#include <array>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "base/TextCodec.h"

namespace xolvan {

bool IsRegularFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::status(path, ec).type() == std::filesystem::file_type::regular;
}

bool RecordReader::Open(const std::string& path) {
  // Directories and other non-regular paths are refused before any open is tried.
  if (!IsRegularFile(path)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  // Only bad() is checked, because reading to the end of the file sets eof and fail.
  if (in.bad()) return false;
  // The reader's earlier contents stay in place when the open fails.
  data_ = std::move(bytes);
  pos_ = 0;
  return true;
}

std::uint8_t RecordReader::TakeByte() {
  if (pos_ >= data_.size()) throw EInOutError("Onverwacht einde van het bestand.");
  return data_[pos_++];
}

void RecordReader::TakeBytes(std::uint8_t* target, std::size_t count) {
  // The comparison is written as a subtraction so it cannot overflow, since pos_ never passes
  // data_.size().
  if (data_.size() - pos_ < count) throw EInOutError("Onverwacht einde van het bestand.");
  std::memcpy(target, data_.data() + pos_, count);
  pos_ += count;
}

void RecordWriter::SaveToFile(const std::string& path) const {
  namespace fs = std::filesystem;
  // The content goes to a temporary file first. The old file at path is replaced only after
  // everything was written and closed.
  const std::string temp = path + ".tmp";
  auto fail = [&](const char* what) {
    // errno is read before remove can change it, so the message names the failure that happened.
    const std::string reason = std::strerror(errno);
    std::error_code ignored;
    fs::remove(temp, ignored);
    throw EInOutError(std::string(what) + " " + path + " (" + reason + ")");
  };
  std::FILE* out = std::fopen(temp.c_str(), "wb");
  if (!out) fail("Kan niet schrijven naar");
  const bool written = std::fwrite(data_.data(), 1, data_.size(), out) == data_.size();
  const bool flushed = std::fflush(out) == 0;
  // fclose is called even after a failed write, so the handle is never left open.
  if (std::fclose(out) != 0 || !written || !flushed) fail("Fout bij schrijven naar");
  std::error_code ec;
  fs::rename(temp, path, ec);
  if (ec) {
    // The rename error is put into errno so that fail can report it like the stdio errors.
    errno = ec.value();
    fail("Kan niet vervangen:");
  }
}

void WriteString(RecordWriter& f, std::string_view s) {
  const std::string bytes = Utf8ToCp1252(s);
  for (char ch : bytes) {
    // A zero byte inside the text is dropped, because on reading a zero ends the string.
    if (ch != '\0') f.PutByte(static_cast<std::uint8_t>(ch));
  }
  f.PutByte(0);
}

void WriteInteger(RecordWriter& f, std::int32_t i) {
  const auto u = static_cast<std::uint32_t>(i);
  // Little-endian, lowest byte first: -1 is written as FF FF FF FF.
  for (int k = 0; k < 4; ++k) f.PutByte(static_cast<std::uint8_t>(u >> (8 * k)));
}

void WriteBoolean(RecordWriter& f, bool b) {
  f.PutByte(b ? 1 : 0);
}

void WriteByte(RecordWriter& f, std::uint8_t v) {
  f.PutByte(v);
}

void WriteReal(RecordWriter& f, double x) {
  // The eight bytes are the double's IEEE bit pattern, lowest byte first.
  const auto u = std::bit_cast<std::uint64_t>(x);
  for (int k = 0; k < 8; ++k) f.PutByte(static_cast<std::uint8_t>(u >> (8 * k)));
}

std::string ReadString(RecordReader& f) {
  std::string bytes;
  for (;;) {
    const std::uint8_t b = f.TakeByte();  // a string that starts at the end raises here
    if (b == 0) break;
    bytes += static_cast<char>(b);
    if (f.AtEnd()) break;  // the last string of a file may lack its terminator
  }
  return Cp1252ToUtf8(bytes);
}

std::int32_t ReadInteger(RecordReader& f) {
  std::array<std::uint8_t, 4> b;
  f.TakeBytes(b.data(), b.size());
  std::uint32_t u = 0;
  // Rebuilt from the highest byte down. The bytes 01 02 00 00 give 0x0201 = 513.
  for (int k = 3; k >= 0; --k) u = (u << 8) | b[k];
  return static_cast<std::int32_t>(u);
}

bool ReadBoolean(RecordReader& f) {
  return f.TakeByte() == 1;
}

std::uint8_t ReadByte(RecordReader& f) {
  return f.TakeByte();
}

double ReadReal(RecordReader& f) {
  std::array<std::uint8_t, 8> b;
  f.TakeBytes(b.data(), b.size());
  std::uint64_t u = 0;
  for (int k = 7; k >= 0; --k) u = (u << 8) | b[k];
  return std::bit_cast<double>(u);
}

std::string SpellOut(std::string_view text) {
  static constexpr std::array<const char*, 10> kDigits = {"nul",  "één", "twee",  "drie", "vier",
                                                          "vijf", "zes", "zeven", "acht", "negen"};
  static constexpr std::array<const char*, 26> kLetters = {
      "Alfa",    "Bravo", "Charlie", "Delta",  "Echo",     "Foxtrot", "Golf",   "Hotel",  "India",
      "Juliett", "Kilo",  "Lima",    "Mike",   "November", "Oscar",   "Papa",   "Quebec", "Romeo",
      "Sierra",  "Tango", "Uniform", "Victor", "Whisky",   "X-ray",   "Yankee", "Zulu"};
  std::string result;
  for (char ch : text) {
    // Continuation bytes are skipped, so a character of several bytes adds at most one separator.
    if ((static_cast<unsigned char>(ch) & 0xC0) == 0x80) continue;  // rest of a UTF-8 character
    if (!result.empty()) result += ' ';
    // toupper applies to single bytes only, so just ASCII letters map to a spelling word.
    const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (up >= '0' && up <= '9') {
      result += kDigits[up - '0'];
    } else if (up >= 'A' && up <= 'Z') {
      result += kLetters[up - 'A'];
    }
  }
  return result;
}

}  // namespace xolvan
