// Fuzz target: colour reduction of any pixels with any N and any options.
// The result always has at most N entries, every one a colour the target
// shows, every index below the entry count, and index 0 exactly on the
// transparent pixels; without dithering each opaque pixel has a nearest
// entry (the first of equally near ones). Run twice, it gives the same
// bytes. A shared palette built from the picture's two halves, merged either
// way round, is one palette, and both halves map to it with its table
// unchanged.
//
// One input:  byte 0       N − 2 (N from 2 to 256)
//             byte 1       bits 0-1 the dither (3 is none), bit 2 a key colour
//             bytes 2-4    the key colour, red, green, blue
//             byte 5       the width − 1
//             the rest     RGBA pixels, whole rows

#include "reduction/colour_reduction.hpp"

#include <cstdlib>

namespace {

using namespace korvane;

// Each pixel costs a search among up to 256 entries, twice; small pictures
// show the faults.
constexpr std::size_t kMaxFuzzPixels = std::size_t{1} << 14;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

bool Shown(const bmp::RGBQUAD& c)
{
    const bmp::RGBQUAD s = ShownColour(c);
    return s.rgbRed == c.rgbRed && s.rgbGreen == c.rgbGreen && s.rgbBlue == c.rgbBlue;
}

int Distance2(const std::uint8_t* px, const bmp::RGBQUAD& c)
{
    const int r = px[0] - c.rgbRed;
    const int g = px[1] - c.rgbGreen;
    const int b = px[2] - c.rgbBlue;
    return r * r + g * g + b * b;
}

bool SameResult(const ReducedPicture& a, const ReducedPicture& b)
{
    if (a.zeroTransparent != b.zeroTransparent || a.picture.indices != b.picture.indices ||
        a.picture.colours.size() != b.picture.colours.size())
        return false;
    for (std::size_t i = 0; i < a.picture.colours.size(); ++i) {
        const bmp::RGBQUAD& x = a.picture.colours[i];
        const bmp::RGBQUAD& y = b.picture.colours[i];
        if (x.rgbRed != y.rgbRed || x.rgbGreen != y.rgbGreen || x.rgbBlue != y.rgbBlue)
            return false;
    }
    return true;
}

// The invariants of a picture mapped to a palette of `limit` entries at most.
void CheckMapped(const RgbaPicture& picture, const ReducedPicture& out, const ReductionOptions& options,
                 std::size_t limit)
{
    const std::vector<bmp::RGBQUAD>& colours = out.picture.colours;
    Check(out.picture.width == picture.width && out.picture.height == picture.height);
    Check(!colours.empty() && colours.size() <= limit);
    // Every entry a colour the target shows; with index 0 reserved, entry 0
    // the key colour as given (black without one).
    for (std::size_t e = out.zeroTransparent ? 1 : 0; e < colours.size(); ++e)
        Check(Shown(colours[e]));
    if (out.zeroTransparent) {
        const RgbColour key = options.keyColour.value_or(RgbColour{});
        Check(colours[0].rgbRed == key.red && colours[0].rgbGreen == key.green && colours[0].rgbBlue == key.blue);
    }
    bool anyTransparent = false;
    for (std::size_t i = 0; i < out.picture.indices.size(); ++i) {
        const std::uint8_t* px = picture.pixels.data() + 4 * i;
        const std::uint8_t index = out.picture.indices[i];
        const bool transparent = IsTransparent(px, options.keyColour);
        anyTransparent = anyTransparent || transparent;
        Check(index < colours.size());
        if (out.zeroTransparent)
            Check((index == 0) == transparent);
        if (transparent || options.dither != Dither::kNone)
            continue;
        // A nearest entry, and of equally near ones the first.
        const int got = Distance2(px, colours[index]);
        for (std::size_t e = out.zeroTransparent ? 1 : 0; e < colours.size(); ++e)
            Check(e < index ? got < Distance2(px, colours[e]) : got <= Distance2(px, colours[e]));
    }
    Check(!anyTransparent || out.zeroTransparent);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 6)
        return -1;
    ReductionOptions options;
    options.colours = 2 + data[0] % 255;
    options.dither = (data[1] & 3) == 1 ? Dither::kOrdered : (data[1] & 3) == 2 ? Dither::kDiffusion : Dither::kNone;
    if (data[1] & 4)
        options.keyColour = RgbColour{data[2], data[3], data[4]};
    RgbaPicture picture;
    picture.width = 1 + data[5];
    const std::size_t rowBytes = 4 * static_cast<std::size_t>(picture.width);
    picture.height = static_cast<int>((size - 6) / rowBytes);
    if (picture.height < 1 ||
        static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) > kMaxFuzzPixels)
        return -1;
    picture.pixels.assign(data + 6, data + 6 + rowBytes * static_cast<std::size_t>(picture.height));

    ReducedPicture reduced;
    Check(ReduceColours(picture, options, reduced) == ReductionError::kNone);
    CheckMapped(picture, reduced, options, static_cast<std::size_t>(options.colours));
    ReducedPicture again;
    Check(ReduceColours(picture, options, again) == ReductionError::kNone);
    Check(SameResult(reduced, again));

    if (picture.height < 2)
        return 0;
    RgbaPicture top = picture;
    RgbaPicture bottom = picture;
    top.height = picture.height / 2;
    bottom.height = picture.height - top.height;
    top.pixels.resize(rowBytes * static_cast<std::size_t>(top.height));
    bottom.pixels.erase(bottom.pixels.begin(), bottom.pixels.begin() + static_cast<std::ptrdiff_t>(top.pixels.size()));
    ColourHistogram first;
    ColourHistogram second;
    first.Add(top, options.keyColour);
    second.Add(bottom, options.keyColour);
    ColourHistogram forward = first;
    forward.Merge(second);
    ColourHistogram backward = second;
    backward.Merge(first);
    Palette shared;
    Palette sharedBackward;
    Check(BuildPalette(forward, options, shared) == ReductionError::kNone);
    Check(BuildPalette(backward, options, sharedBackward) == ReductionError::kNone);
    Check(shared.zeroIsKey == sharedBackward.zeroIsKey && shared.colours.size() == sharedBackward.colours.size());
    for (std::size_t e = 0; e < shared.colours.size(); ++e) {
        const bmp::RGBQUAD& x = shared.colours[e];
        const bmp::RGBQUAD& y = sharedBackward.colours[e];
        Check(x.rgbRed == y.rgbRed && x.rgbGreen == y.rgbGreen && x.rgbBlue == y.rgbBlue);
    }
    for (const RgbaPicture* half : {&top, &bottom}) {
        ReducedPicture mapped;
        Check(MapToPalette(*half, shared, options, mapped) == ReductionError::kNone);
        CheckMapped(*half, mapped, options, static_cast<std::size_t>(options.colours));
        Check(!shared.zeroIsKey || mapped.zeroTransparent);
        Check(mapped.picture.colours.size() == shared.colours.size());
        for (std::size_t e = 0; e < shared.colours.size(); ++e)
            Check(mapped.picture.colours[e].rgbRed == shared.colours[e].rgbRed &&
                  mapped.picture.colours[e].rgbGreen == shared.colours[e].rgbGreen &&
                  mapped.picture.colours[e].rgbBlue == shared.colours[e].rgbBlue);
    }
    return 0;
}
