#include "format/pixel_packing.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace korvane {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes RandomRow(int width, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    Bytes row(static_cast<std::size_t>(width));
    for (auto& b : row)
        b = static_cast<std::uint8_t>(rng());
    return row;
}

TEST(PackPlaneRow, TheDesignsExampleGroup)
{
    // Indices 0, 1, 2, 3, 4, 5, 6, 15 give 0x55, 0x33, 0x0F, 0x01 to planes 0 to 3.
    const Bytes row = {0, 1, 2, 3, 4, 5, 6, 15};
    Bytes planes(4, 0xCD);
    PackPlaneRow(row.data(), 8, planes.data(), 1);
    EXPECT_EQ(planes, (Bytes{0x55, 0x33, 0x0F, 0x01}));
}

// Every bit of every plane against the definition: bit 7 - (x mod 8) of byte
// x / 8 of plane k is bit k of pixel x; bits 4 to 7 of the index are dropped.
class PlaneWidths : public testing::TestWithParam<int> {};

TEST_P(PlaneWidths, EveryBitIsTheIndexBit)
{
    const int width = GetParam();
    const Bytes row = RandomRow(width, static_cast<std::uint32_t>(width));
    const std::size_t planeSize = static_cast<std::size_t>(width / 8) + 3; // a gap after each plane's bytes
    Bytes planes(4 * planeSize, 0xCD);
    PackPlaneRow(row.data(), width, planes.data(), planeSize);
    for (int k = 0; k < 4; ++k) {
        for (int x = 0; x < width; ++x) {
            const int bit = (planes[k * planeSize + x / 8] >> (7 - x % 8)) & 1;
            ASSERT_EQ(bit, (row[x] >> k) & 1) << "plane " << k << ", pixel " << x;
        }
        for (std::size_t i = static_cast<std::size_t>(width / 8); i < planeSize; ++i)
            ASSERT_EQ(planes[k * planeSize + i], 0xCD) << "wrote past plane " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, PlaneWidths, testing::Values(8, 16, 48, 512, 4096));

TEST(PackTwoPerByte, UnmaskedAndOddWidths)
{
    struct Case {
        Bytes row;
        Bytes packed;
    };
    const Case cases[] = {
        {{1, 2}, {0x12}},
        {{200, 3}, {0x83}},        // only the low four bits of the first survive
        {{1, 31}, {0x2F}},         // the second adds into the high nibble
        {{1, 2, 3}, {0x12, 0x30}}, // odd width: the last pixel with 0
        {{0xF, 0xF, 0xF, 0xF, 7}, {0xFF, 0xFF, 0x70}},
    };
    for (const Case& c : cases) {
        Bytes out(c.packed.size() + 1, 0xCD);
        const std::uint8_t* end = PackTwoPerByte(c.row.data(), static_cast<int>(c.row.size()), out.data());
        EXPECT_EQ(end, out.data() + c.packed.size());
        EXPECT_EQ(Bytes(out.begin(), out.end() - 1), c.packed);
        EXPECT_EQ(out.back(), 0xCD);
    }
}

TEST(PackPixelWords, ZeroThenTheIndex)
{
    const Bytes row = RandomRow(1001, 7);
    Bytes words(2 * row.size() + 1, 0xCD);
    PackPixelWords(row.data(), static_cast<int>(row.size()), words.data());
    for (std::size_t x = 0; x < row.size(); ++x) {
        ASSERT_EQ(words[2 * x], 0) << x;
        ASSERT_EQ(words[2 * x + 1], row[x]) << x;
    }
    EXPECT_EQ(words.back(), 0xCD);
}

} // namespace
} // namespace korvane
