#pragma once
// Record descriptions: each kind of record in a stored file lists its fields once, as a function
// template walked by a reading and a writing field stream alike, so what is written is what is
// read:
//
//   template <class Io, class R>
//   void Fields(Io& io, R& r) {
//     io(r.naam);
//     io(r.aantal);
//     io.Since(3, r.veld);  // in the file from version 3 on
//     io.List(r.punten, [&](auto& p) { PointFields(io, p); });
//   }
//
// The reader fills a record from the bytes; the writer writes a record (it also takes const
// records). A field that came with a later file version says so in the description; nothing else
// looks at the version.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "base/xolvMisc.h"

namespace xolvan {

// Raised by a reader at a record or entry letter that the description does not allow there; the
// caller names the place in its own words.
struct UnexpectedTag {
  std::uint8_t tag = 0;
  std::size_t position = 0;  // of the letter
};

class FieldReader {
 public:
  static constexpr bool kReading = true;

  // `exact` refuses what the program's own writers never write: a Boolean byte other than 0 or 1
  // and a negative count. Without it such a byte reads as false and such a count as none, the
  // way the program has always read its files.
  explicit FieldReader(RecordReader& f, int version = 0, bool exact = false)
      : f_(f), version_(version), exact_(exact) {}

  int Version() const { return version_; }
  RecordReader& Stream() { return f_; }

  void operator()(std::string& v) { v = ReadString(f_); }
  void operator()(std::int32_t& v) { v = ReadInteger(f_); }
  void operator()(std::uint8_t& v) { v = ReadByte(f_); }
  void operator()(double& v) { v = ReadReal(f_); }
  void operator()(bool& v);

  template <class T>
  void Since(int version, T& v) {
    if (version_ >= version) (*this)(v);
  }

  // A count, then that many elements.
  template <class Seq, class Fn>
  void List(Seq& items, Fn fields) {
    const std::int32_t count = Count();
    for (std::int32_t i = 0; i < count; ++i) fields(items.emplace_back());
  }

  // Records that each begin with their letter, closed by the letter `end`. A letter outside
  // `allowed` (when given) raises UnexpectedTag.
  template <class Seq, class Tag, class Fn>
  void Tagged(Seq& items, std::uint8_t end, Tag tagMember, Fn fields,
              std::string_view allowed = {}) {
    for (;;) {
      const std::size_t at = f_.Position();
      const std::uint8_t tag = ReadByte(f_);
      if (tag == end) return;
      if (!allowed.empty() && allowed.find(static_cast<char>(tag)) == std::string_view::npos) {
        throw UnexpectedTag{tag, at};
      }
      auto& item = items.emplace_back();
      item.*tagMember = tag;
      fields(item);
    }
  }

 private:
  std::int32_t Count();

  RecordReader& f_;
  int version_;
  bool exact_;
};

// A sequence for FieldReader::Tagged that applies each record as soon as the next one begins: a
// section is applied in file order while only one record is held, however long the file. A
// record cut off part way is dropped; the caller applies the last one (Flush) once reading ended.
template <class R, class Apply>
class RecordApplier {
 public:
  explicit RecordApplier(Apply apply) : apply_(std::move(apply)) {}

  R& emplace_back() {
    Flush();
    current_ = R{};
    held_ = true;
    return current_;
  }
  // The record read last, also after it was applied.
  R& back() { return current_; }
  void Flush() {
    if (!held_) return;
    held_ = false;
    apply_(current_);
  }
  void Drop() { held_ = false; }

 private:
  Apply apply_;
  R current_{};
  bool held_ = false;
};

class FieldWriter {
 public:
  static constexpr bool kReading = false;

  explicit FieldWriter(RecordWriter& f, int version = 0) : f_(f), version_(version) {}

  int Version() const { return version_; }
  RecordWriter& Stream() { return f_; }

  void operator()(const std::string& v) { WriteString(f_, v); }
  void operator()(std::int32_t v) { WriteInteger(f_, v); }
  void operator()(std::uint8_t v) { WriteByte(f_, v); }
  void operator()(double v) { WriteReal(f_, v); }
  void operator()(bool v) { WriteBoolean(f_, v); }

  template <class T>
  void Since(int version, const T& v) {
    if (version_ >= version) (*this)(v);
  }

  template <class Seq, class Fn>
  void List(const Seq& items, Fn fields) {
    WriteInteger(f_, static_cast<std::int32_t>(items.size()));
    for (const auto& item : items) fields(item);
  }

  template <class Seq, class Tag, class Fn>
  void Tagged(const Seq& items, std::uint8_t end, Tag tagMember, Fn fields, std::string_view = {}) {
    for (const auto& item : items) {
      WriteByte(f_, item.*tagMember);
      fields(item);
    }
    WriteByte(f_, end);
  }

 private:
  RecordWriter& f_;
  int version_;
};

}  // namespace xolvan
