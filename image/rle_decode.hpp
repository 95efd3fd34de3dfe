#pragma once
// Expands the run-length codes of 8-bit (RLE8) and 4-bit (RLE4) BMP files into
// plain rows, so that the rest of the program only ever sees palette indices.

#include "image/byte_source.hpp"

#include <cstdint>

namespace korvane {

// Decodes the codes that follow in `source` into `rows`: `height` rows of
// `stride` bytes, bottom row first, already zero-filled. Pixels the codes
// skip stay index 0; pixels that would land past a row's end or above the
// top row are dropped. Stops at the end-of-picture code, at the end of the
// source, or inside a code cut short. Returns false only when reading fails.
bool DecodeRle(ByteSource& source, unsigned bitCount, int width, int height, std::uint64_t stride, std::uint8_t* rows);

} // namespace korvane
