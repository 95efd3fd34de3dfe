#pragma once
// What a kind's files will not show as the source shows it. Each kind finds
// its warnings once it has chosen its bytes, from a census of the palette
// indices that every kind run on the picture shares; a warning never changes
// a byte. Warnings are values: the command line and the dialog put them into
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
    // --trans-bmp: pixels that the source's alpha (a PNG's alpha channel or
    // tRNS, a BMP's alpha mask) makes transparent, alpha below 128, but
    // whose index is not 0, so the kind writes them opaque.
    kTransparentWrittenOpaque,
    // --trans-bmp: pixels of index 0 that the source's alpha shows opaque,
    // which the kind writes transparent.
    kOpaqueWrittenTransparent,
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

// The census that the kinds' loss rules read of `image`, for any kinds that
// run on it: it counts nothing until a kind asks.
IndexCensus CensusFor(const CDibImage& image);

// The warnings of `kind` for an 8-bit `image`, read from its `census`, when
// the kind writes a palette of `paletteEntries` entries (16 or 256, the
// ".PAL"'s count for --text-rl). Empty for --trans-bmp, whose warnings are
// TransparentWarnings'.
std::vector<Warning> FindWarnings(Kind kind, const CDibImage& image, const IndexCensus& census, int paletteEntries);

// The warnings of --trans-bmp for any loaded `image`: reads the pixels only
// at the bit counts whose colours the kind does not take, and when the
// source has an alpha of its own, which may not agree with index 0.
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
    bool lostClear_ = false;  // kTransparentWrittenOpaque
    bool lostOpaque_ = false; // kOpaqueWrittenTransparent
    bool any_ = false;
};

// Whether pixel (x, y) of a loaded `image` shows a colour other than black,
// as a viewer of the source shows it: at 1 and 16 bits too, where the
// record's GetPixelColor gives none.
bool ShowsColour(const CDibImage& image, int x, int y);

// Whether --trans-bmp writes pixel (x, y) of a loaded `image` transparent:
// exactly the pixels of index 0.
bool WrittenTransparent(const CDibImage& image, int x, int y);
// Whether the source shows pixel (x, y) transparent: an alpha of its own
// below 128.
bool ShownTransparent(const CDibImage& image, int x, int y);

} // namespace korvane
