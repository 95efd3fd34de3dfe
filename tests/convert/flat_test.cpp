/*
 * Checks the two flat conversions, which turn an 8-bit picture into a ".GRP" of two bytes a pixel,
 * 0x00 then the index, and a palette file of 16 or 256 two-byte entries. Tests of the bytes
 * convert in memory and look each file up by its suffix. Tests of folders, messages and replaced
 * files put a source on disk with WriteSource, adjust request_ and only then call Run. Whatever
 * differs between the kinds comes from kFlatKinds through GetParam().
 */
#include "convert/converters.hpp"
#include "convert/messages.hpp"
#include "support/bmp_builder.hpp"
#include "support/conversion_fixture.hpp"
#include "support/recording_sink.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace korvane {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(Flat, ThreeByTwoGivesTwelveBytesTopRowFirst)
{
    test::BmpSpec spec;
    spec.width = 3;
    spec.height = 2;
    spec.palette = test::GreyPalette(256);
    spec.palette[1] = {255, 128, 0, 0};
    spec.palette[2] = {255, 255, 255, 0};
    spec.pixels = {1, 2, 3, 200, 5, 6};

    const MemoryConversion flat = test::ConvertBytes(Kind::kFlat16, test::BuildBmp(spec));
    ASSERT_FALSE(flat.failure);
    EXPECT_EQ(test::FileOf(flat, suffix::kGrp), (Bytes{0, 1, 0, 2, 0, 3, 0, 200, 0, 5, 0, 6}));
    const Bytes pal = test::FileOf(flat, suffix::kPal16);
    ASSERT_EQ(pal.size(), 32u);
    // Entry n starts at byte 2n, high byte first. 0x87C0 is 10000 11111 00000 0 in bits: the 128
    // became 16 in the top five, the 255 became 31 in the next five, the 0 stayed 0, and the
    // lowest bit is clear. White gives 0xFFFE in the same way.
    EXPECT_EQ(pal[2], 0x87);
    EXPECT_EQ(pal[3], 0xC0);
    EXPECT_EQ(pal[4], 0xFF);
    EXPECT_EQ(pal[5], 0xFE);
}

using test::ConversionTest;
using test::kOrange;
using test::kWhite;

// One kind, reachable by both routes: kind is for conversions in memory, convert is the function
// that Run calls on files.
struct FlatKind {
    const char* name;
    Kind kind;
    test::Converter convert;
    std::string_view paletteSuffix;
    std::size_t entries;
    std::string_view paletteFailed;
};

const FlatKind kFlatKinds[] = {
    {"Flat16", Kind::kFlat16, ConvertFlat16, suffix::kPal16, 16, messages::kPal16CreateFailed},
    {"Flat256", Kind::kFlat256, ConvertFlat256, suffix::kPal256, 256, messages::kPal256CreateFailed},
};

std::string FlatName(const testing::TestParamInfo<FlatKind>& param)
{
    return param.param.name;
}

class FlatKinds : public test::ConversionFixture<testing::TestWithParam<FlatKind>> {};

// The same 3 × 2 source for either kind: the ".GRP" is the same, index 200
// included, and the palette holds exactly the kind's entries.
TEST_P(FlatKinds, WritesTheSameGrpAndItsOwnPalette)
{
    // The marked entries sit on the edges: 0 and 15 are the ends of the short palette, 16 is the
    // first entry it must leave out, and 255 ends the long one.
    std::vector<test::Rgb> palette = test::BlackPalette();
    palette[0] = kOrange;
    palette[15] = kWhite;
    palette[16] = kWhite;
    palette[255] = kOrange;
    const MemoryConversion flat = Convert(GetParam().kind, Picture(3, 2, {200, 16, 0, 15, 255, 1}, palette));

    ASSERT_FALSE(flat.failure);
    EXPECT_EQ(test::FileOf(flat, suffix::kGrp), (Bytes{0, 200, 0, 16, 0, 0, 0, 15, 0, 255, 0, 1}));
    Bytes expected(2 * GetParam().entries, 0);
    expected[0] = 0x87; // entry 0
    expected[1] = 0xC0;
    expected[30] = 0xFF; // entry 15
    expected[31] = 0xFE;
    // Guards the writes as well as the expectation: with 16 entries the vector has 32 bytes, so
    // index 32 would already be past its end.
    if (GetParam().entries == 256) {
        expected[32] = 0xFF; // entry 16
        expected[33] = 0xFE;
        expected[510] = 0x87; // entry 255
        expected[511] = 0xC0;
    }
    EXPECT_EQ(test::FileOf(flat, GetParam().paletteSuffix), expected);
    EXPECT_EQ(test::Suffixes(flat), (std::vector<std::string_view>{suffix::kGrp, GetParam().paletteSuffix}));
}

TEST_P(FlatKinds, MissingOutputFolderWritesNothing)
{
    WriteSource(Picture(2, 2, {1, 2, 3, 4}));
    UseMissingFolder();
    EXPECT_EQ(Run(GetParam().convert), 0);
    // A single message: once the ".GRP" cannot be created, the palette adds no complaint of its
    // own.
    EXPECT_EQ(sink_.messages, (std::vector<std::string>{std::string(messages::kGrpCreateFailed)}));
    EXPECT_FALSE(std::filesystem::exists(request_.m_strOutFolder));
    EXPECT_TRUE(OutputNames().empty());
}

// A folder where the palette file should go: the ".GRP" is finished first and
// stays, the palette's own message follows, and the folder is left alone.
TEST_P(FlatKinds, PaletteTargetTakenByAFolder)
{
    WriteSource(Picture(2, 1, {7, 9}));
    std::filesystem::create_directory(Out(GetParam().paletteSuffix));
    // The result is 0 although one of the two files was written in full.
    EXPECT_EQ(Run(GetParam().convert), 0);
    EXPECT_EQ(sink_.messages, (std::vector<std::string>{std::string(GetParam().paletteFailed)}));
    EXPECT_EQ(ReadOut(suffix::kGrp), (Bytes{0, 7, 0, 9}));
    EXPECT_TRUE(std::filesystem::is_directory(Out(GetParam().paletteSuffix)));
    EXPECT_TRUE(std::filesystem::is_empty(Out(GetParam().paletteSuffix)));
}

TEST_P(FlatKinds, ExistingFilesAreReplaced)
{
    WriteSource(Picture(1, 1, {4}));
    // Both old files are longer than what replaces them (2 bytes, and 32 or 512), so a file
    // overwritten without being cut would show a tail of 0xAA.
    test::WriteFile(Out(suffix::kGrp), Bytes(100, 0xAA));
    test::WriteFile(Out(GetParam().paletteSuffix), Bytes(1000, 0xAA));
    ASSERT_EQ(Run(GetParam().convert), 1);
    EXPECT_EQ(ReadOut(suffix::kGrp), (Bytes{0, 4}));
    EXPECT_EQ(ReadOut(GetParam().paletteSuffix), Bytes(2 * GetParam().entries, 0));
}

INSTANTIATE_TEST_SUITE_P(Kinds, FlatKinds, testing::ValuesIn(kFlatKinds), FlatName);

TEST_F(ConversionTest, BothFlatKindsWriteTheSameGrp)
{
    // Ten of the indices lie above 15, so the 16-entry kind would be caught if it clipped or
    // remapped them to fit its palette.
    const test::BmpSpec source =
        Picture(5, 3, {0, 1, 2, 3, 4, 17, 18, 19, 20, 21, 250, 251, 252, 253, 254}, test::GreyPalette(256));
    const MemoryConversion flat16 = Convert(Kind::kFlat16, source);
    const MemoryConversion flat256 = Convert(Kind::kFlat256, source);
    const Bytes first = test::FileOf(flat16, suffix::kGrp);
    EXPECT_EQ(test::FileOf(flat256, suffix::kGrp), first);
    EXPECT_EQ(first.size(), 30u);
    // The 16-entry palette is the head of the 256-entry one.
    const Bytes pal16 = test::FileOf(flat16, suffix::kPal16);
    const Bytes pal256 = test::FileOf(flat256, suffix::kPal256);
    // The sizes are asserted first because std::equal takes no end for its second range and reads
    // as many bytes from pal256 as pal16 holds.
    ASSERT_EQ(pal16.size(), 32u);
    ASSERT_EQ(pal256.size(), 512u);
    EXPECT_TRUE(std::equal(pal16.begin(), pal16.end(), pal256.begin()));
}

// Rows stored top row first read the same: the ".GRP" always starts at the
// picture's top row.
TEST_F(ConversionTest, TopDownSourceGivesTheSameGrp)
{
    test::BmpSpec spec = Picture(3, 2, {1, 2, 3, 4, 5, 6});
    // A negative height marks a BMP whose rows are stored from the top; the pixel list itself
    // stays top row first.
    spec.height = -2;
    EXPECT_EQ(test::FileOf(Convert(Kind::kFlat16, spec), suffix::kGrp), (Bytes{0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6}));
}

// The folder text is used as typed: one ending in a separator gives a doubled
// one, which the file system reads as one.
TEST_F(ConversionTest, FolderEndingInASeparator)
{
    WriteSource(Picture(1, 1, {9}));
    request_.m_strOutFolder += kPathSeparator;
    ASSERT_EQ(Run(ConvertFlat256), 1);
    // The separator comes off again, so the request names the folder plainly when the files are
    // read back.
    request_.m_strOutFolder.pop_back();
    EXPECT_EQ(ReadOut(suffix::kGrp), (Bytes{0, 9}));
    EXPECT_EQ(ReadOut(suffix::kPal256).size(), 512u);
}

struct Size {
    int width;
    int height;
};

class FlatSizes : public test::ConversionFixture<testing::TestWithParam<Size>> {};

// Any width and height is converted: the ".GRP" holds 0x00 and the index of
// every pixel, top row first, with no row padding.
TEST_P(FlatSizes, GrpHoldsEveryPixelInOrder)
{
    const auto [width, height] = GetParam();
    // The index grows by 7 to the right and 13 downwards, wrapping at 256 (x = 37, y = 0 gives
    // 259, so 3), which makes a shifted pixel or swapped rows show up.
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(static_cast<std::uint32_t>((7 * x + 13 * y) & 0xFF));
    const Bytes grp = test::FileOf(Convert(Kind::kFlat16, Picture(width, height, pixels)), suffix::kGrp);
    ASSERT_EQ(grp.size(), 2 * pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        ASSERT_EQ(grp[2 * i], 0) << "pixel " << i;
        ASSERT_EQ(grp[2 * i + 1], pixels[i]) << "pixel " << i;
    }
}

// BMP rows are padded to a multiple of four bytes: widths 1, 3 and 513 carry 3, 1 and 3 bytes of
// padding that must not reach the ".GRP", while 640 and 512 carry none.
INSTANTIATE_TEST_SUITE_P(Sizes, FlatSizes,
                         testing::Values(Size{1, 1}, Size{3, 5}, Size{513, 2}, Size{640, 3}, Size{512, 512}),
                         [](const testing::TestParamInfo<Size>& param) {
                             return std::to_string(param.param.width) + "x" + std::to_string(param.param.height);
                         });

} // namespace
} // namespace korvane
