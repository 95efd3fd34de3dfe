#pragma once
// What ReduceColours shares with MapToPalette: mapping a picture whose
// transparent pixels are known already, so that they are not looked for in
// another pass over its pixels.

#include "reduction/colour_reduction.hpp"

namespace korvane::reduction {

// MapToPalette of `rows` (at least one pixel) to `palette` (1 to 256
// entries); `transparent` tells whether any of its pixels is transparent.
ReductionError MapRows(const ColourRows& rows, const Palette& palette, const ReductionOptions& options,
                       bool transparent, ReducedPicture& out);

} // namespace korvane::reduction
