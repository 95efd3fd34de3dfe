/*
 * Folds the warnings once into an index set and a few flags, so that each later query tests one
 * pixel against that summary. The image is held by reference and must outlive the object.
 */
#include "inspect/marks.hpp"

#include "image/dib_image.hpp"

namespace korvane {

NamedPixels::NamedPixels(const CDibImage& image, std::span<const Warning> warnings) : image_(image)
{
    for (const Warning& warning : warnings) {
        indices_ |= warning.indices;
        lastColumn_ = lastColumn_ || warning.loss == Loss::kOddWidth;
        coloured_ = coloured_ || warning.loss == Loss::kNoColours;
        lostClear_ = lostClear_ || warning.loss == Loss::kTransparentWrittenOpaque;
        lostOpaque_ = lostOpaque_ || warning.loss == Loss::kOpaqueWrittenTransparent;
    }
    any_ = indices_.any() || lastColumn_ || coloured_ || lostClear_ || lostOpaque_;
}

bool NamedPixels::Names(int x, int y) const
{
    if (lastColumn_ && x == image_.GetWidth() - 1)
        return true;
    if (coloured_ && ShowsColour(image_, x, y))
        return true;
    if (lostClear_ || lostOpaque_) {
        const bool shown = ShownTransparent(image_, x, y);
        // The shown state picks the direction: shown clear but written opaque needs lostClear_,
        // the reverse lostOpaque_.
        if (shown != WrittenTransparent(image_, x, y) && (shown ? lostClear_ : lostOpaque_))
            return true;
    }
    // Only at 8 bits is byte x of a row a pixel's palette index.
    if (indices_.none() || image_.GetBitCount() != 8)
        return false;
    return indices_.test(image_.GetRow(y)[x]);
}

} // namespace korvane
