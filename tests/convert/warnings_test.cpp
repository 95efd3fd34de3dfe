// What each kind says its files will not show as the source does: the
// losses of a table of small pictures counted by hand, the first pixel found
// past the census's stretches, a run that takes warnings as failures leaving
// every target as it was, and the marks and views the dialog draws from them.

#include "convert/convert_command.hpp"
#include "convert/kind_output.hpp"
#include "convert/warnings.hpp"
#include "format/palette_word.hpp"
#include "image/bmp32_writer.hpp"
#include "inspect/decode.hpp"
#include "inspect/kind_view.hpp"
#include "inspect/marks.hpp"
#include "support/conversion_fixture.hpp"
#include "support/png_builder.hpp"

#include <ostream>

namespace korvane::test {
namespace {

// Entry i: red 8 × (i mod 32), green 8 × (i / 32), blue 0, so that every
// entry gives a palette word of its own.
std::vector<Rgb> DistinctWords()
{
    std::vector<Rgb> palette;
    for (int i = 0; i < 256; ++i)
        palette.push_back(Rgb{static_cast<std::uint8_t>(8 * (i % 32)), static_cast<std::uint8_t>(8 * (i / 32)), 0, 0});
    return palette;
}

// A table of 32 entries: 1 to 23 coloured, each its own word, except the
// pairs 3/7 and 20/21 (different colours, one word each) and 4/5 (one
// colour); 24 to 31 black, as entry 0 is.
std::vector<Rgb> SharedWords()
{
    std::vector<Rgb> palette(32);
    for (int i = 1; i < 24; ++i)
        palette[static_cast<std::size_t>(i)] = Rgb{static_cast<std::uint8_t>(8 * i), 200, 16, 0};
    palette[7] = Rgb{static_cast<std::uint8_t>(8 * 3 + 7), 203, 23, 0};   // 3's word
    palette[21] = Rgb{static_cast<std::uint8_t>(8 * 20 + 1), 200, 17, 0}; // 20's word
    palette[5] = palette[4];
    return palette;
}

struct Expected {
    Loss loss;
    std::uint64_t pixels;
    int x;
    int y;
    int limit;
    std::vector<std::vector<int>> groups = {};
};

struct WarningCase {
    const char* name;
    BmpSpec spec;
    Kind kind;
    std::vector<Expected> warnings;
    friend void PrintTo(const WarningCase& c, std::ostream* out) { *out << c.name; }
};

// 5 × 3, indices 16, 17 and 200 at (0, 2), (1, 1) and (3, 1): three pixels
// past 15, the first in reading order at (1, 1).
BmpSpec HighIndices()
{
    return Picture(5, 3, {1, 2, 3, 4, 5, 6, 17, 7, 200, 8, 16, 9, 9, 9, 9}, DistinctWords());
}

// 16 × 2: entries 3, 7, 4, 5, 20 and 21 used; 9 and its neighbours too.
BmpSpec SharedWordPicture()
{
    BmpSpec spec = Picture(16, 2, {1, 1, 4, 5, 20, 1, 3, 2, 2, 7, 7, 21, 9, 9, 9, 9, //
                                   1, 1, 1, 1, 1,  1, 1, 1, 1, 1, 1, 1,  1, 1, 1, 3},
                           SharedWords());
    spec.clrUsed = 32;
    return spec;
}

// 16 × 3 for the text-plane kind: entries 1 to 20 coloured, the rest black,
// so the ".PAL" holds 32 entries; indices 17 (kept by its block), 40 (past
// the ".PAL") and 250 (past 240).
BmpSpec TextPlanePicture()
{
    std::vector<Rgb> palette = DistinctWords();
    for (std::size_t i = 21; i < palette.size(); ++i)
        palette[i] = Rgb{};
    std::vector<std::uint32_t> pixels(48, 1);
    pixels[3] = 17;
    pixels[16 + 5] = 40;
    pixels[16 + 6] = 40;
    pixels[32 + 2] = 250;
    pixels[32 + 15] = 40;
    return Picture(16, 3, pixels, palette);
}

// 3 × 2 at 16 bits, 5 bits a channel: two black pixels, one of them with
// only the unused top bit set, and four of colour.
BmpSpec SixteenBit()
{
    BmpSpec spec;
    spec.width = 3;
    spec.height = 2;
    spec.bitCount = 16;
    spec.pixels = {0x0000, 0x7C00, 0x8000, 0x001F, 0x03E0, 0x0001};
    return spec;
}

// The same at 5-6-5 bits, whose masks cover all 16 bits.
BmpSpec SixteenBitFields()
{
    BmpSpec spec = SixteenBit();
    spec.compression = 3;
    spec.masks = {0xF800, 0x07E0, 0x001F};
    spec.pixels = {0x0000, 0x8000, 0x0000, 0x0020, 0x0000, 0x0001};
    return spec;
}

BmpSpec OneBit()
{
    BmpSpec spec;
    spec.width = 4;
    spec.height = 2;
    spec.bitCount = 1;
    spec.palette = {Rgb{}, kWhite};
    spec.pixels = {0, 0, 1, 0, 1, 1, 0, 0};
    return spec;
}

const WarningCase kWarningCases[] = {
    {"Flat16PastFifteen", HighIndices(), Kind::kFlat16, {{Loss::kNoWordPastSixteen, 3, 1, 1, 16}}},
    {"Rl16PastFifteenAndOddWidth",
     HighIndices(),
     Kind::kRl16,
     {{Loss::kNibbleOverflow, 3, 1, 1, 16}, {Loss::kOddWidth, 3, 4, 0, 5}}},
    {"Flat256KeepsEveryIndex", HighIndices(), Kind::kFlat256, {}},
    {"Rl256KeepsEveryIndex", HighIndices(), Kind::kRl256, {}},
    {"TransBmpKeepsEightBitColours", HighIndices(), Kind::kTransBmp, {}},
    {"Flat16SharedWordsOfItsSixteenEntries",
     SharedWordPicture(),
     Kind::kFlat16,
     {{Loss::kNoWordPastSixteen, 2, 4, 0, 16}, {Loss::kSharedWord, 4, 6, 0, 0, {{3, 7}}}}},
    {"Flat256SharedWords", SharedWordPicture(), Kind::kFlat256, {{Loss::kSharedWord, 6, 4, 0, 0, {{3, 7}, {20, 21}}}}},
    {"Rl256SharedWords", SharedWordPicture(), Kind::kRl256, {{Loss::kSharedWord, 6, 4, 0, 0, {{3, 7}, {20, 21}}}}},
    {"TextRlSharedWordsOfItsPalette",
     SharedWordPicture(),
     Kind::kTextRl,
     {{Loss::kSharedWord, 6, 4, 0, 0, {{3, 7}, {20, 21}}}}},
    {"TextRlPastItsPaletteAndPast240",
     TextPlanePicture(),
     Kind::kTextRl,
     {{Loss::kPastTextPaletteMax, 1, 2, 2, 240}, {Loss::kPastTextPalette, 3, 5, 1, 32}}},
    {"Rl16IndicesTheTextPlanesKeep", TextPlanePicture(), Kind::kRl16, {{Loss::kNibbleOverflow, 5, 3, 0, 16}}},
    {"TransBmpSixteenBits", SixteenBit(), Kind::kTransBmp, {{Loss::kNoColours, 4, 1, 0, 16}}},
    {"TransBmpSixteenBitFields", SixteenBitFields(), Kind::kTransBmp, {{Loss::kNoColours, 3, 1, 0, 16}}},
    {"TransBmpOneBit", OneBit(), Kind::kTransBmp, {{Loss::kNoColours, 3, 2, 0, 1}}},
};

class KindWarnings : public testing::TestWithParam<WarningCase> {};

TEST_P(KindWarnings, NameTheLostPixelsAndEntries)
{
    const WarningCase& c = GetParam();
    const MemoryConversion made = ConvertBytes(c.kind, BuildBmp(c.spec));
    ASSERT_FALSE(made.failure) << made.failure->message;
    ASSERT_EQ(made.warnings.size(), c.warnings.size());
    for (std::size_t i = 0; i < c.warnings.size(); ++i) {
        const Warning& got = made.warnings[i];
        const Expected& want = c.warnings[i];
        EXPECT_EQ(got.kind, c.kind);
        EXPECT_EQ(got.loss, want.loss) << i;
        EXPECT_EQ(got.pixels, want.pixels) << i;
        EXPECT_EQ(got.x, want.x) << i;
        EXPECT_EQ(got.y, want.y) << i;
        if (want.loss != Loss::kSharedWord) {
            EXPECT_EQ(got.limit, want.limit) << i;
        }
        EXPECT_EQ(got.groups, want.groups) << i;
    }

    // Told alike whether the bytes are kept or dropped as they are made.
    CDibImage image;
    ASSERT_EQ(LoadBytes(image, BuildBmp(c.spec)), 1);
    const MemoryConversion checked = CheckInMemory(c.kind, image);
    EXPECT_FALSE(checked.failure);
    EXPECT_TRUE(checked.files.empty());
    ASSERT_EQ(checked.warnings.size(), made.warnings.size());
    for (std::size_t i = 0; i < made.warnings.size(); ++i) {
        EXPECT_EQ(checked.warnings[i].pixels, made.warnings[i].pixels);
        EXPECT_EQ(checked.warnings[i].indices, made.warnings[i].indices);
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, KindWarnings, testing::ValuesIn(kWarningCases),
                         [](const auto& param) { return std::string(param.param.name); });

// A picture whose entries are all of their own words, with indices below 16,
// loses nothing in any kind.
TEST(Warnings, NoneForAPictureEveryKindHolds)
{
    std::vector<std::uint32_t> pixels;
    for (int i = 0; i < 64; ++i)
        pixels.push_back(static_cast<std::uint32_t>(i % 16));
    const Bytes bmp = BuildBmp(Picture(16, 4, pixels, DistinctWords()));
    for (const Kind kind : kKindsInOrder) {
        const MemoryConversion made = ConvertBytes(kind, bmp);
        EXPECT_FALSE(made.failure);
        EXPECT_TRUE(made.warnings.empty()) << static_cast<int>(kind);
    }
}

// The first warning of `made`: how many pixels it names, the first of them,
// and the groups of entries that share a word (none for a range of indices).
void ExpectFirstWarning(const MemoryConversion& made, std::uint64_t pixels, int x, int y,
                        const std::vector<std::vector<int>>& groups, const std::string& what)
{
    ASSERT_FALSE(made.warnings.empty()) << what;
    EXPECT_EQ(made.warnings[0].pixels, pixels) << what;
    EXPECT_EQ(made.warnings[0].x, x) << what;
    EXPECT_EQ(made.warnings[0].y, y) << what;
    EXPECT_EQ(made.warnings[0].groups, groups) << what;
}

// The census places each band and each index only to within a stretch of
// rows: the first pixel is still exact when it lies many stretches down a
// narrow picture, and when another index's first pixel comes earlier, both
// where padding lies between the rows (3 pixels wide) and where the rows
// lie one after the other and are counted as one run (4 pixels wide).
TEST(Warnings, FirstPixelIsExactFarDownANarrowPicture)
{
    for (const int width : {3, 4}) {
        constexpr int kHeight = 30000; // 90,000 pixels or more: several stretches
        const auto at = [width](int x, int y) { return static_cast<std::size_t>(width * y + x); };
        std::vector<std::uint32_t> pixels(at(0, kHeight), 2);
        pixels[at(2, 21001)] = 16;
        pixels[at(1, 29999)] = 16;
        pixels[at(1, 12345)] = 250;
        const Bytes bmp = BuildBmp(Picture(width, kHeight, pixels, DistinctWords()));

        const std::string what = "width " + std::to_string(width);
        const MemoryConversion made = ConvertBytes(Kind::kFlat16, bmp);
        EXPECT_EQ(made.warnings.size(), 1u) << what;
        ExpectFirstWarning(made, 3, 1, 12345, {}, what);

        pixels[at(1, 12345)] = 2;
        const MemoryConversion later =
            ConvertBytes(Kind::kRl16, BuildBmp(Picture(width, kHeight, pixels, DistinctWords())));
        ExpectFirstWarning(later, 2, 2, 21001, {}, what);

        // Entries that share a word are counted one by one, and placed to
        // within a stretch of rows.
        std::vector<Rgb> shared = DistinctWords();
        shared[7] = Rgb{static_cast<std::uint8_t>(shared[3].red + 2), shared[3].green, 1, 0}; // 3's word
        pixels[at(1, 25000)] = 3;
        pixels[at(0, 20000)] = 7;
        const MemoryConversion words = ConvertBytes(Kind::kFlat256, BuildBmp(Picture(width, kHeight, pixels, shared)));
        EXPECT_EQ(words.warnings.size(), 1u) << what;
        ExpectFirstWarning(words, 2, 0, 20000, {{3, 7}}, what);
    }
}

// The entries of shared words are counted a comparison a pixel each when
// they are few, and through a table of every index when they are many: both
// give the same warning, wherever the rows lie.
TEST(Warnings, SharedWordsAreCountedAlikeWhenFewOrMany)
{
    for (const bool many : {false, true}) {
        // Entry 128 + i gives entry i's word in another colour: for every i,
        // or only for 3.
        std::vector<Rgb> palette = DistinctWords();
        for (int i = 0; i < 128; ++i) {
            if (many || i == 3) {
                Rgb other = palette[static_cast<std::size_t>(i)];
                other.blue = 5;
                palette[static_cast<std::size_t>(128 + i)] = other;
            }
        }
        for (const int width : {3, 4}) {
            constexpr int kHeight = 20000;
            const auto at = [width](int x, int y) { return static_cast<std::size_t>(width * y + x); };
            std::vector<std::uint32_t> pixels(at(0, kHeight), 2);
            pixels[at(1, 15000)] = 131;
            pixels[at(2, 9000)] = 3;
            pixels[at(0, 19999)] = 3;
            pixels[at(0, 100)] = 5;
            const MemoryConversion made =
                ConvertBytes(Kind::kFlat256, BuildBmp(Picture(width, kHeight, pixels, palette)));
            const std::string what = std::string(many ? "many" : "few") + ", width " + std::to_string(width);
            EXPECT_EQ(made.warnings.size(), 1u) << what;
            ExpectFirstWarning(made, 3, 2, 9000, {{3, 131}}, what);
        }
    }
}

// --trans-bmp makes index 0 transparent; where the source's own alpha says
// otherwise, each way is one warning, and the marks and the written alpha
// agree with it pixel for pixel.
TEST(Warnings, TransBmpTellsWhereTheSourcesAlphaDisagreesWithIndexZero)
{
    PngSpec palette; // entry 0 opaque, entry 2 transparent
    palette.width = 4;
    palette.height = 2;
    palette.palette = {Rgb{10, 20, 30, 0}, Rgb{200, 0, 0, 0}, Rgb{0, 0, 200, 0}};
    palette.trns = {255, 255, 0};
    palette.pixels = {1, 1, 2, 2, 0, 1, 2, 0};
    PngSpec keyed = palette; // transparency on entry 0 alone: as the kind writes it
    keyed.trns = {0};
    PngSpec rgba; // true colour with alpha: no index 0, every pixel written opaque
    rgba.width = 3;
    rgba.height = 2;
    rgba.colourType = 6;
    rgba.pixels = {0xFF102030, 0x7F000000, 0x80FFFFFF, 0x00FF0000, 0xFF000000, 0xFFFFFFFF};
    const struct {
        const char* name;
        PngSpec spec;
        std::vector<Expected> warnings;
    } cases[] = {
        {"EntryTwoTransparentEntryZeroOpaque",
         palette,
         {{Loss::kTransparentWrittenOpaque, 3, 2, 0, 0}, {Loss::kOpaqueWrittenTransparent, 2, 0, 1, 0}}},
        {"EntryZeroTransparent", keyed, {}},
        {"TrueColourWithAlpha", rgba, {{Loss::kTransparentWrittenOpaque, 2, 1, 0, 0}}},
    };
    for (const auto& c : cases) {
        const Bytes png = BuildPng(c.spec);
        const MemoryConversion made = ConvertBytes(Kind::kTransBmp, png);
        ASSERT_FALSE(made.failure) << c.name;
        ASSERT_EQ(made.warnings.size(), c.warnings.size()) << c.name;
        for (std::size_t i = 0; i < c.warnings.size(); ++i) {
            EXPECT_EQ(made.warnings[i].loss, c.warnings[i].loss) << c.name;
            EXPECT_EQ(made.warnings[i].pixels, c.warnings[i].pixels) << c.name;
            EXPECT_EQ(made.warnings[i].x, c.warnings[i].x) << c.name;
            EXPECT_EQ(made.warnings[i].y, c.warnings[i].y) << c.name;
        }

        // A pixel is named exactly when the written alpha differs from the
        // source's, read from the written "_F.bmp" (bottom row first).
        CDibImage image;
        ASSERT_EQ(LoadBytes(image, png), 1) << c.name;
        const NamedPixels named(image, made.warnings);
        ASSERT_FALSE(made.files.empty()) << c.name;
        const Bytes& colour = made.files[0].bytes;
        const std::size_t offset = colour[10] | colour[11] << 8;
        for (int y = 0; y < image.GetHeight(); ++y) {
            for (int x = 0; x < image.GetWidth(); ++x) {
                const std::size_t at =
                    offset + 4 * static_cast<std::size_t>((image.GetHeight() - 1 - y) * image.GetWidth() + x) + 3;
                const bool writtenClear = colour.at(at) == 0;
                EXPECT_EQ(named.Names(x, y), writtenClear != (image.GetPixelAlpha(x, y) < 128))
                    << c.name << " (" << x << ", " << y << ")";
            }
        }
    }
}

// The pixels a kind's warnings name: those of the indices it loses, an odd
// width's last column, a 16-bit picture's coloured pixels.
TEST(Warnings, NamedPixelsAreTheOnesTheWarningsCount)
{
    for (const WarningCase& c : kWarningCases) {
        CDibImage image;
        ASSERT_EQ(LoadBytes(image, BuildBmp(c.spec)), 1);
        const MemoryConversion made = ConvertInMemory(c.kind, image);
        const NamedPixels named(image, made.warnings);
        std::uint64_t count = 0;
        for (int y = 0; y < image.GetHeight(); ++y) {
            for (int x = 0; x < image.GetWidth(); ++x)
                count += named.Names(x, y) ? 1 : 0;
        }
        std::uint64_t distinct = 0; // what the warnings count, each pixel once
        for (int y = 0; y < image.GetHeight(); ++y) {
            for (int x = 0; x < image.GetWidth(); ++x) {
                bool any = false;
                for (const Warning& w : made.warnings) {
                    if (w.loss == Loss::kOddWidth)
                        any = any || x == image.GetWidth() - 1;
                    else if (w.loss == Loss::kNoColours)
                        any = any || ShowsColour(image, x, y);
                    else
                        any = any || w.indices.test(static_cast<std::size_t>(image.GetPixelIndex(x, y)));
                }
                distinct += any ? 1 : 0;
            }
        }
        EXPECT_EQ(count, distinct) << c.name;
        EXPECT_EQ(named.Any(), !made.warnings.empty()) << c.name;
        if (made.warnings.size() == 1) {
            EXPECT_EQ(count, made.warnings[0].pixels) << c.name;
        }
    }
}

// Keeps every warning it is told, in order.
class WarningSink final : public RecordingSink {
public:
    bool ReportWarnings(std::span<const Warning> reported) override
    {
        warnings.insert(warnings.end(), reported.begin(), reported.end());
        return true;
    }
    std::vector<Warning> warnings;
};

void ExpectSameWarnings(const std::vector<Warning>& got, const std::vector<Warning>& want, const std::string& what)
{
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].kind, want[i].kind) << what << " " << i;
        EXPECT_EQ(got[i].loss, want[i].loss) << what << " " << i;
        EXPECT_EQ(got[i].pixels, want[i].pixels) << what << " " << i;
        EXPECT_EQ(got[i].x, want[i].x) << what << " " << i;
        EXPECT_EQ(got[i].y, want[i].y) << what << " " << i;
        EXPECT_EQ(got[i].limit, want[i].limit) << what << " " << i;
        EXPECT_EQ(got[i].indices, want[i].indices) << what << " " << i;
        EXPECT_EQ(got[i].groups, want[i].groups) << what << " " << i;
    }
}

using SharedCensus = ConversionTest;

// The kinds run on one picture share one census of it, whichever of them
// asks first: each kind's warnings are those it gives when it runs alone,
// whether the six run on a record (the web page), are checked in the other
// order (korvane check's census, asked by the last kind first), or convert
// the file (the convert command).
TEST_F(SharedCensus, EachKindWarnsAsItDoesAlone)
{
    ConversionRequest all = request_;
    for (const Kind kind : kKindsInOrder)
        all.*KindFlag(kind) = true;
    for (const WarningCase& c : kWarningCases) {
        CDibImage image;
        ASSERT_EQ(LoadBytes(image, BuildBmp(c.spec)), 1);
        std::vector<Warning> alone;
        for (const Kind kind : kKindsInOrder) {
            const MemoryConversion made = ConvertInMemory(kind, image);
            alone.insert(alone.end(), made.warnings.begin(), made.warnings.end());
        }

        WarningSink onRecord;
        DiscardOutput discard;
        RunConverters(image, all, discard, onRecord);
        ExpectSameWarnings(onRecord.warnings, alone, std::string(c.name) + ", on a record");

        const IndexCensus census = CensusFor(image);
        std::vector<std::vector<Warning>> checked(std::size(kKindsInOrder));
        for (std::size_t k = std::size(kKindsInOrder); k-- > 0;)
            checked[k] = CheckInMemory(kKindsInOrder[k], image, &census).warnings;
        std::vector<Warning> inOrder;
        for (const std::vector<Warning>& warnings : checked)
            inOrder.insert(inOrder.end(), warnings.begin(), warnings.end());
        ExpectSameWarnings(inOrder, alone, std::string(c.name) + ", checked last kind first");

        WriteSource(c.spec);
        WarningSink fromFile;
        RunConverters(all, fromFile);
        ExpectSameWarnings(fromFile.warnings, alone, std::string(c.name) + ", from the file");
    }
}

// What a run that takes warnings as failures (--strict) asks of the kinds.
class StrictSink final : public RecordingSink {
public:
    bool ReportWarnings(std::span<const Warning> reported) override
    {
        warnings.insert(warnings.end(), reported.begin(), reported.end());
        return reported.empty();
    }
    std::vector<Warning> warnings;
};

struct StrictCase {
    const char* name;
    BmpSpec spec;
    Converter convert;
    std::vector<std::string_view> suffixes; // what the kind would write
    friend void PrintTo(const StrictCase& c, std::ostream* out) { *out << c.name; }
};

const StrictCase kStrictCases[] = {
    {"Flat16", HighIndices(), ConvertFlat16, {suffix::kGrp, suffix::kPal16}},
    {"Flat256", SharedWordPicture(), ConvertFlat256, {suffix::kGrp, suffix::kPal256}},
    {"Rl16", HighIndices(), ConvertRl16, {suffix::kRl16}},
    {"Rl256", SharedWordPicture(), ConvertRl256, {suffix::kRl256}},
    {"TextRl", TextPlanePicture(), ConvertTextRl, {suffix::kTrl, suffix::kTextPal}},
    {"TransBmp", SixteenBit(), ConvertTransparentBmp, {suffix::kTransColour, suffix::kTransMask}},
};

class StrictRun : public ConversionFixture<testing::TestWithParam<StrictCase>> {};

// The kind fails, with no message of its own beyond its warnings, writes
// nothing and leaves the files it would have replaced as they were.
TEST_P(StrictRun, AKindThatWarnsWritesNothing)
{
    const StrictCase& c = GetParam();
    WriteSource(c.spec);
    for (const std::string_view suffix : c.suffixes)
        WriteFile(Out(suffix), {'o', 'l', 'd'});
    const std::vector<std::string> before = OutputNames();

    StrictSink strict;
    EXPECT_EQ(c.convert(request_, strict, nullptr), 0);
    EXPECT_FALSE(strict.warnings.empty());
    EXPECT_TRUE(strict.messages.empty());
    EXPECT_EQ(OutputNames(), before);
    for (const std::string_view suffix : c.suffixes)
        EXPECT_EQ(ReadOut(suffix), (Bytes{'o', 'l', 'd'})) << suffix;
}

INSTANTIATE_TEST_SUITE_P(Kinds, StrictRun, testing::ValuesIn(kStrictCases),
                         [](const auto& param) { return std::string(param.param.name); });

using StrictFlatKinds = ConversionTest;

// Each flat kind answers for its own warnings. Of a picture that only the
// 16-colour kind loses, the 256-colour kind writes the ".GRP" the other
// dropped. (Whatever the 256-colour kind loses, the 16-colour kind loses
// too: an entry past 15 in use, or two of its own entries in one word.) Of
// a picture both lose, neither writes anything, and an old ".GRP" stays.
TEST_F(StrictFlatKinds, TheGrpIsWrittenByTheKindThatDoesNotWarn)
{
    request_.m_bOutFlat16 = true;
    request_.m_bOutFlat256 = true;

    WriteSource(Picture(4, 1, {1, 2, 16, 3}, DistinctWords()));
    StrictSink strict;
    const ConvertOutcome past15 = RunConverters(request_, strict);
    EXPECT_EQ(past15.failed, 1);
    EXPECT_EQ(past15.lastResult, 1);
    EXPECT_EQ(OutputNames(), (std::vector<std::string>{"PIC.GRP", "PIC_256.PAL"}));
    EXPECT_EQ(ReadOut(suffix::kGrp), (Bytes{0, 1, 0, 2, 0, 16, 0, 3}));

    WriteFile(Out(suffix::kGrp), {'o', 'l', 'd'});
    std::filesystem::remove(Out(suffix::kPal256));
    std::vector<Rgb> palette = DistinctWords();
    palette[2] = Rgb{palette[8].red, palette[8].green, 3, 0}; // 8's word, another colour
    WriteSource(Picture(4, 1, {8, 2, 1, 3}, palette));
    const ConvertOutcome shared = RunConverters(request_, strict);
    EXPECT_EQ(shared.failed, 2);
    EXPECT_EQ(OutputNames(), (std::vector<std::string>{"PIC.GRP"}));
    EXPECT_EQ(ReadOut(suffix::kGrp), (Bytes{'o', 'l', 'd'}));
}

// The transparent kind's colour file read back: each pixel's colour and
// alpha as the writer made them, top row first; any other layout refused.
TEST(ColourAlphaBmp, DecodesWhatTheTransparentKindWrites)
{
    const BmpSpec spec = Picture(3, 2, {0, 1, 2, 2, 0, 1}, DistinctWords());
    CDibImage image;
    ASSERT_EQ(LoadBytes(image, BuildBmp(spec)), 1);
    MemorySink sink;
    ASSERT_EQ(WriteColorAlphaBmp(image, sink), 1);
    const Bytes file = sink.Take();

    RgbaPicture picture;
    ASSERT_TRUE(DecodeColourAlphaBmp(file, picture));
    ASSERT_EQ(picture.width, 3);
    ASSERT_EQ(picture.height, 2);
    for (std::size_t i = 0; i < spec.pixels.size(); ++i) {
        const Rgb& entry = spec.palette[spec.pixels[i]];
        EXPECT_EQ((Bytes{picture.pixels.begin() + 4 * i, picture.pixels.begin() + 4 * i + 4}),
                  (Bytes{entry.red, entry.green, entry.blue, static_cast<std::uint8_t>(spec.pixels[i] == 0 ? 0 : 255)}))
            << i;
    }

    for (const std::size_t at : {std::size_t{0}, std::size_t{10}, std::size_t{28}, std::size_t{54}}) {
        Bytes damaged = file;
        ++damaged[at];
        RgbaPicture refused;
        EXPECT_FALSE(DecodeColourAlphaBmp(damaged, refused)) << at;
    }
    EXPECT_FALSE(DecodeColourAlphaBmp(Bytes(file.begin(), file.end() - 1), picture)) << "a pixel short";
}

// A kind's view: its decoded files as the target shows them, with its
// warnings; a kind that refuses the picture shows nothing.
TEST(KindViewOf, ShowsTheDecodedFilesAndTheWarnings)
{
    CDibImage image;
    ASSERT_EQ(LoadBytes(image, BuildBmp(HighIndices())), 1);
    const KindView rl16 = ViewKind(Kind::kRl16, image);
    ASSERT_FALSE(rl16.failure);
    EXPECT_EQ(rl16.warnings.size(), 2u);
    ASSERT_EQ(rl16.shown.width, 5);
    ASSERT_EQ(rl16.shown.height, 3);
    // Pixel (1, 1), index 17, sits in a low nibble: it shows as index 1 and
    // adds its high bit into its left neighbour, index 6, which shows as 7.
    const auto shownAt = [&](int x, int y) {
        const std::uint8_t* p = &rl16.shown.pixels[4 * static_cast<std::size_t>(y * 5 + x)];
        return Bytes{p[0], p[1], p[2], p[3]};
    };
    const auto targetColour = [](int index) {
        const std::uint16_t word = MakePaletteWord(0, static_cast<std::uint8_t>(8 * (index / 32)),
                                                   static_cast<std::uint8_t>(8 * (index % 32)));
        const bmp::RGBQUAD c = PaletteColour(word);
        return Bytes{c.rgbRed, c.rgbGreen, c.rgbBlue, 0xFF};
    };
    EXPECT_EQ(shownAt(1, 1), targetColour(1));
    EXPECT_EQ(shownAt(0, 1), targetColour(7));
    EXPECT_EQ(shownAt(2, 0), targetColour(3));

    const KindView textRl = ViewKind(Kind::kTextRl, image); // 5 pixels wide
    EXPECT_TRUE(textRl.failure);
    EXPECT_TRUE(textRl.shown.pixels.empty());
}

} // namespace
} // namespace korvane::test
