// CDibImage::LoadFrame: one frame of a sheet as a record of its own, cut from
// the sheet's rows without writing the frame out and loading it back.

#include "image/dib_image.hpp"

#include <cstring>

namespace korvane {

using namespace bmp;

namespace {

// Copies `width` pixels of `bits` bits each, starting at pixel `x` of `from`,
// to the start of `to`; the rest of the last byte written stays zero, as a
// file's row padding is.
void CopyPixels(const std::uint8_t* from, std::uint8_t* to, int x, int width, unsigned bits)
{
    if (bits % 8 == 0) {
        std::memcpy(to, from + static_cast<std::size_t>(x) * bits / 8, static_cast<std::size_t>(width) * bits / 8);
        return;
    }
    // 1 and 4 bits: the leftmost pixel in the high bits of its byte.
    const unsigned perByte = 8 / bits;
    const unsigned mask = (1u << bits) - 1;
    for (int i = 0; i < width; ++i) {
        const auto from_i = static_cast<unsigned>(x + i);
        const unsigned value = (from[from_i / perByte] >> (8 - bits - (from_i % perByte) * bits)) & mask;
        const auto to_i = static_cast<unsigned>(i);
        to[to_i / perByte] =
            static_cast<std::uint8_t>(to[to_i / perByte] | value << (8 - bits - (to_i % perByte) * bits));
    }
}

} // namespace

int CDibImage::LoadFrame(const CDibImage& sheet, int x, int y, int width, int height)
{
    Reset();
    if (!sheet.m_bLoaded || width <= 0 || height <= 0 || x < 0 || y < 0 || x > sheet.GetWidth() - width ||
        y > sheet.GetHeight() - height)
        return 0;
    const unsigned bits = sheet.m_infoHeader.biBitCount;
    const std::uint64_t blockSize =
        CappedPixelBlockSize(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height), bits);
    if (blockSize == 0)
        return 0;
    // The sheet's BITMAPINFO (header, masks, table) with the frame's size;
    // the rows cleared, so that padding and packed pixels start at zero.
    const std::size_t infoSize = sheet.m_pBitmapInfo.size();
    MemoryBlock info(infoSize, platform::Fill::kAny);
    MemoryBlock rows(static_cast<std::size_t>(blockSize));
    MemoryBlock alpha;
    if (sheet.m_alpha)
        alpha = MemoryBlock(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), platform::Fill::kAny);
    if (!info || !rows || (sheet.m_alpha && !alpha))
        return 0;
    std::memcpy(info.get(), sheet.m_pBitmapInfo.get(), infoSize);
    BITMAPINFOHEADER header = sheet.m_infoHeader;
    header.biWidth = width;
    header.biHeight = height;
    header.biSizeImage = static_cast<std::uint32_t>(blockSize);
    BITMAPINFOHEADER handed = header;
    handed.biSize = kInfoHeaderSize;
    handed.Encode(info.get());

    const std::uint64_t stride = bmp::RowStride(width, bits);
    for (int row = 0; row < height; ++row) {
        std::uint8_t* to = rows.get() + static_cast<std::uint64_t>(height - 1 - row) * stride;
        CopyPixels(sheet.GetRow(y + row), to, x, width, bits);
        if (alpha) {
            const std::uint8_t* from = sheet.m_alpha.get() + (static_cast<std::uint64_t>(y + row) *
                                                                  static_cast<std::uint64_t>(sheet.GetWidth()) +
                                                              static_cast<std::uint64_t>(x));
            std::memcpy(alpha.get() + static_cast<std::size_t>(row) * static_cast<std::size_t>(width), from,
                        static_cast<std::size_t>(width));
        }
    }
    m_fileHeader = sheet.m_fileHeader;
    m_infoHeader = header;
    m_bNoColorTable = sheet.m_bNoColorTable;
    m_nColorTableOffset = sheet.m_nColorTableOffset;
    m_alphaMask = sheet.m_alphaMask;
    m_pBitmapInfo = std::move(info);
    m_pBits = std::move(rows);
    m_alpha = std::move(alpha);
    m_bLoaded = 1;
    return 1;
}

} // namespace korvane
