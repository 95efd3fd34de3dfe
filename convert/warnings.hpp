#pragma once
// What a kind's files will not show as the source shows it. Each kind finds
// its warnings once it has chosen its bytes, from a census of the palette
// indices taken while it reads the rows anyway; a warning never changes a
// byte. Warnings are values: the command line and the dialog put them into
// their own words.

#include "convert/request.hpp"

#include <array>
#include <bitset>
#include <cstdint>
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

// The palette indices of an 8-bit picture's pixels, counted row by row, top
// row first, as a kind reads them anyway: how many pixels have each index,
// and roughly where each was first seen, so that the first pixel of a
// warning is found without reading the picture again.
class IndexCensus {
public:
    IndexCensus();

    // The next row of the picture, `width` indices.
    void AddRow(const std::uint8_t* row, int width)
    {
        int x = 0;
        // Four tables, so that a run of one index does not wait on its own
        // last increment.
        for (; x + 4 <= width; x += 4) {
            ++partial_[0][row[x]];
            ++partial_[1][row[x + 1]];
            ++partial_[2][row[x + 2]];
            ++partial_[3][row[x + 3]];
        }
        for (; x < width; ++x)
            ++partial_[0][row[x]];
        ++rows_;
        pixelsInStretch_ += static_cast<std::uint64_t>(width);
        if (pixelsInStretch_ >= kStretchPixels)
            CloseStretch();
    }
    // Every row of an 8-bit `image`, for a kind that does not read them
    // otherwise.
    void AddPicture(const CDibImage& image);

    std::uint64_t Count(int index) const;
    // The first pixel in reading order of `image` (the picture counted)
    // whose index is one of `indices`; none when no pixel has one.
    std::optional<std::array<int, 2>> First(const CDibImage& image, const std::bitset<256>& indices) const;

private:
    // The row where each index was first seen is kept for stretches of rows
    // of this many pixels: looking after each row would cost a narrow
    // picture more than counting does.
    static constexpr std::uint64_t kStretchPixels = 1 << 14;
    void CloseStretch();

    std::array<std::array<std::uint32_t, 256>, 4> partial_{}; // a picture has fewer than 2^31 pixels
    std::array<int, 256> firstStretch_{}; // the first row of the stretch where each index was first seen; -1: not yet
    int rows_ = 0;
    int stretchStart_ = 0;
    std::uint64_t pixelsInStretch_ = 0;
};

// The warnings of `kind` for an 8-bit `image` whose pixels `census` counted,
// when the kind writes a palette of `paletteEntries` entries (16 or 256, the
// ".PAL"'s count for --text-rl). Empty for --trans-bmp, whose warnings are
// TransparentWarnings'.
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
