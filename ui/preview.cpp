#include "ui/preview.hpp"

#include "image/dib_image.hpp"

#include <algorithm>
#include <cstdint>

namespace korvane::ui {

QRect PreviewRect(int width, int height)
{
    const double scale = std::min(static_cast<double>(kPreviewBox) / width, static_cast<double>(kPreviewBox) / height);
    const int dstW = static_cast<int>(width * scale);
    const int dstH = static_cast<int>(height * scale);
    return QRect(kPreviewOrigin, QSize(dstW, dstH));
}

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

BaseUnits FitPreviewInFrame(BaseUnits units, const QRect& frame)
{
    const QRect box(kPreviewOrigin, QSize(kPreviewBox, kPreviewBox));
    // Each step moves one edge pair towards the box; twice the box's size in
    // steps is more than any font needs, and keeps a broken font from looping.
    for (int step = 0; step < 2 * kPreviewBox; ++step) {
        const QRect inside = MapDialogRect(frame, units).adjusted(1, 1, -1, -1); // within the one-pixel line
        if (inside.contains(box))
            break;
        if (inside.left() > box.left())
            --units.x;
        else if (inside.right() < box.right())
            ++units.x;
        if (inside.top() > box.top())
            --units.y;
        else if (inside.bottom() < box.bottom())
            ++units.y;
    }
    return units;
}

} // namespace korvane::ui
