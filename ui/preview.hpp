#pragma once
// The preview in Qt: the accepted image's colours at the size it is drawn.

#include <QImage>
#include <QSize>

namespace korvane {
class CDibImage;
}

namespace korvane::qt {

// The loaded image's colours at `size`, each pixel taken from the nearest
// source pixel. Reads only the pixels it shows, so a very tall picture costs
// no more than the box. A null image when `image` is not loaded.
QImage ScalePreview(const CDibImage& image, QSize size);

} // namespace korvane::qt
