// CDibImage::LoadPng: a PNG file into the record, as the BMP of the same
// picture would fill it. Palette pictures become 8-bit pictures with their
// indices one a byte and their PLTE as the colour table; all others 24-bit
// pictures of their colours. Alpha, where the picture has it, is kept beside
// the rows for GetPixelAlpha.

#include "image/byte_source.hpp"
#include "image/dib_image.hpp"
#include "image/png_reader.hpp"

#include <algorithm>
#include <cstring>

namespace korvane {

using namespace bmp;

namespace {

// Spreads a row of packed indices (`depth` 1, 2 or 4 bits, the leftmost pixel
// in the high bits) to one byte a pixel, in place. Going from the right, each
// byte is written only after every index packed into it has been read.
void WidenIndices(std::uint8_t* row, std::uint32_t width, unsigned depth)
{
    const unsigned perByte = 8 / depth;
    const unsigned mask = (1u << depth) - 1;
    for (std::uint32_t x = width; x-- > 0;) {
        const unsigned shift = 8 - depth * (x % perByte + 1);
        row[x] = static_cast<std::uint8_t>((row[x / perByte] >> shift) & mask);
    }
}

} // namespace

int CDibImage::LoadPng(ByteSource& source, const std::uint8_t (&fileStart)[kFileHeaderSize], std::uint64_t maxPixels)
{
    // The header is read here, before the codec sees the file, so that the
    // limit and the caps hold before anything large is taken: some codecs (Wine's) decode
    // the whole picture as soon as they open it.
    std::uint8_t start[kPngStartSize] = {};
    std::memcpy(start, fileStart, kFileHeaderSize);
    constexpr std::size_t kRest = kPngStartSize - kFileHeaderSize;
    PngHeader png;
    if (source.Read(start + kFileHeaderSize, kRest) != static_cast<std::int64_t>(kRest) || !ReadPngHeader(start, png))
        return 0;
    // The caller's limit first, as for a BMP, so that the refusal says so.
    if (std::uint64_t{png.width} * png.height > maxPixels) {
        m_oversize = OversizePicture{png.width, png.height, maxPixels};
        return 0;
    }
    const bool indexed = png.IsPalette();
    const unsigned bits = indexed ? 8 : 24;
    const std::uint64_t blockSize = CappedPixelBlockSize(png.width, png.height, bits);
    if (blockSize == 0)
        return 0;
    const std::uint64_t stride = bmp::RowStride(png.width, bits);

    // Zero-filled: the row padding stays zero, and an interlaced picture's
    // passes fill packed rows a few bits at a time. The record takes the
    // blocks only once the picture is whole.
    MemoryBlock rows(static_cast<std::size_t>(blockSize));
    if (!rows)
        return 0;
    const auto row = [&rows, &png, stride](std::uint32_t y) {
        return rows.get() + static_cast<std::uint64_t>(png.height - 1 - y) * stride; // bottom row first
    };
    // The alpha, where the picture has any, in a block of its own: the rows
    // are those of the same picture without alpha.
    const std::uint64_t pixels = std::uint64_t{png.width} * png.height;
    MemoryBlock alpha;
    const auto alphaRow = [&alpha, &png, pixels](std::uint32_t y) -> std::uint8_t* {
        if (!alpha)
            alpha = MemoryBlock(static_cast<std::size_t>(pixels));
        return alpha ? alpha.get() + std::uint64_t{y} * png.width : nullptr;
    };
    PngPalette palette;
    const std::vector<RGBQUAD>& table = palette.colours;
    if (!source.Seek(0) || !DecodePng(source, png, palette, row, alphaRow) ||
        (indexed && (table.empty() || table.size() > 256)))
        return 0;
    if (indexed && png.bitDepth < 8) {
        for (std::uint32_t y = 0; y < png.height; ++y)
            WidenIndices(row(y), png.width, png.bitDepth);
    }
    // tRNS gives palette entries their alpha; the pixels take their entry's.
    // An index past the PLTE has no colour and stays opaque, as its black.
    const auto seeThrough = [](std::uint8_t a) { return a != 0xFF; };
    if (indexed && std::any_of(palette.alpha.begin(), palette.alpha.end(), seeThrough)) {
        alpha = MemoryBlock(static_cast<std::size_t>(pixels), platform::Fill::kAny);
        if (!alpha)
            return 0;
        for (std::uint32_t y = 0; y < png.height; ++y) {
            const std::uint8_t* indices = row(y);
            std::uint8_t* out = alpha.get() + std::uint64_t{y} * png.width;
            for (std::uint32_t x = 0; x < png.width; ++x)
                out[x] = indices[x] < palette.alpha.size() ? palette.alpha[indices[x]] : 0xFF;
        }
    }

    const auto colours = static_cast<std::uint32_t>(indexed ? table.size() : 0);
    BITMAPINFOHEADER& h = m_infoHeader;
    h = BITMAPINFOHEADER();
    h.biSize = kInfoHeaderSize;
    h.biWidth = static_cast<std::int32_t>(png.width);
    h.biHeight = static_cast<std::int32_t>(png.height);
    h.biPlanes = 1;
    h.biBitCount = static_cast<std::uint16_t>(bits);
    h.biCompression = kBiRgb;
    h.biSizeImage = static_cast<std::uint32_t>(blockSize);
    h.biClrUsed = colours; // the PLTE's entries, as a BMP's colour count
    m_bNoColorTable = indexed ? 0 : 1;
    m_nColorTableOffset = kInfoHeaderSize;

    // Header, then the colour table, or 4 zero bytes without one.
    MemoryBlock info(kInfoHeaderSize + kRgbQuadSize * (indexed ? colours : 1));
    if (!info)
        return 0;
    h.Encode(info.get());
    for (std::uint32_t i = 0; i < colours; ++i) {
        std::uint8_t* quad = info.get() + kInfoHeaderSize + kRgbQuadSize * i;
        quad[0] = table[i].rgbBlue;
        quad[1] = table[i].rgbGreen;
        quad[2] = table[i].rgbRed;
    }
    m_pBits = std::move(rows);
    m_pBitmapInfo = std::move(info);
    m_alpha = std::move(alpha);
    return 1;
}

} // namespace korvane
