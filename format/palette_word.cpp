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

void WritePaletteWords(ByteSink& out, const CDibImage& image, int count)
{
    for (int i = 0; i < count; ++i) {
        const std::uint16_t word = PaletteWordOf(image, i);
        out.Put(static_cast<std::uint8_t>(word >> 8));
        out.Put(static_cast<std::uint8_t>(word));
    }
}

} // namespace korvane
