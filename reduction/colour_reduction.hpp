#pragma once
// Colour reduction into the target's own colours. A palette word keeps 5 bits
// a channel, and the target shows level v as the 8-bit value (v << 3) | (v >> 2).
// So every palette chosen here is made of such colours (the words written
// hold exactly the chosen colours), and every error is measured between a
// pixel's 8-bit colour and the colour the target shows for its entry.
//
// The palette: an exact histogram of the pixels over the 32³ grid of shown
// colours, each cell keeping its pixels' count, sums and sums of squares;
// Wu's variance-minimising split of that grid into boxes; a few k-means
// passes over the cells. Pixels are then mapped to their nearest entry,
// optionally dithered. Nothing depends on threads, hashing or addresses:
// the same pixels and options give the same bytes every run.

#include "format/palette_word.hpp"
#include "image/indexed_picture.hpp"
#include "image/rgba_picture.hpp"
#include "reduction/colour_rows.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace korvane {

inline constexpr int kMinReducedColours = 2;
inline constexpr int kMaxReducedColours = 256;

enum class Dither {
    kNone,      // nearest colour: pixel art keeps its flat areas
    kOrdered,   // an 8 × 8 Bayer threshold
    kDiffusion, // Floyd–Steinberg error diffusion, serpentine
};

// The order of a palette BuildPalette chooses.
enum class PaletteOrder {
    kNone,      // the quantiser's: ascending palette words
    kLuminance, // darkest first: 0.299 R + 0.587 G + 0.114 B of the shown colour, ties in the quantiser's order
    kUse,       // the entry most pixels take first, ties in the quantiser's order
};

struct ReductionOptions {
    int colours = kMaxReducedColours; // N: the palette has at most this many entries (2 to 256)
    Dither dither = Dither::kNone;
    // Entries that stay put (--keep-palette): colours the target shows, which
    // keep their indices from 0 and their colours; the quantiser chooses only
    // the entries after them, up to N, around them. A pixel whose shown
    // colour equals an entry's then takes that entry (the lowest of equals).
    std::vector<bmp::RGBQUAD> kept;
    PaletteOrder order = PaletteOrder::kNone;
    // With a key colour, opaque pixels of exactly this colour are
    // transparent too, and entry 0 holds it (black without one).
    std::optional<RgbColour> keyColour;
};

// A pixel is transparent when its alpha is below 128, or when its colour is
// exactly the key colour.
inline bool IsTransparent(const std::uint8_t* rgba, const std::optional<RgbColour>& key)
{
    return rgba[3] < 128 || (key && rgba[0] == key->red && rgba[1] == key->green && rgba[2] == key->blue);
}

// A palette to map pictures to.
struct Palette {
    std::vector<bmp::RGBQUAD> colours; // 1 to 256 entries
    // Entry 0 belongs to transparent pixels and holds the key colour as
    // given (black without one), not rounded to a shown colour: no opaque
    // pixel of any picture mapped to this palette takes it (a palette built
    // from pictures with transparent pixels).
    bool zeroIsKey = false;
};

// A picture reduced for the kinds: they write exactly what they write for the
// 8-bit BMP of these indices and this colour table (colour count = entries).
struct ReducedPicture {
    IndexedPicture picture;
    // Index 0 is held by exactly the transparent pixels, and entry 0 is the
    // key colour (or, mapped to a given palette, that palette's entry 0).
    bool zeroTransparent = false;
};

enum class ReductionError {
    kNone,
    kBadPicture,     // no size, or not the bytes its size needs
    kBadColourCount, // N outside 2 to 256
    kBadPalette,     // a palette of no entries or more than 256
    kNoOpaqueEntry,  // a one-entry palette whose entry 0 transparency holds, for a picture with opaque pixels
    // The record the kinds convert could not be made (RecordToConvert):
    kTooLarge,    // its rows at 8 bits a pixel would pass the cap of a picture's rows (kMaxPixelBlockBytes)
    kOutOfMemory, // there was no memory for it
};

// The pixels of one or more pictures as the target's colours: an exact count
// over the 32³ grid, with each cell's sums of 8-bit components and of their
// squares. Cells are the nearest shown colour of each pixel, so pictures
// whose colours fit the palette keep them exactly. Adding is exact integer
// arithmetic, so pictures added in any order, or in parts merged in any
// order, give the same histogram (and palette).
class ColourHistogram {
public:
    ColourHistogram();

    // Counts the opaque pixels of `picture` by colour and its transparent
    // pixels apart.
    void Add(const RgbaPicture& picture, const std::optional<RgbColour>& key);
    void Add(const ColourRows& rows, const std::optional<RgbColour>& key);
    void Merge(const ColourHistogram& other);
    // Forgets the pixels of one cell (an entry already holds its colour).
    void Drop(int cell);

    std::uint64_t OpaquePixels() const { return opaque_; }
    std::uint64_t TransparentPixels() const { return transparent_; }

    struct Cell {
        std::uint64_t count = 0;
        std::uint64_t red = 0; // sums of the pixels' 8-bit components
        std::uint64_t green = 0;
        std::uint64_t blue = 0;
        std::uint64_t squares = 0; // sum of red² + green² + blue²
    };
    // Cell of the levels (red, green, blue), each 0 to 31, at (red × 32 + green) × 32 + blue.
    const std::vector<Cell>& Cells() const { return cells_; }

private:
    void AddPixels(const std::uint8_t* rgba, std::size_t count, const std::optional<RgbColour>& key);

    std::vector<Cell> cells_;
    std::uint64_t opaque_ = 0;
    std::uint64_t transparent_ = 0;
};

// The palette of at most options.colours entries for the pixels counted,
// entries in the order of their palette words (or options.order; kUse by the
// pixels counted nearest each entry). With options.kept, those entries come
// first as they are and the rest are chosen around them. With transparent pixels
// counted, entry 0 is reserved and holds the key colour as given (black
// without a key colour), and the opaque pixels share the other
// N − 1. When the opaque pixels have at most that many distinct nearest
// shown colours, those are the palette. Fails only with kBadColourCount.
ReductionError BuildPalette(const ColourHistogram& histogram, const ReductionOptions& options, Palette& out);

// Maps `picture` to `palette` by nearest shown colour (ShownColour of each
// entry), dithered as options say; the colour table is the palette's shown
// colours, every entry kept, so pictures mapped to one palette get identical
// tables. Index 0 is reserved when the palette reserves it (its entry 0, the
// key colour, then stands unrounded) or the picture has a transparent pixel
// (entry 0 is then the given palette's own, shown). options.colours plays no
// part.
ReductionError MapToPalette(const RgbaPicture& picture, const Palette& palette, const ReductionOptions& options,
                            ReducedPicture& out);
// The same for a picture read a row at a time (a record's RecordRows).
ReductionError MapToPalette(const ColourRows& rows, const Palette& palette, const ReductionOptions& options,
                            ReducedPicture& out);

// One picture reduced to at most options.colours entries: BuildPalette of its
// pixels, MapToPalette, and the entries no pixel uses dropped (never a kept
// one); with PaletteOrder::kUse, ordered by the pixels each entry took.
ReductionError ReduceColours(const RgbaPicture& picture, const ReductionOptions& options, ReducedPicture& out);
ReductionError ReduceColours(const ColourRows& rows, const ReductionOptions& options, ReducedPicture& out);

// An indexed picture keeps its own indices and colour table under N colours
// when every index it uses lies below N; otherwise it is reduced.
bool KeepsOwnIndices(std::span<const std::uint8_t> indices, int colours);

} // namespace korvane
