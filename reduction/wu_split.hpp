#pragma once
// Wu's variance-minimising split of the histogram's grid: the first palette,
// which k-means then refines.

#include "reduction/colour_reduction.hpp"
#include "reduction/shown_grid.hpp"

#include <vector>

namespace korvane::reduction {

// The opaque pixels counted, split into up to `count` boxes of the grid: each
// box's mean colour, each box of at least one pixel.
std::vector<Point> WuMeans(const ColourHistogram& histogram, int count);

} // namespace korvane::reduction
