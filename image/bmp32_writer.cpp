// The two 32-bit BMP writers of a record: the picture with alpha, and its mask.

#include "image/bmp32_writer.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>

namespace korvane {

using namespace bmp;

namespace {

constexpr std::uint32_t kV4HeaderSize = 108;
constexpr std::uint32_t kPixelOffset = kFileHeaderSize + kV4HeaderSize; // 122
constexpr std::uint32_t kLcsSrgb = 0x73524742;                          // 'sRGB'
// The bit-field masks: the pixel's bytes are red, green, blue, alpha.
constexpr std::uint32_t kMasks[4] = {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000};

// File header and BITMAPV4HEADER; every field not set here is 0, which
// includes the colour endpoints and the three gamma values.
//
//   offset  0  "BM", file size, 0, 0, 122
//   offset 14  108, width, height, 1 plane, 32 bits, BI_BITFIELDS, 0 × 5
//   offset 54  masks R 0x000000FF  G 0x0000FF00  B 0x00FF0000  A 0xFF000000
//   offset 70  LCS_sRGB, then 48 zero bytes
std::array<std::uint8_t, kPixelOffset> MakeHeaders(std::int32_t width, std::int32_t height)
{
    std::array<std::uint8_t, kPixelOffset> h{};
    // The size is 32-bit arithmetic, as the format's field is.
    const std::uint32_t size =
        kPixelOffset + 4u * static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(height);
    WriteLe16(&h[0], kBmpSignature);
    WriteLe32(&h[2], size);
    WriteLe32(&h[10], kPixelOffset);
    WriteLe32(&h[14], kV4HeaderSize);
    WriteLe32(&h[18], static_cast<std::uint32_t>(width));
    WriteLe32(&h[22], static_cast<std::uint32_t>(height));
    WriteLe16(&h[26], 1);
    WriteLe16(&h[28], 32);
    WriteLe32(&h[30], kBiBitfields);
    for (std::size_t i = 0; i < 4; ++i)
        WriteLe32(&h[54 + 4 * i], kMasks[i]);
    WriteLe32(&h[70], kLcsSrgb);
    return h;
}

// One output pixel, bytes red, green, blue, alpha.
using Pixel = std::array<std::uint8_t, 4>;

Pixel ColourAlphaPixel(std::uint32_t colour, int index)
{
    return {static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 8),
            static_cast<std::uint8_t>(colour), static_cast<std::uint8_t>(index == 0 ? 0x00 : 0xFF)};
}

Pixel MaskPixel(int index)
{
    const std::uint8_t level = index == 0 ? 0x00 : 0xFF;
    return {level, level, level, 0xFF};
}

// The pixels a sink takes at once, each straight into its window.
constexpr int kPixelsAtOnce = static_cast<int>(ByteSink::kMaxAppend / 4);

// Writes headers and rows, bottom row first; `pixelOf(x, y)` gives each pixel.
template <typename PixelOf> int WriteBmp32(const CDibImage& image, ByteSink& sink, PixelOf pixelOf)
{
    if (Bmp32FileSize(image) == 0)
        return 0;
    const auto headers = MakeHeaders(image.GetWidth(), image.GetHeight());
    sink.Write(headers.data(), headers.size());
    const int width = image.GetWidth();
    for (int y = image.GetHeight() - 1; y >= 0; --y) {
        for (int x = 0; x < width; x += kPixelsAtOnce) {
            const int n = std::min(kPixelsAtOnce, width - x);
            std::uint8_t* dst = sink.Append(4 * static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i) {
                const Pixel p = pixelOf(x + i, y);
                std::memcpy(dst + 4 * i, p.data(), p.size());
            }
        }
    }
    return 1;
}

// At 8 bits every pixel is one of 256 values; look them up instead of
// asking the accessors for each pixel. The table follows the accessors'
// rules exactly (an index past the colour count has colour 0). The four bytes
// of each value are copied as one, straight into the sink's window.
template <typename PixelOfIndex>
int WriteBmp32Indexed(const CDibImage& image, ByteSink& sink, PixelOfIndex pixelOfIndex)
{
    if (Bmp32FileSize(image) == 0)
        return 0;
    std::array<std::uint32_t, 256> table; // each entry's bytes in file order
    for (int i = 0; i < 256; ++i) {
        const Pixel p = pixelOfIndex(i);
        std::memcpy(&table[static_cast<std::size_t>(i)], p.data(), p.size());
    }
    const auto headers = MakeHeaders(image.GetWidth(), image.GetHeight());
    sink.Write(headers.data(), headers.size());
    const int width = image.GetWidth();
    for (int y = image.GetHeight() - 1; y >= 0; --y) {
        const std::uint8_t* row = image.GetRow(y);
        for (int x = 0; x < width; x += kPixelsAtOnce) {
            const int n = std::min(kPixelsAtOnce, width - x);
            std::uint8_t* dst = sink.Append(4 * static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i)
                std::memcpy(dst + 4 * i, &table[row[x + i]], 4);
        }
    }
    return 1;
}

} // namespace

std::uint64_t Bmp32FileSize(const CDibImage& image)
{
    if (!image.m_bLoaded)
        return 0;
    // The format keeps the file's size in 32 bits: a larger picture has no
    // BMP of this layout, and writing one would take gigabytes for nothing.
    const std::uint64_t size = kPixelOffset + std::uint64_t{4} * static_cast<std::uint64_t>(image.GetWidth()) *
                                                  static_cast<std::uint64_t>(image.GetHeight());
    return size <= UINT32_MAX ? size : 0;
}

int WriteColorAlphaBmp(const CDibImage& image, ByteSink& sink)
{
    if (image.GetBitCount() == 8)
        return WriteBmp32Indexed(image, sink, [&image](int i) { return ColourAlphaPixel(EntryColour(image, i), i); });
    return WriteBmp32(image, sink, [&image](int x, int y) {
        return ColourAlphaPixel(image.GetPixelColor(x, y), image.GetPixelIndex(x, y));
    });
}

int WriteMaskBmp(const CDibImage& image, ByteSink& sink)
{
    if (image.GetBitCount() == 8)
        return WriteBmp32Indexed(image, sink, [](int i) { return MaskPixel(i); });
    return WriteBmp32(image, sink, [&image](int x, int y) { return MaskPixel(image.GetPixelIndex(x, y)); });
}

int WriteColorAlphaBmp(const CDibImage& image, const char* path, platform::FileError* error)
{
    if (Bmp32FileSize(image) == 0)
        return 0;
    return WriteThroughFile(path, error, [&image](ByteSink& sink) { return WriteColorAlphaBmp(image, sink); });
}

int WriteMaskBmp(const CDibImage& image, const char* path, platform::FileError* error)
{
    if (Bmp32FileSize(image) == 0)
        return 0;
    return WriteThroughFile(path, error, [&image](ByteSink& sink) { return WriteMaskBmp(image, sink); });
}

bool DecodeColourAlphaBmp(std::span<const std::uint8_t> file, RgbaPicture& out)
{
    if (file.size() < kPixelOffset || ReadLe16(&file[0]) != kBmpSignature)
        return false;
    const std::uint32_t width = ReadLe32(&file[18]);
    const std::uint32_t height = ReadLe32(&file[22]);
    bool ours = ReadLe32(&file[10]) == kPixelOffset && ReadLe32(&file[14]) == kV4HeaderSize &&
                ReadLe16(&file[28]) == 32 && ReadLe32(&file[30]) == kBiBitfields;
    for (std::size_t i = 0; i < 4; ++i)
        ours = ours && ReadLe32(&file[54 + 4 * i]) == kMasks[i];
    if (!ours || width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX ||
        (file.size() - kPixelOffset) / 4 / width < height)
        return false;
    const std::size_t rowBytes = 4 * static_cast<std::size_t>(width);
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.pixels.resize(rowBytes * height);
    for (std::size_t y = 0; y < height; ++y) // the first row stored is the bottom one
        std::copy_n(file.data() + kPixelOffset + (height - 1 - y) * rowBytes, rowBytes,
                    out.pixels.data() + y * rowBytes);
    return true;
}

} // namespace korvane
