// The colours (with alpha) and indices the loader gives for every kind of
// picture it reads: BMPs of every bit count and header, with and without an
// alpha mask, and PNGs of every colour type with alpha channels and tRNS. The
// same table runs on Linux (libspng) and under Wine (the Windows Imaging
// Component), so both give the same colours.

#include "image/picture_pixels.hpp"
#include "support/bmp_builder.hpp"
#include "support/png_builder.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace korvane {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::BmpSpec;
using test::PngSpec;
using test::Rgb;

struct ColoursCase {
    const char* name;
    Bytes file;
    std::vector<std::uint32_t> rgba; // 0xAARRGGBB of each pixel, top row first
    bool alpha;                      // whether the file gives an alpha
    friend void PrintTo(const ColoursCase& c, std::ostream* out) { *out << c.name; }
};

constexpr std::uint32_t kOpaque = 0xFF000000;

BmpSpec Bmp(int width, int height, std::uint16_t bits, std::vector<std::uint32_t> pixels)
{
    BmpSpec spec;
    spec.width = width;
    spec.height = height;
    spec.bitCount = bits;
    spec.pixels = std::move(pixels);
    return spec;
}

// A BMP with an info header of `size` bytes whose masks (red, green, blue,
// alpha) stand inside it.
BmpSpec WithMasks(BmpSpec spec, std::uint32_t size, std::uint32_t compression, std::vector<std::uint32_t> masks)
{
    spec.infoHeaderSize = size;
    spec.compression = compression;
    spec.masks = std::move(masks);
    return spec;
}

PngSpec Png(std::uint8_t colourType, std::uint8_t depth, std::uint32_t width, std::vector<std::uint32_t> pixels)
{
    PngSpec spec;
    spec.colourType = colourType;
    spec.bitDepth = depth;
    spec.width = width;
    spec.height = static_cast<std::uint32_t>(pixels.size()) / width;
    spec.pixels = std::move(pixels);
    return spec;
}

PngSpec Png16(std::uint8_t colourType, std::uint32_t width, std::uint32_t height, std::vector<std::uint16_t> samples)
{
    PngSpec spec = Png(colourType, 16, width, std::vector<std::uint32_t>(std::size_t{width} * height));
    spec.samples16 = std::move(samples);
    return spec;
}

PngSpec WithTrns(PngSpec spec, Bytes trns)
{
    spec.trns = std::move(trns);
    return spec;
}

PngSpec Interlaced(PngSpec spec)
{
    spec.interlaced = true;
    return spec;
}

// 9 × 9 colours and alphas, all different, for the seven passes of Adam7.
std::vector<std::uint32_t> Ramp(bool alpha)
{
    std::vector<std::uint32_t> pixels;
    for (std::uint32_t i = 0; i < 81; ++i)
        pixels.push_back(((alpha ? i * 3 : 0xFF) << 24) | (i << 16) | ((255 - i) << 8) | (i * 2));
    return pixels;
}

std::vector<ColoursCase> Cases()
{
    const std::vector<Rgb> twoColours = {{255, 0, 0, 0}, {0, 0, 255, 0}};
    BmpSpec bmp1 = Bmp(9, 1, 1, {0, 1, 1, 0, 1, 0, 0, 1, 1});
    bmp1.palette = twoColours;
    BmpSpec bmp4 = Bmp(4, 1, 4, {0, 1, 2, 5});
    bmp4.palette = {{1, 2, 3, 9}, {4, 5, 6, 0}, {7, 8, 9, 0}};
    bmp4.clrUsed = 3;
    BmpSpec bmp8 = Bmp(2, 2, 8, {1, 0, 0, 1});
    bmp8.palette = twoColours;
    bmp8.clrUsed = 2;
    const std::uint32_t red = kOpaque | 0xFF0000, blue = kOpaque | 0x0000FF, black = kOpaque;

    return {
        {"Bmp1", test::BuildBmp(bmp1), {red, blue, blue, red, blue, red, red, blue, blue}, false},
        // An index past the table is black, and the table's fourth byte no alpha.
        {"Bmp4PastTheTable",
         test::BuildBmp(bmp4),
         {kOpaque | 0x010203, kOpaque | 0x040506, kOpaque | 0x070809, black},
         false},
        {"Bmp8TwoRows", test::BuildBmp(bmp8), {blue, red, red, blue}, false},
        // Five bits a component, each widened as the target widens a level;
        // the top bit is no alpha without a header that says so.
        {"Bmp16Rgb555",
         test::BuildBmp(Bmp(6, 1, 16, {0x7FFF, 0x7C00, 0x03E0, 0x001F, 0x0C63, 0x8000})),
         {kOpaque | 0xFFFFFF, red, kOpaque | 0x00FF00, blue, kOpaque | 0x181818, black},
         false},
        {"Bmp16Bitfields565",
         test::BuildBmp(WithMasks(Bmp(4, 1, 16, {0x07E0, 0x0020, 0xF800, 0x0841}), 40, 3, {0xF800, 0x07E0, 0x001F})),
         {kOpaque | 0x00FF00, kOpaque | 0x000400, red, kOpaque | 0x080808},
         false},
        {"Bmp16AlphaMaskV5",
         test::BuildBmp(WithMasks(Bmp(2, 1, 16, {0xFC00, 0x7C00}), 124, 3, {0x7C00, 0x03E0, 0x001F, 0x8000})),
         {red, 0x00FF0000},
         true},
        {"Bmp16AlphaMaskV4Rgb",
         test::BuildBmp(WithMasks(Bmp(2, 1, 16, {0x801F, 0x001F}), 108, 0, {0, 0, 0, 0x8000})),
         {blue, 0x000000FF},
         true},
        {"Bmp16AlphaMaskOverAColour",
         test::BuildBmp(WithMasks(Bmp(1, 1, 16, {0x7C00}), 124, 0, {0, 0, 0, 0x4000})),
         {red},
         false},
        {"Bmp24", test::BuildBmp(Bmp(2, 1, 24, {0x123456, 0xFEDCBA})), {kOpaque | 0x123456, kOpaque | 0xFEDCBA}, false},
        // A 40-byte header says nothing of alpha: the fourth byte is not one.
        {"Bmp32FourthByteNoAlpha",
         test::BuildBmp(Bmp(3, 1, 32, {0x00123456, 0x80654321, 0xFF000000})),
         {kOpaque | 0x123456, kOpaque | 0x654321, black},
         false},
        {"Bmp32AlphaMaskV5",
         test::BuildBmp(WithMasks(Bmp(3, 1, 32, {0x00123456, 0x80654321, 0xFF0000FF}), 124, 3,
                                  {0xFF0000, 0xFF00, 0xFF, 0xFF000000})),
         {0x00123456, 0x80654321, blue},
         true},
        {"Bmp32AlphaMaskV4Rgb",
         test::BuildBmp(WithMasks(Bmp(2, 1, 32, {0x7F123456, 0x01000000}), 108, 0, {0, 0, 0, 0xFF000000})),
         {0x7F123456, 0x01000000},
         true},
        {"Bmp32AlphaMaskZero",
         test::BuildBmp(WithMasks(Bmp(1, 1, 32, {0x00123456}), 124, 3, {0xFF0000, 0xFF00, 0xFF, 0})),
         {kOpaque | 0x123456},
         false},
        {"Bmp32AlphaMaskNotTheFourthByte",
         test::BuildBmp(WithMasks(Bmp(1, 1, 32, {0x00123456}), 124, 3, {0xFF0000, 0xFF00, 0xFF, 0xFF})),
         {kOpaque | 0x123456},
         false},
        // Masks of any byte order, as other programs write them (our own
        // "_F.bmp" too: red, green, blue, alpha); the alpha is the byte the
        // colours leave.
        {"Bmp32RgbaOrderV4",
         test::BuildBmp(
             WithMasks(Bmp(2, 1, 32, {0x80563412, 0x00FF0000}), 108, 3, {0xFF, 0xFF00, 0xFF0000, 0xFF000000})),
         {0x80123456, 0x000000FF},
         true},
        {"Bmp32RgbOrderFourthByteNoAlpha",
         test::BuildBmp(WithMasks(Bmp(2, 1, 32, {0x80563412, 0x000000FF}), 40, 3, {0xFF, 0xFF00, 0xFF0000})),
         {kOpaque | 0x123456, red},
         false},
        {"Bmp32AlphaInTheLowByteV5",
         test::BuildBmp(
             WithMasks(Bmp(2, 1, 32, {0x12345680, 0xFF0000FF}), 124, 3, {0xFF000000, 0xFF0000, 0xFF00, 0xFF})),
         {0x80123456, red},
         true},
        {"Bmp32RgbaAlphaMaskOverAColour",
         test::BuildBmp(WithMasks(Bmp(1, 1, 32, {0x80563412}), 108, 3, {0xFF, 0xFF00, 0xFF0000, 0xFF})),
         {kOpaque | 0x123456},
         false},

        // tRNS gives palette entries their alpha; entries it leaves out are opaque.
        {"PngPaletteTrns",
         test::BuildPng(WithTrns(
             [] {
                 PngSpec s = Png(3, 4, 4, {0, 1, 2, 3});
                 s.palette = {{10, 20, 30, 0}, {40, 50, 60, 0}, {70, 80, 90, 0}, {100, 110, 120, 0}};
                 return s;
             }(),
             {0, 128})),
         {0x000A141E, 0x8028323C, kOpaque | 0x46505A, kOpaque | 0x646E78},
         true},
        {"PngPaletteWithoutTrns",
         test::BuildPng([] {
             PngSpec s = Png(3, 8, 2, {1, 0});
             s.palette = {{10, 20, 30, 0}, {40, 50, 60, 0}};
             return s;
         }()),
         {kOpaque | 0x28323C, kOpaque | 0x0A141E},
         false},
        {"PngGrey2Key",
         test::BuildPng(WithTrns(Png(0, 2, 4, {0, 1, 2, 3}), {0, 2})),
         {black, kOpaque | 0x555555, 0x00AAAAAA, kOpaque | 0xFFFFFF},
         true},
        {"PngGrey8Key",
         test::BuildPng(WithTrns(Png(0, 8, 3, {200, 201, 199}), {0, 200})),
         {0x00C8C8C8, kOpaque | 0xC9C9C9, kOpaque | 0xC7C7C7},
         true},
        // The key is compared with the 16-bit samples, before they lose their
        // low byte: 0x1235 is not the key 0x1234.
        {"PngGrey16Key",
         test::BuildPng(WithTrns(Png16(0, 2, 1, {0x1234, 0x1235}), {0x12, 0x34})),
         {0x00121212, kOpaque | 0x121212},
         true},
        {"PngGreyAlpha8",
         test::BuildPng(Png(4, 8, 3, {0x00000010, 0x7F000020, 0xFF000030})),
         {0x00101010, 0x7F202020, kOpaque | 0x303030},
         true},
        {"PngGreyAlpha16",
         test::BuildPng(Png16(4, 2, 1, {0x1234, 0x00FF, 0xABCD, 0x8001})),
         {0x00121212, 0x80ABABAB},
         true},
        {"PngColour8Key",
         test::BuildPng(WithTrns(Png(2, 8, 2, {0x0A141E, 0x0A141F}), {0, 10, 0, 20, 0, 30})),
         {0x000A141E, kOpaque | 0x0A141F},
         true},
        {"PngColour16Key",
         test::BuildPng(WithTrns(Png16(2, 2, 1, {0x1000, 0x2000, 0x3000, 0x1000, 0x2000, 0x30FF}),
                                 {0x10, 0x00, 0x20, 0x00, 0x30, 0x00})),
         {0x00102030, kOpaque | 0x102030},
         true},
        {"PngColour16", test::BuildPng(Png16(2, 1, 1, {0xFF00, 0x80FF, 0x0001})), {kOpaque | 0xFF8000}, false},
        {"PngColourAlpha8",
         test::BuildPng(Png(6, 8, 3, {0x00123456, 0x80FF0000, 0xFF0000FF})),
         {0x00123456, 0x80FF0000, blue},
         true},
        {"PngColourAlpha16", test::BuildPng(Png16(6, 1, 1, {0xFF00, 0x80FF, 0x0001, 0x7FFF})), {0x7FFF8000}, true},
        {"PngColourAlphaInterlaced", test::BuildPng(Interlaced(Png(6, 8, 9, Ramp(true)))), Ramp(true), true},
        {"PngGreyKeyInterlaced",
         test::BuildPng(Interlaced(WithTrns(Png(0, 8, 9, std::vector<std::uint32_t>(81, 7)), {0, 7}))),
         std::vector<std::uint32_t>(81, 0x00070707), true},
        {"PngColourInterlaced", test::BuildPng(Interlaced(Png(2, 8, 9, Ramp(false)))), Ramp(false), false},
    };
}

class PictureColours : public testing::TestWithParam<ColoursCase> {};

TEST_P(PictureColours, AreTheFilesColoursWithStraightAlpha)
{
    const ColoursCase& c = GetParam();
    CDibImage image;
    ASSERT_EQ(test::LoadBytes(image, c.file), 1);
    EXPECT_EQ(image.HasAlpha(), c.alpha);
    RgbaPicture picture;
    ASSERT_TRUE(ReadColours(image, picture));
    ASSERT_TRUE(IsWellFormed(picture));
    ASSERT_EQ(picture.pixels.size(), 4 * c.rgba.size());
    for (std::size_t i = 0; i < c.rgba.size(); ++i) {
        const std::uint8_t* p = picture.pixels.data() + 4 * i;
        const std::uint32_t got =
            (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
        EXPECT_EQ(got, c.rgba[i]) << "pixel " << i << ": " << std::hex << got << " for " << c.rgba[i];
        const int x = static_cast<int>(i % static_cast<std::size_t>(picture.width));
        const int y = static_cast<int>(i / static_cast<std::size_t>(picture.width));
        EXPECT_EQ(image.GetPixelAlpha(x, y), p[3]);
    }
    EXPECT_EQ(image.GetPixelAlpha(-1, 0), 255);
    EXPECT_EQ(image.GetPixelAlpha(picture.width, 0), 255);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, PictureColours, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<ColoursCase>& param) {
                             return std::string(param.param.name);
                         });

// Indices one a byte for 1-, 4- and 8-bit pictures and palette PNGs of any
// depth; none for pictures of colours.
TEST(PictureIndices, OneAByteForIndexedPicturesOnly)
{
    BmpSpec bmp1 = Bmp(10, 2, 1, {1, 0, 1, 1, 0, 0, 0, 1, 1, 0, 0, 1, 1, 0, 1, 0, 1, 1, 1, 1});
    bmp1.palette = test::GreyPalette(2);
    BmpSpec bmp4 = Bmp(3, 1, 4, {15, 0, 9});
    bmp4.palette = test::GreyPalette(16);
    PngSpec png2 = Png(3, 2, 5, {3, 0, 1, 2, 3});
    png2.palette = {{1, 1, 1, 0}, {2, 2, 2, 0}, {3, 3, 3, 0}, {4, 4, 4, 0}};
    const std::pair<Bytes, std::vector<std::uint8_t>> cases[] = {
        {test::BuildBmp(bmp1), {1, 0, 1, 1, 0, 0, 0, 1, 1, 0, 0, 1, 1, 0, 1, 0, 1, 1, 1, 1}},
        {test::BuildBmp(bmp4), {15, 0, 9}},
        {test::BuildPng(png2), {3, 0, 1, 2, 3}},
    };
    for (const auto& [file, expected] : cases) {
        CDibImage image;
        ASSERT_EQ(test::LoadBytes(image, file), 1);
        EXPECT_TRUE(IsIndexed(image));
        std::vector<std::uint8_t> indices;
        ASSERT_TRUE(ReadIndices(image, indices));
        EXPECT_EQ(indices, expected);
    }
    for (const std::uint16_t bits : {std::uint16_t{16}, std::uint16_t{24}, std::uint16_t{32}}) {
        CDibImage image;
        ASSERT_EQ(test::LoadBytes(image, test::BuildBmp(Bmp(2, 2, bits, {}))), 1);
        EXPECT_FALSE(IsIndexed(image));
        std::vector<std::uint8_t> indices{1};
        EXPECT_FALSE(ReadIndices(image, indices));
        EXPECT_TRUE(indices.empty());
    }
    CDibImage empty;
    RgbaPicture picture;
    EXPECT_FALSE(ReadColours(empty, picture));
    EXPECT_FALSE(IsIndexed(empty));
}

} // namespace
} // namespace korvane
