// PNG files through the loader: each kind fills the record as the BMP of the
// same picture does, and a damaged file is refused. The same tests run on
// Linux (libspng) and under Wine (the Windows Imaging Component).

#include "image/dib_image.hpp"
#include "support/bmp_builder.hpp"
#include "support/png_builder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace korvane {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::LoadBytes;
using test::PngSpec;
using test::Rgb;

// Distinct colours, none grey, so that a table read from the wrong place shows.
std::vector<Rgb> Colours(std::size_t count)
{
    std::vector<Rgb> palette;
    for (std::size_t i = 0; i < count; ++i)
        palette.push_back({static_cast<std::uint8_t>(i * 37 + 5), static_cast<std::uint8_t>(255 - i * 11),
                           static_cast<std::uint8_t>(i * 91 + 17), 0});
    return palette;
}

// The record's block of rows, all of it, padding included.
Bytes Rows(const CDibImage& image)
{
    return Bytes(image.m_pBits.get(), image.m_pBits.get() + image.RowStride() * image.GetHeight());
}

// Loads both files and expects the same record: size, bit count, colour
// count and table, and every byte of the rows. The converters read nothing
// else, so every kind then writes the same bytes for both.
void ExpectSameRecord(const Bytes& png, const Bytes& bmp)
{
    CDibImage fromPng;
    CDibImage fromBmp;
    ASSERT_EQ(LoadBytes(fromPng, png), 1);
    ASSERT_EQ(LoadBytes(fromBmp, bmp), 1) << "the equivalent BMP itself does not load";
    EXPECT_EQ(fromPng.GetWidth(), fromBmp.GetWidth());
    EXPECT_EQ(fromPng.GetHeight(), fromBmp.GetHeight());
    EXPECT_EQ(fromPng.GetBitCount(), fromBmp.GetBitCount());
    EXPECT_EQ(fromPng.m_bNoColorTable, fromBmp.m_bNoColorTable);
    ASSERT_EQ(fromPng.ColorCount(), fromBmp.ColorCount());
    for (int i = 0; i < fromBmp.ColorCount(); ++i) {
        bmp::RGBQUAD a;
        bmp::RGBQUAD b;
        ASSERT_TRUE(fromPng.GetColorTableEntry(i, a));
        ASSERT_TRUE(fromBmp.GetColorTableEntry(i, b));
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "colour " << i;
    }
    EXPECT_EQ(Rows(fromPng), Rows(fromBmp));
    // What a face draws from: the header handed over (but for the
    // resolution, which a BMP may give and these PNGs do not) and the table.
    Bytes pngInfo(fromPng.m_pBitmapInfo.get(), fromPng.m_pBitmapInfo.get() + fromPng.m_pBitmapInfo.size());
    Bytes bmpInfo(fromBmp.m_pBitmapInfo.get(), fromBmp.m_pBitmapInfo.get() + fromBmp.m_pBitmapInfo.size());
    ASSERT_EQ(pngInfo.size(), bmpInfo.size());
    std::fill(bmpInfo.begin() + 24, bmpInfo.begin() + 32, 0); // biXPelsPerMeter, biYPelsPerMeter
    EXPECT_EQ(pngInfo, bmpInfo);
}

struct PaletteCase {
    const char* name;
    std::uint8_t depth;
    std::uint32_t width;
    std::uint32_t height;
    std::size_t entries; // of the PLTE
    std::size_t idatPieces = 1;
    bool extras = false; // tRNS and text chunks, which change nothing
};

// Indices run through every value the depth holds, some past the PLTE's end.
std::vector<std::uint32_t> Indices(const PaletteCase& c)
{
    std::vector<std::uint32_t> indices;
    for (std::uint32_t y = 0; y < c.height; ++y)
        for (std::uint32_t x = 0; x < c.width; ++x)
            indices.push_back((x * 5 + y * 3) % (1u << c.depth));
    return indices;
}

class PalettePng : public testing::TestWithParam<PaletteCase> {};

TEST_P(PalettePng, LoadsAsTheEightBitBmpOfItsIndicesAndPlte)
{
    const PaletteCase& c = GetParam();
    PngSpec png;
    png.width = c.width;
    png.height = c.height;
    png.bitDepth = c.depth;
    png.colourType = 3;
    png.palette = Colours(c.entries);
    png.pixels = Indices(c);
    png.idatPieces = c.idatPieces;
    png.textChunks = c.extras;
    if (c.extras)
        png.trns = {0, 128, 255};

    test::BmpSpec bmp;
    bmp.width = static_cast<std::int32_t>(c.width);
    bmp.height = static_cast<std::int32_t>(c.height);
    bmp.bitCount = 8;
    bmp.palette = Colours(c.entries);
    bmp.clrUsed = static_cast<std::uint32_t>(c.entries);
    bmp.pixels = Indices(c);
    ExpectSameRecord(test::BuildPng(png), test::BuildBmp(bmp));

    CDibImage image;
    ASSERT_EQ(LoadBytes(image, test::BuildPng(png)), 1);
    EXPECT_EQ(image.m_infoHeader.biClrUsed, c.entries);
    const std::vector<std::uint32_t> indices = Indices(c);
    for (std::uint32_t y = 0; y < c.height; ++y)
        for (std::uint32_t x = 0; x < c.width; ++x)
            ASSERT_EQ(image.GetPixelIndex(static_cast<int>(x), static_cast<int>(y)),
                      static_cast<int>(indices[y * c.width + x]))
                << x << ", " << y;
}

const PaletteCase kPaletteCases[] = {
    // Rows that end inside a byte, and a width of exactly one byte.
    {"Depth1Width1", 1, 1, 3, 2},
    {"Depth1Width7", 1, 7, 2, 2},
    {"Depth1Width8", 1, 8, 2, 2},
    {"Depth1Width9OneEntry", 1, 9, 2, 1},
    {"Depth2Width5", 2, 5, 3, 4},
    {"Depth2ThreeEntries", 2, 13, 2, 3},
    {"Depth4Width9", 4, 9, 2, 16},
    {"Depth4ShortPlte", 4, 32, 2, 11},
    {"Depth8Plte256", 8, 16, 3, 256},
    {"Depth8Plte40", 8, 33, 2, 40},
    {"Depth8OneEntry", 8, 3, 1, 1},
    {"TallPicture", 4, 2, 300, 16},
    {"ImageDataInSevenChunks", 8, 16, 8, 256, 7},
    {"TransparencyAndTextChangeNothing", 4, 16, 2, 16, 2, true},
};

INSTANTIATE_TEST_SUITE_P(Png, PalettePng, testing::ValuesIn(kPaletteCases),
                         [](const testing::TestParamInfo<PaletteCase>& param) {
                             return std::string(param.param.name);
                         });

struct ColourCase {
    const char* name;
    std::uint8_t colourType;
    std::uint8_t depth;
    std::vector<std::uint32_t> pixels;  // as PngSpec takes them
    std::vector<std::uint32_t> colours; // 0xRRGGBB the loader must give
};

std::uint32_t Grey(std::uint32_t level)
{
    return level * 0x010101;
}

// Grey levels are spread over 0 to 255, 16-bit samples keep their high byte,
// alpha plays no part.
const ColourCase kColourCases[] = {
    {"Grey1", 0, 1, {0, 1, 1, 0, 1}, {Grey(0), Grey(255), Grey(255), Grey(0), Grey(255)}},
    {"Grey2", 0, 2, {0, 1, 2, 3, 2}, {Grey(0), Grey(85), Grey(170), Grey(255), Grey(170)}},
    {"Grey4", 0, 4, {0, 1, 7, 15, 9}, {Grey(0), Grey(17), Grey(119), Grey(255), Grey(153)}},
    {"Grey8", 0, 8, {0, 1, 127, 200, 255}, {Grey(0), Grey(1), Grey(127), Grey(200), Grey(255)}},
    {"Grey16", 0, 16, {0x00FF, 0x0100, 0x7F80, 0xC8FF, 0xFFFF}, {Grey(0), Grey(1), Grey(127), Grey(200), Grey(255)}},
    {"GreyAlpha8",
     4,
     8,
     {0x00000010, 0xFF000020, 0x80000030, 0x000000FF, 0x01000000},
     {Grey(0x10), Grey(0x20), Grey(0x30), Grey(0xFF), Grey(0)}},
    {"Colour8",
     2,
     8,
     {0x123456, 0xFF0000, 0x00FF00, 0x0000FF, 0xFEDCBA},
     {0x123456, 0xFF0000, 0x00FF00, 0x0000FF, 0xFEDCBA}},
    {"ColourAlpha8",
     6,
     8,
     {0x00123456, 0xFFFF0000, 0x8000FF00, 0x010000FF, 0x7FFEDCBA},
     {0x123456, 0xFF0000, 0x00FF00, 0x0000FF, 0xFEDCBA}},
};

class ColourPng : public testing::TestWithParam<ColourCase> {};

TEST_P(ColourPng, LoadsAsTheTwentyFourBitBmpOfItsColours)
{
    const ColourCase& c = GetParam();
    PngSpec png;
    png.width = static_cast<std::uint32_t>(c.pixels.size());
    png.height = 2; // the second row the first reversed
    png.bitDepth = c.depth;
    png.colourType = c.colourType;
    png.pixels = c.pixels;
    png.pixels.insert(png.pixels.end(), c.pixels.rbegin(), c.pixels.rend());
    std::vector<std::uint32_t> colours = c.colours;
    colours.insert(colours.end(), c.colours.rbegin(), c.colours.rend());

    test::BmpSpec bmp;
    bmp.width = static_cast<std::int32_t>(png.width);
    bmp.height = 2;
    bmp.bitCount = 24;
    bmp.pixels = colours;
    ExpectSameRecord(test::BuildPng(png), test::BuildBmp(bmp));

    CDibImage image;
    ASSERT_EQ(LoadBytes(image, test::BuildPng(png)), 1);
    EXPECT_EQ(image.GetBitCount(), 24);
    EXPECT_EQ(image.m_bNoColorTable, 1);
    for (int x = 0; x < image.GetWidth(); ++x) {
        EXPECT_EQ(image.GetPixelColor(x, 0), c.colours[static_cast<std::size_t>(x)]) << x;
        EXPECT_EQ(image.GetPixelIndex(x, 0), -1);
    }
}

INSTANTIATE_TEST_SUITE_P(Png, ColourPng, testing::ValuesIn(kColourCases),
                         [](const testing::TestParamInfo<ColourCase>& param) { return std::string(param.param.name); });

// The file the damage is done to: 16 × 4 at 8 bits, 16 colours, the image
// data in two chunks, text chunks before and after it.
PngSpec Reference()
{
    PngSpec s;
    s.width = 16;
    s.height = 4;
    s.palette = Colours(16);
    for (std::uint32_t i = 0; i < 64; ++i)
        s.pixels.push_back(i % 16);
    s.idatPieces = 2;
    s.textChunks = true;
    return s;
}

using Damage = std::function<void(Bytes&)>;

struct DamageCase {
    const char* name;
    Damage damage;
    bool loads; // as the undamaged picture
};

// Offsets inside a chunk that starts at `at`.
constexpr std::size_t kData = 8;
std::size_t CrcOf(const Bytes& png, std::size_t at)
{
    const std::size_t length =
        (std::size_t{png[at]} << 24) | (std::size_t{png[at + 1]} << 16) | (std::size_t{png[at + 2]} << 8) | png[at + 3];
    return at + kData + length;
}

Damage Flip(const char* chunk, int index, std::size_t offset)
{
    return [=](Bytes& png) { png[test::PngChunkAt(png, chunk, index) + offset] ^= 0x01; };
}
Damage FlipCrc(const char* chunk, int index = 0)
{
    return [=](Bytes& png) { png[CrcOf(png, test::PngChunkAt(png, chunk, index))] ^= 0x80; };
}
// Changes a data byte and writes the right CRC: the chunk is whole, its content wrong.
Damage Set(const char* chunk, int index, std::size_t offset, std::uint8_t value)
{
    return [=](Bytes& png) {
        const std::size_t at = test::PngChunkAt(png, chunk, index);
        png[at + kData + offset] = value;
        test::FixPngCrc(png, at);
    };
}
Damage CutAt(std::function<std::size_t(const Bytes&)> where)
{
    return [=](Bytes& png) { png.resize(where(png)); };
}
Damage CutInside(const char* chunk, int index, std::size_t offset)
{
    return CutAt([=](const Bytes& png) { return test::PngChunkAt(png, chunk, index) + offset; });
}
Damage Remove(const char* chunk)
{
    return [=](Bytes& png) {
        const std::size_t at = test::PngChunkAt(png, chunk);
        png.erase(png.begin() + static_cast<std::ptrdiff_t>(at),
                  png.begin() + static_cast<std::ptrdiff_t>(CrcOf(png, at) + 4));
    };
}
// Puts a whole chunk of `type` with `data` just before the first IDAT.
Damage Insert(const char* type, Bytes data)
{
    return [=](Bytes& png) {
        Bytes chunk(12 + data.size(), 0); // length, type, data, CRC
        chunk[3] = static_cast<std::uint8_t>(data.size());
        std::memcpy(chunk.data() + 4, type, 4);
        std::copy(data.begin(), data.end(), chunk.begin() + kData);
        test::FixPngCrc(chunk, 0);
        png.insert(png.begin() + static_cast<std::ptrdiff_t>(test::PngChunkAt(png, "IDAT")), chunk.begin(),
                   chunk.end());
    };
}

// IHDR's fields, after its 8-byte head: width 0, height 4, depth 8, colour
// type 9, compression 10, filter 11, interlace 12.
const DamageCase kDamageCases[] = {
    {"SignatureFirstByte", [](Bytes& png) { png[0] = 0x88; }, false},
    {"SignatureLineEnd", [](Bytes& png) { png[4] = '\n'; }, false},
    {"SignatureLastByte", [](Bytes& png) { png[7] = 0; }, false},
    {"HeaderCrc", FlipCrc("IHDR"), false},
    {"HeaderWidth", Flip("IHDR", 0, kData + 3), false},
    {"HeaderLength", [](Bytes& png) { png[11] = 14; }, false},
    {"WidthZero", Set("IHDR", 0, 3, 0), false},
    {"HeightTooLarge", Set("IHDR", 0, 4, 0x80), false},
    {"DepthSixteenForPalette", Set("IHDR", 0, 8, 16), false},
    {"ColourTypeFive", Set("IHDR", 0, 9, 5), false},
    {"CompressionOne", Set("IHDR", 0, 10, 1), false},
    {"FilterMethodOne", Set("IHDR", 0, 11, 1), false},
    {"InterlaceTwo", Set("IHDR", 0, 12, 2), false},
    {"PaletteCrc", FlipCrc("PLTE"), false},
    {"PaletteData", Flip("PLTE", 0, kData), false},
    {"PaletteMissing", Remove("PLTE"), false},
    {"TextCrcBeforeImageData", FlipCrc("tEXt", 0), false},
    {"TextCrcAfterImageData", FlipCrc("tEXt", 1), false},
    {"ImageDataCrc", FlipCrc("IDAT", 1), false},
    {"ImageDataByte", Flip("IDAT", 0, kData + 9), false},
    {"ZlibMethod", Set("IDAT", 0, 0, 0x79), false},
    {"ZlibCheckBits", Set("IDAT", 0, 1, 0x02), false},
    {"StoredBlockLength", Set("IDAT", 0, 3, 0x41), false},
    {"Adler32",
     [](Bytes& png) {
         const std::size_t last = test::PngChunkAt(png, "IDAT", 1);
         png[CrcOf(png, last) - 1] ^= 0x01; // the stream's last byte
         test::FixPngCrc(png, last);
     },
     false},
    {"ImageDataMissing", Remove("IDAT"), false},
    {"FewerRowsThanTheHeaderSays", Set("IHDR", 0, 7, 5), false},
    {"DepthOneWithSixteenEntries", Set("IHDR", 0, 8, 1), false},
    {"EndCrc", FlipCrc("IEND"), false},
    {"UnknownCriticalChunk", Insert("KRVN", {1, 2, 3}), false},
    {"CutAfterSignature", CutAt([](const Bytes&) { return std::size_t{8}; }), false},
    {"CutInsideHeader", CutAt([](const Bytes&) { return std::size_t{20}; }), false},
    {"CutAfterHeader", CutAt([](const Bytes&) { return std::size_t{33}; }), false},
    {"CutInsidePalette", CutInside("PLTE", 0, 20), false},
    {"CutInsideImageData", CutInside("IDAT", 1, 10), false},
    {"CutBeforeSecondImageChunk", CutInside("IDAT", 1, 0), false},
    {"CutBeforeEnd", CutInside("IEND", 0, 0), false},
    {"CutInsideEndCrc", CutInside("IEND", 0, 10), false},
    // Not damage: what follows IEND is not read, an unknown ancillary
    // chunk is skipped, indices past the PLTE stay (their colour is black).
    {"BytesAfterEnd",
     [](Bytes& png) {
         png.insert(png.end(), {'B', 'M', 0, 0, 0xFF});
     },
     true},
    {"UnknownAncillaryChunk", Insert("krVn", {1, 2, 3}), true},
};

class DamagedPng : public testing::TestWithParam<DamageCase> {};

TEST_P(DamagedPng, IsRefusedAsAWholeOrLoadsAsBefore)
{
    const DamageCase& c = GetParam();
    const Bytes whole = test::BuildPng(Reference());
    Bytes damaged = whole;
    c.damage(damaged);
    ASSERT_NE(damaged, whole);

    CDibImage image;
    ASSERT_EQ(LoadBytes(image, whole), 1);
    EXPECT_EQ(LoadBytes(image, damaged), c.loads ? 1 : 0);
    EXPECT_EQ(image.m_bLoaded, c.loads ? 1 : 0);
    if (c.loads) {
        CDibImage reference;
        ASSERT_EQ(LoadBytes(reference, whole), 1);
        EXPECT_EQ(Rows(image), Rows(reference));
    } else {
        EXPECT_EQ(image.GetWidth(), 0);
        EXPECT_EQ(image.GetBitCount(), 0);
        EXPECT_EQ(image.GetPixelIndex(0, 0), -1);
    }
}

INSTANTIATE_TEST_SUITE_P(Png, DamagedPng, testing::ValuesIn(kDamageCases),
                         [](const testing::TestParamInfo<DamageCase>& param) { return std::string(param.param.name); });

TEST(PngLoad, ImageDataPastTheLastRowIsLeftUnread)
{
    Bytes png = test::BuildPng(Reference());
    Set("IHDR", 0, 7, 3)(png); // three rows of the four that follow
    CDibImage image;
    ASSERT_EQ(LoadBytes(image, png), 1);
    ASSERT_EQ(image.GetHeight(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(image.GetPixelIndex(x, y), (y * 16 + x) % 16);
}

TEST(PngLoad, AnUnknownRowFilterIsRefused)
{
    PngSpec s = Reference();
    CDibImage image;
    ASSERT_EQ(LoadBytes(image, test::BuildPng(s)), 1);
    s.filterType = 5; // the format knows 0 to 4
    EXPECT_EQ(LoadBytes(image, test::BuildPng(s)), 0);
}

TEST(PngLoad, IndicesPastThePlteKeepTheirValueWithoutAColour)
{
    PngSpec s;
    s.width = 3;
    s.bitDepth = 8;
    s.palette = Colours(2);
    s.pixels = {0, 1, 200};
    CDibImage image;
    ASSERT_EQ(LoadBytes(image, test::BuildPng(s)), 1);
    EXPECT_EQ(image.ColorCount(), 2);
    EXPECT_EQ(image.GetPixelIndex(2, 0), 200);
    EXPECT_EQ(image.GetPixelColor(2, 0), 0u);
    const Rgb one = Colours(2)[1];
    EXPECT_EQ(image.GetPixelColor(1, 0), (std::uint32_t{one.red} << 16) | (std::uint32_t{one.green} << 8) | one.blue);
}

TEST(PngLoad, SizesPastTheCapsAreRefusedFromTheHeaderAlone)
{
    // Palette pictures take a byte a pixel: 2^30 bytes of rows is the cap.
    const auto header = [](std::uint32_t width, std::uint32_t height, std::uint8_t colourType) {
        PngSpec s;
        s.colourType = colourType;
        s.palette = Colours(colourType == 3 ? 2 : 0);
        Bytes png = test::BuildPng(s); // a 1 × 1 picture's data: far too short
        for (int i = 0; i < 4; ++i) {
            png[16 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
            png[20 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(height >> (24 - 8 * i));
        }
        test::FixPngCrc(png, 8);
        return png;
    };
    CDibImage image;
    EXPECT_EQ(LoadBytes(image, header(32768, 32769, 3)), 0);
    EXPECT_EQ(LoadBytes(image, header(100000, 100000, 3)), 0);
    EXPECT_EQ(LoadBytes(image, header(0x7FFFFFFF, 1, 3)), 0);
    EXPECT_EQ(LoadBytes(image, header(18919, 18919, 2)), 0); // 24 bits: just past 1 GiB of rows
    EXPECT_EQ(CappedPixelBlockSize(32768, 32769, 8), 0u);
    EXPECT_EQ(CappedPixelBlockSize(32768, 32768, 8), kMaxPixelBlockBytes);
    EXPECT_EQ(CappedPixelBlockSize(18919, 18919, 24), 0u);
}

TEST(PngLoad, TheSignatureDecidesNotTheName)
{
    PngSpec s;
    s.width = 2;
    s.palette = Colours(4);
    s.pixels = {3, 1};
    test::BmpSpec b;
    b.width = 2;
    b.palette = Colours(4);
    b.clrUsed = 4;
    b.pixels = {3, 1};
    test::TempDir dir;
    test::WriteFile(dir / "png.bmp", test::BuildPng(s));
    test::WriteFile(dir / "bmp.png", test::BuildBmp(b));
    CDibImage png;
    CDibImage bmp;
    ASSERT_EQ(png.Load((dir / "png.bmp").c_str()), 1);
    ASSERT_EQ(bmp.Load((dir / "bmp.png").c_str()), 1);
    EXPECT_EQ(Rows(png), Rows(bmp));
}

TEST(PngLoad, ABmpLoadedBeforeOrAfterLeavesNothingBehind)
{
    // A BMP with bit-field masks moves the colour table; the PNG after it
    // must not read its own table from there, nor the BMP after it the PNG's.
    test::BmpSpec fields;
    fields.width = 2;
    fields.bitCount = 16;
    fields.compression = 3;
    fields.masks = {0xF800, 0x07E0, 0x001F};
    fields.pixels = {0xFFFF, 0};
    PngSpec s;
    s.width = 2;
    s.palette = Colours(3);
    s.pixels = {2, 1};

    CDibImage image;
    ASSERT_EQ(LoadBytes(image, test::BuildBmp(fields)), 1);
    ASSERT_EQ(LoadBytes(image, test::BuildPng(s)), 1);
    EXPECT_EQ(image.m_fileHeader.bfType, 0); // no BMP file header was read
    bmp::RGBQUAD entry;
    ASSERT_TRUE(image.GetColorTableEntry(2, entry));
    EXPECT_EQ(entry.rgbRed, Colours(3)[2].red);
    const Rgb two = Colours(3)[2];
    EXPECT_EQ(image.GetPixelColor(0, 0), (std::uint32_t{two.red} << 16) | (std::uint32_t{two.green} << 8) | two.blue);
    ASSERT_EQ(LoadBytes(image, test::BuildBmp(fields)), 1);
    EXPECT_EQ(image.GetBitCount(), 16);
    EXPECT_EQ(image.m_infoHeader.biCompression, 3u);
}

} // namespace
} // namespace korvane
