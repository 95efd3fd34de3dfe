#pragma once
// The census of an 8-bit picture's palette indices that the kinds' warnings
// are found from, taken once for every kind run on the picture.

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>

namespace korvane {

class CDibImage;

// Palette indices from `first` up to, not including, `end`.
struct IndexRange {
    int first = 0;
    int end = 0;

    // The range's indices as a set.
    std::bitset<256> Indices() const
    {
        std::bitset<256> indices;
        for (int i = first; i < end; ++i)
            indices.set(static_cast<std::size_t>(i));
        return indices;
    }
};

// What the kinds' loss rules read of an 8-bit picture, taken once however
// many kinds run on it, and only as far as one of them asks: the pixels in
// each band of indices between the boundaries the rules turn on, and where
// each band first appears to within a stretch of rows, in one pass that
// compares every pixel with each boundary many pixels at a time; which of
// the palette's entries of different colours give one word; and, only when
// the palette file of a kind that asks has such entries (which a palette
// made for the target has not), how many pixels have each index and
// roughly where each was first seen, in a second pass. A table of every
// index costs several times the comparisons (an increment a pixel does not
// vectorise), so it is kept for the pictures that need it.
class IndexCensus {
public:
    // `image` must outlive the census. `boundaries`: the indices, 1 to 255,
    // at which a range that will be asked about starts or ends (besides
    // 256), at most three, in any order.
    IndexCensus(const CDibImage& image, std::initializer_list<int> boundaries);

    // The pixels whose index lies in `range`, whose first and end are
    // boundaries (or 256), and the first of them in reading order (rows from
    // the top, each from the left); none when there is none.
    std::uint64_t InRange(IndexRange range) const;
    std::optional<std::array<int, 2>> FirstInRange(IndexRange range) const;

    // Whether entries 0 to entries − 1 of the colour table hold two of
    // different colours that give one palette word.
    bool SharesWords(int entries) const;
    // The pixels of index `index`, and the first pixel in reading order
    // whose index is one of `indices`: the table of every index, counted at
    // the first call.
    std::uint64_t Count(int index) const;
    std::optional<std::array<int, 2>> First(const std::bitset<256>& indices) const;

private:
    static constexpr std::size_t kMaxBoundaries = 3;
    // Where a band or an index first appears is kept for stretches of rows
    // of this many pixels, and its first pixel found by reading that
    // stretch again: looking after each row would cost a narrow picture
    // more than counting does.
    static constexpr std::uint64_t kStretchPixels = 1 << 14;

    void CountBands() const;
    void CountEachIndex() const;
    // Indices `range` covers, as a mask of bands: bit b for the band from
    // boundary b to the next (or 256).
    unsigned BandsIn(IndexRange range) const;
    std::optional<std::array<int, 2>> FirstFrom(int row, const std::bitset<256>& indices) const;

    const CDibImage& image_;
    std::array<int, kMaxBoundaries> boundaries_{}; // rising, no two alike
    std::size_t boundaryCount_ = 0;

    // Counted at the first question about a range.
    mutable bool bandsCounted_ = false;
    mutable std::array<std::uint64_t, kMaxBoundaries> inBand_{};
    mutable std::array<int, kMaxBoundaries> bandFrom_{}; // the top row of the stretch where each band first appears

    // The fewest entries that hold two of different colours with one word;
    // 257 when none do (every entry counted). Found at the first question.
    mutable int sharingEntries_ = -1;

    // Counted at the first question about an index.
    mutable bool eachCounted_ = false;
    mutable std::array<std::uint64_t, 256> count_{};
    mutable std::array<int, 256> firstStretch_{}; // the first row of the stretch where each index was first seen
};

} // namespace korvane
