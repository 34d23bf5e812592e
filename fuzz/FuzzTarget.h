#pragma once
// The entry point of every fuzz target: libFuzzer calls it with each input, and so does the
// corpus driver of the test build.

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
