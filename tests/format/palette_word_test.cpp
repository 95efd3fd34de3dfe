#include "format/palette_word.hpp"

#include "image/dib_image.hpp"
#include "support/bmp_builder.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace korvane {
namespace {

// The level of one component as the format defines it: c × 32.0 × 0.00390625
// in double precision, truncated toward zero.
int Level(int c)
{
    return static_cast<int>(c * 32.0 * 0.00390625);
}

TEST(PaletteWord, EveryComponentValueFollowsTheDoubleFormula)
{
    for (int c = 0; c < 256; ++c) {
        const auto v = static_cast<std::uint8_t>(c);
        const int level = Level(c);
        ASSERT_LE(level, 31);
        // Arguments are blue, green, red: blue in bits 5-1, red 10-6, green 15-11.
        EXPECT_EQ(MakePaletteWord(v, 0, 0), level * 2) << "blue " << c;
        EXPECT_EQ(MakePaletteWord(0, 0, v), level * 64) << "red " << c;
        EXPECT_EQ(MakePaletteWord(0, v, 0), level * 2048) << "green " << c;
        EXPECT_EQ(MakePaletteWord(v, v, v), level * (2048 + 64 + 2)) << "grey " << c;
        EXPECT_EQ(MakePaletteWord(v, v, v) & 1, 0) << "bit 0 stays clear";
    }
}

TEST(PaletteWord, KnownColours)
{
    EXPECT_EQ(MakePaletteWord(0, 128, 255), 0x87C0); // red 255, green 128, blue 0
    EXPECT_EQ(MakePaletteWord(255, 255, 255), 0xFFFE);
    EXPECT_EQ(MakePaletteWord(0, 0, 0), 0x0000);
    EXPECT_EQ(MakePaletteWord(8, 8, 8), 0x0842);
}

TEST(PaletteWord, ComponentsBelowEightVanish)
{
    for (int b = 0; b < 8; ++b)
        for (int g = 0; g < 8; ++g)
            for (int r = 0; r < 8; ++r)
                EXPECT_EQ(MakePaletteWord(static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(g),
                                          static_cast<std::uint8_t>(r)),
                          0)
                    << "blue " << b << " green " << g << " red " << r;
}

// Entries the colour table does not hold give the word 0, whatever lies in the
// file behind the table.
TEST(PaletteWord, EntriesOutsideTheTableAreZero)
{
    test::BmpSpec indexed;
    indexed.width = 4;
    indexed.clrUsed = 2;
    indexed.palette = {{255, 128, 0, 0}, {255, 255, 255, 0}};
    indexed.pixels = {0xFF, 0xFF, 0xFF, 0xFF}; // non-zero bytes right behind the table
    CDibImage image;
    ASSERT_EQ(image.Load(test::BuildBmp(indexed)), 1);
    EXPECT_EQ(PaletteWordOf(image, 0), 0x87C0);
    EXPECT_EQ(PaletteWordOf(image, 1), 0xFFFE);
    EXPECT_EQ(PaletteWordOf(image, 2), 0);
    EXPECT_EQ(PaletteWordOf(image, 255), 0);
    EXPECT_EQ(PaletteWordOf(image, -1), 0);

    test::BmpSpec trueColour;
    trueColour.width = 2;
    trueColour.bitCount = 24;
    trueColour.pixels = {0xFFFFFF, 0xFFFFFF};
    CDibImage rgb;
    ASSERT_EQ(rgb.Load(test::BuildBmp(trueColour)), 1);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(PaletteWordOf(rgb, i), 0) << "entry " << i;
}

std::vector<int> Components(const bmp::RGBQUAD& c)
{
    return {c.rgbRed, c.rgbGreen, c.rgbBlue, c.rgbReserved};
}

TEST(PaletteColour, LevelsAreWidenedToEightBits)
{
    const std::pair<std::uint16_t, std::vector<int>> cases[] = {
        {0x0000, {0, 0, 0, 0}},       {0x0001, {0, 0, 0, 0}}, // bit 0 is not part of the colour
        {0xFFFE, {255, 255, 255, 0}}, {0x87C0, {255, 132, 0, 0}}, {0x0842, {8, 8, 8, 0}},    {0x0800, {0, 8, 0, 0}},
        {0x0040, {8, 0, 0, 0}},       {0x0002, {0, 0, 8, 0}},     {0x2108, {33, 33, 33, 0}},
    };
    for (const auto& [word, rgb] : cases)
        EXPECT_EQ(Components(PaletteColour(word)), rgb) << std::hex << word;
}

// So a decoded palette shows exactly the colours the words can show: every
// word's colour converts back to that word.
TEST(PaletteColour, EveryWordsColourGivesTheWordBack)
{
    for (unsigned word = 0; word <= 0xFFFF; ++word) {
        const bmp::RGBQUAD c = PaletteColour(static_cast<std::uint16_t>(word));
        ASSERT_EQ(MakePaletteWord(c.rgbBlue, c.rgbGreen, c.rgbRed), word & 0xFFFE) << std::hex << word;
    }
}

} // namespace
} // namespace korvane
