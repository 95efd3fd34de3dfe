#pragma once
// Palette words: one colour-table entry as 16 bits, written high byte first.
//
//   bit  15 14 13 12 11 | 10  9  8  7  6 | 5  4  3  2  1 | 0
//        green (5 bits) | red (5 bits)   | blue (5 bits) | 0

#include "image/byte_sink.hpp"

#include <cstdint>

namespace korvane {

class CDibImage;

// Each component c becomes the level c × 32.0 × 0.00390625 truncated, which is
// exactly c >> 3. Red 255, green 128, blue 0 gives 0x87C0; white 0xFFFE.
constexpr std::uint16_t MakePaletteWord(std::uint8_t blue, std::uint8_t green, std::uint8_t red)
{
    return static_cast<std::uint16_t>(((green >> 3) << 11) | ((red >> 3) << 6) | ((blue >> 3) << 1));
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

} // namespace korvane
