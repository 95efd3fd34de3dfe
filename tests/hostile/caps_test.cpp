// The loader's caps on hostile headers, and the 32-bit writers' own limit.

#include "hostile/hostile_corpus.hpp"
#include "image/bmp32_writer.hpp"
#include "image/dib_image.hpp"
#include "support/bmp_builder.hpp"

#include <gtest/gtest.h>

namespace korvane {
namespace {

// A bare 54-byte header declaring the picture; the rows read as zero.
std::vector<std::uint8_t> Header(std::int32_t width, std::int32_t height, std::uint16_t bits)
{
    test::BmpSpec spec;
    spec.width = 1;
    spec.height = 1;
    spec.bitCount = bits;
    std::vector<std::uint8_t> b = test::BuildBmp(spec);
    b.resize(54);
    for (int i = 0; i < 4; ++i) {
        b[18 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(width) >> (8 * i));
        b[22 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(height) >> (8 * i));
    }
    return b;
}

struct CapCase {
    const char* name;
    std::int32_t width;
    std::int32_t height;
    std::uint16_t bits;
    bool loads;
};

// The corpus holds the caps at 1 and 32 bits; here the 8-bit pair, whose
// rows reach 1 GiB exactly, and a top-down height past 2^31 pixels.
const CapCase kCapCases[] = {
    {"RowsOf1GiBAt8Bits", 32768, 32768, 8, true},
    {"RowsPast1GiBAt8Bits", 32768, 32769, 8, false},
    {"TopDownOver2To31", 65536, -32768, 1, false},
};

class LoaderCaps : public testing::TestWithParam<CapCase> {};

TEST_P(LoaderCaps, LoadsUpToTheCapAndRefusesPastIt)
{
    const CapCase& c = GetParam();
    test::TempDir dir;
    test::WriteFile(dir / "in.bmp", Header(c.width, c.height, c.bits));
    CDibImage image;
    // The limit raised as far as it goes: the caps are what these meet.
    EXPECT_EQ(image.Load((dir / "in.bmp").c_str(), kMaxPixelCount), c.loads ? 1 : 0);
    if (c.loads) {
        EXPECT_EQ(image.GetWidth(), c.width);
        EXPECT_EQ(image.GetHeight(), c.height);
        EXPECT_LE(image.m_pBits.size(), kMaxPixelBlockBytes);
    }
}

INSTANTIATE_TEST_SUITE_P(Caps, LoaderCaps, testing::ValuesIn(kCapCases),
                         [](const testing::TestParamInfo<CapCase>& param) { return std::string(param.param.name); });

// The limit is checked before the caps and before anything is allocated;
// the record says what the header declared and what the limit was.
TEST(PixelLimit, RefusesPastTheLimitAndSaysWhatItSaw)
{
    test::TempDir dir;
    CDibImage image;
    test::WriteFile(dir / "tall.bmp", Header(8192, 8193, 1));
    EXPECT_EQ(image.Load((dir / "tall.bmp").c_str()), 0);
    ASSERT_TRUE(image.Oversize());
    EXPECT_EQ(image.Oversize()->width, 8192u);
    EXPECT_EQ(image.Oversize()->height, 8193u);
    EXPECT_EQ(image.Oversize()->limit, kDefaultMaxPixels);

    EXPECT_EQ(image.Load((dir / "tall.bmp").c_str(), std::uint64_t{8192} * 8193), 1);
    EXPECT_FALSE(image.Oversize());
    EXPECT_EQ(image.GetHeight(), 8193);

    test::WriteFile(dir / "top-down.bmp", Header(8192, -8193, 8));
    EXPECT_EQ(image.Load((dir / "top-down.bmp").c_str()), 0);
    ASSERT_TRUE(image.Oversize());
    EXPECT_EQ(image.Oversize()->height, 8193u) << "the height's magnitude, not its stored sign";

    // Another refusal says nothing of size.
    test::WriteFile(dir / "two-bits.bmp", Header(8192, 8193, 2));
    EXPECT_EQ(image.Load((dir / "two-bits.bmp").c_str()), 0);
    EXPECT_FALSE(image.Oversize());
    test::WriteFile(dir / "at.bmp", Header(8192, 8192, 1));
    EXPECT_EQ(image.Load((dir / "at.bmp").c_str()), 1);
    EXPECT_EQ(image.Load((dir / "at.bmp").c_str(), 8192 * 8192 - 1), 0);
    EXPECT_TRUE(image.Oversize());
}

// 122 + 4 × width × height must fit the BMP's 32-bit size field; past that
// the writers refuse at once instead of writing gigabytes with a wrong size.
TEST(Bmp32WriterLimit, RefusesAPictureWhoseFileSizeExceeds32Bits)
{
    test::TempDir dir;
    test::WriteFile(dir / "in.bmp", Header(46341, 46340, 1));
    CDibImage image;
    ASSERT_EQ(image.Load((dir / "in.bmp").c_str(), kMaxPixelCount), 1);
    EXPECT_EQ(Bmp32FileSize(image), 0u);
    EXPECT_EQ(WriteColorAlphaBmp(image, (dir / "colour.bmp").c_str()), 0);
    EXPECT_EQ(WriteMaskBmp(image, (dir / "mask.bmp").c_str()), 0);
    EXPECT_EQ(dir.List(), std::vector<std::string>{"in.bmp"});
    MemorySink sink;
    EXPECT_EQ(WriteColorAlphaBmp(image, sink), 0);
    EXPECT_EQ(WriteMaskBmp(image, sink), 0);
    EXPECT_TRUE(sink.Take().empty());
}

} // namespace
} // namespace korvane
