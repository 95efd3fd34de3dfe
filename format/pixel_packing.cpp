/*
 * Packs single rows of palette indices without allocating or checking bounds, so the caller must
 * size the output beforehand.
 */
#include "format/pixel_packing.hpp"

namespace korvane {

void PackPixelWords(const std::uint8_t* row, int width, std::uint8_t* out)
{
    for (int x = 0; x < width; ++x) {
        out[2 * x] = 0;
        out[2 * x + 1] = row[x];
    }
}

std::uint8_t* PackTwoPerByte(const std::uint8_t* row, int width, std::uint8_t* out)
{
    int x = 0;
    // Testing x + 1 keeps row[x + 1] inside the row: width 7 packs three pairs and leaves x at 6.
    for (; x + 1 < width; x += 2)
        *out++ = static_cast<std::uint8_t>(16 * row[x] + row[x + 1]);
    if (x < width)
        *out++ = static_cast<std::uint8_t>(16 * row[x]);
    return out;
}

void PackPlaneRow(const std::uint8_t* row, int width, std::uint8_t* out, std::size_t planeSize)
{
    const int groups = width / 8;
    for (int g = 0; g < groups; ++g) {
        unsigned b0 = 0, b1 = 0, b2 = 0, b3 = 0;
        for (int j = 0; j < 8; ++j) {
            const unsigned index = row[8 * g + j];
            // Eight left shifts carry the first pixel's bit up to bit 7: indices 1, 0, 0, 0, 0, 0,
            // 0, 3 give b0 = 0x81 and b1 = 0x01.
            b0 = (b0 << 1) | (index & 1);
            b1 = (b1 << 1) | ((index >> 1) & 1);
            b2 = (b2 << 1) | ((index >> 2) & 1);
            b3 = (b3 << 1) | ((index >> 3) & 1);
        }
        out[g] = static_cast<std::uint8_t>(b0);
        out[planeSize + g] = static_cast<std::uint8_t>(b1);
        out[2 * planeSize + g] = static_cast<std::uint8_t>(b2);
        out[3 * planeSize + g] = static_cast<std::uint8_t>(b3);
    }
}

} // namespace korvane
