#pragma once
// A table from an address to a number for the per-step look-ups of the engines: no allocation
// once it has grown, clearing costs nothing.

#include <cstdint>
#include <vector>

namespace xolvan {

// An open-addressing table from a pointer to a number. Clearing costs nothing; the table grows
// (and allocates) only when it holds more keys than ever before.
class PointerTable {
 public:
  // The value of the key, inserted as -1 when absent.
  std::int32_t& At(const void* key);
  // nullptr when the key is absent.
  std::int32_t* Find(const void* key);
  const std::int32_t* Find(const void* key) const;
  // Takes the key out; nothing when it is absent.
  void Erase(const void* key);
  void Clear();

 private:
  struct Bucket {
    const void* key = nullptr;
    std::int32_t value = -1;
    std::uint32_t stamp = 0;  // the bucket is in use when it equals the table's stamp
  };
  std::size_t Home(const void* key) const;
  std::size_t Probe(const void* key) const;
  void Grow();

  std::vector<Bucket> buckets_;
  std::uint32_t stamp_ = 1;
  std::size_t used_ = 0;
};

}  // namespace xolvan
