#pragma once
// The nearest of a palette's entries to a colour, searched for every pixel of
// a picture and for every cell in each pass of k-means.

#include "reduction/shown_grid.hpp"

#include <cmath>
#include <cstddef>
#include <vector>

namespace korvane::reduction {

// The nearest of a set of entries to any point; of equally near ones, the
// lowest entry. For many searches the entries are indexed: each one's
// neighbours in order of distance, so that a search from a guess visits the
// guess's neighbours nearest first and stops where the triangle inequality
// rules out every entry further on. Exact, and fast when the guess is near (a
// pixel's cell, the previous pass of k-means). For few searches (a small
// picture) building that index would cost more than it saves, and each
// search looks at every entry.
class NearestEntry {
public:
    // `usable` lists the entries pixels may take, in ascending order;
    // `searches` is about how many Find calls will follow.
    NearestEntry(const std::vector<Point>& entries, std::vector<int> usable, std::size_t searches);

    bool Indexed() const { return !neighbours_.empty(); }

    // The entry nearest `p`; `guess` is a usable entry near it, or −1.
    int Find(const Point& p, int guess) const
    {
        if (neighbours_.empty() || guess < 0) {
            int best = usable_.front();
            double bestD = Distance2(p, At(best));
            for (const int e : usable_) {
                const double d = Distance2(p, At(e));
                if (d < bestD) {
                    best = e;
                    bestD = d;
                }
            }
            return best;
        }
        const double guessD = Distance2(p, At(guess));
        const double guessRoot = std::sqrt(guessD);
        int best = guess;
        double bestD = guessD;
        for (const Neighbour& n : neighbours_[static_cast<std::size_t>(guess)]) {
            // |p − n| ≥ |guess − n| − |p − guess|: past this point no entry
            // can come as near as the best (the margin keeps ties, whatever
            // the square roots round to).
            if (n.distance > guessRoot + std::sqrt(bestD) + kRootMargin)
                break;
            const double d = Distance2(p, At(n.entry));
            if (d < bestD || (d == bestD && n.entry < best)) {
                best = n.entry;
                bestD = d;
            }
        }
        return best;
    }

    // The distance from each entry to its nearest neighbour, averaged: how
    // far apart the palette's colours lie.
    double MeanSpacing() const;

private:
    // Building the index costs about a full search per entry and sorting;
    // it pays back over many searches.
    static constexpr std::size_t kSearchesPerEntryToIndex = 16;
    static constexpr double kRootMargin = 1e-6;

    struct Neighbour {
        double distance2;
        double distance;
        int entry;
    };

    const Point& At(int entry) const { return entries_[static_cast<std::size_t>(entry)]; }

    std::vector<Point> entries_;
    std::vector<int> usable_;
    std::vector<std::vector<Neighbour>> neighbours_; // empty when not indexed
};

// Entries 0 to count − 1, in order: every entry of a palette usable.
std::vector<int> EntriesBelow(std::size_t count);

} // namespace korvane::reduction
