#pragma once
// What every fuzz target shares. The targets load and convert the fuzzed
// bytes in memory, as the core takes them, so no input costs a file.

#include <cstddef>
#include <cstdint>

namespace korvane::fuzz {

// True when the header at the usual place (a BMP's info header, a PNG's
// IHDR) declares more than `maxPixels` pixels, but no more than the loader
// takes by default. Such a picture is loaded and converted in full: a
// converter touches every pixel and makes several bytes for each, so these
// inputs would spend the fuzzer's time making files. Larger ones are refused
// at once and are worth fuzzing; the tests cover the caps themselves.
bool IsRealWork(const std::uint8_t* data, std::size_t size, std::uint64_t maxPixels);

// Ends the run, so that the fuzzer keeps the input, when `condition` does
// not hold.
void Check(bool condition);

} // namespace korvane::fuzz
