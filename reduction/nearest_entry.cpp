/*
 * Builds the neighbour lists that let a search start from a guess, and measures how far apart a
 * palette's entries lie. The constructor decides once whether to index, and Find chooses its path
 * by whether the lists exist. MeanSpacing compares the usable entries itself, so it works either
 * way.
 */
#include "reduction/nearest_entry.hpp"

#include <algorithm>
#include <limits>

namespace korvane::reduction {

NearestEntry::NearestEntry(const std::vector<Point>& entries, std::vector<int> usable, std::size_t searches)
    : entries_(entries), usable_(std::move(usable))
{
    // With 256 usable entries, 4,096 searches still scan in full; 4,097 build the lists.
    if (searches <= kSearchesPerEntryToIndex * usable_.size())
        return;
    neighbours_.resize(entries_.size());
    for (const int i : usable_) {
        std::vector<Neighbour>& list = neighbours_[static_cast<std::size_t>(i)];
        for (const int j : usable_) {
            if (j == i)
                continue;
            const double d = Distance2(At(i), At(j));
            list.push_back({d, std::sqrt(d), j});
        }
        std::sort(list.begin(), list.end(), [](const Neighbour& a, const Neighbour& b) {
            return a.distance2 != b.distance2 ? a.distance2 < b.distance2 : a.entry < b.entry;
        });
    }
}

double NearestEntry::MeanSpacing() const
{
    // A lone entry has no neighbour and would leave the minimum infinite; 0 makes ordered
    // dithering add no offset.
    if (usable_.size() < 2)
        return 0;
    double sum = 0;
    for (const int i : usable_) {
        double nearest = std::numeric_limits<double>::infinity();
        for (const int j : usable_)
            if (j != i)
                nearest = std::min(nearest, Distance2(At(i), At(j)));
        sum += std::sqrt(nearest);
    }
    return sum / static_cast<double>(usable_.size());
}

std::vector<int> EntriesBelow(std::size_t count)
{
    std::vector<int> entries(count);
    for (std::size_t i = 0; i < count; ++i)
        entries[i] = static_cast<int>(i);
    return entries;
}

} // namespace korvane::reduction
