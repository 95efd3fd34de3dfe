#include "image/picture_pixels.hpp"

#include <array>

namespace korvane {

namespace {

using namespace bmp;

std::size_t PixelCount(const CDibImage& image)
{
    return static_cast<std::size_t>(image.GetWidth()) * static_cast<std::size_t>(image.GetHeight());
}

// Pixel x of a stored row of 1, 4 or 8 bits: the leftmost pixel in the high bits.
std::uint8_t IndexIn(const std::uint8_t* row, int x, unsigned bits)
{
    switch (bits) {
    case 1:
        return static_cast<std::uint8_t>((row[x / 8] >> (7 - x % 8)) & 1);
    case 4:
        return static_cast<std::uint8_t>(x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F);
    default:
        return row[x];
    }
}

// The red, green and blue masks of 16-bit rows.
std::array<std::uint32_t, 3> Masks16(const CDibImage& image)
{
    if (image.m_infoHeader.biCompression != kBiBitfields)
        return {kRgb555Masks[0], kRgb555Masks[1], kRgb555Masks[2]};
    // The masks stand right after the 40-byte header the record keeps.
    const std::uint8_t* masks = image.m_pBitmapInfo.get() + kInfoHeaderSize;
    return {ReadLe32(masks), ReadLe32(masks + 4), ReadLe32(masks + 8)};
}

} // namespace

bool IsIndexed(const CDibImage& image)
{
    const int bits = image.GetBitCount();
    return image.m_bLoaded && (bits == 1 || bits == 4 || bits == 8);
}

bool ReadIndices(const CDibImage& image, std::vector<std::uint8_t>& indices)
{
    indices.clear();
    if (!IsIndexed(image))
        return false;
    const int width = image.GetWidth();
    const auto bits = static_cast<unsigned>(image.GetBitCount());
    indices.resize(PixelCount(image));
    std::uint8_t* out = indices.data();
    for (int y = 0; y < image.GetHeight(); ++y) {
        const std::uint8_t* row = image.GetRow(y);
        for (int x = 0; x < width; ++x)
            *out++ = IndexIn(row, x, bits);
    }
    return true;
}

bool ReadColours(const CDibImage& image, RgbaPicture& picture)
{
    picture = RgbaPicture{};
    if (!image.m_bLoaded)
        return false;
    const int width = image.GetWidth();
    const auto bits = static_cast<unsigned>(image.GetBitCount());
    picture.width = width;
    picture.height = image.GetHeight();
    picture.pixels.resize(4 * PixelCount(image));

    // Each table entry as red, green, blue, opaque; an index past the table
    // is black, as GetPixelColor gives it.
    std::array<std::array<std::uint8_t, 4>, 256> table{};
    for (auto& entry : table)
        entry = {0, 0, 0, 0xFF};
    for (int i = 0; i < image.ColorCount() && i < 256; ++i) {
        RGBQUAD quad;
        image.GetColorTableEntry(i, quad);
        table[static_cast<std::size_t>(i)] = {quad.rgbRed, quad.rgbGreen, quad.rgbBlue, 0xFF};
    }
    const std::array<std::uint32_t, 3> masks = bits == 16 ? Masks16(image) : std::array<std::uint32_t, 3>{};

    std::uint8_t* out = picture.pixels.data();
    for (int y = 0; y < picture.height; ++y) {
        const std::uint8_t* row = image.GetRow(y);
        for (int x = 0; x < width; ++x, out += 4) {
            if (bits <= 8) {
                const auto& entry = table[IndexIn(row, x, bits)];
                out[0] = entry[0];
                out[1] = entry[1];
                out[2] = entry[2];
            } else if (bits == 16) {
                const std::uint16_t pixel = ReadLe16(row + 2 * static_cast<std::size_t>(x));
                out[0] = MaskedComponent(pixel, masks[0]);
                out[1] = MaskedComponent(pixel, masks[1]);
                out[2] = MaskedComponent(pixel, masks[2]);
            } else {
                const std::uint8_t* p = row + static_cast<std::size_t>(x) * bits / 8;
                out[0] = p[2];
                out[1] = p[1];
                out[2] = p[0];
            }
            out[3] = 0xFF;
        }
    }
    if (image.HasAlpha()) {
        out = picture.pixels.data() + 3;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < width; ++x, out += 4)
                *out = image.GetPixelAlpha(x, y);
    }
    return true;
}

} // namespace korvane
