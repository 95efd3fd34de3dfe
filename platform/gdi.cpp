/*
 * Turns the DIB and palette blocks of an image record into objects, and works out a bitmap's
 * visible colours only on demand. CreateDIBitmap checks the header against both blocks, then keeps
 * the masks, the colour table and a share of the pixel rows. ToArgb32 leans on those checks and
 * reads the rows without bounds tests, calling Channel for 16- and 32-bit pixels. The two makers
 * return nullptr for input they refuse; what they do return is released through DeleteObject.
 */
#include "platform/gdi.hpp"

#include <algorithm>
#include <bit>

namespace korvane::platform {

namespace {

// Scales a masked channel to 8 bits, as a display does with 5- or 6-bit fields.
std::uint32_t Channel(std::uint32_t pixel, std::uint32_t mask)
{
    // Must come first: an empty mask would give a shift of 32 and, further down, a maximum of 0 to
    // divide by.
    if (mask == 0)
        return 0;
    const int shift = std::countr_zero(mask);
    const int width = std::popcount(mask >> shift);
    const std::uint32_t value = (pixel & mask) >> shift;
    // Wide fields keep their top 8 bits, so a 10-bit value drops its lowest two.
    if (width >= 8)
        return (value >> (width - 8)) & 0xFF;
    // Half the maximum is added to round to nearest: mask 0x7C00 has width 5 and maximum 31, so
    // value 16 becomes (4080 + 15) / 31 = 132.
    const std::uint32_t maximum = (1u << width) - 1;
    // A mask with gaps can hold more than its bit count says; keep 8 bits.
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>((std::uint64_t{value} * 255 + maximum / 2) / maximum, 255));
}

} // namespace

Bitmap* CreateDIBitmap(const DeviceContext&, const BITMAPINFOHEADER& header, const GlobalBlock& bits,
                       const std::uint8_t* bitmapInfo, std::size_t bitmapInfoSize)
{
    // A negative height, which marks a top-down DIB, is refused too, because ToArgb32 takes the
    // rows as bottom-up.
    if (header.biWidth <= 0 || header.biHeight <= 0 || !bits || bitmapInfo == nullptr)
        return nullptr;
    const unsigned bitCount = header.biBitCount;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return nullptr;
    const std::uint64_t stride = RowStride(header.biWidth, bitCount);
    // The product is taken in 64 bits, and every row, padding included, has to lie inside the
    // block.
    if (stride * static_cast<std::uint64_t>(header.biHeight) > bits.size())
        return nullptr;

    std::size_t tableOffset = kInfoHeaderSize;
    auto bitmap = new Bitmap;
    if (header.biCompression == kBiBitfields) {
        if ((bitCount != 16 && bitCount != 32) || bitmapInfoSize < kInfoHeaderSize + 12) {
            delete bitmap;
            return nullptr;
        }
        for (int i = 0; i < 3; ++i)
            bitmap->masks_[i] = ReadLe32(bitmapInfo + kInfoHeaderSize + 4 * i);
        tableOffset += 12;
    } else if (header.biCompression != kBiRgb) {
        delete bitmap;
        return nullptr;
    } else if (bitCount == 16) {
        bitmap->masks_[0] = 0x7C00; // 5-5-5, the layout of an uncompressed 16-bit file
        bitmap->masks_[1] = 0x03E0;
        bitmap->masks_[2] = 0x001F;
    } else if (bitCount == 32) {
        bitmap->masks_[0] = 0x00FF0000;
        bitmap->masks_[1] = 0x0000FF00;
        bitmap->masks_[2] = 0x000000FF;
    }

    if (bitCount <= 8) {
        // The block's size sets the number of entries, not the header. A partial last entry is
        // dropped, and an empty table is accepted.
        const std::size_t count = bitmapInfoSize > tableOffset ? (bitmapInfoSize - tableOffset) / kRgbQuadSize : 0;
        bitmap->colours_.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t* q = bitmapInfo + tableOffset + i * kRgbQuadSize;
            // Entries are stored blue, green, red, so bytes 10 20 30 (hex) become 0xFF302010; the
            // fourth byte is ignored.
            bitmap->colours_.push_back(0xFF000000u | (std::uint32_t{q[2]} << 16) | (std::uint32_t{q[1]} << 8) | q[0]);
        }
    }
    bitmap->width_ = header.biWidth;
    bitmap->height_ = header.biHeight;
    bitmap->bitCount_ = bitCount;
    bitmap->stride_ = stride;
    bitmap->bits_ = bits;
    return bitmap;
}

std::vector<std::uint32_t> Bitmap::ToArgb32() const
{
    std::vector<std::uint32_t> out(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
    // An index past the end of a short table shows as opaque black.
    const auto colourOf = [this](unsigned index) { return index < colours_.size() ? colours_[index] : 0xFF000000u; };
    for (int y = 0; y < height_; ++y) {
        // Flips the picture: with a height of 3, output row 0 comes from stored row 2.
        const std::uint8_t* row = bits_.get() + static_cast<std::uint64_t>(height_ - 1 - y) * stride_;
        std::uint32_t* dst = out.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
        for (int x = 0; x < width_; ++x) {
            std::uint32_t argb = 0xFF000000u;
            switch (bitCount_) {
            case 1:
                // The leftmost pixel is the highest bit: x = 10 reads bit 5 of byte 1.
                argb = colourOf((row[x / 8] >> (7 - x % 8)) & 1);
                break;
            case 4:
                argb = colourOf((x % 2 == 0) ? row[x / 2] >> 4 : row[x / 2] & 0x0F);
                break;
            case 8:
                argb = colourOf(row[x]);
                break;
            case 16:
            case 32: {
                const std::uint32_t pixel = bitCount_ == 16 ? ReadLe16(row + 2 * x) : ReadLe32(row + 4 * x);
                argb |=
                    (Channel(pixel, masks_[0]) << 16) | (Channel(pixel, masks_[1]) << 8) | Channel(pixel, masks_[2]);
                break;
            }
            case 24: {
                const std::uint8_t* p = row + 3 * x;
                argb |= (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
                break;
            }
            }
            dst[x] = argb;
        }
    }
    return out;
}

Palette* CreatePalette(const std::uint8_t* logPalette, std::size_t size)
{
    if (logPalette == nullptr || size < 4)
        return nullptr;
    const std::size_t count = ReadLe16(logPalette + 2);
    // The count is a 16-bit value, so this sum cannot overflow. Two entries need 12 bytes; extra
    // bytes are ignored.
    if (4 + count * 4 > size)
        return nullptr;
    auto palette = new Palette;
    palette->entries_.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* e = logPalette + 4 + i * 4;
        palette->entries_[i] = PALETTEENTRY{e[0], e[1], e[2], e[3]};
    }
    return palette;
}

} // namespace korvane::platform
