// Fuzz target: any bytes as a picture, reduced as --colors and --key-colour
// ask. The loader's way to colours with alpha (a PNG's alpha channel and
// tRNS, a BMP's alpha mask, 16-bit masks, tables) feeds the quantiser, and
// the record the kinds convert must keep the contract: at most N colours,
// every index inside the table, index 0 exactly on the transparent pixels,
// the same indices twice. The options are the input's last two bytes, so
// every picture of the seeds is an input as it stands (a BMP's rows and what
// follows a PNG's IEND take them):
//
//   last byte        N = 2 + byte % 255
//   the one before   bits 0-1 the dither (0 or 3 none, 1 ordered, 2 diffusion),
//                    bit 2 a key colour: black

#include "convert/converters.hpp"
#include "fuzz_input.hpp"
#include "image/picture_pixels.hpp"
#include "reduction/reduce_picture.hpp"

#include <span>

namespace {

using namespace korvane;
using fuzz::Check;

// Pictures of more pixels cost the quantiser and the kind more than they teach.
constexpr std::uint64_t kMaxFuzzPixels = std::uint64_t{1} << 16;

bool Shown(const bmp::RGBQUAD& c)
{
    const bmp::RGBQUAD s = ShownColour(c);
    return s.rgbRed == c.rgbRed && s.rgbGreen == c.rgbGreen && s.rgbBlue == c.rgbBlue;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2 || fuzz::IsRealWork(data, size, kMaxFuzzPixels))
        return -1;
    ReductionRequest request;
    request.colours = 2 + data[size - 1] % 255;
    const unsigned flags = data[size - 2];
    request.dither = (flags & 3) == 1 ? Dither::kOrdered : (flags & 3) == 2 ? Dither::kDiffusion : Dither::kNone;
    if (flags & 4)
        request.keyColour = RgbColour{0, 0, 0};

    CDibImage source;
    if (!source.Load(std::span(data, size), kMaxFuzzPixels))
        return 0;
    RgbaPicture colours;
    Check(ReadColours(source, colours) && IsWellFormed(colours));
    Check(colours.width == source.GetWidth() && colours.height == source.GetHeight());
    for (int y = 0; y < colours.height; y += std::max(1, colours.height / 3))
        for (int x = 0; x < colours.width; x += std::max(1, colours.width / 3))
            Check(colours.pixels[4 * (static_cast<std::size_t>(y) * colours.width + x) + 3] ==
                  source.GetPixelAlpha(x, y));

    ReducedPicture reduced;
    Reduction how = Reduction::kReduced;
    Check(ReducePicture(source, request, reduced, &how) == ReductionError::kNone);
    CDibImage record;
    ReductionError error = ReductionError::kBadPicture;
    const CDibImage& converted = RecordToConvert(source, request, record, error);
    Check(error == ReductionError::kNone && converted.m_bLoaded && converted.GetBitCount() == 8);
    std::vector<std::uint8_t> indices;
    Check(ReadIndices(converted, indices) && indices == reduced.picture.indices);
    // An 8-bit picture that keeps its indices is converted as it was loaded;
    // any other as the record of its indices and (padded) table.
    Check(&converted == &source || converted.ColorCount() == static_cast<int>(reduced.picture.colours.size()));

    if (how == Reduction::kReduced) {
        Check(reduced.picture.colours.size() <= static_cast<std::size_t>(request.colours));
        for (std::size_t e = reduced.zeroTransparent ? 1 : 0; e < reduced.picture.colours.size(); ++e)
            Check(Shown(reduced.picture.colours[e]));
        bool anyTransparent = false;
        for (std::size_t i = 0; i < indices.size(); ++i) {
            const bool transparent = IsTransparent(colours.pixels.data() + 4 * i, request.keyColour);
            anyTransparent = anyTransparent || transparent;
            Check(indices[i] < reduced.picture.colours.size());
            if (reduced.zeroTransparent)
                Check((indices[i] == 0) == transparent);
        }
        Check(anyTransparent == reduced.zeroTransparent);
    } else {
        // Kept: an indexed picture whose indices all lie below N.
        Check(IsIndexed(source));
        for (const std::uint8_t index : indices)
            Check(index < request.colours);
    }

    // The kinds take the record as an 8-bit picture.
    const MemoryConversion rl = ConvertInMemory(Kind::kRl256, converted);
    Check(!rl.failure && rl.files.size() == 1);

    ReducedPicture again;
    Check(ReducePicture(source, request, again) == ReductionError::kNone);
    Check(again.picture.indices == reduced.picture.indices && again.zeroTransparent == reduced.zeroTransparent);
    return 0;
}
