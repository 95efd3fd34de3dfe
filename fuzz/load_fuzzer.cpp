// Fuzz target: CDibImage::Load on any bytes, as a file's bytes in memory,
// then every accessor a caller uses on what it loaded, and the bitmap's
// colours as the preview draws them.

#include "fuzz/fuzz_input.hpp"
#include "image/dib_image.hpp"

#include <optional>
#include <span>

namespace {

// Pictures of more pixels (up to the loader's limit) take seconds to allocate
// under the sanitizers and would starve the search; see IsRealWork.
constexpr std::uint64_t kMaxFuzzPixels = std::uint64_t{1} << 24;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace korvane;
    using fuzz::Check;
    if (fuzz::IsRealWork(data, size, kMaxFuzzPixels))
        return -1; // keeps the input out of the corpus
    CDibImage image;
    const int loaded = image.Load(std::span<const std::uint8_t>(data, size));
    Check(loaded == image.m_bLoaded);
    // A refusal for size names a picture that is past the limit.
    if (const std::optional<OversizePicture>& oversize = image.Oversize())
        Check(!loaded && std::uint64_t{oversize->width} * oversize->height > oversize->limit);
    if (!loaded) {
        Check(image.GetWidth() == 0 && image.GetHeight() == 0 && image.GetBitCount() == 0);
        return 0;
    }

    // A loaded record is always a positive, capped picture of plain rows.
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    Check(width > 0 && height > 0);
    Check(static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) <= kDefaultMaxPixels);
    Check(image.RowStride() * static_cast<std::uint64_t>(height) <= image.m_pBits.size());
    Check(image.ColorCount() <= 256);

    bmp::RGBQUAD entry;
    for (int i = -1; i <= image.ColorCount(); ++i)
        Check(image.GetColorTableEntry(i, entry) == (i >= 0 && i < image.ColorCount()));

    // The corners, the middle and one step outside on every side.
    const int xs[] = {-1, 0, width / 2, width - 1, width};
    const int ys[] = {-1, 0, height / 2, height - 1, height};
    for (int x : xs) {
        for (int y : ys) {
            const int index = image.GetPixelIndex(x, y);
            const std::uint32_t colour = image.GetPixelColor(x, y);
            const bool inside = x >= 0 && x < width && y >= 0 && y < height;
            Check(index >= -1 && index <= 255);
            if (!inside)
                Check(index == -1 && colour == 0);
        }
    }

    // What a face draws with describes the rows held: a 40-byte header of
    // this size, plain or bit-field rows that fill the block, and a table
    // that lies inside the block handed over.
    const std::uint8_t* info = image.m_pBitmapInfo.get();
    Check(image.m_pBitmapInfo.size() >= bmp::kInfoHeaderSize);
    const bmp::BITMAPINFOHEADER handed = bmp::BITMAPINFOHEADER::Decode(info);
    Check(handed.biSize == bmp::kInfoHeaderSize && handed.biWidth == width && handed.biHeight == height);
    Check(handed.biBitCount == image.GetBitCount());
    Check(handed.biCompression == bmp::kBiRgb || handed.biCompression == bmp::kBiBitfields);
    Check(handed.biSizeImage == image.RowStride() * static_cast<std::uint64_t>(height));
    const std::uint64_t masks = handed.biCompression == bmp::kBiBitfields ? 12 : 0;
    Check(bmp::kInfoHeaderSize + masks + bmp::kRgbQuadSize * std::uint64_t(image.ColorCount()) <=
          image.m_pBitmapInfo.size());
    image.Release();
    Check(!image.m_bLoaded);
    return 0;
}
