// The BMP variants the loader reads beyond the plain 40-byte, bottom-up,
// uncompressed file — longer info headers, rows placed by bfOffBits, top-down
// rows, run-length codes, bit fields — and the files it refuses.

#include "image/bmp32_writer.hpp"
#include "image/dib_image.hpp"
#include "support/bmp_builder.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace korvane {
namespace {

using Bytes = std::vector<std::uint8_t>;

using test::LoadBytes;

// Writes four bytes, lowest first, as BMP headers store their numbers. The four bytes must already
// exist: nothing is grown here. A 16-bit field cannot be set alone this way, as its neighbour is
// overwritten with it.
void Patch32(Bytes& bytes, std::size_t offset, std::uint32_t value)
{
    for (int b = 0; b < 4; ++b)
        bytes[offset + static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(value >> (8 * b));
}

// File offsets of the header fields the tests change.
constexpr std::size_t kOffBits = 10;
// The info header starts behind the 14-byte file header, so this and the offsets below are 14 plus
// the field's place in it: the width at 14 + 4 = 18, the colour count at 14 + 32 = 46.
constexpr std::size_t kBiSize = 14;
constexpr std::size_t kBiWidth = 18;
constexpr std::size_t kBiHeight = 22;
constexpr std::size_t kBiPlanes = 26; // with the bit count behind it
constexpr std::size_t kBiCompression = 30;
constexpr std::size_t kBiClrUsed = 46;

// Components run at different rates and wrap at 256, so a table read with red and blue swapped, or
// shifted by an entry, shows. Entry 1 is (3, 254, 7); entry 100 is (44, 155, 188).
std::vector<test::Rgb> ColourPalette(int count)
{
    std::vector<test::Rgb> palette;
    for (int i = 0; i < count; ++i)
        palette.push_back({static_cast<std::uint8_t>(i * 3), static_cast<std::uint8_t>(255 - i),
                           static_cast<std::uint8_t>(i * 7), 0});
    return palette;
}

// An 8-bit picture whose indices step by 37: the default 3 × 2 holds 1, 38, 75 in the top row and
// 112, 149, 186 below. A negative height is allowed and gives as many pixels as the positive one.
test::BmpSpec Plain8(std::int32_t width = 3, std::int32_t height = 2)
{
    test::BmpSpec spec;
    spec.width = width;
    spec.height = height;
    spec.palette = ColourPalette(256);
    for (std::int32_t i = 0; i < width * (height < 0 ? -height : height); ++i)
        spec.pixels.push_back(static_cast<std::uint32_t>(i * 37 + 1) & 0xFF);
    return spec;
}

// Compares in the order of `spec.pixels`, top row first, whichever way the file stores its rows. A
// failed ASSERT returns from this helper only; the calling test goes on.
void ExpectIndices(const CDibImage& image, const test::BmpSpec& spec)
{
    ASSERT_EQ(image.GetWidth(), spec.width);
    const int height = spec.height < 0 ? -spec.height : spec.height;
    ASSERT_EQ(image.GetHeight(), height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < spec.width; ++x)
            EXPECT_EQ(image.GetPixelIndex(x, y),
                      static_cast<int>(spec.pixels[static_cast<std::size_t>(y * spec.width + x)]))
                << "pixel " << x << "," << y;
}

// --- Longer info headers ---------------------------------------------------

class InfoHeaderSize : public testing::TestWithParam<std::uint32_t> {};

// The same picture is built behind info headers of different lengths. A loader that looked for the
// table at a fixed 40 bytes would read header bytes as colours for the longer ones, and entry 1
// would be wrong.
TEST_P(InfoHeaderSize, ExtraBytesAreSkippedAndTheTableFollows)
{
    test::BmpSpec spec = Plain8();
    spec.infoHeaderSize = GetParam();
    CDibImage image;
    ASSERT_EQ(LoadBytes(image, test::BuildBmp(spec)), 1);
    ExpectIndices(image, spec);
    bmp::RGBQUAD entry;
    ASSERT_TRUE(image.GetColorTableEntry(1, entry));
    EXPECT_EQ(entry.rgbRed, spec.palette[1].red);
    EXPECT_EQ(entry.rgbGreen, spec.palette[1].green);
    EXPECT_EQ(entry.rgbBlue, spec.palette[1].blue);
    // The record keeps the header as read; what the faces draw with tells of
    // 40 bytes only, the table right behind them.
    EXPECT_EQ(image.m_infoHeader.biSize, GetParam());
    // 256 entries of 4 bytes make the 1024; the extra header bytes of the file must not be counted
    // in this block.
    ASSERT_EQ(image.m_pBitmapInfo.size(), 40u + 1024u);
    EXPECT_EQ(bmp::ReadLe32(image.m_pBitmapInfo.get()), 40u);
    // Past the 40-byte header and entry 0. An entry is stored blue, green, red, reserved, so + 2
    // is the red of entry 1.
    EXPECT_EQ(image.m_pBitmapInfo.get()[40 + 4 + 2], spec.palette[1].red);
}

// These lengths are accepted; the refusals at the end of the file try 39 and 125, just outside
// both ends.
INSTANTIATE_TEST_SUITE_P(Load, InfoHeaderSize, testing::Values(40u, 52u, 56u, 108u, 124u));

// --- Where the rows start ----------------------------------------------------

struct RowStart {
    const char* name;
    std::uint16_t bitCount;
    std::uint32_t infoHeaderSize;
    std::uint32_t gap;       // filler bytes (0xEE) between the table and the rows
    // Wider than the 32-bit field it is written to, so that 0xFFFFFFFF stays a real offset, apart
    // from the markers -1 and -2.
    std::int64_t offBits;    // bfOffBits written over the builder's; -1 keeps it, -2 puts it at the file's end
    std::int64_t extraBytes; // junk appended after the rows
};

void PrintTo(const RowStart& c, std::ostream* os)
{
    *os << c.name;
}

class RowsStart : public testing::TestWithParam<RowStart> {};

// The rule these cases hold the loader to: bfOffBits counts when it points behind the header and
// table and before the file's end. Otherwise the rows are taken from right behind the table. The
// cases with a bad offset therefore have no gap, and their pixels still come out right.
TEST_P(RowsStart, WhereTheRulesSay)
{
    const RowStart& c = GetParam();
    test::BmpSpec spec = Plain8(5, 3);
    spec.bitCount = c.bitCount;
    spec.infoHeaderSize = c.infoHeaderSize;
    spec.gapBeforeRows = c.gap;
    // 24-bit rows have no table here, and each index becomes a colour. The multiplication copies
    // the index into all three bytes and the XOR then makes them differ: 1 gives 0x010101, then
    // 0x01A151. An index is at most 0xFF, so the result fits in 24 bits.
    if (c.bitCount == 24) {
        spec.palette.clear();
        for (std::uint32_t& p : spec.pixels)
            p = p * 0x010101u ^ 0x00A050u;
    }
    Bytes bytes = test::BuildBmp(spec);
    // Appended before bfOffBits is patched, since the marker -2 takes the size of the finished
    // file.
    bytes.insert(bytes.end(), static_cast<std::size_t>(c.extraBytes), 0xDD);
    if (c.offBits == -2)
        Patch32(bytes, kOffBits, static_cast<std::uint32_t>(bytes.size()));
    else if (c.offBits >= 0)
        Patch32(bytes, kOffBits, static_cast<std::uint32_t>(c.offBits));

    CDibImage image;
    ASSERT_EQ(LoadBytes(image, bytes), 1);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            const std::uint32_t want = spec.pixels[static_cast<std::size_t>(y * 5 + x)];
            if (c.bitCount == 24)
                EXPECT_EQ(image.GetPixelColor(x, y), want) << x << "," << y;
            else
                EXPECT_EQ(image.GetPixelIndex(x, y), static_cast<int>(want)) << x << "," << y;
        }
}

// The offsets inside the file point short of the rows. 14 + 40 + 12 = 66 is three entries into a
// table that starts at 54; 14 + 50 = 64 lies in a header of 108 bytes that ends at 122; 0 is the
// file header itself. The other bad ones lie at the end of the file or beyond it.
INSTANTIATE_TEST_SUITE_P(Load, RowsStart,
                         testing::Values(RowStart{"GapInsideTheFile", 8, 40, 6, -1, 0},
                                         RowStart{"GapAfterALongHeader", 8, 124, 3, -1, 0},
                                         RowStart{"GapWithoutATable", 24, 40, 2, -1, 0},
                                         RowStart{"OffBitsPastTheEnd", 8, 40, 0, 0x7FFFFFF0, 0},
                                         RowStart{"OffBitsAllOnes", 8, 40, 0, 0xFFFFFFFF, 0},
                                         RowStart{"OffBitsAtTheVeryEnd", 8, 40, 0, -2, 0},
                                         RowStart{"OffBitsInsideTheTable", 8, 40, 0, 14 + 40 + 12, 0},
                                         RowStart{"OffBitsInsideALongHeader", 8, 108, 0, 14 + 50, 0},
                                         RowStart{"OffBitsZero", 8, 40, 0, 0, 0},
                                         RowStart{"TrailingBytesAfterTheRows", 8, 40, 0, -1, 7}),
                         [](const auto& param) { return std::string(param.param.name); });

// --- Top-down files ----------------------------------------------------------

class TopDown : public testing::TestWithParam<std::tuple<std::uint16_t, std::int32_t>> {};

// One list of pixels is stored in both row orders and loaded twice. The two records must agree
// down to the row bytes and the header for drawing, so code that uses a record needs no case for
// top-down files.
TEST_P(TopDown, GivesTheSameRecordAndFilesAsBottomUp)
{
    const auto [bits, height] = GetParam();
    test::BmpSpec spec;
    spec.width = 5;
    spec.height = height;
    spec.bitCount = bits;
    if (bits <= 8)
        spec.palette = ColourPalette(1 << bits);
    // The product wraps at 32 bits and is then cut to the bit count. Pixel 1 is 0x9E3779B1, which
    // becomes 1 at 4 bits, 0xB1 at 8, 0x79B1 at 16 and 0x3779B1 at 24 and 32. The mask for 16 bits
    // leaves the top bit clear, as three fields of 5 bits do not use it.
    for (int i = 0; i < 5 * height; ++i) {
        const auto v = static_cast<std::uint32_t>(i * 2654435761u);
        spec.pixels.push_back(bits <= 8 ? v % (1u << bits) : (bits == 16 ? v & 0x7FFF : v & 0xFFFFFF));
    }
    test::BmpSpec flipped = spec;
    flipped.height = -height;

    CDibImage bottomUp;
    CDibImage topDown;
    ASSERT_EQ(LoadBytes(bottomUp, test::BuildBmp(spec)), 1);
    ASSERT_EQ(LoadBytes(topDown, test::BuildBmp(flipped)), 1);
    EXPECT_EQ(topDown.GetHeight(), height);
    // The sign is gone from the kept header too, not just from GetHeight. With the rows turned to
    // bottom-up, a negative height left here would turn the picture over.
    EXPECT_EQ(topDown.m_infoHeader.biHeight, height);
    ASSERT_EQ(topDown.m_pBits.size(), bottomUp.m_pBits.size());
    EXPECT_EQ(Bytes(topDown.m_pBits.get(), topDown.m_pBits.get() + topDown.m_pBits.size()),
              Bytes(bottomUp.m_pBits.get(), bottomUp.m_pBits.get() + bottomUp.m_pBits.size()));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < 5; ++x) {
            const std::uint32_t want = spec.pixels[static_cast<std::size_t>(y * 5 + x)];
            // GetPixelIndex answers for 4 and 8 bits; at 1 bit, as at 16 and more, it gives -1
            // although a 1-bit file has a table.
            EXPECT_EQ(topDown.GetPixelIndex(x, y), bits == 4 || bits == 8 ? static_cast<int>(want) : -1);
            EXPECT_EQ(topDown.GetPixelColor(x, y), bottomUp.GetPixelColor(x, y));
            // Below 24 bits the pixel is an index or a 16-bit word, not 0xRRGGBB, so there the two
            // records are compared with each other alone.
            if (bits >= 24) {
                EXPECT_EQ(topDown.GetPixelColor(x, y), want);
            }
        }
    EXPECT_EQ(Bytes(topDown.m_pBitmapInfo.get(), topDown.m_pBitmapInfo.get() + topDown.m_pBitmapInfo.size()),
              Bytes(bottomUp.m_pBitmapInfo.get(), bottomUp.m_pBitmapInfo.get() + bottomUp.m_pBitmapInfo.size()))
        << "the same header to draw with";

    using Writer = int (*)(const CDibImage&, ByteSink&);
    // The writers work from the record, so equal output shows that neither the colours nor the
    // mask depend on the row order of the source. Both must also accept the picture: two empty
    // results would compare equal.
    for (const Writer write : {Writer{WriteColorAlphaBmp}, Writer{WriteMaskBmp}}) {
        MemorySink up;
        MemorySink down;
        ASSERT_EQ(write(bottomUp, up), 1);
        ASSERT_EQ(write(topDown, down), 1);
        EXPECT_EQ(down.Take(), up.Take());
    }
}

// A row of 5 pixels needs padding at each of these bit counts but 32. Height 1 has nothing to
// turn, 3 keeps its middle row in place, and 4 moves all its rows.
INSTANTIATE_TEST_SUITE_P(Load, TopDown,
                         testing::Combine(testing::Values<std::uint16_t>(1, 4, 8, 16, 24, 32),
                                          testing::Values<std::int32_t>(1, 3, 4)));

// --- Run-length coded files --------------------------------------------------

struct RleCase {
    const char* name;
    std::uint16_t bitCount;
    std::int32_t width;
    std::int32_t height;
    Bytes codes;
    std::vector<int> picture; // expected indices, top row first
};

void PrintTo(const RleCase& c, std::ostream* os)
{
    *os << c.name;
}

class RunLength : public testing::TestWithParam<RleCase> {};

// The cases fix what happens at the edges. Pixels no code reaches are 0, pixels past the row end
// are dropped without running into the next row, and codes that stop early keep what was decoded.
// In Rle8DeltaAboveTheTopStops, one 7 is set, the delta goes 9 rows up in a picture of 2, and the
// two 5s behind it appear nowhere.
TEST_P(RunLength, DecodesIntoPlainRows)
{
    const RleCase& c = GetParam();
    test::BmpSpec spec;
    spec.width = c.width;
    spec.height = c.height;
    spec.bitCount = c.bitCount;
    // The two codings have numbers of their own: 1 for runs of 8-bit pixels, 2 for 4-bit ones. A
    // coding that does not match the bit count is refused, as the tests further down show.
    spec.compression = c.bitCount == 8 ? 1 : 2;
    spec.palette = ColourPalette(1 << c.bitCount);
    spec.rawRows = c.codes;
    CDibImage image;
    ASSERT_EQ(LoadBytes(image, test::BuildBmp(spec)), 1);
    ASSERT_EQ(image.GetWidth(), c.width);
    ASSERT_EQ(image.GetHeight(), c.height);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            EXPECT_EQ(image.GetPixelIndex(x, y), c.picture[static_cast<std::size_t>(y * c.width + x)])
                << "pixel " << x << "," << y;
    // The record holds plain rows from now on, and says so to the faces.
    EXPECT_EQ(image.m_infoHeader.biCompression, 0u);
    const bmp::BITMAPINFOHEADER handed = bmp::BITMAPINFOHEADER::Decode(image.m_pBitmapInfo.get());
    EXPECT_EQ(handed.biCompression, 0u);
    // The size of the decoded rows with their padding, not the length of the codes. For 6 × 3
    // pixels at 8 bits a row takes 8 bytes, so 24.
    EXPECT_EQ(handed.biSizeImage, image.RowStride() * static_cast<std::uint64_t>(c.height));
}

// Codes are listed bottom row first, as the file stores them.
INSTANTIATE_TEST_SUITE_P(
    Load, RunLength,
    testing::Values(
        RleCase{"Rle8RunsAbsoluteDeltaEndOfLine",
                8,
                6,
                3,
                {
                    0x03, 0x05,                         // three 5s
                    0x00, 0x03, 0x07, 0x08, 0x09, 0x00, // absolute 7 8 9, one byte of padding
                    0x00, 0x00,                         // end of line
                    0x02, 0x04,                         // two 4s
                    0x00, 0x02, 0x02, 0x01,             // delta: 2 right, 1 up
                    0x02, 0x0A,                         // two 10s at x 4
                    0x00, 0x01,                         // end of picture
                },
                {0, 0, 0, 0, 10, 10, //
                 4, 4, 0, 0, 0, 0,   //
                 5, 5, 5, 7, 8, 9}},
        RleCase{"Rle4RunsAbsoluteDeltaEndOfLine",
                4,
                7,
                2,
                {
                    0x00, 0x05, 0x12, 0x34, 0x50, 0x00, // absolute 1 2 3 4 5, one byte of padding
                    0x02, 0x67,                         // 6 7
                    0x00, 0x00,                         // end of line
                    0x03, 0x9A,                         // 9 10 9
                    0x00, 0x02, 0x02, 0x00,             // delta: 2 right
                    0x01, 0xF0,                         // 15
                    0x00, 0x01,                         // end of picture
                },
                {9, 10, 9, 0, 0, 15, 0, //
                 1, 2, 3, 4, 5, 6, 7}},
        RleCase{"Rle4AbsoluteOfEvenBytesHasNoPadding",
                4,
                6,
                1,
                {0x00, 0x04, 0xAB, 0xCD, 0x02, 0x12, 0x00, 0x01},
                {10, 11, 12, 13, 1, 2}},
        RleCase{"Rle8PixelsPastTheRowEndAreDropped",
                8,
                2,
                2,
                {0x05, 0x09, 0x00, 0x00, 0x00, 0x03, 0x01, 0x02, 0x03, 0x00, 0x00, 0x01},
                {1, 2, 9, 9}},
        RleCase{"Rle8DeltaAboveTheTopStops", 8, 2, 2, {0x01, 0x07, 0x00, 0x02, 0x00, 0x09, 0x02, 0x05}, {0, 0, 7, 0}},
        RleCase{"Rle8WithoutEndOfPicture", 8, 3, 2, {0x03, 0x06, 0x00, 0x00, 0x01, 0x02}, {2, 0, 0, 6, 6, 6}},
        RleCase{"Rle8CutInsideAnAbsoluteRun", 8, 4, 1, {0x00, 0x04, 0x0B, 0x0C}, {11, 12, 0, 0}},
        RleCase{"Rle8CutInsideADelta", 8, 3, 1, {0x01, 0x05, 0x00, 0x02, 0x01}, {5, 0, 0}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(Load, RunLengthRowsStartAtOffBits)
{
    test::BmpSpec spec;
    spec.width = 2;
    spec.height = 1;
    spec.compression = 1;
    spec.palette = ColourPalette(256);
    spec.gapBeforeRows = 4; // 0xEE 0xEE would be a run of 238s if read as codes
    // Two pixels of 0x21 and the end of the picture, which fill the 2 × 1 picture exactly.
    spec.rawRows = {0x02, 0x21, 0x00, 0x01};
    CDibImage image;
    ASSERT_EQ(LoadBytes(image, test::BuildBmp(spec)), 1);
    EXPECT_EQ(image.GetPixelIndex(0, 0), 0x21);
    EXPECT_EQ(image.GetPixelIndex(1, 0), 0x21);
}

// --- Bit fields and 16-bit files ---------------------------------------------

struct FieldCase {
    const char* name;
    std::uint16_t bitCount;
    std::uint32_t compression;
    std::uint32_t infoHeaderSize;
    std::vector<std::uint32_t> masks;
    // Also the number of palette entries the test puts in the file; 0 means no table.
    std::uint32_t clrUsed;
    std::vector<std::uint32_t> pixels; // as stored: 16-bit words, or 0xRRGGBB
};

void PrintTo(const FieldCase& c, std::ostream* os)
{
    *os << c.name;
}

class Fields : public testing::TestWithParam<FieldCase> {};

TEST_P(Fields, MasksAndTableAreKeptToDrawWith)
{
    const FieldCase& c = GetParam();
    test::BmpSpec spec;
    // One pixel a column in a single row, so x is also the place in `c.pixels` and the row order
    // does not matter.
    spec.width = static_cast<std::int32_t>(c.pixels.size());
    spec.height = 1;
    spec.bitCount = c.bitCount;
    spec.compression = c.compression;
    spec.infoHeaderSize = c.infoHeaderSize;
    spec.masks = c.masks;
    spec.clrUsed = c.clrUsed;
    spec.palette = ColourPalette(static_cast<int>(c.clrUsed));
    spec.pixels = c.pixels;
    CDibImage image;
    ASSERT_EQ(LoadBytes(image, test::BuildBmp(spec)), 1);
    // Above 8 bits a colour count of 0 means no table at all; it does not stand for the largest
    // one as it does at 8 bits.
    EXPECT_EQ(image.ColorCount(), static_cast<int>(c.clrUsed));
    // Bit-field rows keep their masks behind the 40-byte header, the table
    // follows; plain 32-bit rows have 4 zero bytes in place of a table.
    const std::size_t masks = c.compression == 3 ? 12 : 0;
    // Examples of the whole block: Masks565ThenATable has 40 + 12 + 3 * 4 = 64 bytes,
    // Plain16WithATable 40 + 2 * 4 = 48, Plain32 40 + 4 = 44.
    const std::size_t table = c.bitCount == 32 && c.compression == 0 ? 4 : 4 * std::size_t{c.clrUsed};
    ASSERT_EQ(image.m_pBitmapInfo.size(), 40 + masks + table);
    for (std::size_t i = 0; i < masks / 4; ++i)
        EXPECT_EQ(bmp::ReadLe32(image.m_pBitmapInfo.get() + 40 + 4 * i), c.masks[i]) << "mask " << i;
    if (c.clrUsed > 0) {
        const std::size_t last = c.clrUsed - 1;
        // The last entry is read because it shows both a table that starts too early and one that
        // is cut short. With masks and three colours it starts at 40 + 12 + 8 = 60, and + 1 is its
        // green, 253.
        EXPECT_EQ(image.m_pBitmapInfo.get()[40 + masks + 4 * last + 1], spec.palette[last].green);
    }
    for (int x = 0; x < spec.width; ++x) {
        EXPECT_EQ(image.GetPixelIndex(x, 0), -1);
        // GetPixelColor gives 0 for 16-bit rows, whatever the pixel. These rows are kept with
        // their masks for drawing and are not turned into colours here.
        EXPECT_EQ(image.GetPixelColor(x, 0), c.bitCount == 32 ? c.pixels[static_cast<std::size_t>(x)] : 0u);
    }
}

const std::vector<std::uint32_t> kMasks565 = {0xF800, 0x07E0, 0x001F};
// The usual order: stored lowest byte first, a pixel lies in memory as blue, green, red and a
// fourth byte.
const std::vector<std::uint32_t> kMasksBgr = {0x00FF0000, 0x0000FF00, 0x000000FF};
const std::vector<std::uint32_t> kPixels565 = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0000};
// Plain 16-bit rows have no masks and use 5 bits a component, so full green is 0x03E0 here and
// 0x07E0 in the list above.
const std::vector<std::uint32_t> kPixels555 = {0x7C00, 0x03E0, 0x001F, 0x7FFF, 0x0000};
const std::vector<std::uint32_t> kPixels32 = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000};

INSTANTIATE_TEST_SUITE_P(Load, Fields,
                         testing::Values(FieldCase{"Masks565AfterA40ByteHeader", 16, 3, 40, kMasks565, 0, kPixels565},
                                         FieldCase{"Masks565InsideAV4Header", 16, 3, 108, kMasks565, 0, kPixels565},
                                         FieldCase{"Masks565InsideA52ByteHeader", 16, 3, 52, kMasks565, 0, kPixels565},
                                         FieldCase{"Masks565ThenATable", 16, 3, 40, kMasks565, 3, kPixels565},
                                         FieldCase{"Plain16HasNoImpliedTable", 16, 0, 40, {}, 0, kPixels555},
                                         FieldCase{"Plain16WithATable", 16, 0, 40, {}, 2, kPixels555},
                                         FieldCase{"MasksBgrAt32AfterA40ByteHeader", 32, 3, 40, kMasksBgr, 0,
                                                   kPixels32},
                                         FieldCase{"MasksBgrAt32InsideAV5Header", 32, 3, 124, kMasksBgr, 0, kPixels32},
                                         FieldCase{"Plain32", 32, 0, 40, {}, 0, kPixels32}),
                         [](const auto& param) { return std::string(param.param.name); });

// 32-bit rows of another byte order (red first, as our own "_F.bmp") are held
// in the usual one, and the masks handed to a face say so; top-down rows
// and a file cut short in its rows too.
TEST(Load, ThirtyTwoBitRowsOfAnyByteOrderAreHeldInTheUsualOne)
{
    test::BmpSpec spec;
    spec.width = 2;
    spec.height = -2;
    spec.bitCount = 32;
    spec.compression = 3;
    spec.infoHeaderSize = 108;
    // Red is the lowest byte here, the reverse of kMasksBgr, and the fourth mask makes the top
    // byte alpha.
    spec.masks = {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000};
    // The first pixel lies in the file as 12 34 56 80, so its colour is 0x123456 and its alpha
    // 0x80. The second is opaque red, the third blue with alpha 0.
    spec.pixels = {0x80563412, 0xFF0000FF, 0x00FF0000, 0x7F00FF00}; // stored red, green, blue, alpha
    Bytes bytes = test::BuildBmp(spec);
    // With top-down rows the end of the file is pixel (1, 1). Whole, it would be green with alpha
    // 0x7F; the checks below expect 0 for both.
    bytes.resize(bytes.size() - 4); // the last pixel is cut off: zero
    CDibImage image;
    ASSERT_EQ(LoadBytes(image, bytes), 1);
    // The masks must change together with the bytes. Handing on the file's own masks with
    // reordered rows would draw red as blue.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(bmp::ReadLe32(image.m_pBitmapInfo.get() + 40 + 4 * i), kMasksBgr[i]) << "mask " << i;
    EXPECT_EQ(image.GetPixelColor(0, 0), 0x123456u);
    EXPECT_EQ(image.GetPixelColor(1, 0), 0xFF0000u);
    EXPECT_EQ(image.GetPixelColor(0, 1), 0x0000FFu);
    EXPECT_EQ(image.GetPixelColor(1, 1), 0u);
    EXPECT_EQ(image.GetPixelAlpha(0, 0), 0x80);
    EXPECT_EQ(image.GetPixelAlpha(0, 1), 0x00);
    EXPECT_EQ(image.GetPixelAlpha(1, 1), 0x00);
    EXPECT_EQ(image.GetRow(0)[3], 0x80) << "the alpha byte is held fourth";
}

// --- Refused files -----------------------------------------------------------

enum class Base { Plain8, Plain4, Plain24, Plain32, Fields32, Plain16, Rle8 };

// A small file that loads as it stands, one for each kind of rows the refusals start from. A
// refusal then changes one aspect of it, so the base should stay valid when this is edited.
test::BmpSpec MakeBase(Base base)
{
    test::BmpSpec spec;
    spec.width = 3;
    spec.height = 2;
    switch (base) {
    case Base::Plain8:
        return Plain8();
    case Base::Plain4:
        spec.bitCount = 4;
        spec.palette = ColourPalette(16);
        break;
    case Base::Plain24:
        spec.bitCount = 24;
        break;
    case Base::Plain32:
        spec.bitCount = 32;
        break;
    case Base::Fields32:
        spec.bitCount = 32;
        spec.compression = 3;
        spec.masks = kMasksBgr;
        break;
    case Base::Plain16:
        spec.bitCount = 16;
        break;
    case Base::Rle8:
        spec.compression = 1;
        spec.palette = ColourPalette(256);
        // Three 1s, end of line, three 2s, end of picture: both rows are filled, so nothing in the
        // codes themselves gives a reason to refuse.
        spec.rawRows = {0x03, 0x01, 0x00, 0x00, 0x03, 0x02, 0x00, 0x01};
        break;
    }
    return spec;
}

struct Field {
    std::size_t offset;
    std::uint32_t value;
};

struct Refusal {
    const char* name;
    Base base;
    std::vector<Field> fields; // written over the base file's header
    std::size_t cutTo = 0;     // when not 0, the file is cut to this many bytes
};

void PrintTo(const Refusal& c, std::ostream* os)
{
    *os << c.name;
}

// Counts the entries of the process's descriptor folder. The iterator's own descriptor is in the
// count each time, so it cancels out when two counts are compared. If the folder cannot be read,
// the count is 0 and nothing is thrown.
std::size_t OpenFileCount()
{
    std::error_code ec;
    std::size_t n = 0;
    for (auto it = std::filesystem::directory_iterator("/proc/self/fd", ec); !ec && it != std::filesystem::end(it);
         it.increment(ec))
        ++n;
    return n;
}

class Refused : public testing::TestWithParam<Refusal> {};

TEST_P(Refused, LoadFailsAndHoldsNothing)
{
    Bytes bytes = test::BuildBmp(MakeBase(GetParam().base));
    // Patched while the file is still whole, and cut afterwards: Patch32 needs its four bytes to
    // be there.
    for (const Field& f : GetParam().fields)
        Patch32(bytes, f.offset, f.value);
    if (GetParam().cutTo != 0)
        bytes.resize(GetParam().cutTo);
    test::TempDir dir;
    test::WriteFile(dir / "in.bmp", bytes);

    // Taken once the input has been written, so that what lies between the two counts is the
    // loading.
    const std::size_t filesBefore = OpenFileCount();
    CDibImage image;
    EXPECT_EQ(image.Load((dir / "in.bmp").c_str()), 0);
    EXPECT_EQ(image.m_bLoaded, 0);
    EXPECT_EQ(image.GetWidth(), 0);
    // A refused load leaves neither block behind, even where the header was good enough to read a
    // size from.
    EXPECT_FALSE(image.m_pBits);
    EXPECT_FALSE(image.m_pBitmapInfo);
    // The same object is used again on purpose of the check: a refusal must leave it fit for
    // another load, which here has to fail as well.
    EXPECT_EQ(LoadBytes(image, bytes), 0) << "the same bytes in memory";
    EXPECT_FALSE(image.m_pBits);
#if !defined(_WIN32)
    // Under Wine /proc shows Wine's own descriptors, which come and go; there
    // the locked-source tests show that a refused file is closed again.
    EXPECT_EQ(OpenFileCount(), filesBefore) << "the source file was left open";
#else
    (void)filesBefore;
#endif
}

// The control for the refusals. If a base did not load by itself, each case built on it would pass
// without its changed field having any part in it.
TEST(Load, EveryBaseOfTheRefusalsLoads)
{
    for (Base base :
         {Base::Plain8, Base::Plain4, Base::Plain24, Base::Plain32, Base::Fields32, Base::Plain16, Base::Rle8}) {
        CDibImage image;
        EXPECT_EQ(LoadBytes(image, test::BuildBmp(MakeBase(base))), 1) << static_cast<int>(base);
    }
}

// Planes (1) and bit count, written together from biPlanes on.
constexpr std::uint32_t Bits(std::uint32_t count)
{
    // Stored lowest byte first, the low half lands on the planes and the high half on the bit
    // count: Bits(48) is 0x00300001. The planes stay 1, so the bit count is what changes.
    return (count << 16) | 1u;
}

// Offsets 54, 58 and 62 are the red, green and blue masks, right behind the 14 + 40 bytes of
// headers. The sizes are chosen around the limits of 32-bit arithmetic: 65536 × 32768 is exactly
// 2^31 pixels, 46341 × 46341 is 2147488281 and just over it, and 0x7FFFFFFF pixels of 4 bytes need
// almost 8 GiB in one row. 16384 × 4 × 16385 is 1 GiB and one row of 64 KiB. A product cut to 32
// bits could look small enough to load.
INSTANTIATE_TEST_SUITE_P(
    Load, Refused,
    testing::Values(
        // Info header sizes.
        Refusal{"HeaderOf0", Base::Plain8, {{kBiSize, 0}}}, Refusal{"HeaderOf12", Base::Plain8, {{kBiSize, 12}}},
        Refusal{"HeaderOf39", Base::Plain8, {{kBiSize, 39}}}, Refusal{"HeaderOf125", Base::Plain8, {{kBiSize, 125}}},
        Refusal{"HeaderOf4GiB", Base::Plain8, {{kBiSize, 0xFFFFFFFF}}},
        Refusal{"CutBeforeTheBitCount", Base::Plain8, {}, 14 + 12},
        Refusal{"CutInsideTheFileHeader", Base::Plain8, {}, 10},
        // Width, height, bit count, colour count.
        Refusal{"WidthZero", Base::Plain8, {{kBiWidth, 0}}},
        Refusal{"WidthMinusOne", Base::Plain8, {{kBiWidth, 0xFFFFFFFF}}},
        Refusal{"WidthMostNegative", Base::Plain8, {{kBiWidth, 0x80000000}}},
        Refusal{"HeightZero", Base::Plain8, {{kBiHeight, 0}}},
        Refusal{"HeightMostNegative", Base::Plain8, {{kBiHeight, 0x80000000}}},
        Refusal{"BitCount0", Base::Plain8, {{kBiPlanes, Bits(0)}}},
        Refusal{"BitCount2", Base::Plain8, {{kBiPlanes, Bits(2)}}},
        Refusal{"BitCount7", Base::Plain8, {{kBiPlanes, Bits(7)}}},
        Refusal{"BitCount12", Base::Plain8, {{kBiPlanes, Bits(12)}}},
        Refusal{"BitCount48", Base::Plain24, {{kBiPlanes, Bits(48)}}},
        Refusal{"BitCount64", Base::Plain32, {{kBiPlanes, Bits(64)}}},
        Refusal{"BitCount65535", Base::Plain8, {{kBiPlanes, Bits(0xFFFF)}}},
        Refusal{"ColourCount257", Base::Plain8, {{kBiClrUsed, 257}}},
        Refusal{"ColourCount4G", Base::Plain8, {{kBiClrUsed, 0xFFFFFFFF}}},
        Refusal{"ColourCount257At4Bits", Base::Plain4, {{kBiClrUsed, 257}}},
        Refusal{"ColourCount257At16Bits", Base::Plain16, {{kBiClrUsed, 257}}},
        // Compression.
        Refusal{"Jpeg", Base::Plain24, {{kBiCompression, 4}}}, Refusal{"Png", Base::Plain24, {{kBiCompression, 5}}},
        Refusal{"AlphaBitFields", Base::Fields32, {{kBiCompression, 6}}},
        Refusal{"CompressionGarbage", Base::Plain8, {{kBiCompression, 0x7FFFFFFF}}},
        Refusal{"CompressionAllOnes", Base::Plain8, {{kBiCompression, 0xFFFFFFFF}}},
        Refusal{"Rle8TopDown", Base::Rle8, {{kBiHeight, static_cast<std::uint32_t>(-2)}}},
        Refusal{"Rle8At4Bits", Base::Plain4, {{kBiCompression, 1}}},
        Refusal{"Rle4At8Bits", Base::Plain8, {{kBiCompression, 2}}},
        Refusal{"Rle8At24Bits", Base::Plain24, {{kBiCompression, 1}}},
        Refusal{"BitFieldsAt8Bits", Base::Plain8, {{kBiCompression, 3}}},
        Refusal{"BitFieldsAt24Bits", Base::Plain24, {{kBiCompression, 3}}},
        Refusal{"MasksOneByteTwiceAt32", Base::Fields32, {{54, 0x000000FF}}},
        Refusal{"MasksAcrossBytesAt32", Base::Fields32, {{54, 0x00FFFF00}, {58, 0x000000FF}, {62, 0xFF000000}}},
        Refusal{"MasksNarrowAt32", Base::Fields32, {{54, 0x00FF0000}, {58, 0x0000FF00}, {62, 0x0000000F}}},
        Refusal{"MasksZeroAt32", Base::Fields32, {{54, 0}, {58, 0}, {62, 0}}},
        Refusal{"MasksCutByA44ByteHeader", Base::Fields32, {{kBiSize, 44}}},
        // Sizes: refused from the header alone, before any block is taken.
        Refusal{"TwoTo31Pixels", Base::Plain8, {{kBiPlanes, Bits(1)}, {kBiWidth, 65536}, {kBiHeight, 32768}}},
        Refusal{"TwoTo31PixelsTopDown",
                Base::Plain8,
                {{kBiPlanes, Bits(1)}, {kBiWidth, 65536}, {kBiHeight, static_cast<std::uint32_t>(-32768)}}},
        Refusal{"WidestTimesTwo", Base::Plain8, {{kBiPlanes, Bits(1)}, {kBiWidth, 0x7FFFFFFF}, {kBiHeight, 2}}},
        Refusal{"SquareOver2To31", Base::Plain8, {{kBiPlanes, Bits(1)}, {kBiWidth, 46341}, {kBiHeight, 46341}}},
        Refusal{"BlockOneRowOverTheCap", Base::Plain32, {{kBiWidth, 16384}, {kBiHeight, 16385}}},
        Refusal{"BlockOver4GiBInOneRow", Base::Plain32, {{kBiWidth, 0x7FFFFFFF}, {kBiHeight, 1}}},
        Refusal{"BlockOverTheCapAt24", Base::Plain24, {{kBiWidth, 20000}, {kBiHeight, 20000}}}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace
} // namespace korvane
