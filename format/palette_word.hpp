#pragma once
// Palette words: one colour-table entry as 16 bits, written high byte first,
// and the colour the target shows for one.
//
//   bit  15 14 13 12 11 | 10  9  8  7  6 | 5  4  3  2  1 | 0
//        green (5 bits) | red (5 bits)   | blue (5 bits) | 0

#include "image/byte_sink.hpp"
#include "image/dib_format.hpp"

#include <cstdint>

namespace korvane {

class CDibImage;

// Each component c becomes the level c × 32.0 × 0.00390625 truncated, which is
// exactly c >> 3. Red 255, green 128, blue 0 gives 0x87C0; white 0xFFFE.
constexpr std::uint16_t MakePaletteWord(std::uint8_t blue, std::uint8_t green, std::uint8_t red)
{
    return static_cast<std::uint16_t>(((green >> 3) << 11) | ((red >> 3) << 6) | ((blue >> 3) << 1));
}
constexpr std::uint16_t MakePaletteWord(const bmp::RGBQUAD& entry)
{
    return MakePaletteWord(entry.rgbBlue, entry.rgbGreen, entry.rgbRed);
}

// The word of colour-table entry `entry` of `image`; 0 for an entry the table
// does not hold (past the colour count, or no table at all).
std::uint16_t PaletteWordOf(const CDibImage& image, int entry);

// The ".PAL" entry count of --text-rl: 16 × ceil(L / 16), cut at 240, where
// L is the highest entry from 1 to 255 that the table holds and is not black
// (1 when there is none). Entry 0 and the reserved bytes are never looked
// at; L itself, not L + 1, enters the division.
int TextPaletteEntries(const CDibImage& image);

// Writes the words of entries 0 to count − 1, high byte first.
void WritePaletteWords(ByteSink& out, const CDibImage& image, int count);

// The 8-bit value the target shows for a 5-bit level: its bits repeated,
// (v << 3) | (v >> 2), so level 0 is 0 and level 31 is 255.
constexpr std::uint8_t ExpandLevel(unsigned level)
{
    return static_cast<std::uint8_t>((level << 3) | (level >> 2));
}

// The colour the target shows for a palette word: each of its three levels
// expanded. Bit 0 is not part of the colour.
constexpr bmp::RGBQUAD PaletteColour(std::uint16_t word)
{
    bmp::RGBQUAD colour;
    colour.rgbGreen = ExpandLevel((word >> 11) & 0x1Fu);
    colour.rgbRed = ExpandLevel((word >> 6) & 0x1Fu);
    colour.rgbBlue = ExpandLevel((word >> 1) & 0x1Fu);
    return colour;
}

// The colour the target shows for a colour-table entry: that of its word.
constexpr bmp::RGBQUAD ShownColour(const bmp::RGBQUAD& entry)
{
    return PaletteColour(MakePaletteWord(entry));
}

} // namespace korvane
