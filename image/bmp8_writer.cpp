// The 8-bit BMP writer: decoded pictures as files any program opens, and that
// the converters read again.

#include "image/bmp8_writer.hpp"

#include <cstdint>

namespace korvane {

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
bool IndexedBmpHeaders(const IndexedPicture& picture, BITMAPFILEHEADER& file, BITMAPINFOHEADER& info)
{
    if (!IsWritable(picture))
        return false;
    const std::uint64_t rowsSize = RowStride(picture.width, 8) * static_cast<std::uint64_t>(picture.height);
    const std::uint64_t offBits = kFileHeaderSize + kInfoHeaderSize + kRgbQuadSize * picture.colours.size();
    if (offBits + rowsSize > UINT32_MAX)
        return false;
    file = BITMAPFILEHEADER();
    file.bfType = kBmpSignature;
    file.bfSize = static_cast<std::uint32_t>(offBits + rowsSize);
    file.bfOffBits = static_cast<std::uint32_t>(offBits);
    info = BITMAPINFOHEADER();
    info.biSize = kInfoHeaderSize;
    info.biWidth = picture.width;
    info.biHeight = picture.height;
    info.biPlanes = 1;
    info.biBitCount = 8;
    info.biCompression = kBiRgb;
    info.biSizeImage = static_cast<std::uint32_t>(rowsSize);
    info.biXPelsPerMeter = kPixelsPerMetreAt72Dpi;
    info.biYPelsPerMeter = kPixelsPerMetreAt72Dpi;
    info.biClrUsed = static_cast<std::uint32_t>(picture.colours.size());
    return true;
}

int WriteIndexedBmp(const IndexedPicture& picture, ByteSink& sink)
{
    BITMAPFILEHEADER file;
    BITMAPINFOHEADER info;
    if (!IndexedBmpHeaders(picture, file, info))
        return 0;
    // The whole file fits in 32 bits, so a row fits a 32-bit size_t as well.
    const auto stride = static_cast<std::size_t>(RowStride(picture.width, 8));

    std::uint8_t fileBytes[kFileHeaderSize];
    file.Encode(fileBytes);
    sink.Write(fileBytes, sizeof fileBytes);
    std::uint8_t infoBytes[kInfoHeaderSize];
    info.Encode(infoBytes);
    sink.Write(infoBytes, sizeof infoBytes);
    for (const RGBQUAD& c : picture.colours) {
        sink.Put(c.rgbBlue);
        sink.Put(c.rgbGreen);
        sink.Put(c.rgbRed);
        sink.Put(0);
    }
    const auto width = static_cast<std::size_t>(picture.width);
    for (int y = picture.height - 1; y >= 0; --y) {
        const std::uint8_t* src = picture.indices.data() + static_cast<std::size_t>(y) * width;
        sink.Write(src, width);
        for (std::size_t x = width; x < stride; ++x)
            sink.Put(0); // the padding
    }
    return 1;
}

int WriteIndexedBmp(const IndexedPicture& picture, const char* path, platform::FileError* error)
{
    BITMAPFILEHEADER file;
    BITMAPINFOHEADER info;
    if (!IndexedBmpHeaders(picture, file, info))
        return 0;
    return WriteThroughFile(path, error, [&picture](ByteSink& sink) { return WriteIndexedBmp(picture, sink); });
}

} // namespace korvane
