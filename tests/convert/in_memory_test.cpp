// Every kind run into memory against the files its file converter writes
// for the same picture: the same files, byte for byte, in the order the kind
// writes them; or the same failure and no file.

#include "convert/messages.hpp"
#include "support/conversion_fixture.hpp"
#include "support/png_builder.hpp"

#include <algorithm>
#include <ostream>
#include <tuple>

namespace korvane::test {
namespace {

// Ties a kind to its file converter. Both must mean the same conversion, since the test runs
// convert for the files on disk and passes kind to ConvertBytes for the files in memory.
struct KindCase {
    const char* name;
    Kind kind;
    Converter convert;
};

const KindCase kKindCases[] = {
    {"Flat16", Kind::kFlat16, ConvertFlat16}, {"Flat256", Kind::kFlat256, ConvertFlat256},
    {"Rl16", Kind::kRl16, ConvertRl16},       {"Rl256", Kind::kRl256, ConvertRl256},
    {"TextRl", Kind::kTextRl, ConvertTextRl}, {"TransBmp", Kind::kTransBmp, ConvertTransparentBmp},
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of KindCase. A
// failing case is then shown by its name, not as raw bytes.
void PrintTo(const KindCase& c, std::ostream* os)
{
    *os << c.name;
}

struct PictureCase {
    const char* name;
    Bytes file;
};

void PrintTo(const PictureCase& c, std::ostream* os)
{
    *os << c.name;
}

// Refits a picture to another depth. Up to 8 bits the pixels wrap into the index range, so 37
// becomes 5 at 4 bits. Above that each index is spread over the colour bytes, so 37 (0x25) becomes
// 0x254A6F.
BmpSpec WithBits(BmpSpec spec, std::uint16_t bits, std::vector<Rgb> palette)
{
    spec.bitCount = bits;
    spec.palette = std::move(palette);
    for (auto& p : spec.pixels)
        p = bits <= 8 ? p % (1u << bits) : p * 0x010203u;
    return spec;
}

// Steps of 37, shifted by one more every five pixels, keep neighbours different and spread over
// the whole index range: 0, 37, 74, 111, 148, 186.
std::vector<std::uint32_t> Indices(int count)
{
    std::vector<std::uint32_t> out;
    for (int i = 0; i < count; ++i)
        out.push_back(static_cast<std::uint32_t>((i * 37 + i / 5) % 256));
    return out;
}

std::vector<PictureCase> Pictures()
{
    std::vector<Rgb> colours(256);
    // The first component equals the index, so no two entries are alike and a mixed-up palette
    // entry shows in the written bytes.
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 3), static_cast<std::uint8_t>(~i), 0};
    BmpSpec wide = Picture(32, 3, Indices(96), colours);
    // The pixels still run up to 255 while the table ends at entry 19, so many of them, such as
    // the second one (37), point past the table.
    BmpSpec shortTable = Picture(32, 2, Indices(64), std::vector<Rgb>(colours.begin(), colours.begin() + 20));
    shortTable.clrUsed = 20;
    PngSpec png;
    png.width = 16;
    png.height = 2;
    png.palette = std::vector<Rgb>(colours.begin(), colours.begin() + 7);
    for (int i = 0; i < 32; ++i)
        png.pixels.push_back(static_cast<std::uint32_t>(i % 7));
    // Files of more than a file sink's window, and a stream long enough to
    // go to the file straight from the encoder's buffer.
    std::vector<std::uint32_t> noise;
    // A fixed seed gives the same picture on every run; the unsigned arithmetic wraps at 32 bits
    // by definition.
    std::uint32_t state = 1;
    for (int i = 0; i < 720 * 400; ++i) {
        state = state * 1103515245u + 12345u;
        // The low bits of such a generator repeat after short periods, so the upper half is used.
        // The first pixel is 16838 % 256 = 198. Two pixels in three stay below 16, the third may
        // take any index.
        noise.push_back((state >> 16) % (i % 3 == 0 ? 256u : 16u));
    }
    return {
        {"Large720x400", BuildBmp(Picture(720, 400, noise, colours))},
        {"EightBits32x3", BuildBmp(wide)},
        {"TwentyColourTable", BuildBmp(shortTable)},
        {"OddWidth5x3", BuildBmp(Picture(5, 3, Indices(15), colours))},
        {"FourBits", BuildBmp(WithBits(Picture(5, 3, Indices(15)), 4, GreyPalette(16)))},
        {"TwentyFourBits", BuildBmp(WithBits(Picture(3, 2, Indices(6)), 24, {}))},
        {"PalettePng", BuildPng(png)},
        {"NotAPicture", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'b', 'm', 'p'}},
    };
}

// Every failure as reported, quiet ones too.
class FailureLog final : public MessageSink {
public:
    // Plain messages are stored as failures too, with every field but the text at its default, so
    // both ways of reporting end up in one list.
    void ShowMessage(std::string_view text) override { ReportFailure({.message = text}); }
    void ReportFailure(const Failure& failure) override { failures.push_back(failure); }
    std::vector<Failure> failures;
};

class InMemory : public ConversionFixture<testing::TestWithParam<std::tuple<KindCase, PictureCase>>> {};

TEST_P(InMemory, MakesTheFilesOfTheFileConverter)
{
    const auto& [kind, picture] = GetParam();
    // The file converter reads its source from this path, so the picture must be on disk before
    // convert runs; ConvertBytes gets the same bytes directly.
    WriteFile(request_.m_strBmpPath, picture.file);
    FailureLog log;
    const int result = kind.convert(request_, log, nullptr);
    const MemoryConversion memory = ConvertBytes(kind.kind, picture.file);

    // A converter returns 0 on failure. Stopping here on a mismatch keeps the branch below from
    // reading a failure that memory does not hold.
    ASSERT_EQ(memory.failure.has_value(), result == 0);
    if (result == 0) {
        ASSERT_EQ(log.failures.size(), 1u);
        EXPECT_EQ(memory.failure->message, log.failures[0].message);
        EXPECT_EQ(memory.failure->quiet, log.failures[0].quiet);
        EXPECT_EQ(memory.failure->kind, kind.kind);
        EXPECT_TRUE(memory.files.empty());
        EXPECT_TRUE(OutputNames().empty());
        return;
    }
    EXPECT_TRUE(log.failures.empty());
    std::vector<std::string_view> suffixes(KindSuffixes(kind.kind).begin(), KindSuffixes(kind.kind).end());
    EXPECT_EQ(Suffixes(memory), suffixes);
    std::vector<std::string> names;
    for (const MemoryFile& file : memory.files) {
        names.push_back("PIC" + std::string(file.suffix));
        EXPECT_EQ(file.bytes, ReadOut(file.suffix)) << file.suffix;
    }
    // The order of writing is already checked through the suffixes. Here only the set of names
    // counts, and a file on disk that memory lacks fails the comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(OutputNames(), names);
}

// Six kinds times eight pictures make 48 tests, with names such as Flat16OddWidth5x3. gtest needs
// these names unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(KindsAndPictures, InMemory,
                         testing::Combine(testing::ValuesIn(kKindCases), testing::ValuesIn(Pictures())),
                         [](const auto& param) {
                             return std::string(std::get<0>(param.param).name) + std::get<1>(param.param).name;
                         });

// A record that came from no file at all: the kinds take it as it is, and
// one that is not loaded gets each kind's refusal.
TEST(ConvertInMemory, AnEmptyRecordIsRefusedByEveryKind)
{
    const CDibImage empty;
    for (const Kind kind : kKindsInOrder) {
        const MemoryConversion conversion = ConvertInMemory(kind, empty);
        ASSERT_TRUE(conversion.failure);
        // The transparent bitmap kind differs from the others twice: it has a message of its own,
        // and it alone marks the failure as quiet.
        EXPECT_EQ(conversion.failure->message,
                  kind == Kind::kTransBmp ? messages::kBmpReadFailed : messages::kNot256ColourBmp);
        EXPECT_EQ(conversion.failure->quiet, kind == Kind::kTransBmp);
        EXPECT_TRUE(conversion.files.empty());
    }
}

} // namespace
} // namespace korvane::test
