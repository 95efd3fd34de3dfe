// The 8-bit BMP writer: decoded pictures as files any program opens, and that
// the converters read again.

#include "image/indexed_picture.hpp"

#include "platform/output_file.hpp"

#include <cstdint>
#include <vector>

namespace korvane {

using namespace platform;
using namespace bmp;

namespace {

// Most programs write 72 dots per inch; the value means nothing to a screen.
constexpr std::int32_t kPixelsPerMetreAt72Dpi = 2835;

} // namespace

//   offset  0  "BM", file size, 0, 0, offset of the rows
//   offset 14  40, width, height (rows bottom first), 1 plane, 8 bits, BI_RGB,
//              size of the rows, 2835, 2835, colours, 0
//   offset 54  the colours: blue, green, red, 0 each
//   then       the rows, bottom row first, each padded with zeros to 4 bytes
int WriteIndexedBmp(const IndexedPicture& picture, const char* path)
{
    if (!IsWritable(picture) || path == nullptr)
        return 0;
    const auto colours = static_cast<std::uint32_t>(picture.colours.size());
    const std::uint64_t stride = RowStride(picture.width, 8);
    const std::uint64_t rowsSize = stride * static_cast<std::uint64_t>(picture.height);
    const std::uint64_t offBits = kFileHeaderSize + kInfoHeaderSize + kRgbQuadSize * colours;
    if (offBits + rowsSize > UINT32_MAX)
        return 0;

    BITMAPFILEHEADER file;
    file.bfType = kBmpSignature;
    file.bfSize = static_cast<std::uint32_t>(offBits + rowsSize);
    file.bfOffBits = static_cast<std::uint32_t>(offBits);
    BITMAPINFOHEADER info;
    info.biSize = kInfoHeaderSize;
    info.biWidth = picture.width;
    info.biHeight = picture.height;
    info.biPlanes = 1;
    info.biBitCount = 8;
    info.biCompression = kBiRgb;
    info.biSizeImage = static_cast<std::uint32_t>(rowsSize);
    info.biXPelsPerMeter = kPixelsPerMetreAt72Dpi;
    info.biYPelsPerMeter = kPixelsPerMetreAt72Dpi;
    info.biClrUsed = colours;

    OutputFile out;
    if (!out.Open(path))
        return 0;
    std::uint8_t fileBytes[kFileHeaderSize];
    file.Encode(fileBytes);
    out.Write(fileBytes, sizeof fileBytes);
    std::uint8_t infoBytes[kInfoHeaderSize];
    info.Encode(infoBytes);
    out.Write(infoBytes, sizeof infoBytes);
    for (const RGBQUAD& c : picture.colours) {
        out.Put(c.rgbBlue);
        out.Put(c.rgbGreen);
        out.Put(c.rgbRed);
        out.Put(0);
    }
    // The whole file fits in 32 bits, so a row fits a 32-bit size_t as well.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(stride), 0); // the padding stays zero
    const auto width = static_cast<std::size_t>(picture.width);
    for (int y = picture.height - 1; y >= 0; --y) {
        const std::uint8_t* src = picture.indices.data() + static_cast<std::size_t>(y) * width;
        std::copy(src, src + width, row.begin());
        out.Write(row.data(), row.size());
    }
    return out.Commit() ? 1 : 0;
}

} // namespace korvane
