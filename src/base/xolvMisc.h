#pragma once
// Record streams: the byte encodings of every stored file (simulation, timetable, saved game).
// Files are read whole into memory and consumed strictly in order; a writer collects its bytes and
// replaces the target file only when everything has been written. Strings are UTF-8 in memory and
// Windows-1252 on disk.
//
// Also here: the spelled-out words of identifiers for the drivers' texts.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/Errors.h"

namespace xolvan {

// True when `path`, its links followed, names a regular file. Readers open nothing else: a FIFO
// blocks the open and a device such as /dev/zero never ends.
bool IsRegularFile(const std::string& path);

class RecordReader {
 public:
  RecordReader() = default;
  explicit RecordReader(std::vector<std::uint8_t> bytes) : data_(std::move(bytes)) {}

  // Reads the whole file; false when it is no regular file or cannot be opened or read.
  bool Open(const std::string& path);

  bool AtEnd() const { return pos_ >= data_.size(); }
  std::size_t Position() const { return pos_; }
  std::size_t Size() const { return data_.size(); }

  // Raise EInOutError when fewer bytes are left than asked for; nothing is consumed then.
  std::uint8_t TakeByte();
  void TakeBytes(std::uint8_t* target, std::size_t count);

 private:
  std::vector<std::uint8_t> data_;
  std::size_t pos_ = 0;
};

class RecordWriter {
 public:
  void PutByte(std::uint8_t value) { data_.push_back(value); }
  void PutBytes(const std::uint8_t* bytes, std::size_t count) {
    data_.insert(data_.end(), bytes, bytes + count);
  }
  const std::vector<std::uint8_t>& Bytes() const { return data_; }

  // Writes everything to a temporary file beside `path` and then renames it over `path`, so an
  // existing file is only replaced by a complete new one. Raises EInOutError on failure, leaving
  // the old file as it was.
  void SaveToFile(const std::string& path) const;

 private:
  std::vector<std::uint8_t> data_;
};

void WriteString(RecordWriter& f, std::string_view s);
void WriteInteger(RecordWriter& f, std::int32_t i);
void WriteBoolean(RecordWriter& f, bool b);
void WriteByte(RecordWriter& f, std::uint8_t v);
void WriteReal(RecordWriter& f, double x);

std::string ReadString(RecordReader& f);
std::int32_t ReadInteger(RecordReader& f);
bool ReadBoolean(RecordReader& f);
std::uint8_t ReadByte(RecordReader& f);
double ReadReal(RecordReader& f);

// Digits as Dutch words and letters in the NATO alphabet, separated by blanks, the way a number
// or a signal name is spoken over the radio.
std::string SpellOut(std::string_view text);

}  // namespace xolvan
