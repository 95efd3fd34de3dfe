// While the convert command runs, the blocks of one converter are kept and
// handed to the next one with their old bytes. These tests show that no old
// byte shows through where the design promises zeros.

#include "image/dib_image.hpp"
#include "platform/block_memory.hpp"
#include "support/bmp_builder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace korvane {
namespace {

// 2048 × 1024 at 8 bits: a 2 MiB pixel block, large enough to be kept.
constexpr int kWidth = 2048;
constexpr int kHeight = 1024;

test::BmpSpec WholePicture(std::uint32_t index)
{
    test::BmpSpec spec;
    spec.width = kWidth;
    spec.height = kHeight;
    spec.palette = test::GreyPalette(256);
    spec.pixels.assign(static_cast<std::size_t>(kWidth) * kHeight, index);
    return spec;
}

TEST(BlockReuse, AZeroFilledRequestGetsZerosFromAKeptBlock)
{
    constexpr std::size_t kBytes = std::size_t{4} << 20;
    const platform::BlockReuse reuse;
    std::uint8_t* first = platform::AllocateBlock(kBytes, platform::Fill::kAny);
    ASSERT_NE(first, nullptr);
    std::memset(first, 0xAB, kBytes);
    platform::FreeBlock(first, kBytes);

    std::uint8_t* second = platform::AllocateBlock(kBytes, platform::Fill::kZero);
    ASSERT_NE(second, nullptr);
    const bool reused = second == first;
    const bool zero = std::all_of(second, second + kBytes, [](std::uint8_t b) { return b == 0; });
    platform::FreeBlock(second, kBytes);
    EXPECT_TRUE(zero);
    if (!reused)
        GTEST_SKIP() << "this system keeps no blocks, so nothing old could show";
}

TEST(BlockReuse, AFileCutShortReadsAsIndexZeroInAKeptBlock)
{
    const std::vector<std::uint8_t> whole = test::BuildBmp(WholePicture(7));
    // The same header, the file cut after its first (bottom) 100 rows.
    const std::size_t rowsStart = whole.size() - static_cast<std::size_t>(kWidth) * kHeight;
    const std::vector<std::uint8_t> cutShort(whole.begin(), whole.begin() + rowsStart + 100 * kWidth);

    const platform::BlockReuse reuse;
    {
        CDibImage image;
        ASSERT_EQ(image.Load(whole), 1);
        ASSERT_EQ(image.GetPixelIndex(5, 5), 7);
    } // its block, full of 7s, is kept
    CDibImage cut;
    ASSERT_EQ(cut.Load(cutShort), 1);
    EXPECT_EQ(cut.GetPixelIndex(0, kHeight - 1), 7); // the bottom row was read
    EXPECT_EQ(cut.GetPixelIndex(0, kHeight - 100), 7);
    EXPECT_EQ(cut.GetPixelIndex(0, kHeight - 101), 0); // the rows the file lacks
    EXPECT_EQ(cut.GetPixelIndex(kWidth - 1, 0), 0);
    for (int y = 0; y < kHeight - 100; ++y)
        ASSERT_EQ(cut.GetRow(y)[y % kWidth], 0) << "row " << y;
}

} // namespace
} // namespace korvane
