// Fuzz target: any bytes as a palette file given to map pictures to. A file
// is read as exactly one format or refused with a reason; what is read has 1
// to 256 colours, a small picture maps to it with every index inside it,
// its shown colours written in every format of `korvane palette` read back
// the same, and kept (--keep-palette) they stay first with pixels of their
// colours on them.

#include "cli/reduction_options.hpp"
#include "reduction/colour_reduction.hpp"
#include "reduction/given_palette.hpp"
#include "reduction/palette_export.hpp"

#include <cstdlib>
#include <span>

namespace {

using namespace korvane;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// A picture of every kind of pixel the mapping meets: opaque, transparent by
// alpha, and the key colour.
RgbaPicture SmallPicture()
{
    RgbaPicture picture;
    picture.width = 4;
    picture.height = 2;
    picture.pixels = {0,   0,   0, 255, 255, 255, 255, 255, 255, 0, 0, 255, 0,  200, 90,  255,
                      250, 128, 7, 255, 12,  34,  56,  0,   1,   2, 3, 255, 90, 90,  200, 127};
    return picture;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    const PaletteFileResult result = ReadPaletteFile(bytes);
    Check(size == 0 || result.format == DetectPaletteFormat(bytes));
    if (result.error != PaletteFileError::kNone) {
        Check(result.colours.empty() && !cli::DescribePaletteFileError(result).empty());
        Check(result.format != PaletteFormat::kWords);
        return 0;
    }
    Check(cli::DescribePaletteFileError(result).empty());
    Check(result.format != PaletteFormat::kUnknown && result.format != PaletteFormat::kPicture);
    Check(!result.colours.empty() && result.colours.size() <= 256);
    if (result.format == PaletteFormat::kJasc)
        Check(static_cast<long>(result.colours.size()) == result.count);
    if (result.format == PaletteFormat::kWords) {
        Check(size % 32 == 0 && result.colours.size() == size / 2);
        for (const bmp::RGBQUAD& c : result.colours)
            Check(ShownColour(c).rgbRed == c.rgbRed && ShownColour(c).rgbGreen == c.rgbGreen &&
                  ShownColour(c).rgbBlue == c.rgbBlue);
    }

    // Written for the editors and read back: the very colours, every format.
    std::vector<bmp::RGBQUAD> shown;
    for (const bmp::RGBQUAD& c : result.colours)
        shown.push_back(ShownColour(c));
    for (const ExportFormat format : {ExportFormat::kGimp, ExportFormat::kJasc, ExportFormat::kAdobe,
                                      ExportFormat::kHex, ExportFormat::kPaintNet}) {
        const PaletteFileResult back = ReadPaletteFile(ExportPalette(format, shown, "fuzz", false));
        Check(back.error == PaletteFileError::kNone && back.colours.size() == shown.size());
        for (std::size_t i = 0; i < shown.size(); ++i)
            Check(back.colours[i].rgbRed == shown[i].rgbRed && back.colours[i].rgbGreen == shown[i].rgbGreen &&
                  back.colours[i].rgbBlue == shown[i].rgbBlue);
    }
    const RgbaPicture picture = SmallPicture();
    {
        // Kept: the file's entries first, as they are; any pixel whose shown
        // colour is one of theirs on the lowest such entry.
        ReductionOptions keep;
        keep.kept = shown;
        ReducedPicture kept;
        Check(ReduceColours(picture, keep, kept) == ReductionError::kNone && kept.zeroTransparent);
        Check(kept.picture.colours.size() >= shown.size() && kept.picture.colours.size() <= 256);
        for (std::size_t e = 1; e < shown.size(); ++e)
            Check(kept.picture.colours[e].rgbRed == shown[e].rgbRed &&
                  kept.picture.colours[e].rgbGreen == shown[e].rgbGreen &&
                  kept.picture.colours[e].rgbBlue == shown[e].rgbBlue);
        for (std::size_t i = 0; i < kept.picture.indices.size(); ++i) {
            const std::uint8_t* px = picture.pixels.data() + 4 * i;
            if (IsTransparent(px, std::nullopt))
                continue;
            const std::uint16_t word = MakePaletteWord(px[2], px[1], px[0]);
            for (std::size_t e = 1; e < shown.size(); ++e)
                if (MakePaletteWord(shown[e]) == word) {
                    Check(kept.picture.indices[i] == e);
                    break;
                }
        }
    }

    ReductionOptions options;
    options.keyColour = RgbColour{1, 2, 3};
    const Palette palette{result.colours, false};
    ReducedPicture reduced;
    const ReductionError error = MapToPalette(picture, palette, options, reduced);
    if (result.colours.size() == 1) {
        Check(error == ReductionError::kNoOpaqueEntry);
        return 0;
    }
    Check(error == ReductionError::kNone && reduced.zeroTransparent);
    Check(reduced.picture.colours.size() == result.colours.size());
    for (std::size_t i = 0; i < reduced.picture.indices.size(); ++i) {
        const bool transparent = IsTransparent(picture.pixels.data() + 4 * i, options.keyColour);
        Check((reduced.picture.indices[i] == 0) == transparent);
        Check(reduced.picture.indices[i] < reduced.picture.colours.size());
    }
    return 0;
}
