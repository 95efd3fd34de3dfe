// Reading back what the converters wrote: each kind's files, made in memory,
// decode to the source's indices (as far as the kind keeps them) and palette
// words; damaged files and palettes are refused with their own error; the
// files' palettes are found beside them.

#include "format/palette_word.hpp"
#include "image/dib_image.hpp"
#include "inspect/decode.hpp"
#include "support/conversion_fixture.hpp"

#include <filesystem>
#include <functional>
#include <random>

namespace korvane::test {
namespace {

TEST(PictureFormatOf, TheEndOfTheNameInAnyCase)
{
    const std::pair<const char*, std::optional<PictureFormat>> cases[] = {
        {"pic.GRP", PictureFormat::kGrp},
        {"a/b/pic.grp", PictureFormat::kGrp},
        {"pic_16.RL", PictureFormat::kRl16},
        {"PIC_16.rl", PictureFormat::kRl16},
        {"pic_256.RL", PictureFormat::kRl256},
        {"x_256.Rl", PictureFormat::kRl256},
        {"pic.TRL", PictureFormat::kTrl},
        {".trl", PictureFormat::kTrl},
        {"pic.RL", std::nullopt},
        {"pic_32.RL", std::nullopt},
        {"pic.GRP.png", std::nullopt},
        {"pic.PAL", std::nullopt},
        {"GRP", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [name, kind] : cases)
        EXPECT_EQ(PictureFormatOf(name), kind) << name;
}

std::vector<int> Components(const bmp::RGBQUAD& c)
{
    return {c.rgbRed, c.rgbGreen, c.rgbBlue, c.rgbReserved};
}

// One written kind: the kind, the file decoded, and what of an index
// survives in it. `x`, `y` name the pixel, `row` its source row.
struct WrittenKind {
    const char* name;
    Kind kind;
    std::string_view file;
    PictureFormat picture;
    std::size_t words; // palette words decoded; 0 for the text kind's 16 to 240
    int widthStep;     // the converter's widths are multiples of this
    std::function<int(const std::uint32_t* row, int width, int x)> kept;
};

void PrintTo(const WrittenKind& kind, std::ostream* os)
{
    *os << kind.name;
}

int AllBits(const std::uint32_t* row, int, int x)
{
    return static_cast<int>(row[x]);
}

// "_16.RL" keeps the nibbles the packer stored: (16 × a + b) mod 256 for the
// pixels a, b at x and x + 1 (b = 0 past an odd width's end).
int StoredNibble(const std::uint32_t* row, int width, int x)
{
    const int first = x - x % 2;
    const unsigned a = row[first];
    const unsigned b = first + 1 < width ? row[first + 1] : 0;
    const unsigned byte = (16 * a + b) & 0xFF;
    return static_cast<int>(x % 2 == 0 ? byte >> 4 : byte & 0x0F);
}

const WrittenKind kKinds[] = {
    {"Grp256", Kind::kFlat256, suffix::kGrp, PictureFormat::kGrp, 256, 1, AllBits},
    {"Grp16", Kind::kFlat16, suffix::kGrp, PictureFormat::kGrp, 16, 1, AllBits},
    {"Rl16", Kind::kRl16, suffix::kRl16, PictureFormat::kRl16, 16, 1, StoredNibble},
    {"Rl256", Kind::kRl256, suffix::kRl256, PictureFormat::kRl256, 256, 1, AllBits},
    {"Trl", Kind::kTextRl, suffix::kTrl, PictureFormat::kTrl, 0, 16,
     [](const std::uint32_t* row, int, int x) { return static_cast<int>(row[x] & 0x0F); }},
};

class RoundTrip : public testing::TestWithParam<WrittenKind> {
protected:
    // Converts the source with the kind alone, in memory, decodes its picture
    // file with its own palette file (if it has one), and checks the indices
    // and the palette words against the source.
    static void ConvertAndCompare(int width, int height, const std::vector<std::uint32_t>& pixels,
                                  const std::vector<Rgb>& palette)
    {
        const WrittenKind& kind = GetParam();
        const MemoryConversion conversion = ConvertBytes(kind.kind, BuildBmp(Picture(width, height, pixels, palette)));
        ASSERT_FALSE(conversion.failure);
        std::optional<std::span<const std::uint8_t>> paletteFile;
        for (const MemoryFile& file : conversion.files)
            if (file.suffix != kind.file)
                paletteFile = file.bytes;

        DecodedPicture decoded;
        const DecodeResult result =
            DecodeBytes(kind.picture, FileOf(conversion, kind.file), width, paletteFile, decoded);
        ASSERT_EQ(result.error, DecodeError::kNone);
        ASSERT_EQ(decoded.picture.width, width);
        ASSERT_EQ(decoded.picture.height, height);
        for (int y = 0; y < height; ++y) {
            const std::uint32_t* row = pixels.data() + static_cast<std::ptrdiff_t>(y) * width;
            for (int x = 0; x < width; ++x) {
                ASSERT_EQ(decoded.picture.indices[static_cast<std::size_t>(y * width + x)], kind.kept(row, width, x))
                    << "pixel " << x << ", " << y;
            }
        }

        if (kind.words != 0) {
            ASSERT_EQ(decoded.paletteWords.size(), kind.words);
        }
        ASSERT_GE(decoded.paletteWords.size(), 16u);
        for (std::size_t i = 0; i < decoded.paletteWords.size(); ++i) {
            const Rgb c = i < palette.size() ? palette[i] : Rgb{};
            ASSERT_EQ(decoded.paletteWords[i], MakePaletteWord(c.blue, c.green, c.red)) << "entry " << i;
        }
        // One colour a word, and black for any index past them.
        ASSERT_GE(decoded.picture.colours.size(), decoded.paletteWords.size());
        for (std::size_t i = 0; i < decoded.picture.colours.size(); ++i) {
            const std::uint16_t word = i < decoded.paletteWords.size() ? decoded.paletteWords[i] : 0;
            ASSERT_EQ(Components(decoded.picture.colours[i]), Components(PaletteColour(word))) << "colour " << i;
        }
    }
};

// Random pictures of many sizes (odd widths where the kind takes them), every
// index from 0 to 255, runs that cross rows, random colours.
TEST_P(RoundTrip, RandomPicturesDecodeToTheirSource)
{
    std::mt19937 rng(4711);
    for (int trial = 0; trial < 25; ++trial) {
        const int width = GetParam().widthStep * (1 + static_cast<int>(rng() % (70 / GetParam().widthStep)));
        const int height = 1 + static_cast<int>(rng() % 12);
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
        std::uint32_t current = 0;
        for (auto& p : pixels) {
            if (rng() % 6 == 0)
                current = static_cast<std::uint32_t>(rng() % 256);
            p = current;
        }
        std::vector<Rgb> palette(256);
        for (Rgb& c : palette)
            c = {static_cast<std::uint8_t>(rng()), static_cast<std::uint8_t>(rng()), static_cast<std::uint8_t>(rng()),
                 0};
        SCOPED_TRACE(testing::Message() << "trial " << trial << ": " << width << " x " << height);
        ConvertAndCompare(width, height, pixels, palette);
        if (HasFatalFailure())
            return;
    }
}

// The bundled sample, read by the loader as the converters read it.
TEST_P(RoundTrip, TheSampleDecodesToItsSource)
{
    CDibImage image;
    ASSERT_EQ(image.Load(KORVANE_SAMPLE_BMP), 1);
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(static_cast<std::uint32_t>(image.GetPixelIndex(x, y)));
    std::vector<Rgb> palette;
    bmp::RGBQUAD entry;
    for (int i = 0; image.GetColorTableEntry(i, entry); ++i)
        palette.push_back({entry.rgbRed, entry.rgbGreen, entry.rgbBlue, entry.rgbReserved});
    ConvertAndCompare(width, height, pixels, palette);
}

INSTANTIATE_TEST_SUITE_P(Kinds, RoundTrip, testing::ValuesIn(kKinds),
                         [](const testing::TestParamInfo<WrittenKind>& param) { return param.param.name; });

// The palette beside a ".GRP" or ".TRL": given, or found by its name.
class PaletteLookup : public ConversionTest {
protected:
    PaletteLookup()
    {
        std::vector<Rgb> palette = BlackPalette();
        palette[1] = kOrange;
        palette[20] = kWhite;
        WriteSource(Picture(16, 2, std::vector<std::uint32_t>(32, 1), palette));
    }
    DecodeResult Decode(std::string_view file, const std::string& palette = "")
    {
        return DecodeFile(*PictureFormatOf(file), Out(file), 16, palette, decoded_);
    }
    DecodedPicture decoded_;
};

TEST_F(PaletteLookup, GrpTakesThe256PaletteBeforeThe16One)
{
    ASSERT_EQ(Run(ConvertFlat16), 1);
    DecodeResult r = Decode(suffix::kGrp);
    ASSERT_EQ(r.error, DecodeError::kNone);
    EXPECT_EQ(r.palettePath, Out(suffix::kPal16));
    EXPECT_EQ(decoded_.paletteWords.size(), 16u);

    ASSERT_EQ(Run(ConvertFlat256), 1);
    r = Decode(suffix::kGrp);
    ASSERT_EQ(r.error, DecodeError::kNone);
    EXPECT_EQ(r.palettePath, Out(suffix::kPal256));
    ASSERT_EQ(decoded_.paletteWords.size(), 256u);
    EXPECT_EQ(decoded_.paletteWords[1], 0x87C0);
    EXPECT_EQ(decoded_.paletteWords[20], 0xFFFE);
}

TEST_F(PaletteLookup, AGivenPaletteIsTakenBeforeAnyBesideTheFile)
{
    ASSERT_EQ(Run(ConvertFlat256), 1);
    WriteFile(dir_ / "other.pal", {0x12, 0x34, 0x56, 0x78});
    const DecodeResult r = Decode(suffix::kGrp, dir_ / "other.pal");
    ASSERT_EQ(r.error, DecodeError::kNone);
    EXPECT_EQ(r.palettePath, dir_ / "other.pal");
    EXPECT_EQ(decoded_.paletteWords, (std::vector<std::uint16_t>{0x1234, 0x5678}));
}

TEST_F(PaletteLookup, TrlTakesThePalBesideIt)
{
    ASSERT_EQ(Run(ConvertTextRl), 1);
    const DecodeResult r = Decode(suffix::kTrl);
    ASSERT_EQ(r.error, DecodeError::kNone);
    EXPECT_EQ(r.palettePath, Out(suffix::kTextPal));
    EXPECT_EQ(decoded_.paletteWords.size(), 32u); // entry 20 is the highest non-black one
}

TEST_F(PaletteLookup, NoPaletteNamesTheFilesLookedFor)
{
    ASSERT_EQ(Run(ConvertFlat256), 1);
    ASSERT_EQ(Run(ConvertTextRl), 1);
    std::filesystem::remove(Out(suffix::kPal256));
    std::filesystem::remove(Out(suffix::kTextPal));

    DecodeResult r = Decode(suffix::kGrp);
    EXPECT_EQ(r.error, DecodeError::kNoPalette);
    EXPECT_EQ(r.palettesTried, (std::vector<std::string>{Out(suffix::kPal256), Out(suffix::kPal16)}));
    r = Decode(suffix::kTrl);
    EXPECT_EQ(r.error, DecodeError::kNoPalette);
    EXPECT_EQ(r.palettesTried, std::vector<std::string>{Out(suffix::kTextPal)});
}

// A "_16.PAL" holds 16 words, a ".GRP" any index: the indices stay, and the
// colours past the palette are black, so every index has a colour.
TEST(DecodeBytes, IndicesPastAShortPaletteGetBlackColours)
{
    std::vector<Rgb> palette = BlackPalette();
    palette[3] = kWhite;
    palette[200] = kWhite;
    const MemoryConversion flat = ConvertBytes(Kind::kFlat16, BuildBmp(Picture(3, 1, {3, 200, 17}, palette)));
    const Bytes pal = FileOf(flat, suffix::kPal16);
    DecodedPicture decoded;
    ASSERT_EQ(DecodeBytes(PictureFormat::kGrp, FileOf(flat, suffix::kGrp), 3, pal, decoded).error, DecodeError::kNone);
    EXPECT_EQ(decoded.picture.indices, (Bytes{3, 200, 17}));
    EXPECT_EQ(decoded.paletteWords.size(), 16u);
    ASSERT_EQ(decoded.picture.colours.size(), 201u);
    EXPECT_EQ(Components(decoded.picture.colours[3]), (std::vector<int>{255, 255, 255, 0}));
    for (std::size_t i = 16; i < 201; ++i)
        EXPECT_EQ(Components(decoded.picture.colours[i]), (std::vector<int>{0, 0, 0, 0})) << i;
}

// Damaged pictures: a good file of each kind, changed in the test.
struct Damage {
    const char* name;
    PictureFormat kind;
    int width;
    std::function<void(Bytes&)> change;
    DecodeError error;
};

// The good files: 16 × 2 pixels of indices 0 to 15 and back, so every
// stream is pairs of extra 0 and a lost pair loses less than a row.
Bytes GoodFile(PictureFormat kind)
{
    Bytes indices;
    for (int i = 0; i < 32; ++i)
        indices.push_back(static_cast<std::uint8_t>(i < 16 ? i : 31 - i));
    Bytes packed;
    switch (kind) {
    case PictureFormat::kGrp:
        for (std::uint8_t i : indices)
            packed.insert(packed.end(), {0, i});
        return packed;
    case PictureFormat::kRl16:
        for (std::size_t i = 0; i < indices.size(); i += 2)
            packed.push_back(static_cast<std::uint8_t>(16 * indices[i] + indices[i + 1]));
        break;
    case PictureFormat::kRl256:
        packed = indices;
        break;
    case PictureFormat::kTrl:
        packed.assign(16, 0); // 2 rows of 2 bytes in each of 4 planes: all index 0
        break;
    }
    Bytes stream(2 * packed.size());
    stream.resize(
        static_cast<std::size_t>(RunLengthEncode(packed.data(), stream.data(), static_cast<int>(packed.size()))));
    const std::size_t head = kind == PictureFormat::kRl16 ? 32 : kind == PictureFormat::kRl256 ? 512 : 0;
    return Concat(Bytes(head, 0), stream);
}

void PrintTo(const Damage& d, std::ostream* os)
{
    *os << d.name;
}

class DamagedPicture : public testing::TestWithParam<Damage> {};

TEST_P(DamagedPicture, IsRefusedWithItsError)
{
    const Damage& d = GetParam();
    Bytes file = GoodFile(d.kind);
    DecodedPicture decoded;
    ASSERT_EQ(DecodePixels(d.kind, file.data(), file.size(), 16, decoded), DecodeError::kNone) << "the good file";
    ASSERT_EQ(decoded.picture.height, 2);
    d.change(file);
    EXPECT_EQ(DecodePixels(d.kind, file.data(), file.size(), d.width, decoded), d.error);
    EXPECT_EQ(MeasurePixels(d.kind, file.data(), file.size(), d.width).error, d.error);
}

const auto kCutOne = [](Bytes& b) { b.pop_back(); };
const auto kCutPair = [](Bytes& b) { b.resize(b.size() - 2); };
const auto kAddPair = [](Bytes& b) { b.insert(b.end(), {0x00, 0x00}); };
const auto kEmpty = [](Bytes& b) { b.clear(); };
const auto kNoChange = [](Bytes&) {};

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedPicture,
    testing::Values(Damage{"GrpHalfAWord", PictureFormat::kGrp, 16, kCutOne, DecodeError::kHalfPixelWord},
                    Damage{"GrpShortRow", PictureFormat::kGrp, 16, kCutPair, DecodeError::kPartialRow},
                    Damage{"GrpEmpty", PictureFormat::kGrp, 16, kEmpty, DecodeError::kNoPixels},
                    Damage{"GrpWrongWidth", PictureFormat::kGrp, 15, kNoChange, DecodeError::kPartialRow},
                    Damage{"Rl16HalfAPair", PictureFormat::kRl16, 16, kCutOne, DecodeError::kBrokenPair},
                    Damage{"Rl16RunsPastTheRows", PictureFormat::kRl16, 16, kAddPair, DecodeError::kPartialRow},
                    Damage{"Rl16BreaksOff", PictureFormat::kRl16, 16, kCutPair, DecodeError::kPartialRow},
                    Damage{"Rl16OnlyItsPalette", PictureFormat::kRl16, 16, [](Bytes& b) { b.resize(32); },
                           DecodeError::kNoPixels},
                    Damage{"Rl16InsideItsPalette", PictureFormat::kRl16, 16, [](Bytes& b) { b.resize(31); },
                           DecodeError::kShorterThanPalette},
                    Damage{"Rl256HalfAPair", PictureFormat::kRl256, 16, kCutOne, DecodeError::kBrokenPair},
                    Damage{"Rl256RunsPastTheRows", PictureFormat::kRl256, 16, kAddPair, DecodeError::kPartialRow},
                    Damage{"Rl256InsideItsPalette", PictureFormat::kRl256, 16, [](Bytes& b) { b.resize(511); },
                           DecodeError::kShorterThanPalette},
                    Damage{"Rl256Empty", PictureFormat::kRl256, 16, kEmpty, DecodeError::kShorterThanPalette},
                    Damage{"Rl256WrongWidth", PictureFormat::kRl256, 7, kNoChange, DecodeError::kPartialRow},
                    Damage{"TrlHalfAPair", PictureFormat::kTrl, 16, kCutOne, DecodeError::kBrokenPair},
                    // One byte more than the four planes of two rows.
                    Damage{"TrlRunsPastTheRows", PictureFormat::kTrl, 16, [](Bytes& b) { b.back() = 16; },
                           DecodeError::kPartialRow},
                    Damage{"TrlEmpty", PictureFormat::kTrl, 16, kEmpty, DecodeError::kNoPixels},
                    Damage{"TrlWidthNotAByte", PictureFormat::kTrl, 12, kNoChange, DecodeError::kWidthNotMultipleOf8}),
    [](const testing::TestParamInfo<Damage>& param) { return param.param.name; });

// A stream may stand for 128 times its size; the rows its width gives are
// weighed before anything is expanded. Width 2^30 at 8 bits takes 1 GiB a
// row, the most the loader takes, so a second row is too much.
TEST(DecodeLimits, PicturesPastTheLoadersBlockAreRefusedBeforeExpanding)
{
    const int width = 1 << 30;
    const std::size_t pairs = 2 * (std::size_t{1} << 29) / 256; // two rows of 2^29 bytes
    Bytes file(32 + 2 * pairs, 0xFF);                           // pairs (0xFF, 255) after the palette
    PixelLayout layout = MeasurePixels(PictureFormat::kRl16, file.data(), file.size(), width);
    EXPECT_EQ(layout.error, DecodeError::kTooLarge);
    EXPECT_EQ(layout.dataBytes, std::uint64_t{1} << 30);

    file.resize(32 + pairs); // one row
    layout = MeasurePixels(PictureFormat::kRl16, file.data(), file.size(), width);
    EXPECT_EQ(layout.error, DecodeError::kNone);
    EXPECT_EQ(layout.height, 1);
}

struct PaletteDamage {
    const char* name;
    Bytes bytes;
    DecodeError error;
};

void PrintTo(const PaletteDamage& d, std::ostream* os)
{
    *os << d.name;
}

class DamagedPalette : public ConversionFixture<testing::TestWithParam<PaletteDamage>> {};

// The picture is good; its palette file is at fault, and says so.
TEST_P(DamagedPalette, IsRefusedAndBlamed)
{
    WriteSource(Picture(16, 1, std::vector<std::uint32_t>(16, 1)));
    ASSERT_EQ(Run(ConvertTextRl), 1);
    WriteFile(Out(suffix::kTextPal), GetParam().bytes);
    DecodedPicture decoded;
    const DecodeResult r = DecodeFile(PictureFormat::kTrl, Out(suffix::kTrl), 16, "", decoded);
    EXPECT_EQ(r.error, GetParam().error);
    EXPECT_TRUE(r.paletteAtFault);
    EXPECT_EQ(r.palettePath, Out(suffix::kTextPal));

    // The same picture and palette as bytes.
    DecodedPicture fromBytes;
    const DecodeResult b = DecodeBytes(PictureFormat::kTrl, ReadOut(suffix::kTrl), 16, GetParam().bytes, fromBytes);
    EXPECT_EQ(b.error, GetParam().error);
    EXPECT_TRUE(b.paletteAtFault);
}

INSTANTIATE_TEST_SUITE_P(Palettes, DamagedPalette,
                         testing::Values(PaletteDamage{"Empty", {}, DecodeError::kPaletteEmpty},
                                         PaletteDamage{"HalfAWord", {0xFF, 0xFE, 0x00}, DecodeError::kPaletteHalfWord},
                                         PaletteDamage{"MoreThan256Words", Bytes(514, 0),
                                                       DecodeError::kPaletteTooLong}),
                         [](const testing::TestParamInfo<PaletteDamage>& param) { return param.param.name; });

// Without palette bytes a ".GRP" or ".TRL" has no colours; a damaged
// picture is blamed before its missing palette.
TEST(DecodeBytes, APictureWithoutItsPaletteFileHasNone)
{
    const Bytes grp = GoodFile(PictureFormat::kGrp);
    DecodedPicture decoded;
    DecodeResult r = DecodeBytes(PictureFormat::kGrp, grp, 16, std::nullopt, decoded);
    EXPECT_EQ(r.error, DecodeError::kNoPalette);
    EXPECT_FALSE(r.paletteAtFault);
    r = DecodeBytes(PictureFormat::kGrp, Bytes(grp.begin(), grp.end() - 1), 16, std::nullopt, decoded);
    EXPECT_EQ(r.error, DecodeError::kHalfPixelWord);
    // The RL kinds carry their own.
    EXPECT_EQ(DecodeBytes(PictureFormat::kRl16, GoodFile(PictureFormat::kRl16), 16, std::nullopt, decoded).error,
              DecodeError::kNone);
    EXPECT_EQ(decoded.picture.colours.size(), 16u);
}

TEST_F(ConversionTest, AMissingPictureIsUnreadable)
{
    DecodedPicture decoded;
    const DecodeResult r = DecodeFile(PictureFormat::kRl256, Out(suffix::kRl256), 16, "", decoded);
    EXPECT_EQ(r.error, DecodeError::kUnreadable);
    EXPECT_FALSE(r.paletteAtFault);
}

} // namespace
} // namespace korvane::test
