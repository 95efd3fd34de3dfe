#include "ui/preview.hpp"

#include "image/dib_image.hpp"

namespace korvane::ui {

int DibPreviewSource::Width() const
{
    return image_.GetWidth();
}

int DibPreviewSource::Height() const
{
    return image_.GetHeight();
}

Rgba DibPreviewSource::ColourAt(int x, int y) const
{
    const std::uint32_t colour = image_.GetPixelColor(x, y); // 0x??RRGGBB
    return Rgba{static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 8),
                static_cast<std::uint8_t>(colour), 0xFF};
}

int SourcePixelOf(int d, int sourceSize, int previewSize)
{
    // In 64 bits: d × sourceSize passes 2^31 for a tall picture.
    return static_cast<int>(static_cast<std::int64_t>(d) * sourceSize / previewSize);
}

PreviewPixels SamplePreview(const PreviewSource& source, int width, int height)
{
    const int sourceWidth = source.Width();
    const int sourceHeight = source.Height();
    if (width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0)
        return PreviewPixels{};
    std::vector<int> columns(static_cast<std::size_t>(width));
    for (int dx = 0; dx < width; ++dx)
        columns[static_cast<std::size_t>(dx)] = SourcePixelOf(dx, sourceWidth, width);

    PreviewPixels preview{width, height, {}};
    preview.pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int dy = 0; dy < height; ++dy) {
        const int sy = SourcePixelOf(dy, sourceHeight, height);
        for (const int sx : columns)
            preview.pixels.push_back(source.ColourAt(sx, sy));
    }
    return preview;
}

} // namespace korvane::ui
