#pragma once
// What a kind's files will not show as the source shows it. Each kind finds
// its warnings once it has chosen its bytes, from a census of the palette
// indices taken while it reads the rows anyway; a warning never changes a
// byte. Warnings are values: the command line and the dialog put them into
// their own words.

#include "convert/request.hpp"

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

namespace korvane {

class CDibImage;

// What a kind loses.
enum class Loss {
    // --flat16: indices of 16 or more. The ".GRP" keeps each index as it
    // is, but the "_16.PAL" has no word for them.
    kNoWordPastSixteen,
    // --rl16: indices of 16 or more. The file keeps four bits a pixel: an
    // even column's high bits are cut off, an odd column's add into the
    // high nibble of its left neighbour.
    kNibbleOverflow,
    // --text-rl: indices of 240 or more. The planes keep the low four bits
    // and the palette block stands for the rest, but no ".PAL" holds more
    // than 240 entries.
    kPastTextPaletteMax,
    // --text-rl: indices from the ".PAL"'s entry count (`limit`) up to 239:
    // the ".PAL" stops after the last block with a colour that is not black,
    // so entries past it are not written.
    kPastTextPalette,
    // Any kind with a palette: entries of its palette file that the picture
    // uses, of different colours, give one palette word (`groups`), so the
    // target shows them as one colour.
    kSharedWord,
    // --rl16: an odd width (`limit`). Each row's last pixel shares its byte
    // with half a byte of padding, which a reader taking two pixels a byte
    // with the rows back to back takes for a pixel.
    kOddWidth,
    // --trans-bmp: a picture of `limit` bits a pixel (1 or 16), whose colours
    // the kind does not read: it writes every pixel black.
    kNoColours,
};

struct Warning {
    Kind kind = Kind::kFlat16;
    Loss loss = Loss::kNoWordPastSixteen;
    std::uint64_t pixels = 0; // how many pixels it names (at least 1)
    int x = 0;                // the first of them in reading order: rows from the top, each from the left
    int y = 0;
    int limit = 0; // the number the loss turns on: 16, 240, an entry count, the width or the bit count
    // The palette indices of the pixels it names, for the losses of indices
    // and kSharedWord.
    std::bitset<256> indices{};
    // kSharedWord: the entries that give one word, each group and the groups
    // in rising order.
    std::vector<std::vector<int>> groups{};
};

// Palette indices from `first` up to, not including, `end`.
struct IndexRange {
    int first = 0;
    int end = 0;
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

// The census `kind` takes of an 8-bit `image` for its warnings, when it
// writes a palette of `paletteEntries` entries (16 or 256, the ".PAL"'s
// count for --text-rl): the ranges of indices it loses, and each index only
// when entries of its palette file share a word.
IndexCensus CensusFor(Kind kind, const CDibImage& image, int paletteEntries);

// The warnings of `kind` for an 8-bit `image` whose pixels `census`, made by
// CensusFor with the same arguments, counted. Empty for --trans-bmp, whose
// warnings are TransparentWarnings'.
std::vector<Warning> FindWarnings(Kind kind, const CDibImage& image, const IndexCensus& census, int paletteEntries);

// The warnings of --trans-bmp for any loaded `image`: reads the pixels only
// at the bit counts whose colours the kind does not take.
std::vector<Warning> TransparentWarnings(const CDibImage& image);

// Which pixels of `image` the warnings of one kind name, for marking them.
class NamedPixels {
public:
    NamedPixels(const CDibImage& image, std::span<const Warning> warnings);
    bool Names(int x, int y) const;
    bool Any() const { return any_; }

private:
    const CDibImage& image_;
    std::bitset<256> indices_;
    bool lastColumn_ = false; // kOddWidth
    bool coloured_ = false;   // kNoColours: every pixel that is not black
    bool any_ = false;
};

// Whether pixel (x, y) of a loaded `image` shows a colour other than black,
// as a viewer of the source shows it: at 1 and 16 bits too, where the
// record's GetPixelColor gives none.
bool ShowsColour(const CDibImage& image, int x, int y);

} // namespace korvane
