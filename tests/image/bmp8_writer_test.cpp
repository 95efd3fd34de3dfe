// The 8-bit BMP writer of decoded pictures: the same bytes as the tests' own
// byte-by-byte builder, a file the loader reads back unchanged, and pictures
// that break the writer's contract refused without a file.

#include "image/dib_image.hpp"
#include "image/indexed_picture.hpp"
#include "support/bmp_builder.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

namespace korvane {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A picture's size and its number of colours, which must be from 1 to 256 for the picture to be
// valid.
struct Shape {
    int width;
    int height;
    int colours;
};

void PrintTo(const Shape& s, std::ostream* os)
{
    *os << s.width << "x" << s.height << "/" << s.colours;
}

// Indices that use every colour, rows unlike each other; colours unlike each
// other in every component.
IndexedPicture MakePicture(const Shape& s)
{
    IndexedPicture p;
    p.width = s.width;
    p.height = s.height;
    // The row number is added so that rows start differently: at 5 × 3 with 16 colours the first
    // row starts 0, 7, 14 and the second 4, 11. The remainder keeps each index below the colour
    // count.
    for (int i = 0; i < s.width * s.height; ++i)
        p.indices.push_back(static_cast<std::uint8_t>((i * 7 + i / s.width) % s.colours));
    for (int i = 0; i < s.colours; ++i) {
        platform::RGBQUAD c;
        c.rgbRed = static_cast<std::uint8_t>(i);
        c.rgbGreen = static_cast<std::uint8_t>(255 - i);
        // The product wraps at 256, so entry 100 gets 300 - 256 = 44. As 3 is odd, the 256
        // possible entries still get 256 different blues.
        c.rgbBlue = static_cast<std::uint8_t>(i * 3);
        p.colours.push_back(c);
    }
    return p;
}

class IndexedBmp : public testing::TestWithParam<Shape> {};

// Compares with a file built independently of the writer, so a mistake in headers, padding or row
// order cannot cancel out as it might in a round trip.
TEST_P(IndexedBmp, SameBytesAsTheBuilder)
{
    const IndexedPicture picture = MakePicture(GetParam());
    test::TempDir dir;
    ASSERT_EQ(WriteIndexedBmp(picture, (dir / "out.bmp").c_str()), 1);

    test::BmpSpec spec;
    spec.width = picture.width;
    spec.height = picture.height;
    // The count is stored even for a full table, so 256 colours are expected as 256 and not as 0.
    spec.clrUsed = static_cast<std::uint32_t>(picture.colours.size());
    for (const platform::RGBQUAD& c : picture.colours)
        spec.palette.push_back({c.rgbRed, c.rgbGreen, c.rgbBlue, 0});
    spec.pixels.assign(picture.indices.begin(), picture.indices.end());
    EXPECT_EQ(test::ReadFile(dir / "out.bmp"), test::BuildBmp(spec));
    // The finished file stands alone, with no temporary file beside it.
    EXPECT_EQ(dir.List(), std::vector<std::string>{"out.bmp"});
}

TEST_P(IndexedBmp, LoadsBackUnchanged)
{
    const IndexedPicture picture = MakePicture(GetParam());
    test::TempDir dir;
    ASSERT_EQ(WriteIndexedBmp(picture, (dir / "out.bmp").c_str()), 1);
    CDibImage image;
    ASSERT_EQ(image.Load((dir / "out.bmp").c_str()), 1);
    ASSERT_EQ(image.GetBitCount(), 8);
    ASSERT_EQ(image.GetWidth(), picture.width);
    ASSERT_EQ(image.GetHeight(), picture.height);
    // A short table must come back at its own length: the 4 × 1 shape has 3 colours, not 256.
    ASSERT_EQ(image.ColorCount(), static_cast<int>(picture.colours.size()));
    // ASSERT stops at the first wrong pixel, so a shifted row gives one message instead of one for
    // each pixel.
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            ASSERT_EQ(image.GetPixelIndex(x, y), picture.indices[static_cast<std::size_t>(y * picture.width + x)])
                << x << ", " << y;
    for (int i = 0; i < image.ColorCount(); ++i) {
        platform::RGBQUAD entry;
        ASSERT_TRUE(image.GetColorTableEntry(i, entry));
        const platform::RGBQUAD& c = picture.colours[static_cast<std::size_t>(i)];
        // The fourth byte is compared with 0 rather than with the picture's own reserved byte,
        // because the file must hold zero there.
        EXPECT_EQ((Bytes{entry.rgbRed, entry.rgbGreen, entry.rgbBlue, entry.rgbReserved}),
                  (Bytes{c.rgbRed, c.rgbGreen, c.rgbBlue, 0}))
            << "entry " << i;
    }
}

// Widths of every padding (0 to 3 bytes a row), one colour to 256.
INSTANTIATE_TEST_SUITE_P(Shapes, IndexedBmp,
                         testing::Values(Shape{1, 1, 1}, Shape{3, 2, 2}, Shape{4, 1, 3}, Shape{5, 3, 16},
                                         Shape{6, 4, 200}, Shape{16, 2, 256}, Shape{17, 5, 256}));

// A named way to spoil a valid picture. The plain function pointer is enough because the lambdas
// below capture nothing.
struct Broken {
    const char* name;
    void (*change)(IndexedPicture&);
};

void PrintTo(const Broken& b, std::ostream* os)
{
    *os << b.name;
}

class IndexedBmpRefused : public testing::TestWithParam<Broken> {};

TEST_P(IndexedBmpRefused, WritesNoFile)
{
    // This picture is valid before the change: 8 indices, all below 16. The refusal can therefore
    // only come from what the case alters.
    IndexedPicture picture = MakePicture({4, 2, 16});
    GetParam().change(picture);
    test::TempDir dir;
    EXPECT_EQ(WriteIndexedBmp(picture, (dir / "out.bmp").c_str()), 0);
    EXPECT_TRUE(dir.List().empty());
}

// The cases sit just past the limits: 257 colours, index 16 where 15 is the last, and 7 indices
// for 8 pixels. The zero sizes leave the 8 indices in place.
INSTANTIATE_TEST_SUITE_P(Pictures, IndexedBmpRefused,
                         testing::Values(Broken{"NoColours", [](IndexedPicture& p) { p.colours.clear(); }},
                                         Broken{"MoreThan256Colours", [](IndexedPicture& p) { p.colours.resize(257); }},
                                         Broken{"AnIndexWithoutAColour", [](IndexedPicture& p) { p.indices[5] = 16; }},
                                         Broken{"IndicesShort", [](IndexedPicture& p) { p.indices.pop_back(); }},
                                         Broken{"NoWidth", [](IndexedPicture& p) { p.width = 0; }},
                                         Broken{"NoHeight", [](IndexedPicture& p) { p.height = 0; }}),
                         [](const testing::TestParamInfo<Broken>& param) { return param.param.name; });

TEST(IndexedBmp, AMissingFolderGivesZero)
{
    test::TempDir dir;
    // The picture itself is valid, so the 0 comes from the folder; the empty listing shows that
    // the writer does not create it.
    EXPECT_EQ(WriteIndexedBmp(MakePicture({2, 2, 4}), (dir / "missing/out.bmp").c_str()), 0);
    EXPECT_TRUE(dir.List().empty());
}

} // namespace
} // namespace korvane
