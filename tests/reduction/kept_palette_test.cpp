// Palettes that stay put and palettes in an order: entries kept from a
// palette file keep their indices while the quantiser fills the rest around
// them, and --sort orders a built palette without changing what it holds.

#include "reduction/colour_reduction.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <tuple>

namespace korvane::test {
namespace {

using Colour = std::tuple<int, int, int>;

Colour ColourOf(const bmp::RGBQUAD& q)
{
    return {q.rgbRed, q.rgbGreen, q.rgbBlue};
}

bmp::RGBQUAD Quad(int r, int g, int b)
{
    bmp::RGBQUAD q;
    q.rgbRed = static_cast<std::uint8_t>(r);
    q.rgbGreen = static_cast<std::uint8_t>(g);
    q.rgbBlue = static_cast<std::uint8_t>(b);
    return q;
}

void SetPixel(RgbaPicture& picture, int x, int y, const bmp::RGBQUAD& c, std::uint8_t alpha = 255)
{
    std::uint8_t* px = &picture.pixels[4 * (static_cast<std::size_t>(y) * picture.width + x)];
    px[0] = c.rgbRed;
    px[1] = c.rgbGreen;
    px[2] = c.rgbBlue;
    px[3] = alpha;
}

// A 40 × 32 picture of soft colours, with a transparent border when
// `transparent`.
RgbaPicture Scene(bool transparent)
{
    RgbaPicture picture;
    picture.width = 40;
    picture.height = 32;
    picture.pixels.resize(4 * 40 * 32);
    std::mt19937 random(3);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool border = transparent && (x < 3 || y < 2);
            SetPixel(picture, x, y, Quad(x * 6 + static_cast<int>(random() % 7), 40 + y * 5, 200 - (x * y) % 150),
                     border ? 0 : 255);
        }
    return picture;
}

// What the target shows of a reduced picture: each pixel its entry's colour
// (alpha 0 for the transparent ones).
RgbaPicture Shown(const ReducedPicture& reduced)
{
    RgbaPicture picture;
    picture.width = reduced.picture.width;
    picture.height = reduced.picture.height;
    picture.pixels.resize(4 * reduced.picture.indices.size());
    for (std::size_t i = 0; i < reduced.picture.indices.size(); ++i) {
        const std::uint8_t index = reduced.picture.indices[i];
        const bool transparent = reduced.zeroTransparent && index == 0;
        SetPixel(picture, static_cast<int>(i % picture.width), static_cast<int>(i / picture.width),
                 ShownColour(reduced.picture.colours[index]), transparent ? 0 : 255);
    }
    return picture;
}

std::vector<bmp::RGBQUAD> ShownTable(const ReducedPicture& reduced)
{
    std::vector<bmp::RGBQUAD> table;
    for (const bmp::RGBQUAD& c : reduced.picture.colours)
        table.push_back(ShownColour(c));
    return table;
}

using KeepCase = std::tuple<bool, Dither>; // transparent border, dither

class KeptPalette : public testing::TestWithParam<KeepCase> {};

// "I changed one sprite and my roads went pink": the picture reduced once,
// its palette exported, then a patch of new colours painted over it. Every
// pixel left alone keeps its index, the old entries keep their colours, and
// the new colours go into the entries after them.
TEST_P(KeptPalette, AnEditedPictureKeepsItsIndices)
{
    const auto [transparent, dither] = GetParam();
    ReductionOptions first;
    first.colours = 16;
    first.dither = dither;
    ReducedPicture before;
    ASSERT_EQ(ReduceColours(Scene(transparent), first, before), ReductionError::kNone);
    ASSERT_EQ(before.zeroTransparent, transparent);

    RgbaPicture edited = Shown(before);
    const std::vector<bmp::RGBQUAD> added = {Quad(0, 255, 0), Quad(255, 255, 0), Quad(255, 0, 255)};
    for (int y = 10; y < 16; ++y)
        for (int x = 10; x < 22; ++x)
            SetPixel(edited, x, y, added[static_cast<std::size_t>((x - 10) / 4)]);

    ReductionOptions keep;
    keep.colours = 24;
    keep.dither = dither;
    keep.kept = ShownTable(before);
    ReducedPicture after;
    ASSERT_EQ(ReduceColours(edited, keep, after), ReductionError::kNone);

    ASSERT_GE(after.picture.colours.size(), keep.kept.size() + added.size());
    ASSERT_LE(after.picture.colours.size(), 24u);
    for (std::size_t e = 0; e < keep.kept.size(); ++e)
        EXPECT_EQ(ColourOf(after.picture.colours[e]), ColourOf(keep.kept[e])) << "entry " << e;
    EXPECT_EQ(after.zeroTransparent, transparent);
    for (std::size_t i = 0; i < after.picture.indices.size(); ++i) {
        const int x = static_cast<int>(i % 40), y = static_cast<int>(i / 40);
        const std::uint8_t index = after.picture.indices[i];
        if (x >= 10 && x < 22 && y >= 10 && y < 16) {
            EXPECT_GE(index, keep.kept.size()) << "new colour at " << x << ", " << y;
            EXPECT_EQ(ColourOf(after.picture.colours[index]), ColourOf(added[static_cast<std::size_t>((x - 10) / 4)]));
        } else {
            ASSERT_EQ(index, before.picture.indices[i]) << "at " << x << ", " << y;
        }
    }
}

// Unedited, the picture gives the very same indices and table.
TEST_P(KeptPalette, AReducedPictureMapsToTheSameIndices)
{
    const auto [transparent, dither] = GetParam();
    ReductionOptions first;
    first.colours = 32;
    first.dither = dither;
    ReducedPicture before;
    ASSERT_EQ(ReduceColours(Scene(transparent), first, before), ReductionError::kNone);
    ReductionOptions keep = first;
    keep.kept = ShownTable(before);
    ReducedPicture again;
    ASSERT_EQ(ReduceColours(Shown(before), keep, again), ReductionError::kNone);
    EXPECT_EQ(again.picture.indices, before.picture.indices);
    ASSERT_EQ(again.picture.colours.size(), before.picture.colours.size());
    for (std::size_t e = 0; e < keep.kept.size(); ++e)
        EXPECT_EQ(ColourOf(again.picture.colours[e]), ColourOf(keep.kept[e]));
}

INSTANTIATE_TEST_SUITE_P(Cases, KeptPalette,
                         testing::Combine(testing::Bool(),
                                          testing::Values(Dither::kNone, Dither::kOrdered, Dither::kDiffusion)));

// A pixel takes the entry that shows its colour, the lowest of equal
// entries, though a free entry lies nearer: 7 shows as 0 on the target,
// while its nearest level is 8.
TEST(KeptPaletteRule, EqualShownColourBeatsANearerEntry)
{
    RgbaPicture picture;
    picture.width = 8;
    picture.height = 2;
    picture.pixels.resize(4 * 16);
    for (int x = 0; x < 8; ++x) {
        SetPixel(picture, x, 0, Quad(255, 7, 7));
        SetPixel(picture, x, 1, Quad(0, 0, 255));
    }
    ReductionOptions options;
    options.colours = 4;
    options.kept = {Quad(0, 0, 0), Quad(255, 0, 0), Quad(255, 0, 0)};
    ReducedPicture out;
    ASSERT_EQ(ReduceColours(picture, options, out), ReductionError::kNone);
    ASSERT_EQ(out.picture.colours.size(), 4u);
    EXPECT_EQ(ColourOf(out.picture.colours[3]), Colour(0, 0, 255));
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(out.picture.indices[static_cast<std::size_t>(x)], 1);
        EXPECT_EQ(out.picture.indices[static_cast<std::size_t>(8 + x)], 3);
    }
}

// A shared palette built around the kept entries: they come first, the
// pictures' other colours after them, and each picture maps by the same rule.
TEST(KeptPaletteRule, SharedPaletteKeepsTheEntries)
{
    ReductionOptions options;
    options.colours = 64;
    options.kept = {Quad(0, 0, 0), Quad(255, 255, 255), Quad(8, 16, 24)};
    ColourHistogram histogram;
    histogram.Add(Scene(false), std::nullopt);
    histogram.Add(Scene(true), std::nullopt);
    Palette palette;
    ASSERT_EQ(BuildPalette(histogram, options, palette), ReductionError::kNone);
    ASSERT_GT(palette.colours.size(), 3u);
    ASSERT_LE(palette.colours.size(), 64u);
    EXPECT_TRUE(palette.zeroIsKey);
    for (std::size_t e = 0; e < 3; ++e)
        EXPECT_EQ(ColourOf(palette.colours[e]), ColourOf(options.kept[e]));
    options.kept.resize(65, Quad(1, 2, 3));
    EXPECT_EQ(BuildPalette(histogram, options, palette), ReductionError::kBadColourCount);
}

using SortCase = std::tuple<bool, Dither, PaletteOrder>;

class SortedPalette : public testing::TestWithParam<SortCase> {};

// The same entries as the quantiser's order, each pixel as near its entry; entry 0 first when it is reserved; the
// entries after it in the order asked for.
TEST_P(SortedPalette, OrdersTheSameColours)
{
    const auto [transparent, dither, order] = GetParam();
    ReductionOptions options;
    options.colours = 24;
    options.dither = dither;
    ReducedPicture plain;
    ASSERT_EQ(ReduceColours(Scene(transparent), options, plain), ReductionError::kNone);
    options.order = order;
    ReducedPicture sorted;
    ASSERT_EQ(ReduceColours(Scene(transparent), options, sorted), ReductionError::kNone);

    ASSERT_EQ(sorted.zeroTransparent, transparent);
    std::vector<Colour> a, b;
    for (const bmp::RGBQUAD& c : plain.picture.colours)
        a.push_back(ColourOf(c));
    for (const bmp::RGBQUAD& c : sorted.picture.colours)
        b.push_back(ColourOf(c));
    if (transparent) {
        EXPECT_EQ(b.front(), a.front());
    }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);
    // Undithered, each pixel on an entry as near as before (an entry of the
    // other order may win a tie; dithering carries such a tie further).
    const RgbaPicture scene = Scene(transparent);
    const auto distance = [&](std::size_t i, const bmp::RGBQUAD& c) {
        const std::uint8_t* px = &scene.pixels[4 * i];
        const int r = px[0] - c.rgbRed, g = px[1] - c.rgbGreen, b2 = px[2] - c.rgbBlue;
        return r * r + g * g + b2 * b2;
    };
    for (std::size_t i = 0; dither == Dither::kNone && i < plain.picture.indices.size(); ++i)
        ASSERT_EQ(distance(i, sorted.picture.colours[sorted.picture.indices[i]]),
                  distance(i, plain.picture.colours[plain.picture.indices[i]]))
            << "pixel " << i;

    std::vector<std::size_t> pixels(sorted.picture.colours.size(), 0);
    for (const std::uint8_t index : sorted.picture.indices)
        ++pixels[index];
    for (std::size_t e = transparent ? 2 : 1; e < sorted.picture.colours.size(); ++e) {
        const bmp::RGBQUAD& p = sorted.picture.colours[e - 1];
        const bmp::RGBQUAD& c = sorted.picture.colours[e];
        if (order == PaletteOrder::kLuminance)
            EXPECT_LE(299 * p.rgbRed + 587 * p.rgbGreen + 114 * p.rgbBlue,
                      299 * c.rgbRed + 587 * c.rgbGreen + 114 * c.rgbBlue)
                << "entry " << e;
        else
            EXPECT_GE(pixels[e - 1], pixels[e]) << "entry " << e;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SortedPalette,
                         testing::Combine(testing::Bool(), testing::Values(Dither::kNone, Dither::kDiffusion),
                                          testing::Values(PaletteOrder::kLuminance, PaletteOrder::kUse)));

// Ties keep the quantiser's order (ascending palette words): two colours
// used equally stay as the words put them.
TEST(SortedPaletteTies, KeepTheQuantisersOrder)
{
    RgbaPicture picture;
    picture.width = 4;
    picture.height = 1;
    picture.pixels.resize(16);
    SetPixel(picture, 0, 0, Quad(16, 16, 16));
    SetPixel(picture, 1, 0, Quad(0, 0, 0));
    SetPixel(picture, 2, 0, Quad(255, 255, 255));
    SetPixel(picture, 3, 0, Quad(0, 0, 0));
    ReductionOptions options;
    options.colours = 4;
    options.order = PaletteOrder::kUse;
    ReducedPicture out;
    ASSERT_EQ(ReduceColours(picture, options, out), ReductionError::kNone);
    // Black twice first; grey and white once each, in word order.
    ASSERT_EQ(out.picture.colours.size(), 3u);
    EXPECT_EQ(ColourOf(out.picture.colours[0]), Colour(0, 0, 0));
    EXPECT_EQ(ColourOf(out.picture.colours[1]), Colour(16, 16, 16));
    EXPECT_EQ(ColourOf(out.picture.colours[2]), Colour(255, 255, 255));
    EXPECT_EQ(out.picture.indices, (std::vector<std::uint8_t>{1, 0, 2, 0}));
}

} // namespace
} // namespace korvane::test
