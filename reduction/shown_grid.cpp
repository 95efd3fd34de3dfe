#include "reduction/shown_grid.hpp"

#include <algorithm>
#include <cmath>

namespace korvane::reduction {

// The level whose shown value lies nearest a real component value; ties go
// to the lower level.
unsigned NearestLevel(double x)
{
    const double clamped = std::clamp(x, 0.0, 255.0);
    const int guess = static_cast<int>(std::lround(clamped * (kLevels - 1) / 255.0));
    int best = -1;
    double bestD = 0;
    for (int v = std::max(0, guess - 1); v <= std::min(kLevels - 1, guess + 1); ++v) {
        const double d = std::abs(clamped - ExpandLevel(static_cast<unsigned>(v)));
        if (best < 0 || d < bestD) {
            best = v;
            bestD = d;
        }
    }
    return static_cast<unsigned>(best);
}

} // namespace korvane::reduction
