#pragma once
// The census of an 8-bit picture's palette indices that a kind takes while it
// reads the rows anyway: what its warnings are found from.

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

// What a kind needs to know of an 8-bit picture's indices, counted row by
// row, top row first, as the kind reads them anyway: how many pixels lie in
// each of at most two ranges of indices that it loses, and the first row of
// each; and, only when its palette file has entries of different colours
// that give one word (which a well-made palette has not), how many pixels
// have each index and roughly where each was first seen. Counting a range
// is a comparison the compiler does many pixels at a time; a table of every
// index is not, so it is kept for the pictures that need it.
class IndexCensus {
public:
    IndexCensus(std::initializer_list<IndexRange> ranges, bool eachIndex);

    // The next row of the picture, `width` indices.
    void AddRow(const std::uint8_t* row, int width)
    {
        for (std::size_t r = 0; r < rangeCount_; ++r) {
            const std::uint64_t n = CountInRange(row, width, ranges_[r]);
            if (n > 0 && inRange_[r] == 0)
                firstRowInRange_[r] = rows_;
            inRange_[r] += n;
        }
        if (eachIndex_)
            AddToTable(row, width);
        ++rows_;
    }
    // Every row of an 8-bit `image`, for a kind that does not read them
    // otherwise.
    void AddPicture(const CDibImage& image);

    // The pixels in range `r` (in the order the ranges were given).
    std::uint64_t InRange(std::size_t r) const { return inRange_[r]; }
    // The first of them in reading order of `image`, the picture counted.
    std::optional<std::array<int, 2>> FirstInRange(const CDibImage& image, std::size_t r) const;

    // Whether every index is counted on its own; the rest needs it.
    bool CountsEachIndex() const { return eachIndex_; }
    std::uint64_t Count(int index) const;
    // The first pixel in reading order of `image` whose index is one of
    // `indices`; none when no pixel has one.
    std::optional<std::array<int, 2>> First(const CDibImage& image, const std::bitset<256>& indices) const;

private:
    static constexpr std::size_t kMaxRanges = 2;
    // The row where each index was first seen is kept for stretches of rows
    // of this many pixels: looking after each row would cost a narrow
    // picture more than counting does.
    static constexpr std::uint64_t kStretchPixels = 1 << 14;

    static std::uint64_t CountInRange(const std::uint8_t* row, int width, IndexRange range);
    void AddToTable(const std::uint8_t* row, int width);
    void CloseStretch();
    std::optional<std::array<int, 2>> FirstFrom(const CDibImage& image, int row, const std::bitset<256>& indices) const;

    std::array<IndexRange, kMaxRanges> ranges_{};
    std::size_t rangeCount_ = 0;
    std::array<std::uint64_t, kMaxRanges> inRange_{};
    std::array<int, kMaxRanges> firstRowInRange_{};
    bool eachIndex_ = false;
    std::array<std::array<std::uint32_t, 256>, 4> partial_{}; // a picture has fewer than 2^31 pixels
    std::array<int, 256> firstStretch_{}; // the first row of the stretch where each index was first seen; -1: not yet
    int rows_ = 0;
    int stretchStart_ = 0;
    std::uint64_t pixelsInStretch_ = 0;
};

} // namespace korvane
