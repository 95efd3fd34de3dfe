#pragma once
// The dialogs' geometry, the same for every face: rectangles in pixels, dialog
// units to pixels, and where the preview goes. The templates count positions
// in quarters of the dialog font's average character width across and eighths
// of its height down; these functions turn them into pixels the way the
// desktop platform the dialogs were drawn for does.

#include "res/dialog_templates.hpp"

namespace korvane::ui {

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    // One past the last column and row, as the platform's own rectangles count.
    int Right() const { return x + width; }
    int Bottom() const { return y + height; }
    bool IsEmpty() const { return width <= 0 || height <= 0; }
    bool Contains(const Rect& other) const;
    bool Intersects(const Rect& other) const;
    // Moved inward by `d` pixels on every side (outward when negative).
    Rect Inset(int d) const { return Rect{x + d, y + d, width - 2 * d, height - 2 * d}; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct BaseUnits {
    int x = 0; // average character width, pixels
    int y = 0; // character height, pixels
    friend bool operator==(const BaseUnits&, const BaseUnits&) = default;
};

// a × b / c rounded half away from zero; c must not be 0.
int MulDiv(int a, int b, int c);

// The template rectangle (x, y, cx, cy) in pixels. Each edge is mapped on its
// own, so controls that touch in dialog units touch in pixels and never overlap.
Rect MapDialogRect(const Rect& dialogUnits, BaseUnits units);

// A rectangle in pixels at 96 an inch, at `dpi` pixels an inch, edge by edge.
inline constexpr int kDefaultDpi = 96;
Rect ScaleForDpi(const Rect& rect, int dpi);

// The box the preview fills at most: 512 × 512 pixels (at 96 an inch) with its
// top-left corner at client pixel (28, 130), inside the main dialog's frame.
inline constexpr Rect kPreviewBox{28, 130, 512, 512};

// Where a picture of width × height (both positive) is drawn: scaled by the
// smaller of 512 / width and 512 / height, each size truncated.
Rect PreviewRect(int width, int height);

// The black frame of `dialogTemplate`, in dialog units; empty without one.
Rect FrameOf(const res::DialogTemplate& dialogTemplate);

// The preview is placed in pixels but the frame around it in dialog units, so
// a font with much wider or taller letters than the dialogs were drawn with
// would move the frame across the picture. Returns `units` nudged, one pixel
// at a time, until the inside of `frame` (dialog units) holds the whole `box`
// (pixels); units that already fit come back unchanged.
BaseUnits FitPreviewInFrame(BaseUnits units, const Rect& frame, const Rect& box);

// The templates were drawn for a face whose kana are narrower than those of
// its stand-ins (IPA Gothic and the like), so a label that would lose its last
// characters is drawn with its font condensed, no further than this.
inline constexpr int kNarrowestStretch = 80;

// The widest stretch of the font, in percent from 100 down to
// kNarrowestStretch, at which a label's text is at most `available` pixels
// wide; `widthAt(stretch)` measures it. kNarrowestStretch when none fits.
template <typename WidthAt> int StretchToFit(int available, WidthAt widthAt)
{
    for (int stretch = 100; stretch > kNarrowestStretch; --stretch) {
        if (widthAt(stretch) <= available)
            return stretch;
    }
    return kNarrowestStretch;
}

} // namespace korvane::ui
