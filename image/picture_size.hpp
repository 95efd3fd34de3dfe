#pragma once
// How large a picture the loader takes. The caps are fixed: past them the
// converters' sizes would not fit their counters. The limit is a choice, set
// far below the caps by default, so that a file of a few bytes cannot make a
// run take gigabytes of memory and disk; a user may move it up to the caps.

#include <cstdint>

namespace korvane {

// The largest pixel block the loader takes, so that a forged header cannot make
// it claim gigabytes: 1 GiB holds 16384 × 16384 pixels at 32 bits.
inline constexpr std::uint64_t kMaxPixelBlockBytes = std::uint64_t{1} << 30;
// Pixel counts stay below 2^31 so that every converter's sizes fit in an int.
inline constexpr std::uint64_t kMaxPixelCount = (std::uint64_t{1} << 31) - 1;

// Pictures of more pixels than this (8192 × 8192) are refused unless the
// user allows more, as image libraries refuse them.
inline constexpr std::uint64_t kDefaultMaxPixels = std::uint64_t{8192} * 8192;

// A picture that the loader refused because it has more pixels than the
// limit it was given: its size as the header declares it, and that limit.
struct OversizePicture {
    std::uint32_t width = 0;
    std::uint32_t height = 0; // the magnitude, also for rows stored top down
    std::uint64_t limit = 0;
};

} // namespace korvane
