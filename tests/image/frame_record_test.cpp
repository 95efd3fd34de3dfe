// CDibImage::LoadFrame: a frame cut from a sheet is the record that loading
// a file of that frame alone gives (headers handed to a face, colour table,
// rows and padding, alpha), at every bit count and at offsets that do not
// start on a byte; a frame outside the sheet is refused.

#include "image/dib_image.hpp"
#include "support/bmp_builder.hpp"
#include "support/png_builder.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace korvane {
namespace {

using test::LoadBytes;

struct FrameCase {
    const char* name;
    std::uint16_t bitCount;
    std::uint32_t infoHeaderSize;
    std::vector<std::uint32_t> masks; // bit fields (16 and 32 bits), the fourth an alpha mask
};

void PrintTo(const FrameCase& c, std::ostream* os)
{
    *os << c.name;
}

// A 13 × 5 picture at the case's bit count, of values no two neighbours share.
test::BmpSpec Sheet(const FrameCase& c)
{
    test::BmpSpec spec;
    spec.width = 13;
    spec.height = 5;
    spec.bitCount = c.bitCount;
    spec.infoHeaderSize = c.infoHeaderSize;
    spec.masks = c.masks;
    spec.compression = c.masks.empty() ? 0 : 3;
    if (c.bitCount <= 8)
        spec.palette = test::GreyPalette(1 << c.bitCount);
    const std::uint32_t range = c.bitCount <= 8 ? 1u << c.bitCount : 0xFFFFFFFFu;
    for (std::uint32_t i = 0; i < 13 * 5; ++i)
        spec.pixels.push_back((i * 2654435761u >> 3) % (range == 0xFFFFFFFFu ? 0x1000000u : range) |
                              (c.bitCount == 32 ? (i * 37u % 256u) << 24 : 0u));
    return spec;
}

// The pixels of `spec` from (x, y), `width` × `height` of them, as a file of their own.
test::BmpSpec Cropped(test::BmpSpec spec, int x, int y, int width, int height)
{
    std::vector<std::uint32_t> pixels;
    for (int row = y; row < y + height; ++row) {
        for (int column = x; column < x + width; ++column)
            pixels.push_back(spec.pixels[static_cast<std::size_t>(row * spec.width + column)]);
    }
    spec.width = width;
    spec.height = height;
    spec.pixels = pixels;
    return spec;
}

void ExpectSameRecord(const CDibImage& cut, const CDibImage& alone)
{
    ASSERT_TRUE(cut.m_bLoaded);
    ASSERT_TRUE(alone.m_bLoaded);
    ASSERT_EQ(cut.m_pBitmapInfo.size(), alone.m_pBitmapInfo.size());
    EXPECT_EQ(std::memcmp(cut.m_pBitmapInfo.get(), alone.m_pBitmapInfo.get(), cut.m_pBitmapInfo.size()), 0);
    ASSERT_EQ(cut.m_pBits.size(), alone.m_pBits.size());
    EXPECT_EQ(std::memcmp(cut.m_pBits.get(), alone.m_pBits.get(), cut.m_pBits.size()), 0);
    EXPECT_EQ(cut.ColorCount(), alone.ColorCount());
    EXPECT_EQ(cut.HasAlpha(), alone.HasAlpha());
    for (int y = 0; y < alone.GetHeight(); ++y) {
        for (int x = 0; x < alone.GetWidth(); ++x)
            EXPECT_EQ(cut.GetPixelAlpha(x, y), alone.GetPixelAlpha(x, y)) << x << ", " << y;
    }
}

class FrameRecord : public testing::TestWithParam<FrameCase> {};

TEST_P(FrameRecord, IsTheFrameLoadedAlone)
{
    const test::BmpSpec sheetSpec = Sheet(GetParam());
    CDibImage sheet;
    ASSERT_EQ(LoadBytes(sheet, test::BuildBmp(sheetSpec)), 1);
    // Offsets of every remainder at 1 and 4 bits, and the whole sheet.
    for (const auto [x, y, width, height] :
         {std::array{3, 1, 7, 3}, std::array{1, 0, 1, 1}, std::array{5, 2, 8, 3}, std::array{0, 0, 13, 5}}) {
        SCOPED_TRACE(testing::Message() << x << ", " << y << ", " << width << " x " << height);
        CDibImage cut;
        ASSERT_EQ(cut.LoadFrame(sheet, x, y, width, height), 1);
        CDibImage alone;
        ASSERT_EQ(LoadBytes(alone, test::BuildBmp(Cropped(sheetSpec, x, y, width, height))), 1);
        ExpectSameRecord(cut, alone);
    }
}

TEST_P(FrameRecord, OutsideTheSheetIsRefused)
{
    CDibImage sheet;
    ASSERT_EQ(LoadBytes(sheet, test::BuildBmp(Sheet(GetParam()))), 1);
    for (const auto [x, y, width, height] : {std::array{7, 0, 7, 5}, std::array{0, 1, 13, 5}, std::array{-1, 0, 2, 2},
                                             std::array{0, 0, 0, 5}, std::array{0, 0, 13, 0}}) {
        CDibImage cut;
        EXPECT_EQ(cut.LoadFrame(sheet, x, y, width, height), 0) << x << ", " << y << ", " << width << " x " << height;
        EXPECT_FALSE(cut.m_bLoaded);
    }
    CDibImage empty;
    CDibImage cut;
    EXPECT_EQ(cut.LoadFrame(empty, 0, 0, 1, 1), 0);
}

INSTANTIATE_TEST_SUITE_P(
    BitCounts, FrameRecord,
    testing::Values(FrameCase{"OneBit", 1, 40, {}}, FrameCase{"FourBits", 4, 40, {}}, FrameCase{"EightBits", 8, 40, {}},
                    FrameCase{"SixteenBits", 16, 40, {}}, FrameCase{"TwentyFourBits", 24, 40, {}},
                    FrameCase{"ThirtyTwoBits", 32, 40, {}},
                    FrameCase{"ThirtyTwoBitsWithAlpha", 32, 108, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}}),
    [](const testing::TestParamInfo<FrameCase>& param) { return std::string(param.param.name); });

// A palette PNG's alpha (tRNS), kept beside the rows, is cut with them.
TEST(FrameRecordOfPng, KeepsTheAlphaOfTheFrame)
{
    test::PngSpec spec;
    spec.width = 6;
    spec.height = 4;
    spec.colourType = 3;
    spec.bitDepth = 8;
    spec.palette = test::GreyPalette(4);
    spec.trns = {0, 128, 255};
    for (std::uint32_t i = 0; i < 24; ++i)
        spec.pixels.push_back(i % 4);
    CDibImage sheet;
    ASSERT_EQ(LoadBytes(sheet, test::BuildPng(spec)), 1);
    ASSERT_TRUE(sheet.HasAlpha());
    CDibImage cut;
    ASSERT_EQ(cut.LoadFrame(sheet, 3, 2, 3, 2), 1);
    ASSERT_TRUE(cut.HasAlpha());
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(cut.GetPixelAlpha(x, y), sheet.GetPixelAlpha(3 + x, 2 + y));
            EXPECT_EQ(cut.GetPixelIndex(x, y), sheet.GetPixelIndex(3 + x, 2 + y));
        }
    }
}

} // namespace
} // namespace korvane
