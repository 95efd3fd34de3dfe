#pragma once
// PNG pictures, decoded by the system's own codec: libspng on Linux and macOS
// (png_reader_spng.cpp), the Windows Imaging Component on Windows
// (png_reader_wic.cpp). The record's loader reads the header below itself,
// checks the picture's size against its caps, and only then lets the codec
// decode, row by row, into the record's own block.

#include "image/dib_format.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace korvane {

class ByteSource;

inline constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// The signature and the IHDR chunk, which must come first: length (13),
// "IHDR", width, height, bit depth, colour type, compression, filter,
// interlace, CRC.
inline constexpr std::size_t kPngStartSize = 33;

inline constexpr std::uint8_t kPngColourPalette = 3;

// What the IHDR chunk says of the picture.
struct PngHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint8_t bitDepth = 0;
    std::uint8_t colourType = 0;
    bool IsPalette() const { return colourType == kPngColourPalette; }
};

inline bool IsPngSignature(const std::uint8_t* bytes, std::size_t size)
{
    return size >= sizeof kPngSignature && std::memcmp(bytes, kPngSignature, sizeof kPngSignature) == 0;
}

// Reads the header from the first kPngStartSize bytes of a file. False when
// they are not a PNG's start or name a picture the format does not allow
// (a zero or over-large side, a bit depth its colour type does not have).
// The CRC is the codec's to check.
inline bool ReadPngHeader(const std::uint8_t* start, PngHeader& header)
{
    const auto be32 = [start](std::size_t at) {
        return (std::uint32_t{start[at]} << 24) | (std::uint32_t{start[at + 1]} << 16) |
               (std::uint32_t{start[at + 2]} << 8) | std::uint32_t{start[at + 3]};
    };
    if (!IsPngSignature(start, kPngStartSize) || be32(8) != 13 || std::memcmp(start + 12, "IHDR", 4) != 0)
        return false;
    header.width = be32(16);
    header.height = be32(20);
    header.bitDepth = start[24];
    header.colourType = start[25];
    constexpr std::uint32_t kMaxSide = 0x7FFFFFFF; // the format's own limit
    if (header.width == 0 || header.height == 0 || header.width > kMaxSide || header.height > kMaxSide)
        return false;
    if (start[26] != 0 || start[27] != 0 || start[28] > 1) // deflate, adaptive filtering, Adam7 or none
        return false;
    const unsigned d = header.bitDepth;
    switch (header.colourType) {
    case 0: // grey
        return d == 1 || d == 2 || d == 4 || d == 8 || d == 16;
    case kPngColourPalette:
        return d == 1 || d == 2 || d == 4 || d == 8;
    case 2: // truecolour
    case 4: // grey with alpha
    case 6: // truecolour with alpha
        return d == 8 || d == 16;
    default:
        return false;
    }
}

// Where the codec puts picture row y (0 is the top row). The row holds at
// least the bytes the header's picture needs (see DecodePng); nullptr when
// there is no room for it, which fails the decoding.
using PngRowTarget = std::function<std::uint8_t*(std::uint32_t y)>;

// A palette picture's colours: the PLTE's entries, and the alpha that tRNS
// gives each of them (255 for the entries it leaves out; empty without tRNS).
struct PngPalette {
    std::vector<bmp::RGBQUAD> colours;
    std::vector<std::uint8_t> alpha;
};

// Decodes the PNG in `source` (from its first byte), whose header `header`
// was read from it. A palette picture gives each row as the file packs it
// (bitDepth bits an index, the leftmost pixel in the high bits, rows of
// (width × bitDepth + 7) / 8 bytes) and fills `palette`; any other picture
// gives blue, green, red for each pixel, 8 bits each (16-bit samples keep
// their high byte). A picture of another kind that has alpha (grey or colour
// with an alpha channel, or with a tRNS colour, whose pixels are then
// transparent, compared at the file's own depth) gives the alpha of each
// pixel, one byte a pixel, to `alphaRow`, and the same colours to `row`.
// Returns false when the file is damaged (a wrong CRC in any chunk, cut short
// before IEND, corrupt image data) or the codec refuses it; rows may then be
// partly written.
bool DecodePng(ByteSource& source, const PngHeader& header, PngPalette& palette, const PngRowTarget& row,
               const PngRowTarget& alphaRow);

} // namespace korvane
