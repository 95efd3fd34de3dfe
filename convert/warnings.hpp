#pragma once
// What a kind's files will not show as the source shows it. Each kind finds
// its warnings once it has chosen its bytes, from a census of the palette
// indices that every kind run on the picture shares; a warning never changes
// a byte. Warnings are values: the command line and the dialog put them into
// their own words.

#include "convert/index_census.hpp"
#include "format/kinds.hpp"

#include <bitset>
#include <cstdint>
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
