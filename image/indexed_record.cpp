// CDibImage::LoadIndexed: the record of an indexed picture's 8-bit BMP, made
// without writing the file and loading it back.

#include "image/bmp8_writer.hpp"
#include "image/dib_image.hpp"

#include <cstring>

namespace korvane {

using namespace bmp;

int CDibImage::LoadIndexed(const IndexedPicture& picture)
{
    Reset();
    BITMAPFILEHEADER file;
    BITMAPINFOHEADER info;
    if (!IndexedBmpHeaders(picture, file, info))
        return 0;
    const auto width = static_cast<std::size_t>(picture.width);
    const auto height = static_cast<std::size_t>(picture.height);
    const std::uint64_t blockSize = CappedPixelBlockSize(width, height, 8);
    if (blockSize == 0)
        return 0;
    // The same blocks as Load fills from that file: the 40-byte header of
    // the rows held and the table, then the rows, bottom row first, each
    // padded with zeros (written here, so the block needs no clearing).
    MemoryBlock table(kInfoHeaderSize + kRgbQuadSize * picture.colours.size());
    MemoryBlock rows(static_cast<std::size_t>(blockSize), platform::Fill::kAny);
    if (!table || !rows)
        return 0;
    BITMAPINFOHEADER handed = info;
    handed.biSize = kInfoHeaderSize;
    handed.biSizeImage = static_cast<std::uint32_t>(blockSize);
    handed.Encode(table.get());
    std::uint8_t* entry = table.get() + kInfoHeaderSize;
    for (const RGBQUAD& colour : picture.colours) {
        entry[0] = colour.rgbBlue;
        entry[1] = colour.rgbGreen;
        entry[2] = colour.rgbRed;
        entry[3] = 0;
        entry += kRgbQuadSize;
    }
    const auto stride = static_cast<std::size_t>(bmp::RowStride(picture.width, 8));
    for (std::size_t y = 0; y < height; ++y) {
        std::uint8_t* row = rows.get() + (height - 1 - y) * stride;
        std::memcpy(row, picture.indices.data() + y * width, width);
        std::memset(row + width, 0, stride - width);
    }
    m_fileHeader = file;
    m_infoHeader = info;
    m_bNoColorTable = 0;
    m_pBitmapInfo = std::move(table);
    m_pBits = std::move(rows);
    m_bLoaded = 1;
    return 1;
}

} // namespace korvane
