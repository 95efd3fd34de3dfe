#pragma once
// The run-length stream: pairs (value, extra), each standing for its value
// repeated extra + 1 times (1 to 256 bytes). No header, no terminator.

#include <cstddef>
#include <cstdint>

namespace korvane {

// Encodes `count` bytes (at least 1) of `input` in one pass, cutting it greedily
// into runs of at most 256 equal bytes; runs cross whatever boundaries the
// caller laid out. `output` must hold 2 × count bytes; only the returned number
// of bytes (2 to 2 × count) is written. Allocates nothing.
int RunLengthEncode(const std::uint8_t* input, std::uint8_t* output, int count);

// The number of bytes the whole pairs of `stream` stand for: the sum of
// extra + 1. A last odd byte, the start of a pair that breaks off, adds
// nothing. Lets a reader check the size before it expands anything.
std::uint64_t RunLengthDecodedSize(const std::uint8_t* stream, std::size_t size);

// Expands `stream` into `output`, front to back, never writing past
// `capacity` bytes. Returns true when the stream is whole pairs that fill
// exactly `capacity` bytes; false when it breaks off in a pair, runs past
// the output or leaves part of it unwritten.
bool RunLengthDecode(const std::uint8_t* stream, std::size_t size, std::uint8_t* output, std::size_t capacity);

} // namespace korvane
