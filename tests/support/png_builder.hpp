#pragma once
// Builds PNG files byte by byte for tests, the image data stored without
// compression (deflate's stored blocks), so that each loader rule can be
// shown with a small file whose every byte the test knows.

#include "support/bmp_builder.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace korvane::test {

struct PngSpec {
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    std::uint8_t bitDepth = 8;
    std::uint8_t colourType = 3;    // 0 grey, 2 colour, 3 palette, 4 grey and alpha, 6 colour and alpha
    std::vector<Rgb> palette;       // the PLTE chunk, left out when empty
    std::vector<std::uint8_t> trns; // a tRNS chunk with these bytes, when not empty
    // Top row first, width values a row: palette indices, grey levels, or at
    // 8 bits 0xAARRGGBB (grey with alpha: 0xAA0000GG); alpha only where the
    // colour type has it.
    std::vector<std::uint32_t> pixels;
    std::uint8_t filterType = 0; // before every row; the samples are written unfiltered whatever it says
    std::size_t idatPieces = 1;  // the image data split over this many IDAT chunks
    bool textChunks = false;     // a tEXt chunk before and one after the image data
    // At 16 bits, when not empty: every sample of every pixel in the file's
    // channel order (grey or red, green, blue, then alpha), top row first.
    std::vector<std::uint16_t> samples16;
    bool interlaced = false; // Adam7's seven passes instead of rows
};

// The whole file.
std::vector<std::uint8_t> BuildPng(const PngSpec& spec);

// Where the chunk of `type` (its `index`th, counting from 0) starts in
// `png`: the offset of its length field; 0 when there is none.
std::size_t PngChunkAt(const std::vector<std::uint8_t>& png, const std::string& type, int index = 0);

// Writes the right CRC into the chunk that starts at `chunk`, after a test
// changed its data on purpose.
void FixPngCrc(std::vector<std::uint8_t>& png, std::size_t chunk);

} // namespace korvane::test
