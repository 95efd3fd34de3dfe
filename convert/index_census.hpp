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
// made for the target has not), how many pixels have each of the entries of
// those words and where each first appears, in a second pass: one
// comparison a pixel for each entry when they are few, a table of every
// index (an increment a pixel, which does not vectorise) when they are many.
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
    // The pixels of index `index`, an entry whose word another entry of the
    // table of a different colour gives too (the only ones a loss rule asks
    // about); and the first pixel in reading order whose index is one of
    // `indices`, all such entries. Counted at the first call.
    std::uint64_t Count(int index) const;
    std::optional<std::array<int, 2>> First(const std::bitset<256>& indices) const;

private:
    static constexpr std::size_t kMaxBoundaries = 3;
    // Where a band or an index first appears is kept for stretches of rows
    // of this many pixels, and its first pixel found by reading that
    // stretch again: looking after each row would cost a narrow picture
    // more than counting does.
    static constexpr std::uint64_t kStretchPixels = 1 << 14;
    // Up to this many entries of shared words are counted one comparison a
    // pixel each; past it, a table of every index costs less.
    static constexpr std::size_t kMaxCountedOneByOne = 16;

    // Every pixel in stretches of rows: `add(pixels, count)` for each run of
    // pixels, `close(top)` at the end of each stretch, whose top row is `top`;
    // the stretches from the bottom of the picture up.
    template <typename Add, typename Close> void WalkStretches(Add add, Close close) const;
    void CountBands() const;
    void FindSharing() const;
    void CountSharing() const;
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

    // Found at the first question about the palette: the fewest entries
    // that hold two of different colours with one word (257 when none do),
    // and the entries of such words, rising.
    mutable int sharingEntries_ = -1;
    mutable std::array<std::uint8_t, 256> sharing_{};
    mutable std::size_t sharingCount_ = 0;

    // Counted at the first question about an index: those entries' pixels.
    mutable bool sharingCounted_ = false;
    mutable std::array<std::uint64_t, 256> count_{};
    mutable std::array<int, 256> firstStretch_{}; // the top row of the stretch where each first appears
};

} // namespace korvane
