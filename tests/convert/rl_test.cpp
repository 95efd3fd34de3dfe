// "_16.RL" and "_256.RL": palette words, then the run-length stream of the
// picture packed two pixels (16) or one pixel (256) to a byte.

#include "convert/messages.hpp"
#include "inspect/decode.hpp"
#include "support/conversion_fixture.hpp"

#include <filesystem>
#include <random>

namespace korvane::test {
namespace {

struct RlCase {
    const char* name;
    int width;
    int height;
    std::vector<std::uint32_t> pixels; // top row first
    Bytes rl16;                        // the streams after the palette
    Bytes rl256;
};

Bytes Alternating(std::size_t pairs)
{
    Bytes out;
    for (std::size_t i = 0; i < pairs; ++i)
        out.insert(out.end(), {0x01, 0x00, 0x02, 0x00});
    return out;
}

class RlStreams : public ConversionFixture<testing::TestWithParam<RlCase>> {};

// Entry 0 is white and the rest black, so each file begins FF FE and then
// holds zero words up to its palette's end; the stream follows at once.
TEST_P(RlStreams, WritePaletteThenStream)
{
    const RlCase& c = GetParam();
    std::vector<Rgb> palette = BlackPalette();
    palette[0] = kWhite;
    const BmpSpec source = Picture(c.width, c.height, c.pixels, palette);
    const MemoryConversion rl16 = Convert(Kind::kRl16, source);
    const MemoryConversion rl256 = Convert(Kind::kRl256, source);
    EXPECT_EQ(Suffixes(rl16), std::vector<std::string_view>{suffix::kRl16});
    EXPECT_EQ(Suffixes(rl256), std::vector<std::string_view>{suffix::kRl256});

    Bytes head16(32, 0);
    head16[0] = 0xFF;
    head16[1] = 0xFE;
    Bytes head256(512, 0);
    head256[0] = 0xFF;
    head256[1] = 0xFE;
    EXPECT_EQ(FileOf(rl16, suffix::kRl16), Concat(head16, c.rl16));
    EXPECT_EQ(FileOf(rl256, suffix::kRl256), Concat(head256, c.rl256));
}

INSTANTIATE_TEST_SUITE_P(
    Sources, RlStreams,
    testing::Values(
        RlCase{"TwoByOne", 2, 1, {1, 2}, {0x12, 0x00}, {0x01, 0x00, 0x02, 0x00}},
        // Files of 34 and 514 bytes.
        RlCase{"FourByTwoOfIndexThree", 4, 2, std::vector<std::uint32_t>(8, 3), {0x33, 0x03}, {0x03, 0x07}},
        RlCase{"SixteenSquareOfZero", 16, 16, std::vector<std::uint32_t>(256, 0), {0x00, 0x7F}, {0x00, 0xFF}},
        RlCase{"SixteenBySeventeenOfFive",
               16,
               17,
               std::vector<std::uint32_t>(272, 5),
               {0x55, 0x87},
               {0x05, 0xFF, 0x05, 0x0F}},
        RlCase{"ThirtyTwoBySixteenOfSeven",
               32,
               16,
               std::vector<std::uint32_t>(512, 7),
               {0x77, 0xFF},
               {0x07, 0xFF, 0x07, 0xFF}},
        // The run of index 2 starts at the end of the top row and goes on.
        RlCase{"RunAcrossRows", 2, 2, {1, 2, 2, 2}, {0x12, 0x00, 0x22, 0x00}, {0x01, 0x00, 0x02, 0x02}},
        RlCase{"PackedRunAcrossRows", 4, 2, {1, 2, 1, 2, 1, 2, 1, 2}, {0x12, 0x03}, Alternating(4)},
        // Indices are never masked: 16 × 200 + 3 = 0x83 mod 256, 16 × 1 + 31 = 0x2F.
        RlCase{"Index200Then3", 2, 1, {200, 3}, {0x83, 0x00}, {0xC8, 0x00, 0x03, 0x00}},
        RlCase{"Index1Then31", 2, 1, {1, 31}, {0x2F, 0x00}, {0x01, 0x00, 0x1F, 0x00}},
        // Odd widths: the last pixel of a row goes to the high nibble of a
        // byte of its own, 0 beside it, and every packed byte is coded.
        RlCase{"OddWidthThree", 3, 1, {1, 2, 3}, {0x12, 0x00, 0x30, 0x00}, {0x01, 0x00, 0x02, 0x00, 0x03, 0x00}},
        RlCase{"OddWidthTwoRows",
               3,
               2,
               {1, 2, 3, 4, 5, 6},
               {0x12, 0x00, 0x30, 0x00, 0x45, 0x00, 0x60, 0x00},
               {0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00, 0x05, 0x00, 0x06, 0x00}},
        RlCase{"OnePixel", 1, 1, {7}, {0x70, 0x00}, {0x07, 0x00}},
        RlCase{"OneColumn", 1, 3, {9, 9, 9}, {0x90, 0x02}, {0x09, 0x02}},
        RlCase{"OddWidthRun", 5, 1, {2, 2, 2, 2, 2}, {0x22, 0x01, 0x20, 0x00}, {0x02, 0x04}},
        RlCase{"OddWidthHighIndices",
               3,
               1,
               {200, 3, 201},
               {0x83, 0x00, 0x90, 0x00},
               {0xC8, 0x00, 0x03, 0x00, 0xC9, 0x00}}),
    [](const testing::TestParamInfo<RlCase>& param) { return param.param.name; });

struct RlKind {
    const char* name;
    Converter convert;
    std::string_view suffix;
    std::string_view createFailed;
};

const RlKind kRlKinds[] = {
    {"Rl16", ConvertRl16, suffix::kRl16, messages::kRl16CreateFailed},
    {"Rl256", ConvertRl256, suffix::kRl256, messages::kRl256CreateFailed},
};

class RlKinds : public ConversionFixture<testing::TestWithParam<RlKind>> {};

TEST_P(RlKinds, MissingOutputFolderIsReported)
{
    WriteSource(Picture(2, 2, {1, 2, 3, 4}));
    UseMissingFolder();
    EXPECT_EQ(Run(GetParam().convert), 0);
    EXPECT_EQ(sink_.messages, (std::vector<std::string>{std::string(GetParam().createFailed)}));
    EXPECT_FALSE(std::filesystem::exists(request_.m_strOutFolder));
}

TEST_P(RlKinds, TargetTakenByAFolderIsReported)
{
    WriteSource(Picture(2, 2, {1, 2, 3, 4}));
    std::filesystem::create_directory(Out(GetParam().suffix));
    EXPECT_EQ(Run(GetParam().convert), 0);
    EXPECT_EQ(sink_.messages, (std::vector<std::string>{std::string(GetParam().createFailed)}));
    EXPECT_TRUE(std::filesystem::is_directory(Out(GetParam().suffix)));
    EXPECT_TRUE(std::filesystem::is_empty(Out(GetParam().suffix)));
    EXPECT_EQ(OutputNames(), (std::vector<std::string>{"PIC" + std::string(GetParam().suffix)}));
}

TEST_P(RlKinds, ExistingFileIsReplaced)
{
    WriteSource(Picture(2, 1, {0, 0}));
    WriteFile(Out(GetParam().suffix), Bytes(5000, 0xAA));
    ASSERT_EQ(Run(GetParam().convert), 1);
    const Bytes file = ReadOut(GetParam().suffix);
    const Bytes stream = GetParam().convert == ConvertRl16 ? Bytes{0x00, 0x00} : Bytes{0x00, 0x01};
    const std::size_t paletteBytes = GetParam().convert == ConvertRl16 ? 32 : 512;
    EXPECT_EQ(file, Concat(Bytes(paletteBytes, 0), stream));
}

INSTANTIATE_TEST_SUITE_P(Kinds, RlKinds, testing::ValuesIn(kRlKinds),
                         [](const testing::TestParamInfo<RlKind>& param) { return param.param.name; });

// Random pictures of many sizes, odd widths included: each file decodes to
// the source, and an odd width's padding nibbles are 0.
TEST_F(ConversionTest, RlStreamsExpandToTheSource)
{
    std::mt19937 rng(20240611);
    for (int trial = 0; trial < 40; ++trial) {
        const int width = 1 + static_cast<int>(rng() % 70);
        const int height = 1 + static_cast<int>(rng() % 12);
        // Few distinct indices, so runs form, some crossing rows; RL 16
        // carries only indices below 16 unchanged.
        const auto shades = static_cast<std::uint32_t>(1 + rng() % 3);
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
        for (auto& p : pixels)
            p = static_cast<std::uint32_t>(rng() % shades) * 5 + (trial % 2 == 0 ? 0u : 240u);
        const bool fitsNibbles = trial % 2 == 0;
        const BmpSpec picture = Picture(width, height, pixels);
        SCOPED_TRACE(testing::Message() << "trial " << trial << ": " << width << " x " << height);
        const Bytes source(pixels.begin(), pixels.end());

        const Bytes rl256 = FileOf(Convert(Kind::kRl256, picture), suffix::kRl256);
        DecodedPicture decoded;
        ASSERT_EQ(DecodePixels(PictureFormat::kRl256, rl256.data(), rl256.size(), width, decoded), DecodeError::kNone);
        EXPECT_EQ(decoded.picture.height, height);
        EXPECT_EQ(decoded.picture.indices, source);

        if (!fitsNibbles)
            continue;
        const Bytes rl16 = FileOf(Convert(Kind::kRl16, picture), suffix::kRl16);
        ASSERT_EQ(DecodePixels(PictureFormat::kRl16, rl16.data(), rl16.size(), width, decoded), DecodeError::kNone);
        EXPECT_EQ(decoded.picture.height, height);
        EXPECT_EQ(decoded.picture.indices, source);
        if (width % 2 != 0) {
            const Bytes packed = ExpandRunLength(rl16.data() + 32, rl16.size() - 32);
            const int rowBytes = (width + 1) / 2;
            for (int y = 0; y < height; ++y)
                EXPECT_EQ(packed[static_cast<std::size_t>(y * rowBytes + rowBytes - 1)] & 0x0F, 0) << "row " << y;
        }
    }
}

} // namespace
} // namespace korvane::test
