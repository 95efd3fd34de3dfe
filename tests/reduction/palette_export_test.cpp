// Palette files for the artist's editor: the exact bytes of each format for
// a small table, and every format read back by --palette's reader to the
// very colours written.

#include "reduction/given_palette.hpp"
#include "reduction/palette_export.hpp"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace korvane::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

bmp::RGBQUAD Quad(int r, int g, int b)
{
    bmp::RGBQUAD q;
    q.rgbRed = static_cast<std::uint8_t>(r);
    q.rgbGreen = static_cast<std::uint8_t>(g);
    q.rgbBlue = static_cast<std::uint8_t>(b);
    return q;
}

std::string TextOf(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Values of one, two and three digits show up padding faults: 0 and 8 must come out as "  0   8"
// in the GIMP text, as bare "0 8" in the JASC text and as "0008" in hex.
const std::vector<bmp::RGBQUAD> kTwo = {Quad(0, 8, 255), Quad(255, 132, 16)};

TEST(ExportPalette, GoldenBytes)
{
    // The newline in the name has to become a space, or "walk" would start a line of its own
    // inside the header.
    EXPECT_EQ(TextOf(ExportPalette(ExportFormat::kGimp, kTwo, "hero\nwalk", false)),
              "GIMP Palette\nName: hero walk\nColumns: 16\n#\n  0   8 255\tIndex 0\n255 132  16\tIndex 1\n");
    EXPECT_EQ(TextOf(ExportPalette(ExportFormat::kJasc, kTwo, "hero", false)),
              "JASC-PAL\r\n0100\r\n2\r\n0 8 255\r\n255 132 16\r\n");
    EXPECT_EQ(TextOf(ExportPalette(ExportFormat::kHex, kTwo, "hero", false)), "0008ff\nff8410\n");
    // Each colour line is eight hex digits with an opaque FF alpha in front, so 0, 8, 255 gives
    // FF0008FF.
    EXPECT_EQ(TextOf(ExportPalette(ExportFormat::kPaintNet, kTwo, "hero", false)),
              "; paint.net Palette File\n; hero: 2 colours as the target shows them\nFF0008FF\nFFFF8410\n");

    // Fewer than 256 entries: the count, then the transparent index (none,
    // 0xFFFF, or entry 0).
    Bytes act = ExportPalette(ExportFormat::kAdobe, kTwo, "hero", false);
    // 256 entries of 3 bytes make 768, and the trailer adds two 16-bit values: 768 + 4 = 772.
    ASSERT_EQ(act.size(), 772u);
    // Two entries fill bytes 0 to 5; byte 6 is the first of the unused entries and must be zero.
    EXPECT_EQ(Bytes(act.begin(), act.begin() + 7), (Bytes{0, 8, 255, 255, 132, 16, 0}));
    // Both trailer values are stored high byte first, so a count of 2 is 0, 2.
    EXPECT_EQ(Bytes(act.begin() + 768, act.end()), (Bytes{0, 2, 0xFF, 0xFF}));
    act = ExportPalette(ExportFormat::kAdobe, kTwo, "hero", true);
    EXPECT_EQ(Bytes(act.begin() + 768, act.end()), (Bytes{0, 2, 0, 0}));
    // A full table is 768 bytes alone.
    EXPECT_EQ(ExportPalette(ExportFormat::kAdobe, std::vector<bmp::RGBQUAD>(256, Quad(1, 2, 3)), "x", true).size(),
              768u);
}

TEST(ExportPalette, FormatsAndSuffixes)
{
    const std::pair<const char*, const char*> words[] = {
        {"gpl", ".gpl"}, {"jasc", ".jasc.pal"}, {"act", ".act"}, {"hex", ".hex"}, {"txt", ".txt"}};
    for (const auto& [word, suffix] : words) {
        const std::optional<ExportFormat> format = ParseExportFormat(word);
        ASSERT_TRUE(format) << word;
        EXPECT_EQ(ExportSuffix(*format), suffix);
    }
    // Format words are case-sensitive, and "pal" is no word of its own although the JASC suffix
    // ends in it.
    EXPECT_FALSE(ParseExportFormat("GPL"));
    EXPECT_FALSE(ParseExportFormat("pal"));
}

using RoundTrip = std::tuple<ExportFormat, int>;

class ExportReadBack : public testing::TestWithParam<RoundTrip> {};

// Tables of every size that matters read back, format for format, to the
// same colours, entry for entry: a lone entry, 16, 255 and a full 256.
TEST_P(ExportReadBack, SameColours)
{
    const auto [format, count] = GetParam();
    std::vector<bmp::RGBQUAD> colours;
    // Blue falls by one per entry, so no two entries are equal and a swapped or dropped one is
    // noticed. Entry 1 is (32, 12, 254).
    for (int i = 0; i < count; ++i)
        colours.push_back(Quad((i * 37) & 0xF8, (i * 11 + 4) & 0xFC, 255 - i));
    // The reader is handed only the bytes, so it must recognise the format from the content.
    const PaletteFileResult read = ReadPaletteFile(ExportPalette(format, colours, "round trip", false));
    ASSERT_EQ(read.error, PaletteFileError::kNone);
    // Indexed by the numeric value of ExportFormat, so this order must follow that enum, and a
    // format added to the suite needs its entry here.
    const PaletteFormat expected[] = {PaletteFormat::kGimp, PaletteFormat::kJasc, PaletteFormat::kAdobe,
                                      PaletteFormat::kHex, PaletteFormat::kPaintNet};
    EXPECT_EQ(read.format, expected[static_cast<int>(format)]);
    ASSERT_EQ(read.colours.size(), colours.size());
    for (std::size_t i = 0; i < colours.size(); ++i) {
        EXPECT_EQ(read.colours[i].rgbRed, colours[i].rgbRed) << i;
        EXPECT_EQ(read.colours[i].rgbGreen, colours[i].rgbGreen) << i;
        EXPECT_EQ(read.colours[i].rgbBlue, colours[i].rgbBlue) << i;
    }
}

// Five formats by four sizes give 20 cases; 255 and 256 lie either side of the point where the
// Adobe file drops its trailer.
INSTANTIATE_TEST_SUITE_P(Formats, ExportReadBack,
                         testing::Combine(testing::Values(ExportFormat::kGimp, ExportFormat::kJasc,
                                                          ExportFormat::kAdobe, ExportFormat::kHex,
                                                          ExportFormat::kPaintNet),
                                          testing::Values(1, 16, 255, 256)));

} // namespace
} // namespace korvane::test
