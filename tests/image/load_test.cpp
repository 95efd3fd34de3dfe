// The loader's rules for plain BMP files: what is read, where pixels come
// from, and what the accessors answer.

#include "image/dib_image.hpp"
#include "support/bmp_builder.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace korvane {
namespace {

using Bytes = std::vector<std::uint8_t>;

using test::LoadBytes;

// A palette whose entries are all different and not grey, so that reading
// the table from the wrong place shows.
std::vector<test::Rgb> ColourPalette(int count)
{
    // Each entry is filled as red, green, blue, reserved. Red is i and green is 255 - i, which can
    // never be equal because 255 is odd, so no entry is grey. Blue wraps at 256: entry 37 gives
    // 259, stored as 3.
    std::vector<test::Rgb> palette;
    for (int i = 0; i < count; ++i)
        palette.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                           static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(i ^ 0x5A)});
    return palette;
}

// Packs an entry as the accessors report a colour: blue in the low byte, then green, red and the
// reserved byte on top. Entry 3 of ColourPalette (red 3, green 252, blue 21, reserved 0x59)
// becomes 0x5903FC15. The reserved byte takes part in the comparisons, so a loader that dropped it
// would fail them.
std::uint32_t ColourOf(const test::Rgb& c)
{
    // The channels are widened to unsigned 32 bits before the shift; as a plain int, a reserved
    // byte of 128 or more shifted by 24 would reach the sign bit.
    return c.blue | (std::uint32_t{c.green} << 8) | (std::uint32_t{c.red} << 16) | (std::uint32_t{c.reserved} << 24);
}

TEST(Load, RefusesAFileThatDoesNotStartWithBM)
{
    test::BmpSpec spec;
    spec.palette = test::GreyPalette(256);
    Bytes bytes = test::BuildBmp(spec);
    bytes[1] = 'A'; // "BA": an OS/2 bitmap array, not a BMP
    CDibImage image;
    EXPECT_EQ(LoadBytes(image, bytes), 0);
    EXPECT_EQ(image.m_bLoaded, 0);
    EXPECT_EQ(image.GetWidth(), 0);
}

TEST(Load, RefusesAMissingFileAnEmptyOneAndAFolder)
{
    // One object goes through all five refusals, so the last check also shows that none of them
    // left it marked as loaded.
    CDibImage image;
    EXPECT_EQ(image.Load("/nonexistent/korvane/in.bmp"), 0);
    EXPECT_EQ(LoadBytes(image, {}), 0);
    // The signature is right here, but the 14-byte file header is incomplete, so matching "BM"
    // alone must not be enough.
    EXPECT_EQ(LoadBytes(image, {'B', 'M'}), 0);
    test::TempDir dir;
    EXPECT_EQ(image.Load(dir.path().c_str()), 0); // a folder
    EXPECT_EQ(image.Load(nullptr), 0);
    EXPECT_EQ(image.m_bLoaded, 0);
}

TEST(Load, EightBitsWithoutColourCountReadsAFullTable)
{
    test::BmpSpec spec;
    spec.width = 2;
    spec.height = 1;
    spec.palette = ColourPalette(256);
    // Indices 0 and 255 use both ends of the table, so a table read short or from a shifted start
    // shows in the colours.
    spec.pixels = {0, 255};
    CDibImage image;
    ASSERT_EQ(LoadBytes(image, test::BuildBmp(spec)), 1);
    EXPECT_EQ(image.m_bNoColorTable, 0);
    EXPECT_EQ(image.ColorCount(), 256);
    // 40 bytes of header and 256 entries of 4 bytes.
    EXPECT_EQ(image.m_pBitmapInfo.size(), 40u + 1024u);
    EXPECT_EQ(image.GetPixelColor(0, 0), ColourOf(spec.palette[0]));
    EXPECT_EQ(image.GetPixelColor(1, 0), ColourOf(spec.palette[255]));
    // The table as the file stores it: blue, green, red, reserved.
    const std::uint8_t* entry3 = image.m_pBitmapInfo.get() + 40 + 4 * 3;
    EXPECT_EQ(entry3[0], spec.palette[3].blue);
    EXPECT_EQ(entry3[1], spec.palette[3].green);
    EXPECT_EQ(entry3[2], spec.palette[3].red);
}

TEST(Load, ColourCountSixteenReadsRowsFromTheVeryNextByte)
{
    test::BmpSpec spec;
    spec.width = 3;
    spec.height = 2;
    spec.clrUsed = 16;
    spec.palette = ColourPalette(16);
    spec.pixels = {1, 2, 3, 13, 14, 15};
    const Bytes bytes = test::BuildBmp(spec);
    // File header, info header, 16 entries of 4 bytes, then two rows of 3 pixels padded to 4. The
    // rows therefore start at byte 118; a loader that assumed 256 entries would look for them 960
    // bytes too late.
    ASSERT_EQ(bytes.size(), 14u + 40u + 64u + 2u * 4u);
    CDibImage image;
    ASSERT_EQ(LoadBytes(image, bytes), 1);
    EXPECT_EQ(image.ColorCount(), 16);
    EXPECT_EQ(image.m_pBitmapInfo.size(), 40u + 64u);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            // The spec lists pixels top row first, so (2, 1) is element 3 * 1 + 2 = 5, which holds
            // 15, the last entry of the table.
            const std::uint32_t index = spec.pixels[static_cast<std::size_t>(3 * y + x)];
            EXPECT_EQ(image.GetPixelIndex(x, y), static_cast<int>(index)) << x << "," << y;
            EXPECT_EQ(image.GetPixelColor(x, y), ColourOf(spec.palette[index])) << x << "," << y;
        }
}

TEST(Load, TwentyFourBitsHasNoTableAndNoIndices)
{
    test::BmpSpec spec;
    spec.width = 3;
    spec.height = 2;
    spec.bitCount = 24;
    spec.pixels = {0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xFFFFFF, 0x000000};
    CDibImage image;
    ASSERT_EQ(LoadBytes(image, test::BuildBmp(spec)), 1);
    EXPECT_EQ(image.m_bNoColorTable, 1);
    // The header plus one 4-byte entry, the size of a BITMAPINFO with its single built-in colour,
    // although ColorCount answers 0.
    EXPECT_EQ(image.m_pBitmapInfo.size(), 44u);
    EXPECT_EQ(image.ColorCount(), 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(image.GetPixelIndex(x, y), -1);
            // With no table, the colour is the pixel's own three bytes as 0xRRGGBB, and the top
            // byte stays 0.
            EXPECT_EQ(image.GetPixelColor(x, y), spec.pixels[static_cast<std::size_t>(3 * y + x)]) << x << "," << y;
        }
}

TEST(Load, AFileCutShortInsideItsRowsLoadsWithIndexZeroForTheRest)
{
    test::BmpSpec spec;
    spec.width = 4;
    spec.height = 3;
    spec.palette = test::GreyPalette(256);
    spec.pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    Bytes bytes = test::BuildBmp(spec);
    bytes.resize(bytes.size() - 4 - 2); // the whole top row and half of the middle one
    CDibImage image;
    ASSERT_EQ(LoadBytes(image, bytes), 1);
    // The bottom row comes first in the file, so 9 to 12 survive whole. The middle row keeps 5 and
    // 6, and the missing bytes read as 0 rather than as the -1 given for a position outside the
    // image.
    const int expected[3][4] = {{0, 0, 0, 0}, {5, 6, 0, 0}, {9, 10, 11, 12}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(image.GetPixelIndex(x, y), expected[y][x]) << x << "," << y;
}

TEST(Load, AFileCutShortInsideItsInfoHeaderLoadsWhatItHas)
{
    test::BmpSpec spec;
    spec.width = 3;
    spec.height = 2;
    spec.palette = test::GreyPalette(256);
    spec.pixels = {1, 2, 3, 4, 5, 6};
    Bytes bytes = test::BuildBmp(spec);
    bytes.resize(14 + 20); // up to the compression field; table and rows missing
    CDibImage image;
    ASSERT_EQ(LoadBytes(image, bytes), 1);
    EXPECT_EQ(image.GetWidth(), 3);
    EXPECT_EQ(image.GetHeight(), 2);
    // The colour count field lies beyond the 20 header bytes kept. It counts as zero, and 8 bits
    // per pixel then means 256 entries.
    EXPECT_EQ(image.ColorCount(), 256);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(image.GetPixelIndex(x, y), 0);
            EXPECT_EQ(image.GetPixelColor(x, y), 0u);
        }
}

TEST(Load, PixelZeroZeroIsTheFirstPixelOfTheLastFileRow)
{
    test::BmpSpec spec;
    spec.width = 2;
    spec.height = 3;
    spec.palette = test::GreyPalette(256);
    // Rows as stored, first row of the file first, each padded to 4 bytes.
    spec.rawRows = {10, 11, 0, 0, 20, 21, 0, 0, 30, 31, 0, 0};
    CDibImage image;
    ASSERT_EQ(LoadBytes(image, test::BuildBmp(spec)), 1);
    // Row y is found at file row height - 1 - y: for y = 0 that is row 2, starting at byte 8 of
    // the block.
    EXPECT_EQ(image.GetPixelIndex(0, 0), 30);
    EXPECT_EQ(image.GetPixelIndex(1, 0), 31);
    EXPECT_EQ(image.GetPixelIndex(0, 1), 20);
    EXPECT_EQ(image.GetPixelIndex(0, 2), 10);
    EXPECT_EQ(image.m_pBits.get()[0], 10); // pixel (0, height - 1) starts the block
}

TEST(Load, FourBitsWidthNineHasStrideEightAndPixelEightInTheFifthByte)
{
    test::BmpSpec spec;
    spec.width = 9;
    spec.height = 2;
    spec.bitCount = 4;
    spec.palette = ColourPalette(16);
    // Bottom row: pixels 0 to 8 are 1..9 (byte 4 holds pixel 8 high, padding low).
    // Top row: pixel 8 is 0xA; the padding nibble and bytes hold junk.
    spec.rawRows = {0x12, 0x34, 0x56, 0x78, 0x90, 0, 0, 0, 0xFE, 0xDC, 0xBA, 0x98, 0xA7, 0xEE, 0xEE, 0xEE};
    CDibImage image;
    ASSERT_EQ(LoadBytes(image, test::BuildBmp(spec)), 1);
    // Nine pixels of 4 bits are 36 bits, or 5 bytes once rounded up, and rows are padded to a
    // multiple of 4, hence 8.
    EXPECT_EQ(image.RowStride(), 8u);
    // The top row is the second group of 8 bytes. Pixel 8 is in byte 8 / 2 = 4 of it, 0xA7, and an
    // even x takes the high nibble.
    EXPECT_EQ(image.GetPixelIndex(8, 0), 0xA);
    EXPECT_EQ(image.GetPixelIndex(7, 0), 0x8);
    EXPECT_EQ(image.GetPixelIndex(0, 0), 0xF);
    EXPECT_EQ(image.GetPixelIndex(1, 0), 0xE);
    for (int x = 0; x < 9; ++x)
        EXPECT_EQ(image.GetPixelIndex(x, 1), x + 1) << x;
    EXPECT_EQ(image.GetPixelIndex(9, 0), -1); // the padding nibble is no pixel
    EXPECT_EQ(image.GetPixelColor(8, 0), ColourOf(spec.palette[0xA]));
}

// A position outside the 3 by 2 image that the parameterised test below loads.
struct OutOfRange {
    int x;
    int y;
};

class AccessorsOutside : public testing::TestWithParam<OutOfRange> {};

TEST_P(AccessorsOutside, GiveMinusOneAndZero)
{
    test::BmpSpec spec;
    spec.width = 3;
    spec.height = 2;
    spec.palette = ColourPalette(256);
    // Every pixel is 1 and entry 1 has a non-zero colour, so a stray read that landed inside the
    // image could not pass for the expected -1 and 0.
    spec.pixels = {1, 1, 1, 1, 1, 1};
    CDibImage image;
    ASSERT_EQ(LoadBytes(image, test::BuildBmp(spec)), 1);
    EXPECT_EQ(image.GetPixelIndex(GetParam().x, GetParam().y), -1);
    EXPECT_EQ(image.GetPixelColor(GetParam().x, GetParam().y), 0u);
}

// The values 3 and 2 are the width and height themselves, the first positions past the edge. The
// extreme values catch offset arithmetic done before the range check, where a product such as x
// times the bit count would overflow.
INSTANTIATE_TEST_SUITE_P(Load, AccessorsOutside,
                         testing::Values(OutOfRange{-1, 0}, OutOfRange{3, 0}, OutOfRange{0, -1}, OutOfRange{0, 2},
                                         OutOfRange{INT32_MIN, 0}, OutOfRange{0, INT32_MAX},
                                         OutOfRange{INT32_MAX, INT32_MAX}));

TEST(Load, AnEmptyRecordAnswersNothing)
{
    CDibImage image;
    EXPECT_EQ(image.GetWidth(), 0);
    EXPECT_EQ(image.GetHeight(), 0);
    EXPECT_EQ(image.GetBitCount(), 0);
    EXPECT_EQ(image.GetPixelIndex(0, 0), -1);
    EXPECT_EQ(image.GetPixelColor(0, 0), 0u);
    image.Release(); // does nothing on an empty record
    EXPECT_EQ(image.m_bLoaded, 0);
}

TEST(Load, IndexPastTheColourCountKeepsItsIndexAndHasNoColour)
{
    test::BmpSpec spec;
    spec.width = 2;
    spec.height = 1;
    spec.clrUsed = 16;
    spec.palette = ColourPalette(16);
    // 200 lies past the 16 entries, while 15 is the last valid one. The index is reported as
    // stored, and only the colour lookup is bounded by the table.
    spec.pixels = {200, 15};
    CDibImage image;
    ASSERT_EQ(LoadBytes(image, test::BuildBmp(spec)), 1);
    EXPECT_EQ(image.GetPixelIndex(0, 0), 200);
    EXPECT_EQ(image.GetPixelColor(0, 0), 0u);
    EXPECT_EQ(image.GetPixelColor(1, 0), ColourOf(spec.palette[15]));
}

TEST(Load, ASecondLoadFreesTheFirstImageEvenWhenItFails)
{
    test::BmpSpec first;
    first.width = 4;
    first.height = 4;
    first.palette = ColourPalette(256);
    first.pixels.assign(16, 7);
    test::BmpSpec second;
    second.width = 2;
    second.height = 1;
    second.bitCount = 24;
    second.pixels = {0x010203, 0x040506};

    // The same object is used throughout, since the point is what one load leaves for the next.
    // The two images differ in size, depth and table, so any leftover is visible.
    CDibImage image;
    ASSERT_EQ(LoadBytes(image, test::BuildBmp(first)), 1);
    ASSERT_EQ(LoadBytes(image, test::BuildBmp(second)), 1);
    EXPECT_EQ(image.GetWidth(), 2);
    EXPECT_EQ(image.GetBitCount(), 24);
    EXPECT_EQ(image.m_pBitmapInfo.size(), 44u); // the first image's table went with it
    EXPECT_EQ(image.GetPixelColor(1, 0), 0x040506u);

    // A failing load leaves nothing of either image behind.
    ASSERT_EQ(LoadBytes(image, test::BuildBmp(first)), 1);
    EXPECT_EQ(image.Load("/nonexistent/korvane/in.bmp"), 0);
    EXPECT_EQ(image.m_bLoaded, 0);
    EXPECT_FALSE(image.m_pBits);
    EXPECT_FALSE(image.m_pBitmapInfo);
    EXPECT_EQ(image.GetPixelIndex(0, 0), -1);

    // Loaded again so that the second kind of failure also starts from a held image: here the file
    // opens but its signature is wrong, whereas above it could not be opened at all.
    ASSERT_EQ(LoadBytes(image, test::BuildBmp(first)), 1);
    Bytes broken = test::BuildBmp(second);
    broken[0] = 'X';
    EXPECT_EQ(LoadBytes(image, broken), 0);
    EXPECT_EQ(image.m_bLoaded, 0);
    EXPECT_FALSE(image.m_pBits);
    EXPECT_EQ(image.GetWidth(), 0);
}

// The faces draw the picture from m_pBitmapInfo and m_pBits, as a BITMAPINFO
// and its rows: a 40-byte header of the picture held, the table, the rows
// bottom row first.
TEST(Load, HoldsABitmapInfoAndRowsToDrawFrom)
{
    test::BmpSpec spec;
    spec.width = 2;
    spec.height = 2;
    spec.palette = ColourPalette(256);
    spec.pixels = {1, 2, 3, 4};
    CDibImage image;
    ASSERT_EQ(LoadBytes(image, test::BuildBmp(spec)), 1);
    const bmp::BITMAPINFOHEADER handed = bmp::BITMAPINFOHEADER::Decode(image.m_pBitmapInfo.get());
    EXPECT_EQ(handed.biSize, 40u);
    EXPECT_EQ(handed.biWidth, 2);
    EXPECT_EQ(handed.biHeight, 2);
    EXPECT_EQ(handed.biBitCount, 8);
    EXPECT_EQ(handed.biCompression, 0u);
    EXPECT_EQ(handed.biSizeImage, 8u); // two rows of 4 bytes
    // An ASSERT, because the next statement copies 8 bytes straight from the pointer and must not
    // run on a shorter block.
    ASSERT_EQ(image.m_pBits.size(), 8u);
    const Bytes rows(image.m_pBits.get(), image.m_pBits.get() + 8);
    // Pixels 3 and 4 are the bottom row and come first; each row of two is padded with two zero
    // bytes.
    EXPECT_EQ(rows, (Bytes{3, 4, 0, 0, 1, 2, 0, 0}));
    for (std::size_t i = 0; i < 256; ++i) {
        const std::uint8_t* quad = image.m_pBitmapInfo.get() + 40 + 4 * i;
        // The table stores blue first while Rgb takes red first, so bytes 2 and 0 change places.
        EXPECT_EQ(ColourOf(test::Rgb{quad[2], quad[1], quad[0], quad[3]}), ColourOf(spec.palette[i])) << i;
    }
}

} // namespace
} // namespace korvane
