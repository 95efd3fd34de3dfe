#pragma once
// k-means over the histogram's occupied cells, refining the palette Wu's
// split gives while keeping every entry on the target's colours.

#include "reduction/shown_grid.hpp"

#include <cstddef>
#include <vector>

namespace korvane::reduction {

// An occupied cell of the histogram, as k-means sees it.
struct Sample {
    int cell;
    double count;
    Point mean;
};

// Lloyd's passes over the occupied cells, each entry kept on the target's
// colours: a cluster's best entry is the shown colour nearest its mean,
// component by component, since its error is count × |mean − entry|² plus
// what no entry can change. An entry left without cells, or landing on
// another's colour, moves to the cell that costs most. The first `fixed`
// entries never move (entries kept from a palette file): cells go to them as
// to any other. Returns the best palette any pass had.
std::vector<Levels> Refine(const std::vector<Sample>& samples, std::vector<Levels> entries, std::size_t fixed = 0);

} // namespace korvane::reduction
