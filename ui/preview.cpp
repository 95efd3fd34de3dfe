#include "ui/qt/preview.hpp"

#include "image/dib_image.hpp"

#include <cstdint>

namespace korvane::qt {

QImage ScalePreview(const CDibImage& image, QSize size)
{
    if (!image.m_bLoaded || size.isEmpty())
        return QImage();
    const std::int64_t width = image.GetWidth();
    const std::int64_t height = image.GetHeight();
    QImage out(size, QImage::Format_RGB32);
    for (int dy = 0; dy < size.height(); ++dy) {
        const int sy = static_cast<int>(dy * height / size.height());
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(dy));
        for (int dx = 0; dx < size.width(); ++dx) {
            const int sx = static_cast<int>(dx * width / size.width());
            line[dx] = 0xFF000000u | (image.GetPixelColor(sx, sy) & 0x00FFFFFFu); // drop the reserved byte
        }
    }
    return out;
}

} // namespace korvane::qt
