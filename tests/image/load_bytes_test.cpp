// The loader on bytes in memory and on the file that holds the same bytes:
// the same record, field by field and byte by byte, or the same refusal. The
// other loader tests take their files as bytes; this holds the file's way to
// them.

#include "image/dib_image.hpp"
#include "support/bmp_builder.hpp"
#include "support/png_builder.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace korvane {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One input with the outcome that both ways of loading must give. `loads` is stated with the case,
// so a file load and a byte load that go wrong in the same way still fail the test.
struct SourceCase {
    const char* name;
    Bytes bytes;
    bool loads;
    // The pixel limit passed to both loads. The two cases that set it sit one pixel over: 10 × 10
    // = 100 against 99, and 5 × 3 = 15 against 14.
    std::uint64_t maxPixels = kDefaultMaxPixels;
};

void PrintTo(const SourceCase& c, std::ostream* os)
{
    *os << c.name;
}

Bytes Block(const MemoryBlock& block)
{
    return Bytes(block.get(), block.get() + block.size());
}

// Both headers in their encoded form, one behind the other, so that two records compare by the
// bytes of their fields and not by struct padding.
Bytes Headers(const CDibImage& image)
{
    Bytes out(bmp::kFileHeaderSize + bmp::kInfoHeaderSize);
    std::uint8_t file[bmp::kFileHeaderSize];
    image.m_fileHeader.Encode(file);
    std::copy(std::begin(file), std::end(file), out.begin());
    image.m_infoHeader.Encode(out.data() + bmp::kFileHeaderSize);
    return out;
}

class FileAndBytes : public testing::TestWithParam<SourceCase> {};

TEST_P(FileAndBytes, GiveTheSameRecord)
{
    const SourceCase& c = GetParam();
    test::TempDir dir;
    test::WriteFile(dir / "in", c.bytes);
    CDibImage fromFile;
    CDibImage fromBytes;
    const int file = fromFile.Load((dir / "in").c_str(), c.maxPixels);
    const int bytes = fromBytes.Load(c.bytes, c.maxPixels);
    // The bytes are held to the expected answer first, then the file to the bytes; past these two
    // lines both loads have ended the same way.
    ASSERT_EQ(bytes, c.loads ? 1 : 0);
    ASSERT_EQ(file, bytes);
    EXPECT_EQ(fromBytes.Oversize().has_value(), fromFile.Oversize().has_value());
    if (fromBytes.Oversize()) {
        EXPECT_EQ(fromBytes.Oversize()->width, fromFile.Oversize()->width);
        EXPECT_EQ(fromBytes.Oversize()->height, fromFile.Oversize()->height);
    }
    // Bytes have no file to blame or to stamp.
    EXPECT_FALSE(fromBytes.LoadError());
    EXPECT_FALSE(fromBytes.SourceStamp());
    // A stamp goes with a successful load from a file, so a refused file has none.
    EXPECT_EQ(fromFile.SourceStamp().has_value(), c.loads);
    if (!c.loads)
        return;
    EXPECT_EQ(Headers(fromBytes), Headers(fromFile));
    EXPECT_EQ(fromBytes.m_bNoColorTable, fromFile.m_bNoColorTable);
    EXPECT_EQ(Block(fromBytes.m_pBitmapInfo), Block(fromFile.m_pBitmapInfo));
    EXPECT_EQ(Block(fromBytes.m_pBits), Block(fromFile.m_pBits));
}

// Pixel i holds i * 7 % 256. 7 has no factor in common with 256, so values repeat only after 256
// pixels and a shifted row or column shows.
test::BmpSpec Eight(int width, int height)
{
    test::BmpSpec spec;
    spec.width = width;
    spec.height = height;
    spec.palette = test::GreyPalette(256);
    for (int i = 0; i < width * height; ++i)
        spec.pixels.push_back(static_cast<std::uint32_t>(i * 7 % 256));
    return spec;
}

SourceCase Bmp(const char* name, const test::BmpSpec& spec, bool loads = true)
{
    return {name, test::BuildBmp(spec), loads};
}

std::vector<SourceCase> Cases()
{
    std::vector<SourceCase> cases;
    cases.push_back(Bmp("EightBits", Eight(5, 3)));
    test::BmpSpec sixteenColours = Eight(4, 2);
    sixteenColours.palette = test::GreyPalette(16);
    sixteenColours.clrUsed = 16;
    // Brings the indices under 16, since the table now ends after its sixteenth entry.
    for (auto& p : sixteenColours.pixels)
        p %= 16;
    cases.push_back(Bmp("SixteenColourTable", sixteenColours));
    // Nine pixels at 4 bits take four and a half bytes, so a row ends in the middle of a byte
    // before its padding.
    test::BmpSpec four = Eight(9, 2);
    four.bitCount = 4;
    four.palette = test::GreyPalette(16);
    for (auto& p : four.pixels)
        p %= 16;
    cases.push_back(Bmp("FourBitsOddWidth", four));
    test::BmpSpec rgb;
    rgb.width = 3;
    rgb.height = 2;
    rgb.bitCount = 24;
    rgb.pixels = {0x102030, 0x405060, 0x708090, 0xA0B0C0, 0xD0E0F0, 0x000000};
    cases.push_back(Bmp("TwentyFourBits", rgb));
    test::BmpSpec fields = rgb;
    fields.bitCount = 32;
    fields.compression = 3;
    fields.masks = {0x00FF0000, 0x0000FF00, 0x000000FF};
    cases.push_back(Bmp("ThirtyTwoBitFields", fields));
    test::BmpSpec gap = Eight(3, 3);
    gap.infoHeaderSize = 108;
    gap.gapBeforeRows = 10;
    cases.push_back(Bmp("LongHeaderRowsAtOffBits", gap));
    test::BmpSpec topDown = Eight(3, 2);
    // Negated after Eight has run: its loop counts to width * height and would add no pixel for a
    // negative height.
    topDown.height = -2;
    cases.push_back(Bmp("TopDown", topDown));
    test::BmpSpec rle8 = Eight(4, 2);
    rle8.compression = 1;
    // Four 7s, end of line, two 9s, then an absolute run of 1 2 3 with a padding byte. The row is
    // 4 wide, so the 3 has no place in it.
    rle8.rawRows = {4, 7, 0, 0, 2, 9, 0, 3, 1, 2, 3, 0, 0, 1};
    cases.push_back(Bmp("Rle8", rle8));
    test::BmpSpec rle4 = four;
    rle4.compression = 2;
    // Nine pixels alternating 1 and 2 fill the bottom row; the row above gets 3 4 3 4 and its last
    // five pixels are not coded.
    rle4.rawRows = {9, 0x12, 0, 0, 4, 0x34, 0, 1};
    cases.push_back(Bmp("Rle4", rle4));

    Bytes cutRows = test::BuildBmp(Eight(8, 8));
    // The rows take 8 × 8 = 64 bytes; 44 stay, which is five and a half rows.
    cutRows.resize(cutRows.size() - 20);
    cases.push_back({"CutShortInItsRows", cutRows, true});
    Bytes cutTable = test::BuildBmp(Eight(8, 8));
    // Behind the 54 bytes of headers stay 100 bytes of table, 25 of its 256 entries, and no row at
    // all. It must load all the same.
    cutTable.resize(54 + 100);
    cases.push_back({"CutShortInItsTable", cutTable, true});
    Bytes notBm = test::BuildBmp(Eight(2, 2));
    notBm[0] = 'X';
    cases.push_back({"NotBM", notBm, false});
    cases.push_back({"Empty", {}, false});
    cases.push_back({"OverTheLimit", test::BuildBmp(Eight(10, 10)), false, 99});

    test::PngSpec palette;
    palette.width = 5;
    palette.height = 3;
    palette.bitDepth = 4;
    palette.palette = {{1, 2, 3, 0}, {40, 50, 60, 0}, {200, 100, 0, 0}};
    palette.pixels = {0, 1, 2, 1, 0, 2, 2, 2, 1, 1, 0, 0, 0, 0, 2};
    cases.push_back({"PalettePng", test::BuildPng(palette), true});
    test::PngSpec colour;
    colour.width = 2;
    colour.height = 2;
    colour.colourType = 6;
    colour.pixels = {0xFF102030, 0x80405060, 0x00708090, 0xFFA0B0C0};
    colour.idatPieces = 2;
    colour.textChunks = true;
    cases.push_back({"ColourPngWithAlpha", test::BuildPng(colour), true});
    Bytes damaged = test::BuildPng(palette);
    // A chunk starts with 4 bytes of length and 4 of type, so + 9 is the second byte of its data.
    damaged[test::PngChunkAt(damaged, "IDAT") + 9] ^= 0x40; // the CRC is now wrong
    cases.push_back({"PngWithAWrongCrc", damaged, false});
    Bytes cutPng = test::BuildPng(palette);
    // The closing IEND chunk is 12 bytes long, so the cut takes half of it and leaves the picture
    // data whole. Unlike a short BMP, this is refused.
    cutPng.resize(cutPng.size() - 6);
    cases.push_back({"PngCutShort", cutPng, false});
    cases.push_back({"PngOverTheLimit", test::BuildPng(palette), false, 14});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Load, FileAndBytes, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<SourceCase>& param) { return param.param.name; });

// A record loaded from bytes holds its own copy: the bytes may go at once.
TEST(LoadBytes, TheRecordOutlivesTheBytes)
{
    CDibImage image;
    {
        const Bytes bytes = test::BuildBmp(Eight(3, 2));
        ASSERT_EQ(image.Load(bytes), 1);
    }
    // Pixel (2, 1) of a picture 3 wide is number 1 * 3 + 2 = 5, and 5 * 7 = 35.
    EXPECT_EQ(image.GetPixelIndex(2, 1), 35);
}

} // namespace
} // namespace korvane
