/*
 * Turns the stored rows of a loaded bitmap into either one index byte a pixel or four RGBA bytes a
 * pixel. Both paths fetch rows through GetRow and unpack packed indices with IndexIn. ReadColours
 * builds one ColourRowReader and has it fill the output row by row; the reader's constructor
 * prepares the colour table and masks once, and Read then only looks them up. The reader keeps a
 * reference to the image, not a copy.
 */
#include "image/picture_pixels.hpp"

#include <array>
#include <cstring>

namespace korvane {

namespace {

using namespace bmp;

std::size_t PixelCount(const CDibImage& image)
{
    // Each side is widened before the multiplication, so the product is not formed in int.
    return static_cast<std::size_t>(image.GetWidth()) * static_cast<std::size_t>(image.GetHeight());
}

// Pixel x of a stored row of 1, 4 or 8 bits: the leftmost pixel in the high bits.
std::uint8_t IndexIn(const std::uint8_t* row, int x, unsigned bits)
{
    // At 1 bit, pixel 10 is in byte 1, shifted right by 7 - 2 = 5. At 4 bits, pixel 5 is the low
    // half of byte 2.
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
    // Sized once for the whole picture, since the loop below writes through a raw pointer that
    // runs on from row to row. Each source row is fetched anew, so padding between stored rows
    // never reaches the output.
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
    const ColourRowReader reader(image);
    picture.width = image.GetWidth();
    picture.height = image.GetHeight();
    picture.pixels.resize(4 * PixelCount(image));
    const std::size_t rowBytes = 4 * static_cast<std::size_t>(picture.width);
    for (int y = 0; y < picture.height; ++y)
        reader.Read(y, picture.pixels.data() + static_cast<std::size_t>(y) * rowBytes);
    return true;
}

ColourRowReader::ColourRowReader(const CDibImage& image)
    : image_(image), bits_(static_cast<unsigned>(image.GetBitCount()))
{
    // Every entry starts as opaque black, so Read can look up any 8-bit index without a range
    // check, even when the picture has fewer colours.
    for (auto& entry : table_)
        entry = {0, 0, 0, 0xFF};
    // The second bound keeps a colour count above 256 from writing past the table.
    for (int i = 0; i < image.ColorCount() && i < 256; ++i) {
        RGBQUAD quad;
        image.GetColorTableEntry(i, quad);
        table_[static_cast<std::size_t>(i)] = {quad.rgbRed, quad.rgbGreen, quad.rgbBlue, 0xFF};
    }
    if (bits_ == 16)
        masks_ = Masks16(image);
}

void ColourRowReader::Read(int y, std::uint8_t* out) const
{
    const int width = image_.GetWidth();
    const std::uint8_t* row = image_.GetRow(y);
    std::uint8_t* px = out;
    // One loop for each layout, so that no pixel asks which it is.
    switch (bits_) {
    case 1:
    case 4:
    case 8:
        for (int x = 0; x < width; ++x, px += 4)
            std::memcpy(px, table_[IndexIn(row, x, bits_)].data(), 4);
        break;
    case 16:
        for (int x = 0; x < width; ++x, px += 4) {
            const std::uint16_t pixel = ReadLe16(row + 2 * static_cast<std::size_t>(x));
            px[0] = MaskedComponent(pixel, masks_[0]);
            px[1] = MaskedComponent(pixel, masks_[1]);
            px[2] = MaskedComponent(pixel, masks_[2]);
            px[3] = 0xFF;
        }
        break;
    default: {
        const std::size_t step = bits_ / 8; // 3 or 4 bytes: blue, green, red (and a byte no alpha)
        // The output pointer ends the loop, because the source step differs: pixel 2 starts at
        // byte 6 with 24 bits, at byte 8 with 32.
        for (const std::uint8_t* p = row; px < out + 4 * static_cast<std::size_t>(width); p += step, px += 4) {
            px[0] = p[2];
            px[1] = p[1];
            px[2] = p[0];
            px[3] = 0xFF;
        }
        break;
    }
    }
    // This must follow the loops above, which set every fourth byte to 0xFF and would overwrite
    // the real alpha.
    if (image_.HasAlpha()) {
        for (int x = 0; x < width; ++x)
            out[4 * static_cast<std::size_t>(x) + 3] = image_.GetPixelAlpha(x, y);
    }
}

} // namespace korvane
