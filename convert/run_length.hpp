#pragma once
// The run-length stream: pairs (value, extra), each standing for its value
// repeated extra + 1 times (1 to 256 bytes). No header, no terminator.

#include <cstdint>

namespace korvane {

// Encodes `count` bytes (at least 1) of `input` in one pass, cutting it greedily
// into runs of at most 256 equal bytes; runs cross whatever boundaries the
// caller laid out. `output` must hold 2 × count bytes; only the returned number
// of bytes (2 to 2 × count) is written. Allocates nothing.
int RunLengthEncode(const std::uint8_t* input, std::uint8_t* output, int count);

} // namespace korvane
