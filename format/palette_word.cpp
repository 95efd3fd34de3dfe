/*
 * Turns an image's colour table into the bytes of a palette file and works out how many entries a
 * text palette takes.
 */
#include "format/palette_word.hpp"

#include "image/dib_image.hpp"

namespace korvane {

std::uint16_t PaletteWordOf(const CDibImage& image, int entry)
{
    bmp::RGBQUAD quad;
    if (!image.GetColorTableEntry(entry, quad))
        return 0;
    return MakePaletteWord(quad);
}

int TextPaletteEntries(const CDibImage& image)
{
    constexpr int kMaxBlocks = 15; // the ".PAL" holds at most 240 entries
    // Starting at 1 gives an all-black table (1 + 15) / 16 = 1 block, so the count is never 0.
    int highest = 1;
    bmp::RGBQUAD entry;
    for (int i = 1; i < 256; ++i) {
        if (image.GetColorTableEntry(i, entry) && (entry.rgbBlue | entry.rgbGreen | entry.rgbRed) != 0)
            highest = i;
    }
    // Rounds up: 17 gives 32 / 16 = 2 blocks, while 241 gives 16, cut to 15.
    const int blocks = (highest + 15) / 16;
    return 16 * (blocks > kMaxBlocks ? kMaxBlocks : blocks);
}

void WritePaletteWords(ByteSink& out, const CDibImage& image, int count)
{
    for (int i = 0; i < count; ++i) {
        const std::uint16_t word = PaletteWordOf(image, i);
        out.Put(static_cast<std::uint8_t>(word >> 8));
        out.Put(static_cast<std::uint8_t>(word));
    }
}

} // namespace korvane
