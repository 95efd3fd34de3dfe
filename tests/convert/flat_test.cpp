#include "convert/converters.hpp"
#include "convert/messages.hpp"
#include "support/bmp_builder.hpp"
#include "support/recording_sink.hpp"

#include <gtest/gtest.h>

namespace korvane {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(Flat, ThreeByTwoGivesTwelveBytesTopRowFirst)
{
    test::TempDir dir;
    test::BmpSpec spec;
    spec.width = 3;
    spec.height = 2;
    spec.palette = test::GreyPalette(256);
    spec.palette[1] = {255, 128, 0, 0};
    spec.palette[2] = {255, 255, 255, 0};
    spec.pixels = {1, 2, 3, 200, 5, 6};
    test::WriteFile(dir / "in.bmp", test::BuildBmp(spec));

    ConversionRequest request;
    request.m_strBmpPath = dir / "in.bmp";
    request.m_strOutFolder = dir.path();
    request.m_strBaseName = "out";
    test::RecordingSink sink;
    ASSERT_EQ(ConvertFlat16(request, sink), 1);
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_EQ(test::ReadFile(dir / "out.GRP"), (Bytes{0, 1, 0, 2, 0, 3, 0, 200, 0, 5, 0, 6}));
    const Bytes pal = test::ReadFile(dir / "out_16.PAL");
    ASSERT_EQ(pal.size(), 32u);
    EXPECT_EQ(pal[2], 0x87);
    EXPECT_EQ(pal[3], 0xC0);
    EXPECT_EQ(pal[4], 0xFF);
    EXPECT_EQ(pal[5], 0xFE);
}

} // namespace
} // namespace korvane
