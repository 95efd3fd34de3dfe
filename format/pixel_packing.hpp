#pragma once
// The row packers of the converters: each turns one picture row of 8-bit
// palette indices (width bytes, leftmost pixel first) into the bytes that its
// file kind stores. The converters call them row by row, top row first.

#include <cstddef>
#include <cstdint>

namespace korvane {

// ".GRP" pixel words, 2 × width bytes:
//   byte 0: 0x00   byte 1: the index as stored (never masked)
void PackPixelWords(const std::uint8_t* row, int width, std::uint8_t* out);

// "_16.RL": two pixels a byte, index(x) in the high nibble and index(x + 1)
// added in: (16 × a + b) mod 256, unmasked, so indices 200 and 3 give 0x83.
// A row of odd width ends with its last pixel in the high nibble and 0 in the
// low one. Writes (width + 1) / 2 bytes and returns the end of them.
std::uint8_t* PackTwoPerByte(const std::uint8_t* row, int width, std::uint8_t* out);

// ".TRL" bit planes. Splits each group of eight pixels into one byte per plane:
// plane k holds bit k of every index (bits 4 to 7 are dropped), leftmost pixel
// in bit 7:
//
//   pixel x = 8g + j  ->  bit 7 - j of byte g, in every plane
//
// Writes width / 8 bytes (width a multiple of 8) to each plane: plane k's at
// out + k × planeSize.
void PackPlaneRow(const std::uint8_t* row, int width, std::uint8_t* out, std::size_t planeSize);

} // namespace korvane
