// The two 32-bit BMP writers: the header byte for byte, the order of the
// pixels, and what each source bit count turns into, written into memory;
// the same bytes in a file, and what a file that cannot be written leaves.

#include "image/bmp32_writer.hpp"
#include "image/dib_image.hpp"
#include "support/bmp_builder.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace korvane {
namespace {

using Bytes = std::vector<std::uint8_t>;

using test::LoadBytes;

using Writer = int (*)(const CDibImage&, ByteSink&);

// The file `write` makes of `image`, in memory.
Bytes Written(Writer write, const CDibImage& image)
{
    MemorySink sink;
    // EXPECT is used because gtest's fatal ASSERT macros only compile in functions that return
    // void. After a failed write the sink's bytes are still returned, so the tests that index into
    // the result assert its size first.
    EXPECT_EQ(write(image, sink), 1);
    return sink.Take();
}

// One pixel with its members in file order: the masks in kHeader put red in the lowest byte, so
// red comes first and alpha last. The defaulted comparison lets whole vectors of pixels be
// compared in one expectation.
struct Rgba {
    std::uint8_t r, g, b, a;
    bool operator==(const Rgba&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Rgba& p)
{
    // Widening to int makes the stream print numbers; a std::uint8_t would come out as a
    // character.
    return os << "(" << int{p.r} << "," << int{p.g} << "," << int{p.b} << "," << int{p.a} << ")";
}

// The 14-byte file header plus the 108-byte V4 header, with no colour table in between; bfOffBits
// in kHeader holds the same number.
constexpr std::size_t kPixelsAt = 122;

// The pixel array of a written file, turned round to top row first.
std::vector<Rgba> PixelsTopRowFirst(const Bytes& file, int width, int height)
{
    std::vector<Rgba> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Rows are stored bottom first, and four bytes a pixel leave no padding between them.
            // In a 3 × 2 file the top left pixel (0, 0) is read at 122 + 4 * (1 * 3 + 0) = 134,
            // and (2, 1) at 122 + 4 * 2 = 130. There is no bounds check, so the caller must have
            // asserted the file's size.
            const std::size_t at = kPixelsAt + 4 * (static_cast<std::size_t>(height - 1 - y) * width + x);
            pixels.push_back({file[at], file[at + 1], file[at + 2], file[at + 3]});
        }
    return pixels;
}

// Reads a little-endian number of at most 4 bytes: the bytes 42 4D give 0x4D42. A larger size
// would shift past the 32 bits of the result, which is why wider header fields take another path.
std::uint32_t Le(const Bytes& file, std::size_t offset, std::size_t size)
{
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < size; ++i)
        v |= std::uint32_t{file[offset + i]} << (8 * i);
    return v;
}

// A small picture in which each pixel has a colour of its own, so a swapped row, column or
// component shows up. Index i + 1 has the colour (10i + 1, 10i + 2, 10i + 3), so index 4 is (31,
// 32, 33). Index 0 is not used by the pixels, because the colour writer gives it alpha 0.
test::BmpSpec ThreeByTwo()
{
    test::BmpSpec spec;
    spec.width = 3;
    spec.height = 2;
    spec.palette = test::GreyPalette(256);
    for (int i = 0; i < 6; ++i)
        spec.palette[static_cast<std::size_t>(i + 1)] = {static_cast<std::uint8_t>(10 * i + 1),
                                                         static_cast<std::uint8_t>(10 * i + 2),
                                                         static_cast<std::uint8_t>(10 * i + 3), 0};
    // Top row first: 1, 2, 3 are the upper row and 4, 5, 6 the lower one.
    spec.pixels = {1, 2, 3, 4, 5, 6};
    return spec;
}

// One row of the expected header. For a field wider than 4 bytes the value is not compared; its
// bytes are checked against zeros instead.
struct HeaderField {
    const char* name;
    std::size_t offset;
    std::size_t size; // fields wider than 4 bytes are all zero
    std::uint32_t value;
};

// For a 3 × 2 picture.
const HeaderField kHeader[] = {
    {"bfType", 0, 2, 0x4D42},
    {"bfSize", 2, 4, 122 + 4 * 3 * 2},
    {"bfReserved1", 6, 2, 0},
    {"bfReserved2", 8, 2, 0},
    {"bfOffBits", 10, 4, 122},
    {"bV4Size", 14, 4, 108},
    {"bV4Width", 18, 4, 3},
    {"bV4Height", 22, 4, 2},
    {"bV4Planes", 26, 2, 1},
    {"bV4BitCount", 28, 2, 32},
    {"bV4V4Compression", 30, 4, 3},
    {"bV4SizeImage", 34, 4, 0},
    {"bV4XPelsPerMeter", 38, 4, 0},
    {"bV4YPelsPerMeter", 42, 4, 0},
    {"bV4ClrUsed", 46, 4, 0},
    {"bV4ClrImportant", 50, 4, 0},
    {"bV4RedMask", 54, 4, 0x000000FF},
    {"bV4GreenMask", 58, 4, 0x0000FF00},
    {"bV4BlueMask", 62, 4, 0x00FF0000},
    {"bV4AlphaMask", 66, 4, 0xFF000000},
    {"bV4CSType", 70, 4, 0x73524742},
    {"bV4Endpoints", 74, 36, 0},
    {"bV4GammaRed", 110, 4, 0},
    {"bV4GammaGreen", 114, 4, 0},
    {"bV4GammaBlue", 118, 4, 0},
};

TEST(Bmp32Writer, BothHeadersHoldEveryFieldAsTheFormatSays)
{
    CDibImage image;
    ASSERT_EQ(LoadBytes(image, test::BuildBmp(ThreeByTwo())), 1);
    // The writers are overloaded for a sink and for a path; converting to Writer picks the sink
    // version.
    for (const Writer write : {Writer{WriteColorAlphaBmp}, Writer{WriteMaskBmp}}) {
        SCOPED_TRACE(write == Writer{WriteMaskBmp} ? "mask" : "colour");
        const Bytes file = Written(write, image);
        ASSERT_EQ(file.size(), 122u + 4u * 3u * 2u);
        std::size_t next = 0; // the table covers every header byte, in order
        for (const HeaderField& f : kHeader) {
            SCOPED_TRACE(f.name);
            // Offsets must join without gap or overlap, so a row missing from the table fails here
            // instead of leaving header bytes unchecked.
            ASSERT_EQ(f.offset, next);
            next = f.offset + f.size;
            if (f.size <= 4)
                EXPECT_EQ(Le(file, f.offset, f.size), f.value);
            else
                EXPECT_EQ(Bytes(file.begin() + static_cast<std::ptrdiff_t>(f.offset),
                                file.begin() + static_cast<std::ptrdiff_t>(next)),
                          Bytes(f.size, 0));
        }
        // Ending at 122 shows that the table reaches the first pixel byte.
        EXPECT_EQ(next, kPixelsAt);
    }
}

TEST(Bmp32Writer, FirstPixelIsBottomLeftAndLastIsTopRight)
{
    const test::BmpSpec spec = ThreeByTwo();
    CDibImage image;
    ASSERT_EQ(LoadBytes(image, test::BuildBmp(spec)), 1);
    const Bytes file = Written(WriteColorAlphaBmp, image);
    ASSERT_EQ(file.size(), 146u);
    const test::Rgb bottomLeft = spec.palette[4]; // pixel (0, 1)
    const test::Rgb topRight = spec.palette[3];   // pixel (2, 0)
    // The extra parentheses keep the macro from splitting the braced list at its commas. The first
    // pixel is index 4, so the bytes are 31, 32, 33, 255.
    EXPECT_EQ((Rgba{file[122], file[123], file[124], file[125]}),
              (Rgba{bottomLeft.red, bottomLeft.green, bottomLeft.blue, 0xFF}));
    // The sixth and last pixel starts at 122 + 4 * 5 = 142 and has index 3, which is (21, 22, 23).
    EXPECT_EQ((Rgba{file[142], file[143], file[144], file[145]}),
              (Rgba{topRight.red, topRight.green, topRight.blue, 0xFF}));
}

// A source picture and the pixels both writers must make of it. The expected lists are compared
// whole, so each needs width times height entries.
struct WriterCase {
    const char* name;
    test::BmpSpec spec;
    std::vector<Rgba> colour; // expected, top row first
    std::vector<Rgba> mask;
};

// gtest finds this by argument-dependent lookup and prints the case's name in failure messages
// instead of a dump of the struct.
void PrintTo(const WriterCase& c, std::ostream* os)
{
    *os << c.name;
}

class PerBitCount : public testing::TestWithParam<WriterCase> {};

TEST_P(PerBitCount, ColourAndMaskFiles)
{
    const WriterCase& c = GetParam();
    CDibImage image;
    ASSERT_EQ(LoadBytes(image, test::BuildBmp(c.spec)), 1);
    const int w = c.spec.width;
    const int h = c.spec.height;
    const Bytes colour = Written(WriteColorAlphaBmp, image);
    const Bytes mask = Written(WriteMaskBmp, image);
    // These must stop the test on failure, since PixelsTopRowFirst indexes into the files
    // unchecked.
    ASSERT_EQ(colour.size(), kPixelsAt + 4u * w * h);
    ASSERT_EQ(mask.size(), kPixelsAt + 4u * w * h);
    EXPECT_EQ(PixelsTopRowFirst(colour, w, h), c.colour);
    EXPECT_EQ(PixelsTopRowFirst(mask, w, h), c.mask);
    // Writing does not change the record.
    EXPECT_EQ(image.m_bLoaded, 1);
    EXPECT_EQ(image.GetWidth(), w);
}

// Builds a source with its pixels given top row first. A clrUsed of 0 means, as in the BMP format,
// the full table for the bit count, so a shorter palette needs its count passed, such as 16
// entries at 8 bits.
test::BmpSpec Spec(std::uint16_t bits, int width, int height, std::vector<std::uint32_t> pixels,
                   std::vector<test::Rgb> palette = {}, std::uint32_t clrUsed = 0)
{
    test::BmpSpec spec;
    spec.bitCount = bits;
    spec.width = width;
    spec.height = height;
    spec.pixels = std::move(pixels);
    spec.palette = std::move(palette);
    spec.clrUsed = clrUsed;
    return spec;
}

// Entries carry a reserved byte, which must not leak into the alpha.
std::vector<test::Rgb> Sixteen()
{
    std::vector<test::Rgb> p(16);
    // Index 0 keeps its colour in the colour file but gets alpha 0, so a copied reserved byte
    // would show as 0x99.
    p[0] = {0x10, 0x20, 0x30, 0x99};
    p[5] = {0xFF, 0x80, 0x00, 0x01};
    p[9] = {0x01, 0x02, 0x03, 0x00};
    p[15] = {0xAA, 0xBB, 0xCC, 0x77};
    return p;
}

std::vector<test::Rgb> Full256()
{
    std::vector<test::Rgb> p = test::GreyPalette(256);
    // Entry 0 and entry 200 stand out from the grey ramp; the others keep it, which is why index 7
    // is expected as (7, 7, 7).
    p[0] = {0x10, 0x20, 0x30, 0x99};
    p[200] = {0xC8, 0x64, 0x32, 0x00};
    return p;
}

// In the mask both colours are opaque: black marks index 0 of a 4 or 8 bit source, and white marks
// everything else.
constexpr Rgba kWhite{0xFF, 0xFF, 0xFF, 0xFF};
constexpr Rgba kBlack{0x00, 0x00, 0x00, 0xFF};

// At 4 and 8 bits index 0 is transparent in the colour file and black in the mask. An index past
// the colour count, such as 200 with 16 colours, turns opaque black but stays white in the mask.
// Sources of 24 and 32 bits have no transparent index, so even a black pixel is opaque and white
// in the mask; 0x123456 is red 0x12, green 0x34, blue 0x56. Sources of 1 and 16 bits give an all
// black colour file and an all white mask.
INSTANTIATE_TEST_SUITE_P(
    Bmp32Writer, PerBitCount,
    testing::Values(WriterCase{"EightBits",
                               Spec(8, 2, 2, {0, 5, 200, 15}, Sixteen(), 16),
                               {{0x10, 0x20, 0x30, 0x00}, {0xFF, 0x80, 0x00, 0xFF}, kBlack, {0xAA, 0xBB, 0xCC, 0xFF}},
                               {{0, 0, 0, 0xFF}, kWhite, kWhite, kWhite}},
                    WriterCase{"EightBitsFullTable",
                               Spec(8, 3, 1, {0, 200, 7}, Full256()),
                               {{0x10, 0x20, 0x30, 0x00}, {0xC8, 0x64, 0x32, 0xFF}, {7, 7, 7, 0xFF}},
                               {kBlack, kWhite, kWhite}},
                    WriterCase{"EightBitsAllIndexZero",
                               Spec(8, 2, 1, {0, 0}, Sixteen(), 16),
                               {{0x10, 0x20, 0x30, 0x00}, {0x10, 0x20, 0x30, 0x00}},
                               {kBlack, kBlack}},
                    WriterCase{"FourBits",
                               Spec(4, 3, 2, {0, 9, 15, 5, 0, 0}, Sixteen()),
                               {{0x10, 0x20, 0x30, 0x00},
                                {0x01, 0x02, 0x03, 0xFF},
                                {0xAA, 0xBB, 0xCC, 0xFF},
                                {0xFF, 0x80, 0x00, 0xFF},
                                {0x10, 0x20, 0x30, 0x00},
                                {0x10, 0x20, 0x30, 0x00}},
                               {kBlack, kWhite, kWhite, kWhite, kBlack, kBlack}},
                    WriterCase{"FourBitsIndexPastTheColourCount",
                               Spec(4, 2, 1, {9, 0}, {{1, 2, 3, 0}, {4, 5, 6, 0}}, 2),
                               {kBlack, {1, 2, 3, 0x00}},
                               {kWhite, kBlack}},
                    WriterCase{"TwentyFourBits",
                               Spec(24, 3, 1, {0x000000, 0x123456, 0xFFFFFF}),
                               {kBlack, {0x12, 0x34, 0x56, 0xFF}, kWhite},
                               {kWhite, kWhite, kWhite}},
                    WriterCase{"ThirtyTwoBitsIgnoresTheFourthByte",
                               Spec(32, 2, 1, {0x00112233, 0x7FA0B0C0}),
                               {{0x11, 0x22, 0x33, 0xFF}, {0xA0, 0xB0, 0xC0, 0xFF}},
                               {kWhite, kWhite}},
                    WriterCase{"OneBitIsBlack",
                               Spec(1, 3, 1, {0, 1, 0}, {{0xFF, 0, 0, 0}, {0, 0xFF, 0, 0}}),
                               {kBlack, kBlack, kBlack},
                               {kWhite, kWhite, kWhite}},
                    WriterCase{
                        "SixteenBitsIsBlack", Spec(16, 2, 1, {0x7C00, 0x0000}), {kBlack, kBlack}, {kWhite, kWhite}}),
    [](const auto& param) { return std::string(param.param.name); });

struct Size {
    int width;
    int height;
};

void PrintTo(const Size& s, std::ostream* os)
{
    *os << s.width << "x" << s.height;
}

class FileSize : public testing::TestWithParam<Size> {};

TEST_P(FileSize, IsHeadersPlusFourBytesAPixel)
{
    test::BmpSpec spec;
    spec.width = GetParam().width;
    spec.height = GetParam().height;
    spec.palette = test::GreyPalette(256);
    CDibImage image;
    ASSERT_EQ(LoadBytes(image, test::BuildBmp(spec)), 1);
    // The cast makes the product std::size_t throughout. For 5 × 3 this is 122 + 60 = 182, and for
    // 512 × 512 it is 1048698.
    const std::size_t expected = 122 + 4 * static_cast<std::size_t>(spec.width) * spec.height;
    EXPECT_EQ(Bmp32FileSize(image), expected);
    for (const Writer write : {Writer{WriteColorAlphaBmp}, Writer{WriteMaskBmp}}) {
        const Bytes file = Written(write, image);
        ASSERT_EQ(file.size(), expected);
        // The size stored in the header (bfSize, at offset 2) must agree with the real one.
        EXPECT_EQ(Le(file, 2, 4), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Bmp32Writer, FileSize, testing::Values(Size{1, 1}, Size{5, 3}, Size{512, 512}));

TEST(Bmp32Writer, NotLoadedWritesNothing)
{
    const CDibImage image;
    MemorySink sink;
    EXPECT_EQ(WriteColorAlphaBmp(image, sink), 0);
    EXPECT_EQ(WriteMaskBmp(image, sink), 0);
    // Both refused writes shared this sink, so one check covers them: not even a header was put
    // in.
    EXPECT_TRUE(sink.Take().empty());

    test::TempDir dir;
    EXPECT_EQ(WriteColorAlphaBmp(image, (dir / "c.bmp").c_str()), 0);
    EXPECT_EQ(WriteMaskBmp(image, (dir / "m.bmp").c_str()), 0);
    // A refused write must not leave an empty file behind either.
    EXPECT_TRUE(dir.List().empty());

    // A file already at the path stays as it was.
    test::WriteFile(dir / "c.bmp", {1, 2, 3});
    EXPECT_EQ(WriteColorAlphaBmp(image, (dir / "c.bmp").c_str()), 0);
    EXPECT_EQ(test::ReadFile(dir / "c.bmp"), (Bytes{1, 2, 3}));
}

TEST(Bmp32Writer, AMissingFolderGivesZeroWritesNothingAndSaysWhy)
{
    CDibImage image;
    ASSERT_EQ(LoadBytes(image, test::BuildBmp(ThreeByTwo())), 1);
    test::TempDir dir;
    platform::FileError colour;
    platform::FileError mask;
    // The last argument is optional and receives the reason for a failure; the other tests leave
    // it out.
    EXPECT_EQ(WriteColorAlphaBmp(image, (dir / "missing/c.bmp").c_str(), &colour), 0);
    EXPECT_EQ(WriteMaskBmp(image, (dir / "missing/m.bmp").c_str(), &mask), 0);
    EXPECT_TRUE(dir.List().empty());
    // The reported path is the target the caller asked for, not a temporary file's name. The code
    // is only required to be non-zero, so the test does not depend on one error number.
    EXPECT_EQ(colour.path, dir / "missing/c.bmp");
    EXPECT_NE(colour.code, 0);
    EXPECT_EQ(mask.path, dir / "missing/m.bmp");
    EXPECT_NE(mask.code, 0);
}

TEST(Bmp32Writer, AFailingWriteGivesZero)
{
    // On Linux, writes to this device fail with "no space left", which gives a failure at a path
    // that does exist. Other systems may lack it, hence the skip.
    if (!test::FileExists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    CDibImage image;
    ASSERT_EQ(LoadBytes(image, test::BuildBmp(ThreeByTwo())), 1);
    EXPECT_EQ(WriteColorAlphaBmp(image, "/dev/full"), 0);
    EXPECT_EQ(WriteMaskBmp(image, "/dev/full"), 0);
}

// The file holds exactly what the writer puts into memory, and replaces
// what was there.
TEST(Bmp32Writer, TheFileHoldsTheSinksBytesAndReplacesAnOldOne)
{
    CDibImage image;
    ASSERT_EQ(LoadBytes(image, test::BuildBmp(ThreeByTwo())), 1);
    test::TempDir dir;
    // The old file is longer than the new one of 146 bytes, so overwriting it without cutting it
    // off would leave a tail of 0xAB.
    test::WriteFile(dir / "c.bmp", Bytes(500, 0xAB));
    ASSERT_EQ(WriteColorAlphaBmp(image, (dir / "c.bmp").c_str()), 1);
    ASSERT_EQ(WriteMaskBmp(image, (dir / "m.bmp").c_str()), 1);
    EXPECT_EQ(test::ReadFile(dir / "c.bmp"), Written(WriteColorAlphaBmp, image));
    EXPECT_EQ(test::ReadFile(dir / "m.bmp"), Written(WriteMaskBmp, image));
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"c.bmp", "m.bmp"})); // no temporary file left beside them
}

} // namespace
} // namespace korvane
