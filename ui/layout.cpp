/*
 * Turns dialog-unit and 96-dpi rectangles into pixels and places the preview picture. The mapping
 * functions pass each edge through MulDiv and take sizes as differences of the rounded edges.
 * FitPreviewInFrame repeats that mapping with changing base units until the frame encloses a fixed
 * pixel box. No state is kept between calls.
 */
#include "ui/layout.hpp"

#include <algorithm>
#include <cstdint>

namespace korvane::ui {

bool Rect::Contains(const Rect& other) const
{
    return other.x >= x && other.y >= y && other.Right() <= Right() && other.Bottom() <= Bottom();
}

bool Rect::Intersects(const Rect& other) const
{
    return !IsEmpty() && !other.IsEmpty() && other.x < Right() && x < other.Right() && other.y < Bottom() &&
           y < other.Bottom();
}

int MulDiv(int a, int b, int c)
{
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    const std::int64_t half = (c > 0 ? c : -c) / 2;
    const bool negative = (product < 0) != (c < 0);
    // Half the divisor is added to the magnitude and the sign restored afterwards: -5 × 1 / 2
    // gives (5 + 1) / 2 = 3, hence -3.
    const std::int64_t magnitude = ((product < 0 ? -product : product) + half) / (c > 0 ? c : -c);
    return static_cast<int>(negative ? -magnitude : magnitude);
}

Rect MapDialogRect(const Rect& dialogUnits, BaseUnits units)
{
    const int left = MulDiv(dialogUnits.x, units.x, 4);
    const int top = MulDiv(dialogUnits.y, units.y, 8);
    // With 6-pixel units, x = 1 and width 1 give edges 2 and 3, so width 1; mapping the width
    // alone would give 2 and overlap the neighbour.
    const int right = MulDiv(dialogUnits.Right(), units.x, 4);
    const int bottom = MulDiv(dialogUnits.Bottom(), units.y, 8);
    return Rect{left, top, right - left, bottom - top};
}

Rect ScaleForDpi(const Rect& rect, int dpi)
{
    const int left = MulDiv(rect.x, dpi, kDefaultDpi);
    const int top = MulDiv(rect.y, dpi, kDefaultDpi);
    return Rect{left, top, MulDiv(rect.Right(), dpi, kDefaultDpi) - left,
                MulDiv(rect.Bottom(), dpi, kDefaultDpi) - top};
}

Rect PreviewRect(int width, int height)
{
    // 1024 × 2048 gives min(0.5, 0.25) and so 256 × 512. A picture 512 wide and 300000 tall
    // truncates to width 0, which SamplePreview answers with an empty preview.
    const double scale =
        std::min(static_cast<double>(kPreviewBox.width) / width, static_cast<double>(kPreviewBox.height) / height);
    const int dstW = static_cast<int>(width * scale);
    const int dstH = static_cast<int>(height * scale);
    return Rect{kPreviewBox.x, kPreviewBox.y, dstW, dstH};
}

Rect FrameOf(const res::DialogTemplate& dialogTemplate)
{
    for (const res::ControlTemplate& control : dialogTemplate.controls) {
        if (control.kind == res::ControlKind::BlackFrame)
            return Rect{control.x, control.y, control.cx, control.cy};
    }
    return Rect{};
}

BaseUnits FitPreviewInFrame(BaseUnits units, const Rect& frame, const Rect& box)
{
    // Each step moves one edge pair towards the box; twice the box's size in
    // steps is more than any font needs, and keeps a broken font from looping.
    const int steps = 2 * std::max(box.width, box.height);
    for (int step = 0; step < steps; ++step) {
        const Rect inside = MapDialogRect(frame, units).Inset(1); // within the one-pixel line
        if (inside.Contains(box))
            break;
        // Smaller units pull the left edge back; the right edge is widened only once the left one
        // fits. If the steps run out, the units reached so far are returned.
        if (inside.x > box.x)
            --units.x;
        else if (inside.Right() < box.Right())
            ++units.x;
        if (inside.y > box.y)
            --units.y;
        else if (inside.Bottom() < box.Bottom())
            ++units.y;
    }
    return units;
}

} // namespace korvane::ui
