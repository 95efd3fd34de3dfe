/*
 * Refines a palette by alternating two steps: measure the current entries against every sample,
 * then move each entry to the weighted mean of the samples assigned to it. Each pass is scored
 * before anything moves, and the best-scoring palette is copied aside, so a move that makes
 * matters worse is never returned. Assignments carry over from one pass to the next as the
 * starting point of each search.
 */
#include "reduction/refinement.hpp"

#include "reduction/nearest_entry.hpp"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace korvane::reduction {

namespace {

// k-means passes after Wu's split. Each pass costs a search per occupied cell;
// on photographs the error stops improving after about this many.
constexpr int kKMeansPasses = 10;
// A pass that lowers the error by less than this share ends them: the
// palette has settled, and further passes would move entries by a level now
// and then.
constexpr double kSettled = 1e-3;

} // namespace

std::vector<Levels> Refine(const std::vector<Sample>& samples, std::vector<Levels> entries, std::size_t fixed)
{
    std::vector<int> assigned(samples.size(), -1);
    std::vector<Levels> best = entries;
    double bestError = std::numeric_limits<double>::infinity();
    for (int pass = 0; pass < kKMeansPasses; ++pass) {
        std::vector<Point> points;
        for (const Levels& e : entries)
            points.push_back(PointOf(e));
        const NearestEntry nearest(points, EntriesBelow(points.size()), samples.size());
        double error = 0;
        std::vector<double> cost(samples.size());
        for (std::size_t s = 0; s < samples.size(); ++s) {
            assigned[s] = nearest.Find(samples[s].mean, assigned[s]);
            cost[s] = samples[s].count * Distance2(samples[s].mean, points[static_cast<std::size_t>(assigned[s])]);
            error += cost[s];
        }
        // A rise or a tie ends the passes with `best` untouched; after an error of 0 the next pass
        // always stops here.
        if (error >= bestError)
            break;
        // With a best of 1000, an error of 999.5 settles and 998 does not. The first pass compares
        // with infinity, so it never counts as settled.
        const bool settled = error > bestError * (1 - kSettled);
        bestError = error;
        best = entries;
        // The last pass stops before moving anything, since no later pass would score the moved
        // entries.
        if (settled || pass + 1 == kKMeansPasses)
            break;

        std::vector<Point> sums(entries.size());
        std::vector<double> counts(entries.size(), 0);
        for (std::size_t s = 0; s < samples.size(); ++s) {
            const auto e = static_cast<std::size_t>(assigned[s]);
            counts[e] += samples[s].count;
            sums[e].red += samples[s].count * samples[s].mean.red;
            sums[e].green += samples[s].count * samples[s].mean.green;
            sums[e].blue += samples[s].count * samples[s].mean.blue;
        }
        std::vector<bool> taken(kCells, false);
        std::vector<std::size_t> orphans;
        std::vector<Levels> moved = entries;
        for (std::size_t e = 0; e < entries.size(); ++e) {
            // Fixed entries come first and claim their cells, so a later entry landing on one
            // becomes the orphan.
            if (e < fixed) {
                taken[static_cast<std::size_t>(entries[e].Cell())] = true;
                continue;
            }
            if (counts[e] > 0)
                moved[e] = Snap({sums[e].red / counts[e], sums[e].green / counts[e], sums[e].blue / counts[e]});
            const int cell = moved[e].Cell();
            // Of two entries on one cell the lower index keeps it. An orphan claims no cell, so
            // its old colour is free for others.
            if (counts[e] == 0 || taken[static_cast<std::size_t>(cell)])
                orphans.push_back(e);
            else
                taken[static_cast<std::size_t>(cell)] = true;
        }
        if (!orphans.empty()) {
            std::vector<std::size_t> order(samples.size());
            for (std::size_t s = 0; s < order.size(); ++s)
                order[s] = s;
            // Costs are those measured before this pass's moves; the stable sort keeps equal costs
            // in sample order.
            std::stable_sort(order.begin(), order.end(),
                             [&](std::size_t a, std::size_t b) { return cost[a] > cost[b]; });
            std::size_t o = 0;
            for (const std::size_t s : order) {
                // Costs descend, so the first zero means that all remaining samples are matched
                // exactly.
                if (o == orphans.size() || cost[s] <= 0)
                    break;
                const Levels l = Snap(samples[s].mean);
                const auto cell = static_cast<std::size_t>(l.Cell());
                if (taken[cell])
                    continue;
                taken[cell] = true;
                moved[orphans[o++]] = l;
            }
            // Orphans nothing could take are dropped: the palette is smaller.
            if (o < orphans.size()) {
                std::vector<Levels> kept;
                std::vector<bool> dropped(moved.size(), false);
                for (std::size_t i = o; i < orphans.size(); ++i)
                    dropped[orphans[i]] = true;
                for (std::size_t e = 0; e < moved.size(); ++e)
                    if (!dropped[e])
                        kept.push_back(moved[e]);
                moved = std::move(kept);
                // Dropping entries shifts later indices, so old assignments could name the wrong
                // entry or one past the end. Fixed entries are never orphans and keep their
                // indices.
                std::fill(assigned.begin(), assigned.end(), -1);
            }
        }
        // Unchanged entries would only score the same error again.
        if (moved == entries)
            break;
        entries = std::move(moved);
    }
    return best;
}

} // namespace korvane::reduction
