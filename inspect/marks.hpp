#pragma once
// The pixels a kind's warnings name, which the preview marks over the kind's
// view.

#include "convert/warnings.hpp"

#include <bitset>
#include <span>

namespace korvane {

class CDibImage;

// Which pixels of `image` the warnings of one kind name, for marking them.
class NamedPixels {
public:
    NamedPixels(const CDibImage& image, std::span<const Warning> warnings);
    bool Names(int x, int y) const;
    bool Any() const { return any_; }

private:
    const CDibImage& image_;
    std::bitset<256> indices_;
    bool lastColumn_ = false; // kOddWidth
    bool coloured_ = false;   // kNoColours: every pixel that is not black
    bool lostClear_ = false;  // kTransparentWrittenOpaque
    bool lostOpaque_ = false; // kOpaqueWrittenTransparent
    bool any_ = false;
};

} // namespace korvane
