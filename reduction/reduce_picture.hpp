#pragma once
// What colour reduction asks of every picture of a run (--colors, --palette,
// --dither, --key-colour and the palette --shared-palette builds), and what a
// loaded picture becomes under it: the indices and colour table it is
// converted with, and the 8-bit record the kinds convert them from.

#include "image/dib_image.hpp"
#include "reduction/colour_reduction.hpp"

#include <optional>
#include <string>
#include <vector>

namespace korvane {

struct ReductionRequest {
    // --colors N: at most N entries, 2 to 256; 0 when not asked for.
    int colours = 0;
    // A palette every picture is mapped to, indexed ones too: the colours of
    // --palette FILE, or the palette --shared-palette built from the run.
    std::optional<Palette> palette;
    Dither dither = Dither::kNone;
    std::optional<RgbColour> keyColour;
    // The file --palette names (empty without one), read into `palette`; a
    // build tool's prerequisite, and watched by --watch.
    std::string paletteFile;
    // --shared-palette: `palette` is built from every picture of the run
    // before any is converted, and each picture depends on them all.
    bool sharedPalette = false;
    // --keep-palette FILE (with --colors N): FILE's colours as the target
    // shows them, which keep their indices in every palette built; the file
    // is read, watched and a prerequisite as --palette's is.
    std::vector<bmp::RGBQUAD> kept;
    std::string keepPaletteFile;
    // --sort: the order of a palette built for --colors.
    PaletteOrder order = PaletteOrder::kNone;

    bool IsActive() const { return colours != 0 || palette.has_value(); }
    // The --palette or the --keep-palette file, whichever was given (they
    // exclude each other); empty for neither.
    const std::string& GivenPaletteFile() const { return paletteFile.empty() ? keepPaletteFile : paletteFile; }
    ReductionOptions Options() const;
    // The files the reduction reads besides the pictures (the --palette and
    // --keep-palette files): inputs of the run like its pictures, that no output of it may
    // replace, and a build tool's prerequisites of every picture.
    std::vector<std::string> FilesRead() const;
};

// How a picture came out of ReducePicture.
enum class Reduction {
    kKept,    // an indexed picture with its own indices and colour table
    kReduced, // reduced to a palette of its own, or mapped to the given one
};

// The indices and colour table `source` (a loaded record) is converted with
// under an active `request`:
//   - with a palette, every pixel mapped to it by colour (MapToPalette);
//   - with kept entries, every picture reduced around them (ReduceColours);
//   - with --colors N alone, an indexed picture whose indices all lie below N
//     keeps them and its colour table (1- and 4-bit pictures widened to a
//     byte a pixel; indices past the table get black entries, the colour and
//     palette word an index past the table has anyway); any other picture is
//     reduced to at most N entries (ReduceColours).
// A kept picture's alpha plays no part: it keeps its indices as they are.
ReductionError ReducePicture(const CDibImage& source, const ReductionRequest& request, ReducedPicture& out,
                             Reduction* how = nullptr);

// The colour table the kinds write for `source` (a loaded record) under
// `request`, each entry as the target shows it: the reduced picture's table
// (ReducePicture) when `request` is active, else `source`'s own, which a
// picture of more than 8 bits does not have (`table` left empty).
// `zeroTransparent` tells whether entry 0 holds the transparent pixels.
ReductionError ShownColourTable(const CDibImage& source, const ReductionRequest& request,
                                std::vector<bmp::RGBQUAD>& table, bool& zeroTransparent);

// The record the kinds convert for `source`: `source` itself when `request`
// is not active or `source` did not load, and when it is an 8-bit picture
// that keeps its own indices (so an 8-bit BMP gives exactly the bytes it
// gives without reduction); otherwise `reduced`, which becomes the record of
// the 8-bit BMP of ReducePicture's indices and colour table (colour count =
// entries), filled directly (CDibImage::LoadIndexed). When there is no such
// record, `reduced` is left empty and returned, and `error` says why: the
// picture cannot be reduced, its 8-bit rows would pass the caps
// (kTooLarge), or memory ran out.
const CDibImage& RecordToConvert(const CDibImage& source, const ReductionRequest& request, CDibImage& reduced,
                                 ReductionError& error);

} // namespace korvane
