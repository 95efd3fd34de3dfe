#pragma once
// The preview: the accepted image scaled to fit a 512 × 512 pixel box whose
// top-left corner is at client pixel (28, 130), inside the main dialog's black
// frame.

#include "ui/dialog_units.hpp"

#include <QImage>
#include <QPoint>
#include <QRect>

namespace korvane {
class CDibImage;
}

namespace korvane::ui {

inline constexpr QPoint kPreviewOrigin{28, 130};
inline constexpr int kPreviewBox = 512;

// Where a picture of width × height (both positive) is drawn: scaled by the
// smaller of 512 / width and 512 / height, each size truncated.
QRect PreviewRect(int width, int height);

// The loaded image's colours at `size`, each pixel taken from the nearest
// source pixel. Reads only the pixels it shows, so a very tall picture costs
// no more than the box. A null image when `image` is not loaded.
QImage ScalePreview(const CDibImage& image, QSize size);

// The preview is placed in pixels but the frame around it in dialog units, so
// a font with much wider or taller letters than the dialogs were drawn with
// would move the frame across the picture. Returns `units` nudged, one pixel
// at a time, until the inside of `frame` (dialog units) holds the whole box;
// units that already fit come back unchanged.
BaseUnits FitPreviewInFrame(BaseUnits units, const QRect& frame);

} // namespace korvane::ui
