// Fuzz target: any bytes as a palette file given to map pictures to. A file
// is read as exactly one format or refused with a reason; what is read has 1
// to 256 colours, and a small picture maps to it with every index inside it.

#include "cli/reduction_options.hpp"
#include "reduction/colour_reduction.hpp"
#include "reduction/given_palette.hpp"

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

    ReductionOptions options;
    options.keyColour = RgbColour{1, 2, 3};
    const Palette palette{result.colours, false};
    ReducedPicture reduced;
    const RgbaPicture picture = SmallPicture();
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
