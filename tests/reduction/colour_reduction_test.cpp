// Colour reduction: palettes of the target's colours, at most N entries,
// index 0 exactly on the transparent pixels, nearest colours by what the
// target shows, dithering, given and shared palettes, and the same bytes
// every run.

#include "reduction/colour_reduction.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <tuple>

namespace korvane::test {
namespace {

struct Pixel {
    std::uint8_t r, g, b, a = 255;
};

RgbaPicture Picture(int width, int height, const std::vector<Pixel>& pixels)
{
    RgbaPicture picture;
    picture.width = width;
    picture.height = height;
    for (const Pixel& p : pixels)
        picture.pixels.insert(picture.pixels.end(), {p.r, p.g, p.b, p.a});
    return picture;
}

std::tuple<int, int, int> Colour(const bmp::RGBQUAD& q)
{
    return {q.rgbRed, q.rgbGreen, q.rgbBlue};
}

int Distance2(const std::uint8_t* px, const bmp::RGBQUAD& c)
{
    const int r = px[0] - c.rgbRed, g = px[1] - c.rgbGreen, b = px[2] - c.rgbBlue;
    return r * r + g * g + b * b;
}

bool IsShown(const bmp::RGBQUAD& c)
{
    return Colour(ShownColour(c)) == Colour(c);
}

// The pictures the properties are checked on: a smooth photograph-like
// field, a sprite with soft alpha edges, noise, and a sprite keyed by colour.
enum class Scene { kPhoto, kSprite, kNoise, kKeyed };

RgbaPicture Draw(Scene scene)
{
    const int w = 48, h = 40;
    std::mt19937 random(7);
    std::vector<Pixel> pixels;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto wobble = static_cast<std::uint8_t>(random() % 9);
            Pixel p{static_cast<std::uint8_t>(x * 5 + wobble), static_cast<std::uint8_t>(y * 6),
                    static_cast<std::uint8_t>(128 + (x * y) % 97)};
            switch (scene) {
            case Scene::kPhoto:
                break;
            case Scene::kSprite: {
                const int dx = x - w / 2, dy = y - h / 2;
                const int d2 = dx * dx + dy * dy;
                p.a = d2 < 200 ? 255 : d2 < 260 ? static_cast<std::uint8_t>(random() % 256) : 0;
                break;
            }
            case Scene::kNoise:
                p = {static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                     static_cast<std::uint8_t>(random()), 255};
                break;
            case Scene::kKeyed:
                if ((x / 6 + y / 5) % 3 == 0)
                    p = {255, 0, 255, 255};
                break;
            }
            pixels.push_back(p);
        }
    return Picture(w, h, pixels);
}

using Case = std::tuple<Scene, int, Dither>;

class Reduction : public testing::TestWithParam<Case> {
protected:
    ReductionOptions Options() const
    {
        ReductionOptions options;
        options.colours = std::get<1>(GetParam());
        options.dither = std::get<2>(GetParam());
        if (std::get<0>(GetParam()) == Scene::kKeyed)
            options.keyColour = RgbColour{255, 0, 255};
        return options;
    }
};

// Every entry a shown colour, at most N of them, every index inside the
// table, index 0 exactly on the transparent pixels and, without dithering,
// every opaque pixel on a nearest entry.
TEST_P(Reduction, KeepsTheContract)
{
    const RgbaPicture picture = Draw(std::get<0>(GetParam()));
    const ReductionOptions options = Options();
    ReducedPicture out;
    ASSERT_EQ(ReduceColours(picture, options, out), ReductionError::kNone);

    const std::vector<bmp::RGBQUAD>& colours = out.picture.colours;
    ASSERT_FALSE(colours.empty());
    EXPECT_LE(colours.size(), static_cast<std::size_t>(options.colours));
    // Every entry a colour the target shows, but the key colour, which stands as given.
    for (std::size_t e = out.zeroTransparent ? 1 : 0; e < colours.size(); ++e)
        EXPECT_TRUE(IsShown(colours[e])) << int{colours[e].rgbRed} << " " << int{colours[e].rgbGreen} << " "
                                         << int{colours[e].rgbBlue};
    ASSERT_EQ(out.picture.width, picture.width);
    ASSERT_EQ(out.picture.indices.size(), picture.pixels.size() / 4);

    bool anyTransparent = false;
    for (std::size_t i = 0; i < out.picture.indices.size(); ++i) {
        const std::uint8_t* px = picture.pixels.data() + 4 * i;
        const std::uint8_t index = out.picture.indices[i];
        const bool transparent = IsTransparent(px, options.keyColour);
        anyTransparent = anyTransparent || transparent;
        ASSERT_LT(index, colours.size());
        if (out.zeroTransparent) {
            ASSERT_EQ(index == 0, transparent) << "pixel " << i;
        }
        if (transparent || options.dither != Dither::kNone)
            continue;
        // A nearest entry, and of equally near ones the first.
        for (std::size_t e = out.zeroTransparent ? 1 : 0; e < colours.size(); ++e)
            if (e < index)
                ASSERT_LT(Distance2(px, colours[index]), Distance2(px, colours[e])) << "pixel " << i;
            else
                ASSERT_LE(Distance2(px, colours[index]), Distance2(px, colours[e])) << "pixel " << i;
    }
    EXPECT_EQ(out.zeroTransparent, anyTransparent);
    if (anyTransparent) {
        EXPECT_EQ(Colour(colours[0]), options.keyColour ? std::tuple(255, 0, 255) : std::tuple(0, 0, 0));
    }
}

// The same pixels and options give the same bytes every time.
TEST_P(Reduction, IsDeterministic)
{
    const RgbaPicture picture = Draw(std::get<0>(GetParam()));
    ReducedPicture first, second;
    ASSERT_EQ(ReduceColours(picture, Options(), first), ReductionError::kNone);
    ASSERT_EQ(ReduceColours(picture, Options(), second), ReductionError::kNone);
    EXPECT_EQ(first.picture.indices, second.picture.indices);
    ASSERT_EQ(first.picture.colours.size(), second.picture.colours.size());
    for (std::size_t e = 0; e < first.picture.colours.size(); ++e)
        EXPECT_EQ(Colour(first.picture.colours[e]), Colour(second.picture.colours[e]));
}

// The colours each pixel gets from the reduced picture.
std::vector<std::tuple<int, int, int>> ColoursOf(const ReducedPicture& out)
{
    std::vector<std::tuple<int, int, int>> colours;
    for (const std::uint8_t index : out.picture.indices)
        colours.push_back(Colour(out.picture.colours[index]));
    return colours;
}

// A picture's rows handed over one at a time in the reader's buffer, as a
// record's are (RecordRows): the buffer holds one row only until the next is
// asked for.
class BufferedRows final : public ColourRows {
public:
    explicit BufferedRows(const RgbaPicture& picture) : picture_(picture) {}
    int Width() const override { return picture_.width; }
    int Height() const override { return picture_.height; }
    const std::uint8_t* Row(int y, std::uint8_t* buffer) const override
    {
        const std::size_t bytes = 4 * static_cast<std::size_t>(picture_.width);
        std::copy_n(picture_.pixels.data() + bytes * static_cast<std::size_t>(y), bytes, buffer);
        return buffer;
    }

private:
    const RgbaPicture& picture_;
};

// Rows read into a buffer, as a record's are, give what the picture held
// whole gives: every pass keeps each row it still needs (diffusion the row
// below) in a buffer of its own.
TEST_P(Reduction, RowsReadIntoABufferGiveTheSameBytes)
{
    const RgbaPicture picture = Draw(std::get<0>(GetParam()));
    ReducedPicture whole, rows;
    ASSERT_EQ(ReduceColours(picture, Options(), whole), ReductionError::kNone);
    ASSERT_EQ(ReduceColours(BufferedRows(picture), Options(), rows), ReductionError::kNone);
    EXPECT_EQ(rows.picture.indices, whole.picture.indices);
    EXPECT_EQ(ColoursOf(rows), ColoursOf(whole));
    EXPECT_EQ(rows.zeroTransparent, whole.zeroTransparent);
}

INSTANTIATE_TEST_SUITE_P(ScenesCountsDithers, Reduction,
                         testing::Combine(testing::Values(Scene::kPhoto, Scene::kSprite, Scene::kNoise, Scene::kKeyed),
                                          testing::Values(2, 3, 16, 256),
                                          testing::Values(Dither::kNone, Dither::kOrdered, Dither::kDiffusion)));

// A picture already in shown colours, of at most N of them, keeps them all.
TEST(ReductionExact, FewShownColoursMapToThemselves)
{
    std::vector<Pixel> pixels;
    std::vector<std::tuple<int, int, int>> expected;
    for (unsigned i = 0; i < 16; ++i) {
        const Pixel p{ExpandLevel(i * 2), ExpandLevel(31 - i), ExpandLevel((i * 7) % 32)};
        for (int copy = 0; copy < 1 + static_cast<int>(i); ++copy) {
            pixels.push_back(p);
            expected.emplace_back(p.r, p.g, p.b);
        }
    }
    const RgbaPicture picture = Picture(static_cast<int>(pixels.size()), 1, pixels);
    for (const int n : {16, 17, 256}) {
        ReductionOptions options;
        options.colours = n;
        ReducedPicture out;
        ASSERT_EQ(ReduceColours(picture, options, out), ReductionError::kNone);
        EXPECT_EQ(out.picture.colours.size(), 16u);
        EXPECT_EQ(ColoursOf(out), expected) << n << " colours";
    }
}

// Colours off the grid, no more than N, each go to their nearest shown
// colour, which is not always the truncated one: 7 shows best as level 1 (8).
TEST(ReductionExact, FewColoursGoToTheirNearestShownColour)
{
    const RgbaPicture picture = Picture(4, 1, {{7, 7, 7}, {250, 3, 130}, {7, 7, 7}, {100, 200, 37}});
    ReductionOptions options;
    options.colours = 4;
    ReducedPicture out;
    ASSERT_EQ(ReduceColours(picture, options, out), ReductionError::kNone);
    const std::vector<std::tuple<int, int, int>> expected = {{8, 8, 8}, {247, 0, 132}, {8, 8, 8}, {99, 198, 33}};
    EXPECT_EQ(ColoursOf(out), expected);
}

// Two colours and N = 2: two entries, each pixel keeps its colour.
TEST(ReductionExact, TwoColourPicture)
{
    const RgbaPicture picture =
        Picture(3, 2, {{0, 0, 0}, {255, 255, 255}, {0, 0, 0}, {255, 255, 255}, {0, 0, 0}, {0, 0, 0}});
    ReductionOptions options;
    options.colours = 2;
    ReducedPicture out;
    ASSERT_EQ(ReduceColours(picture, options, out), ReductionError::kNone);
    ASSERT_EQ(out.picture.colours.size(), 2u);
    EXPECT_FALSE(out.zeroTransparent);
    EXPECT_EQ(ColoursOf(out)[1], std::tuple(255, 255, 255));
    EXPECT_EQ(ColoursOf(out)[5], std::tuple(0, 0, 0));
}

// Four tight clusters and N = 4: one entry each, at the shown colour nearest
// the cluster's mean.
TEST(ReductionExact, ClustersGetTheirMeans)
{
    const std::vector<Pixel> centres = {{20, 30, 200}, {200, 40, 40}, {90, 220, 100}, {240, 240, 20}};
    std::vector<Pixel> pixels;
    for (int i = 0; i < 400; ++i) {
        const Pixel& c = centres[static_cast<std::size_t>(i % 4)];
        const int d = (i / 4) % 7 - 3; // −3 to 3 around the centre
        pixels.push_back({static_cast<std::uint8_t>(c.r + d), static_cast<std::uint8_t>(c.g - d),
                          static_cast<std::uint8_t>(c.b + d)});
    }
    ReductionOptions options;
    options.colours = 4;
    ReducedPicture out;
    ASSERT_EQ(ReduceColours(Picture(40, 10, pixels), options, out), ReductionError::kNone);
    ASSERT_EQ(out.picture.colours.size(), 4u);
    const std::vector<std::tuple<int, int, int>> shownCentres = {
        {16, 33, 198}, {198, 41, 41}, {90, 222, 99}, {239, 239, 16}};
    const std::vector<std::tuple<int, int, int>> got = ColoursOf(out);
    for (std::size_t i = 0; i < got.size(); ++i)
        ASSERT_EQ(got[i], shownCentres[i % 4]) << "pixel " << i;
}

// Transparency by alpha below 128 and by the key colour: index 0, entry 0 the
// key colour; an opaque pixel of entry 0's colour still gets an entry of its own.
TEST(ReductionTransparency, ZeroIsExactlyTheTransparentPixels)
{
    const RgbaPicture picture = Picture(6, 1,
                                        {{10, 20, 30, 127},
                                         {10, 20, 30, 128},
                                         {255, 0, 255, 255},
                                         {255, 0, 254, 255},
                                         {0, 0, 0, 255},
                                         {99, 99, 99, 0}});
    ReductionOptions options;
    options.colours = 16;
    ReducedPicture plain;
    ASSERT_EQ(ReduceColours(picture, options, plain), ReductionError::kNone);
    EXPECT_TRUE(plain.zeroTransparent);
    EXPECT_EQ(Colour(plain.picture.colours[0]), std::tuple(0, 0, 0)); // black without a key
    const std::vector<std::uint8_t>& p = plain.picture.indices;
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[5], 0);
    for (const std::size_t i : {1u, 2u, 3u, 4u})
        EXPECT_NE(p[i], 0) << "pixel " << i;
    EXPECT_EQ(Colour(plain.picture.colours[p[4]]), std::tuple(0, 0, 0));

    options.keyColour = RgbColour{255, 0, 255};
    ReducedPicture keyed;
    ASSERT_EQ(ReduceColours(picture, options, keyed), ReductionError::kNone);
    EXPECT_EQ(Colour(keyed.picture.colours[0]), std::tuple(255, 0, 255));
    const std::vector<std::uint8_t>& k = keyed.picture.indices;
    EXPECT_EQ((std::vector<bool>{k[0] == 0, k[1] == 0, k[2] == 0, k[3] == 0, k[4] == 0, k[5] == 0}),
              (std::vector<bool>{true, false, true, false, false, true}));
}

// A key colour off the grid is held as given, in the built palette and in
// the table of every picture mapped to it: its palette word is the same
// either way, and the transparent kind shows entry 0's colour. The opaque
// entries are shown colours.
TEST(ReductionTransparency, KeyColourAsGiven)
{
    ReductionOptions options;
    options.colours = 2;
    options.keyColour = RgbColour{0x12, 0x34, 0x56};
    ReducedPicture out;
    const RgbaPicture picture = Picture(2, 1, {{0x12, 0x34, 0x56}, {200, 100, 50}});
    ASSERT_EQ(ReduceColours(picture, options, out), ReductionError::kNone);
    ASSERT_EQ(out.picture.colours.size(), 2u);
    EXPECT_EQ(Colour(out.picture.colours[0]), std::tuple(0x12, 0x34, 0x56));
    EXPECT_TRUE(IsShown(out.picture.colours[1]));
    EXPECT_EQ(out.picture.indices, (std::vector<std::uint8_t>{0, 1}));

    ColourHistogram histogram;
    histogram.Add(picture, options.keyColour);
    Palette palette;
    ASSERT_EQ(BuildPalette(histogram, options, palette), ReductionError::kNone);
    EXPECT_EQ(Colour(palette.colours[0]), std::tuple(0x12, 0x34, 0x56));
    ReducedPicture mapped;
    ASSERT_EQ(MapToPalette(picture, palette, options, mapped), ReductionError::kNone);
    EXPECT_EQ(Colour(mapped.picture.colours[0]), std::tuple(0x12, 0x34, 0x56));
}

// Pictures wholly transparent keep one entry, the key colour.
TEST(ReductionTransparency, AllTransparent)
{
    ReducedPicture out;
    ASSERT_EQ(ReduceColours(Picture(2, 2, {{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}, {0, 0, 0, 0}}), {}, out),
              ReductionError::kNone);
    EXPECT_TRUE(out.zeroTransparent);
    EXPECT_EQ(out.picture.colours.size(), 1u);
    EXPECT_EQ(out.picture.indices, (std::vector<std::uint8_t>{0, 0, 0, 0}));
}

// What a transparent pixel holds besides its alpha changes no other pixel's
// index: it takes part in neither the palette nor the dithering.
TEST(ReductionTransparency, HiddenColoursChangeNothing)
{
    for (const Dither dither : {Dither::kNone, Dither::kOrdered, Dither::kDiffusion}) {
        RgbaPicture a = Draw(Scene::kSprite);
        RgbaPicture b = a;
        std::mt19937 random(3);
        for (std::size_t i = 0; i < b.pixels.size(); i += 4)
            if (b.pixels[i + 3] < 128)
                for (std::size_t c = 0; c < 3; ++c)
                    b.pixels[i + c] = static_cast<std::uint8_t>(random());
        ReductionOptions options;
        options.colours = 8;
        options.dither = dither;
        ReducedPicture outA, outB;
        ASSERT_EQ(ReduceColours(a, options, outA), ReductionError::kNone);
        ASSERT_EQ(ReduceColours(b, options, outB), ReductionError::kNone);
        EXPECT_EQ(outA.picture.indices, outB.picture.indices) << static_cast<int>(dither);
    }
}

// A flat colour halfway between a palette's two entries: nearest colour
// gives one entry everywhere; both dithers mix the two, about half each.
TEST(ReductionDither, MixesAFlatColourBetweenTwoEntries)
{
    const Palette palette{{{0, 0, 0, 0}, {255, 255, 255, 0}}, false};
    const RgbaPicture grey = Picture(16, 16, std::vector<Pixel>(256, Pixel{128, 128, 128}));
    for (const Dither dither : {Dither::kNone, Dither::kOrdered, Dither::kDiffusion}) {
        ReductionOptions options;
        options.dither = dither;
        ReducedPicture out;
        ASSERT_EQ(MapToPalette(grey, palette, options, out), ReductionError::kNone);
        const auto white = std::count(out.picture.indices.begin(), out.picture.indices.end(), 1);
        if (dither == Dither::kNone)
            EXPECT_TRUE(white == 0 || white == 256);
        else
            EXPECT_NEAR(static_cast<double>(white), 128.0, 8.0) << static_cast<int>(dither);
    }
}

// Dithering brings a smooth gradient's local mean nearer than nearest colour
// does, with three colours.
TEST(ReductionDither, KeepsTheMeanOfAGradient)
{
    constexpr int kRows = 32;
    std::vector<Pixel> pixels;
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < 64; ++x)
            pixels.push_back(
                {static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(x * 4)});
    const RgbaPicture picture = Picture(64, kRows, pixels);
    const auto columnError = [&](Dither dither) {
        ReductionOptions options;
        options.colours = 3;
        options.dither = dither;
        ReducedPicture out;
        EXPECT_EQ(ReduceColours(picture, options, out), ReductionError::kNone);
        // Summed over the columns a mix of entries can show (between the
        // darkest and the lightest): how far each column's mean lies from
        // the source.
        int darkest = 255, lightest = 0;
        for (const bmp::RGBQUAD& c : out.picture.colours) {
            darkest = std::min<int>(darkest, c.rgbRed);
            lightest = std::max<int>(lightest, c.rgbRed);
        }
        double error = 0;
        for (int x = darkest / 4 + 1; x * 4 < lightest; ++x) {
            double sum = 0;
            for (int y = 0; y < kRows; ++y)
                sum += out.picture.colours[out.picture.indices[static_cast<std::size_t>(y * 64 + x)]].rgbRed;
            error += std::abs(sum / kRows - x * 4);
        }
        return error;
    };
    const double plain = columnError(Dither::kNone);
    EXPECT_LT(columnError(Dither::kOrdered), plain * 0.6);
    EXPECT_LT(columnError(Dither::kDiffusion), plain * 0.3);
}

// A given palette is matched by what the target shows: (7, 7, 7) shows as
// black and (8, 8, 8) as 8, so (6, 6, 6) takes the second though it lies
// nearer the first in 8 bits. The table is the shown colours, all kept.
TEST(GivenPalette, NearestByShownColour)
{
    const Palette palette{{{7, 7, 7, 0}, {8, 8, 8, 0}, {255, 255, 255, 0}, {0, 0, 200, 0}}, false};
    ReducedPicture out;
    ASSERT_EQ(MapToPalette(Picture(2, 1, {{6, 6, 6}, {3, 3, 3}}), palette, {}, out), ReductionError::kNone);
    EXPECT_EQ(out.picture.indices, (std::vector<std::uint8_t>{1, 0}));
    ASSERT_EQ(out.picture.colours.size(), 4u);
    EXPECT_EQ(Colour(out.picture.colours[0]), std::tuple(0, 0, 0));
    EXPECT_EQ(Colour(out.picture.colours[3]), std::tuple(206, 0, 0)); // {blue, green, red}: red 200, level 25
    EXPECT_FALSE(out.zeroTransparent);
}

// A large picture searches the palette from each cell's guess; a one-pixel
// picture looks at every entry. Both find the nearest entry, the first of
// equally near ones (the palette holds each colour twice).
TEST(GivenPalette, IndexedSearchAgreesWithFullSearch)
{
    std::mt19937 random(11);
    Palette palette;
    for (int i = 0; i < 128; ++i) {
        const bmp::RGBQUAD c{static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                             static_cast<std::uint8_t>(random()), 0};
        palette.colours.push_back(c);
    }
    palette.colours.insert(palette.colours.end(), palette.colours.begin(), palette.colours.end());
    std::vector<Pixel> pixels;
    for (int i = 0; i < 96 * 64; ++i)
        pixels.push_back({static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                          static_cast<std::uint8_t>(random())});
    ReducedPicture whole;
    ASSERT_EQ(MapToPalette(Picture(96, 64, pixels), palette, {}, whole), ReductionError::kNone);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        ReducedPicture one;
        ASSERT_EQ(MapToPalette(Picture(1, 1, {pixels[i]}), palette, {}, one), ReductionError::kNone);
        ASSERT_EQ(whole.picture.indices[i], one.picture.indices[0]) << "pixel " << i;
        ASSERT_LT(one.picture.indices[0], 128);
    }
}

// With transparent pixels index 0 is theirs, and entry 0 stays the palette's
// own, so pictures with and without transparency get the same table.
TEST(GivenPalette, TransparencyKeepsTheTable)
{
    const Palette palette{{{0, 255, 0, 0}, {0, 0, 0, 0}, {255, 255, 255, 0}}, false};
    ReducedPicture opaque, sprite;
    ASSERT_EQ(MapToPalette(Picture(2, 1, {{0, 255, 0}, {250, 250, 250}}), palette, {}, opaque), ReductionError::kNone);
    ASSERT_EQ(MapToPalette(Picture(2, 1, {{0, 255, 0}, {0, 255, 0, 0}}), palette, {}, sprite), ReductionError::kNone);
    EXPECT_EQ(opaque.picture.indices, (std::vector<std::uint8_t>{0, 2}));
    EXPECT_FALSE(opaque.zeroTransparent);
    EXPECT_TRUE(sprite.zeroTransparent);
    EXPECT_EQ(sprite.picture.indices[1], 0);
    EXPECT_NE(sprite.picture.indices[0], 0); // entry 0's colour, but opaque
    ASSERT_EQ(opaque.picture.colours.size(), sprite.picture.colours.size());
    for (std::size_t e = 0; e < opaque.picture.colours.size(); ++e)
        EXPECT_EQ(Colour(opaque.picture.colours[e]), Colour(sprite.picture.colours[e]));
}

// One shared palette for several pictures: the histograms merged in any
// order give the same palette, each picture's table is that palette, and
// when any picture has transparent pixels no opaque pixel of any takes 0.
TEST(SharedPalette, OnePaletteForAllPictures)
{
    const RgbaPicture sprite = Draw(Scene::kSprite);
    const RgbaPicture photo = Draw(Scene::kPhoto);
    const RgbaPicture noise = Draw(Scene::kNoise);
    ReductionOptions options;
    options.colours = 16;
    const auto build = [&](std::vector<const RgbaPicture*> order) {
        ColourHistogram all;
        for (const RgbaPicture* p : order) {
            ColourHistogram one;
            one.Add(*p, options.keyColour);
            all.Merge(one);
        }
        Palette palette;
        EXPECT_EQ(BuildPalette(all, options, palette), ReductionError::kNone);
        return palette;
    };
    const Palette palette = build({&sprite, &photo, &noise});
    const Palette reversed = build({&noise, &photo, &sprite});
    ASSERT_EQ(palette.colours.size(), reversed.colours.size());
    for (std::size_t e = 0; e < palette.colours.size(); ++e)
        EXPECT_EQ(Colour(palette.colours[e]), Colour(reversed.colours[e]));
    EXPECT_TRUE(palette.zeroIsKey);
    EXPECT_LE(palette.colours.size(), 16u);

    for (const RgbaPicture* p : {&sprite, &photo, &noise}) {
        ReducedPicture out;
        ASSERT_EQ(MapToPalette(*p, palette, options, out), ReductionError::kNone);
        ASSERT_EQ(out.picture.colours.size(), palette.colours.size());
        for (std::size_t e = 0; e < palette.colours.size(); ++e)
            EXPECT_EQ(Colour(out.picture.colours[e]), Colour(palette.colours[e]));
        EXPECT_TRUE(out.zeroTransparent);
        for (std::size_t i = 0; i < out.picture.indices.size(); ++i)
            ASSERT_EQ(out.picture.indices[i] == 0, IsTransparent(p->pixels.data() + 4 * i, options.keyColour));
    }
}

TEST(ReductionErrors, RefusesWhatItCannotTake)
{
    const RgbaPicture good = Picture(1, 1, {{1, 2, 3}});
    ReducedPicture out;
    for (const int n : {-1, 0, 1, 257}) {
        ReductionOptions options;
        options.colours = n;
        EXPECT_EQ(ReduceColours(good, options, out), ReductionError::kBadColourCount) << n;
    }
    RgbaPicture shortPixels = good;
    shortPixels.pixels.pop_back();
    EXPECT_EQ(ReduceColours(shortPixels, {}, out), ReductionError::kBadPicture);
    EXPECT_EQ(ReduceColours(RgbaPicture{}, {}, out), ReductionError::kBadPicture);
    EXPECT_EQ(MapToPalette(good, Palette{}, {}, out), ReductionError::kBadPalette);
    EXPECT_EQ(MapToPalette(good, Palette{std::vector<bmp::RGBQUAD>(257), false}, {}, out), ReductionError::kBadPalette);
    // One entry, which index 0's transparency holds: nothing left for opaque pixels.
    const Palette one{{{0, 0, 0, 0}}, false};
    EXPECT_EQ(MapToPalette(Picture(2, 1, {{1, 2, 3}, {0, 0, 0, 0}}), one, {}, out), ReductionError::kNoOpaqueEntry);
    EXPECT_EQ(MapToPalette(Picture(2, 1, {{1, 2, 3}, {9, 9, 9}}), one, {}, out), ReductionError::kNone);
}

TEST(KeepsOwnIndices, OnlyWhenEveryIndexLiesBelowN)
{
    const std::vector<std::uint8_t> indices = {0, 3, 15, 2};
    EXPECT_TRUE(KeepsOwnIndices(indices, 16));
    EXPECT_FALSE(KeepsOwnIndices(indices, 15));
    EXPECT_TRUE(KeepsOwnIndices(std::vector<std::uint8_t>{255}, 256));
    EXPECT_FALSE(KeepsOwnIndices(std::vector<std::uint8_t>{255}, 255));
}

} // namespace
} // namespace korvane::test
