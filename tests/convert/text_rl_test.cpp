// ".TRL": the run-length stream of four bit planes laid back to back;
// ".PAL": palette words up to the highest non-black entry, in blocks of 16.

#include "convert/messages.hpp"
#include "inspect/decode.hpp"
#include "support/conversion_fixture.hpp"

#include <filesystem>
#include <random>

namespace korvane::test {
namespace {

std::vector<std::uint32_t> Ramp(int n)
{
    std::vector<std::uint32_t> out;
    for (int i = 0; i < n; ++i)
        out.push_back(static_cast<std::uint32_t>(i));
    return out;
}

class TextRl : public ConversionTest {
protected:
    // Converts an 8-bit picture and returns the ".TRL" bytes.
    static Bytes Trl(int width, int height, std::vector<std::uint32_t> pixels)
    {
        const MemoryConversion text = Convert(Kind::kTextRl, Picture(width, height, std::move(pixels)));
        EXPECT_FALSE(text.failure);
        return FileOf(text, suffix::kTrl);
    }
};

TEST_F(TextRl, AllZeroSixteenByOneIsOnePair)
{
    EXPECT_EQ(Trl(16, 1, std::vector<std::uint32_t>(16, 0)), (Bytes{0x00, 0x07}));
}

TEST_F(TextRl, RampSixteenByOne)
{
    const Bytes trl = Trl(16, 1, Ramp(16));
    EXPECT_EQ(trl, (Bytes{0x55, 0x01, 0x33, 0x01, 0x0F, 0x01, 0x00, 0x00, 0xFF, 0x00}));
    // Planes 0 to 3, two bytes each.
    EXPECT_EQ(ExpandRunLength(trl), (Bytes{0x55, 0x55, 0x33, 0x33, 0x0F, 0x0F, 0x00, 0xFF}));
}

// Leftmost pixel in bit 7; plane k takes bit k of each index.
TEST_F(TextRl, EightIndicesGiveOneByteToEachPlane)
{
    std::vector<std::uint32_t> pixels = {0, 1, 2, 3, 4, 5, 6, 15};
    pixels.resize(16, 0);
    EXPECT_EQ(ExpandRunLength(Trl(16, 1, pixels)), (Bytes{0x55, 0x00, 0x33, 0x00, 0x0F, 0x00, 0x01, 0x00}));
}

// Only the low four bits of an index reach the planes.
TEST_F(TextRl, HighBitsOfIndicesAreDropped)
{
    const Bytes low = Trl(16, 2, std::vector<std::uint32_t>(32, 15));
    const Bytes high = Trl(16, 2, std::vector<std::uint32_t>(32, 31));
    EXPECT_EQ(high, low);

    std::vector<std::uint32_t> mixed;
    std::vector<std::uint32_t> masked;
    for (std::uint32_t i = 0; i < 32; ++i) {
        mixed.push_back(i * 37 % 256);
        masked.push_back(i * 37 % 256 & 0x0F);
    }
    EXPECT_EQ(Trl(32, 1, mixed), Trl(32, 1, masked));
}

// The stream holds no size: equal plane buffers give equal files.
TEST_F(TextRl, SameBufferFromDifferentShapes)
{
    std::vector<std::uint32_t> pixels = Ramp(16);
    const std::vector<std::uint32_t> second = {3, 3, 3, 3, 9, 9, 9, 9, 12, 12, 0, 0, 1, 1, 1, 1};
    pixels.insert(pixels.end(), second.begin(), second.end());
    EXPECT_EQ(Trl(16, 2, pixels), Trl(32, 1, pixels));
}

struct WidthCase {
    int width;
    bool accepted;
};

class TextRlWidths : public ConversionFixture<testing::TestWithParam<WidthCase>> {};

TEST_P(TextRlWidths, OnlyMultiplesOfSixteen)
{
    const auto [width, accepted] = GetParam();
    const MemoryConversion text =
        Convert(Kind::kTextRl, Picture(width, 3, std::vector<std::uint32_t>(static_cast<std::size_t>(3 * width), 1)));
    if (accepted) {
        EXPECT_FALSE(text.failure);
        // Plane 0 all ones, the others all zeros.
        const std::size_t plane = static_cast<std::size_t>(width) / 8 * 3;
        Bytes planes(4 * plane, 0x00);
        std::fill(planes.begin(), planes.begin() + static_cast<std::ptrdiff_t>(plane), 0xFF);
        EXPECT_EQ(ExpandRunLength(FileOf(text, suffix::kTrl)), planes);
        EXPECT_EQ(Suffixes(text), (std::vector<std::string_view>{suffix::kTrl, suffix::kTextPal}));
    } else {
        ASSERT_TRUE(text.failure);
        EXPECT_EQ(text.failure->message, messages::kWidthNotMultipleOf16);
        EXPECT_TRUE(text.files.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, TextRlWidths,
                         testing::Values(WidthCase{8, false}, WidthCase{24, false}, WidthCase{40, false},
                                         WidthCase{1, false}, WidthCase{17, false}, WidthCase{16, true},
                                         WidthCase{32, true}, WidthCase{512, true}),
                         [](const testing::TestParamInfo<WidthCase>& param) {
                             return std::to_string(param.param.width);
                         });

struct PalCase {
    const char* name;
    std::vector<std::pair<int, Rgb>> entries; // set on a black table of `tableSize` entries
    std::size_t expectedWords;
    std::vector<std::pair<int, std::uint16_t>> nonZeroWords; // entry 0 (white, 0xFFFE) aside
    std::uint32_t tableSize = 256;                           // written as biClrUsed when below 256
};

class TextPalette : public ConversionFixture<testing::TestWithParam<PalCase>> {};

// Entry 0 is white in every case: it is never looked at, so it never raises
// the count, but its word is written.
TEST_P(TextPalette, CountFollowsTheHighestNonBlackEntry)
{
    const PalCase& c = GetParam();
    std::vector<Rgb> palette = BlackPalette(static_cast<int>(c.tableSize));
    palette[0] = kWhite;
    for (const auto& [i, rgb] : c.entries)
        palette[static_cast<std::size_t>(i)] = rgb;
    BmpSpec spec = Picture(16, 1, std::vector<std::uint32_t>(16, 0xFF), palette);
    if (c.tableSize < 256)
        spec.clrUsed = c.tableSize;

    const MemoryConversion text = Convert(Kind::kTextRl, spec);
    EXPECT_FALSE(text.failure);
    std::vector<std::uint16_t> words(c.expectedWords, 0);
    words[0] = 0xFFFE;
    for (const auto& [i, word] : c.nonZeroWords)
        words[static_cast<std::size_t>(i)] = word;
    EXPECT_EQ(FileOf(text, suffix::kTextPal), WordBytes(words));
}

INSTANTIATE_TEST_SUITE_P(
    Tables, TextPalette,
    testing::Values(PalCase{"AllBlack", {}, 16, {}}, PalCase{"Highest1", {{1, kOrange}}, 16, {{1, 0x87C0}}},
                    PalCase{"Highest15", {{3, kOrange}, {15, kWhite}}, 16, {{3, 0x87C0}, {15, 0xFFFE}}},
                    // L itself enters the division: 16 gives one block, entry 16 unwritten.
                    PalCase{"Highest16", {{15, kOrange}, {16, kWhite}}, 16, {{15, 0x87C0}}},
                    PalCase{"Highest17", {{16, kOrange}, {17, kWhite}}, 32, {{16, 0x87C0}, {17, 0xFFFE}}},
                    PalCase{"Highest33", {{33, kWhite}}, 48, {{33, 0xFFFE}}},
                    PalCase{"Highest240", {{239, kOrange}, {240, kWhite}}, 240, {{239, 0x87C0}}},
                    PalCase{"Highest241", {{241, kWhite}}, 240, {}},
                    PalCase{"Highest255", {{100, kOrange}, {255, kWhite}}, 240, {{100, 0x87C0}}},
                    PalCase{"ReservedByteIgnored", {{5, kOrange}, {100, {0, 0, 0, 0xFF}}}, 16, {{5, 0x87C0}}},
                    // Components of 7 are used although their word is 0.
                    PalCase{"SevensCountAsUsed", {{50, {7, 7, 7, 0}}}, 64, {}},
                    PalCase{"BlueAloneCounts", {{33, {0, 0, 8, 0}}}, 48, {{33, 0x0002}}},
                    // biClrUsed 20: the table's 20 words, then 12 zero words.
                    PalCase{"ShortTable", {{3, kOrange}, {19, kWhite}}, 32, {{3, 0x87C0}, {19, 0xFFFE}}, 20}),
    [](const testing::TestParamInfo<PalCase>& param) { return param.param.name; });

TEST_F(TextRl, MissingOutputFolderIsReported)
{
    WriteSource(Picture(16, 1, Ramp(16)));
    UseMissingFolder();
    EXPECT_EQ(Run(ConvertTextRl), 0);
    EXPECT_EQ(sink_.messages, (std::vector<std::string>{std::string(messages::kTrlCreateFailed)}));
    EXPECT_FALSE(std::filesystem::exists(request_.m_strOutFolder));
}

// The ".TRL" cannot be made: its old target stays, the ".PAL" is not tried.
TEST_F(TextRl, TrlTargetTakenByAFolder)
{
    WriteSource(Picture(16, 1, Ramp(16)));
    std::filesystem::create_directory(Out(suffix::kTrl));
    EXPECT_EQ(Run(ConvertTextRl), 0);
    EXPECT_EQ(sink_.messages, (std::vector<std::string>{std::string(messages::kTrlCreateFailed)}));
    EXPECT_TRUE(std::filesystem::is_directory(Out(suffix::kTrl)));
    EXPECT_EQ(OutputNames(), (std::vector<std::string>{"PIC.TRL"}));
}

// The ".TRL" is finished before the ".PAL" is tried, and stays.
TEST_F(TextRl, PalTargetTakenByAFolder)
{
    WriteSource(Picture(16, 1, Ramp(16)));
    std::filesystem::create_directory(Out(suffix::kTextPal));
    EXPECT_EQ(Run(ConvertTextRl), 0);
    EXPECT_EQ(sink_.messages, (std::vector<std::string>{std::string(messages::kTextPalCreateFailed)}));
    EXPECT_EQ(ReadOut(suffix::kTrl), (Bytes{0x55, 0x01, 0x33, 0x01, 0x0F, 0x01, 0x00, 0x00, 0xFF, 0x00}));
    EXPECT_TRUE(std::filesystem::is_directory(Out(suffix::kTextPal)));
}

TEST_F(TextRl, ExistingFilesAreReplaced)
{
    WriteFile(Out(suffix::kTrl), Bytes(300, 0xAA));
    WriteFile(Out(suffix::kTextPal), Bytes(3000, 0xAA));
    WriteSource(Picture(16, 1, std::vector<std::uint32_t>(16, 0)));
    ASSERT_EQ(Run(ConvertTextRl), 1);
    EXPECT_EQ(ReadOut(suffix::kTrl), (Bytes{0x00, 0x07}));
    EXPECT_EQ(ReadOut(suffix::kTextPal), Bytes(32, 0));
}

// Random pictures: the ".TRL" decodes to the low four bits of every index.
TEST_F(TextRl, PlanesExpandToTheSource)
{
    std::mt19937 rng(7031);
    for (int trial = 0; trial < 30; ++trial) {
        const int width = 16 * (1 + static_cast<int>(rng() % 5));
        const int height = 1 + static_cast<int>(rng() % 9);
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
        // Long stretches of one index, so runs cross rows and planes.
        std::uint32_t current = 0;
        for (auto& p : pixels) {
            if (rng() % 20 == 0)
                current = static_cast<std::uint32_t>(rng() % 256);
            p = current;
        }
        SCOPED_TRACE(testing::Message() << "trial " << trial << ": " << width << " x " << height);
        const Bytes trl = Trl(width, height, pixels);
        DecodedPicture decoded;
        ASSERT_EQ(DecodePixels(PictureFormat::kTrl, trl.data(), trl.size(), width, decoded), DecodeError::kNone);
        EXPECT_EQ(decoded.picture.height, height);
        Bytes low;
        for (std::uint32_t p : pixels)
            low.push_back(static_cast<std::uint8_t>(p & 0x0F));
        EXPECT_EQ(decoded.picture.indices, low);
    }
}

} // namespace
} // namespace korvane::test
