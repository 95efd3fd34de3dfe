// "_F.bmp" and "_F_a.bmp": the picture as a 32-bit BMP with index 0
// transparent, and its black-and-white mask. Any readable BMP is converted.

#include "convert/messages.hpp"
#include "support/conversion_fixture.hpp"

#include <filesystem>

namespace korvane::test {
namespace {

constexpr std::size_t kHeaders = 122; // file header and V4 header

// The pixel array (red, green, blue, alpha; bottom row first) of a written
// file, after checking that its size matches the picture.
Bytes PixelsOf(const Bytes& file, int width, int height)
{
    const std::size_t size = kHeaders + 4 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    EXPECT_EQ(file.size(), size);
    if (file.size() < kHeaders)
        return {};
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(file[2] | file[3] << 8 | file[4] << 16 | file[5] << 24, static_cast<int>(size)) << "bfSize";
    return Bytes(file.begin() + kHeaders, file.end());
}

class Transparent : public ConversionTest {
protected:
    // The same of the file written to the output folder.
    Bytes OutPixels(std::string_view suffix, int width, int height)
    {
        SCOPED_TRACE(suffix);
        return PixelsOf(ReadOut(suffix), width, height);
    }
};

TEST_F(Transparent, EightBitPixelsAndMask)
{
    std::vector<Rgb> palette = BlackPalette();
    palette[0] = {10, 20, 30, 0};
    palette[1] = kWhite;
    palette[2] = kOrange;
    const MemoryConversion pair = Convert(Kind::kTransBmp, Picture(2, 2, {0, 1, 2, 0}, palette));

    EXPECT_EQ(Suffixes(pair), (std::vector<std::string_view>{suffix::kTransColour, suffix::kTransMask}));
    // Bottom row (2, 0) first. Index 0 keeps its colour, with alpha 0.
    EXPECT_EQ(PixelsOf(FileOf(pair, suffix::kTransColour), 2, 2),
              (Bytes{255, 128, 0, 255, 10, 20, 30, 0, 10, 20, 30, 0, 255, 255, 255, 255}));
    EXPECT_EQ(PixelsOf(FileOf(pair, suffix::kTransMask), 2, 2),
              (Bytes{255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 255}));
}

TEST_F(Transparent, FiveTwelveSquare)
{
    std::vector<std::uint32_t> pixels(512 * 512, 3);
    pixels[511] = 0;       // top-right
    pixels[511 * 512] = 0; // bottom-left
    const MemoryConversion pair = Convert(Kind::kTransBmp, Picture(512, 512, pixels, GreyPalette(256)));
    const Bytes colour = PixelsOf(FileOf(pair, suffix::kTransColour), 512, 512);
    const Bytes mask = PixelsOf(FileOf(pair, suffix::kTransMask), 512, 512);
    ASSERT_EQ(colour.size(), 4u * 512 * 512);
    ASSERT_EQ(mask.size(), 4u * 512 * 512);
    // The first pixel written is the bottom-left one, the last the top-right.
    EXPECT_EQ(Bytes(colour.begin(), colour.begin() + 8), (Bytes{0, 0, 0, 0, 3, 3, 3, 255}));
    EXPECT_EQ(Bytes(colour.end() - 8, colour.end()), (Bytes{3, 3, 3, 255, 0, 0, 0, 0}));
    EXPECT_EQ(Bytes(mask.begin(), mask.begin() + 8), (Bytes{0, 0, 0, 255, 255, 255, 255, 255}));
    EXPECT_EQ(Bytes(mask.end() - 8, mask.end()), (Bytes{255, 255, 255, 255, 0, 0, 0, 255}));
}

// Neither the bit count nor the width is examined.
struct SourceCase {
    const char* name;
    std::uint16_t bits;
    int width;
    int height;
};

class TransparentSources : public ConversionFixture<testing::TestWithParam<SourceCase>> {};

TEST_P(TransparentSources, AreConverted)
{
    const SourceCase& c = GetParam();
    BmpSpec spec;
    spec.width = c.width;
    spec.height = c.height;
    spec.bitCount = c.bits;
    if (c.bits <= 8)
        spec.palette = GreyPalette(1 << c.bits);
    spec.pixels.assign(static_cast<std::size_t>(c.width * c.height), 1);

    const MemoryConversion pair = Convert(Kind::kTransBmp, spec);
    EXPECT_FALSE(pair.failure);
    const std::size_t size = kHeaders + 4 * static_cast<std::size_t>(c.width * c.height);
    EXPECT_EQ(FileOf(pair, suffix::kTransColour).size(), size);
    EXPECT_EQ(FileOf(pair, suffix::kTransMask).size(), size);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TransparentSources,
                         testing::Values(SourceCase{"EightBit640Wide", 8, 640, 3}, SourceCase{"EightBitOdd", 8, 3, 5},
                                         SourceCase{"FourBit", 4, 5, 3}, SourceCase{"OneBit", 1, 9, 2},
                                         SourceCase{"SixteenBit", 16, 3, 2}, SourceCase{"TwentyFourBit", 24, 3, 2},
                                         SourceCase{"ThirtyTwoBit", 32, 2, 2}),
                         [](const testing::TestParamInfo<SourceCase>& param) { return param.param.name; });

// Without a palette there is no index 0: opaque colours and a white mask.
TEST_F(Transparent, TwentyFourBitIsOpaque)
{
    BmpSpec spec;
    spec.width = 2;
    spec.height = 1;
    spec.bitCount = 24;
    spec.pixels = {0x102030, 0x000000};
    const MemoryConversion pair = Convert(Kind::kTransBmp, spec);
    EXPECT_EQ(PixelsOf(FileOf(pair, suffix::kTransColour), 2, 1), (Bytes{0x10, 0x20, 0x30, 255, 0, 0, 0, 255}));
    EXPECT_EQ(PixelsOf(FileOf(pair, suffix::kTransMask), 2, 1), Bytes(8, 255));
}

// A source that cannot be read fails without a message of this converter's
// own: the convert command's final word reports it.
TEST_F(Transparent, UnreadableSourceWritesNothingAndSaysNothing)
{
    EXPECT_EQ(Run(ConvertTransparentBmp), 0);
    WriteFile(request_.m_strBmpPath, Bytes{'n', 'o', 't', ' ', 'a', ' ', 'b', 'm', 'p'});
    EXPECT_EQ(Run(ConvertTransparentBmp), 0);
    EXPECT_TRUE(sink_.messages.empty());
    EXPECT_TRUE(OutputNames().empty());
}

TEST_F(Transparent, MissingOutputFolderIsReported)
{
    WriteSource(Picture(2, 1, {0, 1}));
    UseMissingFolder();
    EXPECT_EQ(Run(ConvertTransparentBmp), 0);
    EXPECT_EQ(sink_.messages, (std::vector<std::string>{std::string(messages::kTransBmpCreateFailed)}));
    EXPECT_FALSE(std::filesystem::exists(request_.m_strOutFolder));
}

// One file of the pair cannot be made: the other is still written in full,
// and the failure is reported once.
TEST_F(Transparent, EachFileIsAttemptedWhenTheOtherFails)
{
    std::vector<Rgb> palette = BlackPalette();
    palette[0] = kWhite;
    palette[1] = kOrange;
    WriteSource(Picture(2, 1, {0, 1}, palette));
    std::filesystem::create_directory(Out(suffix::kTransColour));
    EXPECT_EQ(Run(ConvertTransparentBmp), 0);
    EXPECT_EQ(sink_.messages, (std::vector<std::string>{std::string(messages::kTransBmpCreateFailed)}));
    EXPECT_TRUE(std::filesystem::is_directory(Out(suffix::kTransColour)));
    EXPECT_EQ(OutPixels(suffix::kTransMask, 2, 1), (Bytes{0, 0, 0, 255, 255, 255, 255, 255}));

    std::filesystem::remove(Out(suffix::kTransColour));
    std::filesystem::remove(Out(suffix::kTransMask));
    std::filesystem::create_directory(Out(suffix::kTransMask));
    sink_.messages.clear();
    EXPECT_EQ(Run(ConvertTransparentBmp), 0);
    EXPECT_EQ(sink_.messages, (std::vector<std::string>{std::string(messages::kTransBmpCreateFailed)}));
    EXPECT_EQ(OutPixels(suffix::kTransColour, 2, 1), (Bytes{255, 255, 255, 0, 255, 128, 0, 255}));
    EXPECT_TRUE(std::filesystem::is_directory(Out(suffix::kTransMask)));
}

TEST_F(Transparent, ExistingFilesAreReplaced)
{
    WriteFile(Out(suffix::kTransColour), Bytes(4000, 0xAA));
    WriteFile(Out(suffix::kTransMask), Bytes(10, 0xAA));
    WriteSource(Picture(1, 1, {0}));
    ASSERT_EQ(Run(ConvertTransparentBmp), 1);
    EXPECT_EQ(OutPixels(suffix::kTransColour, 1, 1), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(OutPixels(suffix::kTransMask, 1, 1), (Bytes{0, 0, 0, 255}));
}

} // namespace
} // namespace korvane::test
