// A loaded picture under --colors and --palette: which pictures keep their
// own indices and which are reduced, the 8-bit record the kinds convert, and
// the kinds' files from it, through the file converters as a run makes them.

#include "convert/convert_command.hpp"
#include "image/bmp8_writer.hpp"
#include "image/byte_sink.hpp"
#include "image/picture_pixels.hpp"
#include "reduction/reduce_picture.hpp"
#include "support/conversion_fixture.hpp"
#include "support/png_builder.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace korvane::test {
namespace {

ReductionRequest Colours(int n)
{
    ReductionRequest request;
    request.colours = n;
    return request;
}

// A 16 × 4 true-colour sprite: a ramp of 40 colours on a transparent
// background (alpha 0 and 100), one half-transparent pixel kept (alpha 128).
PngSpec Sprite()
{
    PngSpec png;
    png.width = 16;
    png.height = 4;
    png.colourType = 6;
    for (std::uint32_t i = 0; i < 64; ++i) {
        const std::uint32_t alpha = i % 16 == 0 ? 0 : i % 16 == 15 ? 100 : i == 17 ? 128 : 255;
        png.pixels.push_back((alpha << 24) | ((i * 4) << 16) | ((255 - i * 3) << 8) | (i * 37 % 256));
    }
    return png;
}

struct KeepCase {
    const char* name;
    Bytes file;
    ReductionRequest request;
    bool kept;       // keeps its indices and table
    bool sameRecord; // the loaded record itself is converted
    friend void PrintTo(const KeepCase& c, std::ostream* out) { *out << c.name; }
};

BmpSpec Indexed(std::uint16_t bits, std::vector<std::uint32_t> pixels, int colours, std::uint32_t clrUsed = 0)
{
    const int width = static_cast<int>(pixels.size());
    BmpSpec spec = Picture(width, 1, std::move(pixels), GreyPalette(colours));
    spec.bitCount = bits;
    spec.clrUsed = clrUsed;
    return spec;
}

std::vector<KeepCase> KeepCases()
{
    ReductionRequest given;
    given.palette = Palette{{bmp::RGBQUAD{0, 0, 0, 0}, bmp::RGBQUAD{255, 255, 255, 0}}, false};
    BmpSpec bmp24 = Picture(3, 1, {0x102030, 0x405060, 0x708090});
    bmp24.bitCount = 24;
    bmp24.palette.clear();
    return {
        {"EightBitIndicesBelowN", BuildBmp(Indexed(8, {0, 15, 3}, 256)), Colours(16), true, true},
        {"EightBitAt256", BuildBmp(Indexed(8, {0, 255, 3}, 256)), Colours(256), true, true},
        {"EightBitIndexAtN", BuildBmp(Indexed(8, {0, 16, 3}, 256)), Colours(16), false, false},
        {"FourBitWidened", BuildBmp(Indexed(4, {0, 15, 3}, 16)), Colours(16), true, false},
        {"OneBitWidened", BuildBmp(Indexed(1, {0, 1, 1}, 2)), Colours(2), true, false},
        {"PalettePngKept",
         [] {
             PngSpec png;
             png.width = 3;
             png.bitDepth = 4;
             png.palette = {{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}};
             png.pixels = {2, 0, 1};
             return BuildPng(png);
         }(),
         Colours(3), true, true},
        {"TrueColourReduced", BuildBmp(bmp24), Colours(256), false, false},
        {"GivenPaletteMapsEvenEightBit", BuildBmp(Indexed(8, {0, 1, 2}, 256)), given, false, false},
    };
}

class KeepOrReduce : public testing::TestWithParam<KeepCase> {};

// Kept pictures hold their indices and table; an 8-bit one is converted as
// it was loaded. Any other becomes an 8-bit record of its reduced indices
// and table, colour count = entries.
TEST_P(KeepOrReduce, TheRecordTheKindsConvert)
{
    const KeepCase& c = GetParam();
    CDibImage source;
    ASSERT_EQ(source.Load(c.file), 1);
    ReducedPicture reduced;
    Reduction how = Reduction::kReduced;
    ASSERT_EQ(ReducePicture(source, c.request, reduced, &how), ReductionError::kNone);
    EXPECT_EQ(how == Reduction::kKept, c.kept);

    CDibImage record;
    ReductionError error = ReductionError::kBadPicture;
    const CDibImage& converted = RecordToConvert(source, c.request, record, error);
    EXPECT_EQ(error, ReductionError::kNone);
    EXPECT_EQ(&converted == &source, c.sameRecord);
    ASSERT_EQ(converted.m_bLoaded, 1);
    EXPECT_EQ(converted.GetBitCount(), 8);
    EXPECT_EQ(converted.ColorCount(), static_cast<int>(reduced.picture.colours.size()));
    std::vector<std::uint8_t> indices;
    ASSERT_TRUE(ReadIndices(converted, indices));
    EXPECT_EQ(indices, reduced.picture.indices);
    if (c.kept) {
        std::vector<std::uint8_t> own;
        ASSERT_TRUE(ReadIndices(source, own));
        EXPECT_EQ(indices, own);
        for (int i = 0; i < source.ColorCount(); ++i) {
            bmp::RGBQUAD a, b;
            ASSERT_TRUE(source.GetColorTableEntry(i, a));
            ASSERT_TRUE(converted.GetColorTableEntry(i, b));
            EXPECT_EQ((std::vector<int>{a.rgbRed, a.rgbGreen, a.rgbBlue}),
                      (std::vector<int>{b.rgbRed, b.rgbGreen, b.rgbBlue}))
                << "entry " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, KeepOrReduce, testing::ValuesIn(KeepCases()),
                         [](const testing::TestParamInfo<KeepCase>& param) { return std::string(param.param.name); });

// An index past a 4-bit picture's short table keeps its index and gets a
// black entry: the colour and palette word such an index has anyway.
TEST(ReduceKept, IndexPastTheTableGetsBlack)
{
    CDibImage source;
    ASSERT_EQ(source.Load(BuildBmp(Indexed(4, {0, 9, 2}, 3, 3))), 1);
    ReducedPicture reduced;
    ASSERT_EQ(ReducePicture(source, Colours(16), reduced), ReductionError::kNone);
    ASSERT_EQ(reduced.picture.colours.size(), 10u);
    EXPECT_EQ(reduced.picture.indices, (std::vector<std::uint8_t>{0, 9, 2}));
    EXPECT_EQ(reduced.picture.colours[9].rgbRed + reduced.picture.colours[9].rgbGreen +
                  reduced.picture.colours[9].rgbBlue,
              0);
    EXPECT_EQ(reduced.picture.colours[2].rgbRed, 2);
}

// The sprite's transparent pixels (alpha below 128) and only they take index
// 0, in the record and so in every kind: the transparent pair's mask is
// black exactly there.
TEST(ReduceTransparency, IndexZeroExactlyOnTransparentPixels)
{
    const PngSpec png = Sprite();
    CDibImage source;
    ASSERT_EQ(source.Load(BuildPng(png)), 1);
    CDibImage record;
    ReductionError error = ReductionError::kNone;
    const CDibImage& converted = RecordToConvert(source, Colours(16), record, error);
    ASSERT_EQ(converted.m_bLoaded, 1);
    EXPECT_LE(converted.ColorCount(), 16);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool transparent = (png.pixels[static_cast<std::size_t>(y * 16 + x)] >> 24) < 128;
            EXPECT_EQ(converted.GetPixelIndex(x, y) == 0, transparent) << x << ", " << y;
        }

    const MemoryConversion pair = ConvertInMemory(Kind::kTransBmp, converted);
    const Bytes mask = FileOf(pair, suffix::kTransMask);
    ASSERT_FALSE(mask.empty());
    const std::uint32_t offBits = bmp::ReadLe32(mask.data() + 10);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool transparent = (png.pixels[static_cast<std::size_t>(y * 16 + x)] >> 24) < 128;
            const std::uint8_t* pixel = mask.data() + offBits + 4 * static_cast<std::size_t>((3 - y) * 16 + x);
            EXPECT_EQ(pixel[0] == 0, transparent) << x << ", " << y;
        }
}

// A one-entry palette leaves no entry for opaque pixels once transparency
// takes index 0: the picture is refused, and the record left empty.
TEST(ReduceRefusal, OneEntryPaletteWithTransparency)
{
    CDibImage source;
    ASSERT_EQ(source.Load(BuildPng(Sprite())), 1);
    ReductionRequest request;
    request.palette = Palette{{bmp::RGBQUAD{}}, false};
    CDibImage record;
    ReductionError error = ReductionError::kNone;
    const CDibImage& converted = RecordToConvert(source, request, record, error);
    EXPECT_EQ(error, ReductionError::kNoOpaqueEntry);
    EXPECT_EQ(&converted, &record);
    EXPECT_EQ(converted.m_bLoaded, 0);
}

// A 1-bit picture of 32800 × 32768 pixels loads (134 MB of rows; the file is
// its headers, and the rows it lacks read as zero), but at 8 bits its rows
// would take 1.07 GB, past the most a record may hold: reduced, it cannot be
// converted, and the refusal says why, rather than leaving the kinds an
// empty record that each calls no 256-colour BMP.
TEST(ReduceRefusal, AnEightBitRecordPastTheCaps)
{
    BmpSpec spec = Picture(1, 1, {0}, GreyPalette(2));
    spec.bitCount = 1;
    Bytes file = BuildBmp(spec);
    file.resize(file.size() - 4); // the one row
    for (std::size_t i = 0; i < 4; ++i) {
        file[18 + i] = static_cast<std::uint8_t>(32800u >> (8 * i));
        file[22 + i] = static_cast<std::uint8_t>(32768u >> (8 * i));
    }
    CDibImage source;
    ASSERT_EQ(source.Load(file, kMaxPixelCount), 1);
    ASSERT_EQ(source.GetWidth(), 32800);

    CDibImage record;
    ReductionError error = ReductionError::kNone;
    const CDibImage& converted = RecordToConvert(source, Colours(256), record, error);
    EXPECT_EQ(error, ReductionError::kTooLarge);
    EXPECT_EQ(&converted, &record);
    EXPECT_EQ(converted.m_bLoaded, 0);
}

// Through the request, as a run converts: every kind of a true-colour source
// gives exactly the files of the 8-bit BMP of its reduced indices and table
// converted without reduction (with and without the convert command's
// shared reading of the source); an 8-bit BMP gives the same files with
// --colors 256 as without.
class ReducedRun : public ConversionTest {
protected:
    // Every kind's files from the request's source, through each kind's file
    // converter alone (`shared` false) or the convert command.
    std::vector<Bytes> AllFiles(bool shared)
    {
        for (const Kind kind : kKindsInOrder)
            request_.*KindFlag(kind) = true;
        if (shared) {
            EXPECT_TRUE(RunConverters(request_, sink_).AllSucceeded());
        } else {
            for (const ConverterFunction convert :
                 {ConvertFlat16, ConvertFlat256, ConvertRl16, ConvertRl256, ConvertTextRl, ConvertTransparentBmp})
                EXPECT_EQ(Run(convert), 1);
        }
        std::vector<Bytes> files;
        for (const Kind kind : kKindsInOrder)
            for (const std::string_view suffix : KindSuffixes(kind))
                files.push_back(ReadOut(suffix));
        return files;
    }
};

TEST_F(ReducedRun, KindsWriteTheFilesOfTheReducedBmp)
{
    const Bytes sprite = BuildPng(Sprite());
    CDibImage source;
    ASSERT_EQ(source.Load(sprite), 1);
    ReducedPicture reduced;
    ASSERT_EQ(ReducePicture(source, Colours(16), reduced), ReductionError::kNone);
    MemorySink bmp;
    ASSERT_EQ(WriteIndexedBmp(reduced.picture, bmp), 1);
    WriteFile(request_.m_strBmpPath, bmp.Take());
    const std::vector<Bytes> expected = AllFiles(false);
    ASSERT_FALSE(expected.front().empty());

    WriteFile(request_.m_strBmpPath, sprite);
    request_.reduction = Colours(16);
    EXPECT_EQ(AllFiles(false), expected);
    EXPECT_EQ(AllFiles(true), expected);
    EXPECT_TRUE(sink_.messages.empty());
}

TEST_F(ReducedRun, EightBitBmpGivesTheSameFiles)
{
    WriteSource(Picture(32, 3, {0, 200, 17, 255, 3}, GreyPalette(256)));
    const std::vector<Bytes> plain = AllFiles(true);
    request_.reduction = Colours(256);
    EXPECT_EQ(AllFiles(true), plain);
    EXPECT_EQ(AllFiles(false), plain);
}

} // namespace
} // namespace korvane::test
