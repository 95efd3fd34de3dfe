// Fuzz target: CDibImage::Load on PNG files. The input gets the PNG signature
// and every chunk's right CRC before it is loaded, so that mutations reach the
// decoder, the widening of packed indices and the filling of the record
// rather than ending at the first CRC check (the `load` target takes the
// bytes as they come). A loaded picture must be what its header promised,
// and the header a face draws from must describe it.

#include "fuzz/fuzz_input.hpp"
#include "image/dib_image.hpp"
#include "image/png_crc.hpp"
#include "image/png_reader.hpp"

#include <algorithm>
#include <vector>

namespace {

// See load_fuzzer.cpp: larger pictures take seconds to allocate under the
// sanitizers; see IsRealWork.
constexpr std::uint64_t kMaxFuzzPixels = std::uint64_t{1} << 24;

std::uint32_t Be32(const std::uint8_t* p)
{
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// Puts the signature first and writes each whole chunk's CRC.
std::vector<std::uint8_t> WithRightCrcs(const std::uint8_t* data, std::size_t size)
{
    using namespace korvane;
    std::vector<std::uint8_t> png(data, data + size);
    std::copy_n(kPngSignature, std::min(png.size(), sizeof kPngSignature), png.begin());
    for (std::size_t at = sizeof kPngSignature; at + 12 <= png.size();) {
        const std::uint64_t length = Be32(png.data() + at);
        if (length > png.size() - at - 12)
            break;
        const std::uint32_t crc = FinishPngCrc(UpdatePngCrc(kPngCrcStart, png.data() + at + 4, length + 4));
        std::uint8_t* stored = png.data() + at + 8 + length;
        for (int i = 0; i < 4; ++i)
            stored[i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
        at += 12 + length;
    }
    return png;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace korvane;
    using fuzz::Check;
    const std::vector<std::uint8_t> png = WithRightCrcs(data, size);
    if (fuzz::IsRealWork(png.data(), png.size(), kMaxFuzzPixels))
        return -1; // keeps the input out of the corpus
    CDibImage image;
    const int loaded = image.Load(png);
    Check(loaded == image.m_bLoaded);
    if (!loaded) {
        Check(image.GetWidth() == 0 && image.GetHeight() == 0 && image.GetBitCount() == 0);
        return 0;
    }

    // The header's picture: its size, 8 bits with the PLTE for palette
    // pictures (each index within the bit depth), 24 bits for the others.
    PngHeader header;
    Check(png.size() >= kPngStartSize && ReadPngHeader(png.data(), header));
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    Check(static_cast<std::uint32_t>(width) == header.width && static_cast<std::uint32_t>(height) == header.height);
    Check(image.RowStride() * static_cast<std::uint64_t>(height) <= image.m_pBits.size());
    if (header.IsPalette()) {
        Check(image.GetBitCount() == 8 && !image.m_bNoColorTable);
        Check(image.ColorCount() >= 1 && image.ColorCount() <= 256);
        Check(image.m_infoHeader.biClrUsed == static_cast<std::uint32_t>(image.ColorCount()));
    } else {
        Check(image.GetBitCount() == 24 && image.m_bNoColorTable && image.ColorCount() == 0);
    }
    // What a face draws from describes exactly the rows and table held.
    Check(image.m_pBitmapInfo.size() >=
          bmp::kInfoHeaderSize + bmp::kRgbQuadSize * static_cast<std::uint64_t>(image.ColorCount()));
    const bmp::BITMAPINFOHEADER handed = bmp::BITMAPINFOHEADER::Decode(image.m_pBitmapInfo.get());
    Check(handed.biSize == bmp::kInfoHeaderSize && handed.biWidth == width && handed.biHeight == height);
    Check(handed.biBitCount == image.GetBitCount() && handed.biCompression == bmp::kBiRgb);
    Check(handed.biSizeImage == image.RowStride() * static_cast<std::uint64_t>(height));

    // Every pixel of a small picture, and the row padding, which stays zero.
    if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) <= (1u << 16)) {
        const std::size_t used = static_cast<std::size_t>(width) * (header.IsPalette() ? 1 : 3);
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* row = image.GetRow(y);
            for (int x = 0; x < width && header.IsPalette(); ++x)
                Check(image.GetPixelIndex(x, y) < (1 << header.bitDepth));
            for (std::size_t i = used; i < image.RowStride(); ++i)
                Check(row[i] == 0);
        }
    }
    image.Release();
    Check(!image.m_bLoaded);
    return 0;
}
