// The preview's sampling, without a toolkit: which source pixel each preview
// pixel shows, the preview's size, the colours of each kind of record, and the
// held picture filling the rectangle the logic gives it.

#include "image/dib_image.hpp"
#include "logic_fixture.hpp"
#include "support/dialog_cases.hpp"
#include "ui/layout.hpp"
#include "ui/preview.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <ostream>
#include <utility>
#include <vector>

namespace korvane::test {
namespace {

using ui::PreviewPixels;
using ui::Rgba;

struct PickCase {
    const char* name;
    int sourceSize;
    int previewSize;
    std::vector<std::pair<int, int>> picks; // preview pixel, the source pixel it shows
    friend void PrintTo(const PickCase& c, std::ostream* out) { *out << c.name; }
};

const PickCase kPickCases[] = {
    {"Same", 3, 3, {{0, 0}, {1, 1}, {2, 2}}},
    {"Half", 4, 2, {{0, 0}, {1, 2}}},
    {"OddIntoTwo", 5, 2, {{0, 0}, {1, 2}}},
    {"SevenIntoThree", 7, 3, {{0, 0}, {1, 2}, {2, 4}}},
    {"ThreeIntoFive", 3, 5, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
    {"TenTwentyFourIntoFiveTwelve", 1024, 512, {{0, 0}, {1, 2}, {255, 510}, {511, 1022}}},
    // 512 × 2000 drawn 131 × 512: a row every 3.90625.
    {"TwoThousandIntoFiveTwelve", 2000, 512, {{0, 0}, {1, 3}, {2, 7}, {256, 1000}, {511, 1996}}},
    // d × size passes 32 bits long before the picture's last row.
    {"TallestIntoFiveTwelve", INT_MAX, 512, {{1, 4194303}, {511, 2143289343}}},
};

class SourcePixel : public ::testing::TestWithParam<PickCase> {};

TEST_P(SourcePixel, EachPreviewPixelShowsTheSourcePixelUnderItsStart)
{
    const PickCase& c = GetParam();
    for (const auto& [preview, source] : c.picks)
        EXPECT_EQ(ui::SourcePixelOf(preview, c.sourceSize, c.previewSize), source) << "preview pixel " << preview;
}

INSTANTIATE_TEST_SUITE_P(Sizes, SourcePixel, ::testing::ValuesIn(kPickCases), CaseName<PickCase>);

// A picture whose every pixel tells where it is (x in red and the low half of
// blue, y in green and the high half, alpha half), and which counts the
// pixels it was asked for.
class CoordinatePicture final : public ui::PreviewSource {
public:
    CoordinatePicture(int width, int height) : width_(width), height_(height) {}
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    Rgba ColourAt(int x, int y) const override
    {
        ++asked;
        EXPECT_TRUE(x >= 0 && x < width_ && y >= 0 && y < height_) << x << ", " << y;
        return Rgba{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                    static_cast<std::uint8_t>((x >> 8) | ((y >> 8) << 4)), 0x80};
    }
    static std::pair<int, int> Where(Rgba c) { return {c.red | (c.blue & 0x0F) << 8, c.green | (c.blue >> 4) << 8}; }

    mutable long asked = 0;

private:
    int width_;
    int height_;
};

class SamplePreview : public ::testing::TestWithParam<PictureSize> {};

// The preview is exactly the scaled size, each pixel from the source pixel
// picked across and down (not the other way round), its alpha kept, and only
// the pixels shown are read: a tall picture costs no more than the box.
TEST_P(SamplePreview, GivesTheScaledSizeFromThePickedPixelsReadingNothingElse)
{
    const PictureSize& c = GetParam();
    const ui::Rect area = ui::PreviewRect(c.width, c.height);
    const CoordinatePicture picture(c.width, c.height);

    const PreviewPixels preview = ui::SamplePreview(picture, area.width, area.height);

    ASSERT_EQ(preview.width, area.width);
    ASSERT_EQ(preview.height, area.height);
    ASSERT_EQ(preview.pixels.size(), static_cast<std::size_t>(area.width) * static_cast<std::size_t>(area.height));
    EXPECT_EQ(picture.asked, static_cast<long>(preview.pixels.size()));
    int wrong = 0;
    for (int dy = 0; dy < preview.height; ++dy) {
        for (int dx = 0; dx < preview.width; ++dx) {
            const std::pair<int, int> expected{ui::SourcePixelOf(dx, c.width, area.width),
                                               ui::SourcePixelOf(dy, c.height, area.height)};
            wrong += CoordinatePicture::Where(preview.At(dx, dy)) != expected || preview.At(dx, dy).alpha != 0x80;
        }
    }
    EXPECT_EQ(wrong, 0);
    // The last column and row come from the picture's last share of pixels.
    const auto [lastX, lastY] = CoordinatePicture::Where(preview.At(preview.width - 1, preview.height - 1));
    EXPECT_GT(lastX, c.width - 1 - (c.width + area.width - 1) / area.width);
    EXPECT_GT(lastY, c.height - 1 - (c.height + area.height - 1) / area.height);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SamplePreview, ::testing::ValuesIn(kPictureSizes), CaseName<PictureSize>);

TEST(SamplePreviewSizes, NothingForAnEmptySizeOrPicture)
{
    EXPECT_TRUE(ui::SamplePreview(CoordinatePicture(4, 4), 0, 4).IsEmpty());
    EXPECT_TRUE(ui::SamplePreview(CoordinatePicture(4, 4), 4, -1).IsEmpty());
    EXPECT_TRUE(ui::SamplePreview(CoordinatePicture(0, 4), 4, 4).IsEmpty());
    const CDibImage empty;
    EXPECT_TRUE(ui::SamplePreview(ui::DibPreviewSource(empty), 4, 4).IsEmpty());
}

// A record of each bit count the preview shows, 3 × 2 pixels of six colours,
// drawn one to one and halved.
struct BitCountCase {
    const char* name;
    std::uint16_t bitCount;
    bool topDown;
    friend void PrintTo(const BitCountCase& c, std::ostream* out) { *out << c.name; }
};

const BitCountCase kBitCountCases[] = {
    {"FourBits", 4, false},        {"EightBits", 8, false},      {"EightBitsTopDown", 8, true},
    {"TwentyFourBits", 24, false}, {"ThirtyTwoBits", 32, false},
};

constexpr Rgba kSix[6] = {{0xE0, 0x28, 0x28, 0xFF}, {0x28, 0xB4, 0x3C, 0xFF}, {0x32, 0x5A, 0xDC, 0xFF},
                          {0xFA, 0xD2, 0x28, 0xFF}, {0x01, 0x02, 0x03, 0xFF}, {0xFE, 0xFD, 0xFC, 0xFF}};

class DibColours : public ::testing::TestWithParam<BitCountCase> {};

TEST_P(DibColours, ShowsEachPixelsColourOpaque)
{
    const BitCountCase& c = GetParam();
    BmpSpec spec;
    spec.width = 3;
    spec.height = c.topDown ? -2 : 2;
    spec.bitCount = c.bitCount;
    for (std::uint32_t i = 0; i < 6; ++i) {
        const Rgba& colour = kSix[i];
        if (c.bitCount <= 8) {
            // Entries 0 and 1 are decoys; the reserved byte is no alpha.
            if (spec.palette.empty())
                spec.palette = {Rgb{9, 9, 9, 0}, Rgb{8, 8, 8, 0}};
            spec.palette.push_back(Rgb{colour.red, colour.green, colour.blue, 0x55});
            spec.pixels.push_back(i + 2);
        } else {
            spec.pixels.push_back(0x40000000u | std::uint32_t{colour.red} << 16 | std::uint32_t{colour.green} << 8 |
                                  colour.blue); // a 32-bit pixel's fourth byte is no alpha either
        }
    }
    spec.clrUsed = static_cast<std::uint32_t>(spec.palette.size());
    CDibImage image;
    ASSERT_EQ(LoadBytes(image, BuildBmp(spec)), 1);
    const ui::DibPreviewSource source(image);

    const PreviewPixels whole = ui::SamplePreview(source, 3, 2);
    ASSERT_EQ(whole.pixels.size(), 6u);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(whole.At(i % 3, i / 3), kSix[i]) << "pixel " << i % 3 << ", " << i / 3;

    const PreviewPixels half = ui::SamplePreview(source, 2, 1);
    ASSERT_EQ(half.pixels.size(), 2u);
    EXPECT_EQ(half.At(0, 0), kSix[0]);
    EXPECT_EQ(half.At(1, 0), kSix[1]); // source column 3 / 2 = 1
}

INSTANTIATE_TEST_SUITE_P(BitCounts, DibColours, ::testing::ValuesIn(kBitCountCases), CaseName<BitCountCase>);

class HeldPreview : public LogicTest, public ::testing::WithParamInterface<PictureSize> {};

// The held picture, sampled at the size of the rectangle the logic puts it
// in and painted there one to one, shows its quadrants to every edge.
TEST_P(HeldPreview, FillsThePreviewRectangle)
{
    const PictureSize& c = GetParam();
    ASSERT_TRUE(logic.Preview(512, 512).IsEmpty()) << "no picture held yet";
    BrowseBmp(WriteBmp("quadrants.bmp", QuadrantBmp(c.width, c.height)));
    ASSERT_TRUE(services.messages.empty());
    ASSERT_TRUE(logic.PreviewArea().has_value());
    const ui::Rect area = *logic.PreviewArea();
    const PreviewPixels preview = logic.Preview(area.width, area.height);
    ASSERT_EQ(preview.width, area.width);
    ASSERT_EQ(preview.height, area.height);

    constexpr std::uint32_t kBackground = 0xFFF0F0F0;
    const auto before = [&](int, int) { return kBackground; };
    const auto shot = [&](int x, int y) {
        if (x < area.x || y < area.y || x >= area.x + preview.width || y >= area.y + preview.height)
            return kBackground;
        const Rgba p = preview.At(x - area.x, y - area.y);
        return std::uint32_t{p.alpha} << 24 | std::uint32_t{p.red} << 16 | std::uint32_t{p.green} << 8 | p.blue;
    };
    ExpectQuadrantsFill(area, shot, before);
}

INSTANTIATE_TEST_SUITE_P(Sizes, HeldPreview, ::testing::ValuesIn(kPictureSizes), CaseName<PictureSize>);

} // namespace
} // namespace korvane::test
