// What korvane says of a kind that loses part of a picture, run as a
// separate process on Linux and (as korvane.exe) under Wine: the warning
// lines, -q, --strict, and korvane check.

#include "format/palette_word.hpp"
#include "format/run_length.hpp"
#include "platform/path_text.hpp"
#include "support/bmp_builder.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace korvane {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Names = std::vector<std::string>;

const std::string kDone = "変換処理完了\n";
const std::string kFailed = "保存処理中にエラーが発生しました\n";
const std::string kCheckSynopsis = "Usage: korvane check [KINDS] [--colors N [--keep-palette FILE] | --palette FILE]\n"
                                   "                     [-q] INPUT...\n";

test::ProgramRun Korvane(std::vector<std::string> args, const std::string& cwd)
{
    args.insert(args.begin(), KORVANE_EXE);
    return test::RunProgram(args, cwd);
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

bool StartsWith(const std::string& text, const std::string& start)
{
    return text.compare(0, start.size(), start) == 0;
}

// The bundled sample as its BMP's bytes hold it, read here without the
// program's loader: a 40-byte header, 8 bits, rows bottom first.
struct Sample {
    Bytes file;
    int width = 0;
    int height = 0;
    std::uint32_t Le32(std::size_t at) const
    {
        return file[at] | (file[at + 1] << 8) | (file[at + 2] << 16) | (static_cast<std::uint32_t>(file[at + 3]) << 24);
    }
    std::uint8_t Index(int x, int y) const
    {
        const std::size_t stride = (static_cast<std::size_t>(width) + 3) / 4 * 4;
        return file[Le32(10) + static_cast<std::size_t>(height - 1 - y) * stride + static_cast<std::size_t>(x)];
    }
    // Colour-table entry i as blue, green, red.
    const std::uint8_t* Entry(int i) const { return &file[14 + 40 + 4 * static_cast<std::size_t>(i)]; }
};

Sample ReadSample()
{
    Sample s;
    s.file = test::ReadFile(KORVANE_SAMPLE_BMP);
    EXPECT_GT(s.file.size(), 54u + 1024u);
    s.width = static_cast<int>(s.Le32(18));
    s.height = static_cast<int>(s.Le32(22));
    EXPECT_EQ(s.file[28], 8);
    return s;
}

// A fresh folder with a copy of the sample as "sample.bmp"; the program runs
// in it, so its lines name the picture "sample.bmp".
struct SampleFolder {
    SampleFolder() { test::WriteFile(dir / "sample.bmp", test::ReadFile(KORVANE_SAMPLE_BMP)); }
    test::TempDir dir;
};

// The sample's pixels of index 16 or more, and the first in reading order,
// as "N pixels have an index of 16 or more, the first at (x X, y Y)".
std::string SamplePixelsPastFifteen(const Sample& s)
{
    long count = 0;
    int firstX = -1;
    int firstY = -1;
    for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x) {
            if (s.Index(x, y) < 16)
                continue;
            if (count++ == 0) {
                firstX = x;
                firstY = y;
            }
        }
    }
    EXPECT_GT(count, 1);
    return std::to_string(count) + " pixels have an index of 16 or more, the first at (x " + std::to_string(firstX) +
           ", y " + std::to_string(firstY) + ")";
}

// The "_16.RL" of the sample by the format's definition: the words of
// entries 0 to 15, then the stream of the rows packed two pixels a byte,
// 16 × left + right, taken mod 256.
Bytes SampleRl16(const Sample& s)
{
    Bytes file;
    for (int i = 0; i < 16; ++i) {
        const std::uint8_t* e = s.Entry(i);
        const std::uint16_t word = MakePaletteWord(e[0], e[1], e[2]);
        file.push_back(static_cast<std::uint8_t>(word >> 8));
        file.push_back(static_cast<std::uint8_t>(word));
    }
    Bytes packed;
    for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; x += 2)
            packed.push_back(static_cast<std::uint8_t>(16 * s.Index(x, y) + s.Index(x + 1, y)));
    }
    Bytes stream(2 * packed.size());
    stream.resize(
        static_cast<std::size_t>(RunLengthEncode(packed.data(), stream.data(), static_cast<int>(packed.size()))));
    file.insert(file.end(), stream.begin(), stream.end());
    return file;
}

TEST(Warnings, Rl16OfTheSampleWarnsOnceAndStillWritesItsBytes)
{
    const Sample s = ReadSample();
    SampleFolder f;
    const test::ProgramRun run = Korvane({"--rl16", "-n", "S", "sample.bmp"}, f.dir.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, kDone);
    const std::vector<std::string> lines = Lines(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_TRUE(StartsWith(lines[0], "korvane: sample.bmp: --rl16: warning: " + SamplePixelsPastFifteen(s) + ": "))
        << lines[0];
    EXPECT_EQ(test::ReadFile(f.dir / "S_16.RL"), SampleRl16(s));
}

TEST(Warnings, QuietKeepsTheWarnings)
{
    const Sample s = ReadSample();
    SampleFolder f;
    const test::ProgramRun run = Korvane({"-q", "--rl16", "--trans-bmp", "sample.bmp"}, f.dir.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    const std::vector<std::string> lines = Lines(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_TRUE(StartsWith(lines[0], "korvane: sample.bmp: --rl16: warning: " + SamplePixelsPastFifteen(s)));
}

// --strict: the warning's line is a failure's; that kind writes nothing and
// leaves its old file, the kinds without warnings are written, and the run
// fails.
TEST(Warnings, StrictFailsAKindThatWouldWarnAndWritesNothingOfIt)
{
    const Sample s = ReadSample();
    SampleFolder f;
    const Bytes old = {'o', 'l', 'd'};
    test::WriteFile(f.dir / "S_16.RL", old);
    const test::ProgramRun run = Korvane({"--strict", "--rl16", "--trans-bmp", "-n", "S", "sample.bmp"}, f.dir.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    const std::vector<std::string> lines = Lines(run.err);
    ASSERT_EQ(lines.size(), 2u) << run.err;
    EXPECT_TRUE(StartsWith(lines[0], "korvane: sample.bmp: --rl16: " + SamplePixelsPastFifteen(s) + ": ")) << lines[0];
    EXPECT_NE(lines[0].find(" (--strict)"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1] + "\n", kFailed);
    EXPECT_EQ(test::ReadFile(f.dir / "S_16.RL"), old);
    EXPECT_EQ(f.dir.List(), (Names{"S_16.RL", "S_F.bmp", "S_F_a.bmp", "sample.bmp"}));
}

// korvane check: every kind's warnings and failures of each picture, as the
// convert command prints them, nothing written; 1 when there is any.
TEST(Check, TellsEveryKindsWarningsOfTheSampleAndWritesNothing)
{
    const Sample s = ReadSample();
    SampleFolder f;
    const test::ProgramRun run = Korvane({"check", "sample.bmp"}, f.dir.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    const std::vector<std::string> lines = Lines(run.err);
    const std::vector<std::string> starts = {
        "korvane: sample.bmp: --flat16: warning: " + SamplePixelsPastFifteen(s) + ": ",
        "korvane: sample.bmp: --flat256: warning: palette entries of different colours give the same palette word",
        "korvane: sample.bmp: --rl16: warning: " + SamplePixelsPastFifteen(s) + ": ",
        "korvane: sample.bmp: --rl256: warning: palette entries of different colours give the same palette word",
        "korvane: sample.bmp: --text-rl: warning: palette entries of different colours give the same palette word",
    };
    ASSERT_EQ(lines.size(), starts.size()) << run.err;
    for (std::size_t i = 0; i < starts.size(); ++i)
        EXPECT_TRUE(StartsWith(lines[i], starts[i])) << lines[i];
    EXPECT_EQ(f.dir.List(), Names{"sample.bmp"});

    // The kinds asked for only; the transparent pair loses nothing of it.
    const test::ProgramRun rl16 = Korvane({"check", "--rl16", "sample.bmp"}, f.dir.path());
    EXPECT_EQ(rl16.status, 1);
    EXPECT_EQ(Lines(rl16.err).size(), 1u) << rl16.err;
    const test::ProgramRun trans = Korvane({"check", "-q", "--trans-bmp", "sample.bmp"}, f.dir.path());
    EXPECT_EQ(trans.status, 0);
    EXPECT_EQ(trans.out + trans.err, "");
    EXPECT_EQ(f.dir.List(), Names{"sample.bmp"});
}

// The pixels of index 16 or more of the 8-bit BMP `file` (as written by
// korvane reduce --bmp: a 40-byte header, rows bottom first), as the
// warning's words.
std::string PixelsPastFifteen(const Bytes& file)
{
    Sample s;
    s.file = file;
    s.width = static_cast<int>(s.Le32(18));
    s.height = static_cast<int>(s.Le32(22));
    EXPECT_EQ(s.file[28], 8);
    return SamplePixelsPastFifteen(s);
}

// With --colors, the warnings are those of the reduced picture, the one the
// kinds convert, in korvane check and with --strict alike: a 24-bit picture
// of 40 colours keeps 40 entries at 256 colours, so --rl16 loses the pixels
// whose reduced index is 16 or more (korvane reduce gives the indices), and
// loses nothing at 16 colours. Without reduction the kind refuses it.
TEST(Check, WarnsOfThePictureTheReductionGives)
{
    test::TempDir dir;
    test::BmpSpec colour;
    colour.width = 80;
    colour.height = 4;
    colour.bitCount = 24;
    for (int y = 0; y < colour.height; ++y) {
        for (int x = 0; x < colour.width; ++x) {
            const auto i = static_cast<std::uint32_t>((x / 2 + 7 * y) % 40);
            colour.pixels.push_back((i * 6) << 16 | (255 - i * 6) << 8 | (i % 4) * 80);
        }
    }
    test::WriteFile(dir / "pic.bmp", test::BuildBmp(colour));
    const test::ProgramRun reduce =
        Korvane({"reduce", "-q", "--colors", "256", "--bmp", "-o", "red", "pic.bmp"}, dir.path());
    ASSERT_EQ(reduce.status, 0) << reduce.err;
    const std::string line =
        "korvane: pic.bmp: --rl16: warning: " + PixelsPastFifteen(test::ReadFile(dir / "red/pic.bmp")) + ": ";

    const test::ProgramRun check = Korvane({"check", "--rl16", "--colors", "256", "pic.bmp"}, dir.path());
    EXPECT_EQ(check.status, 1);
    ASSERT_EQ(Lines(check.err).size(), 1u) << check.err;
    EXPECT_TRUE(StartsWith(Lines(check.err)[0], line)) << check.err;

    const test::ProgramRun convert = Korvane({"-q", "--rl16", "--colors", "256", "pic.bmp"}, dir.path());
    EXPECT_EQ(convert.status, 0);
    EXPECT_EQ(Lines(convert.err), Lines(check.err));
    ASSERT_TRUE(test::FileExists(dir / "pic_16.RL"));
    std::filesystem::remove(dir / "pic_16.RL");

    const test::ProgramRun strict = Korvane({"-q", "--strict", "--rl16", "--colors", "256", "pic.bmp"}, dir.path());
    EXPECT_EQ(strict.status, 1);
    ASSERT_FALSE(Lines(strict.err).empty()) << strict.err;
    EXPECT_NE(Lines(strict.err)[0].find(" (--strict)"), std::string::npos) << strict.err;
    EXPECT_FALSE(test::FileExists(dir / "pic_16.RL"));

    const test::ProgramRun sixteen = Korvane({"check", "--rl16", "--colors", "16", "pic.bmp"}, dir.path());
    EXPECT_EQ(sixteen.status, 0) << sixteen.err;
    EXPECT_EQ(sixteen.out + sixteen.err, "");

    const test::ProgramRun unreduced = Korvane({"check", "--rl16", "pic.bmp"}, dir.path());
    EXPECT_EQ(unreduced.status, 1);
    // The failure, and the note that --colors or --palette converts it.
    ASSERT_EQ(Lines(unreduced.err).size(), 2u) << unreduced.err;
    EXPECT_EQ(Lines(unreduced.err)[0].find("warning"), std::string::npos) << "a failure, not a warning";
    EXPECT_TRUE(StartsWith(Lines(unreduced.err)[1], "korvane: pic.bmp: note: ")) << unreduced.err;
    EXPECT_EQ(dir.List(), (Names{"pic.bmp", "red"}));
}

// A picture every kind keeps passes; one a kind refuses is a failure line
// as the convert command's; a folder gives its pictures and a summary.
TEST(Check, PassesAPictureEveryKindKeepsAndFailsARefusedOne)
{
    test::TempDir dir;
    std::filesystem::create_directory(dir / "art");
    test::BmpSpec clean;
    clean.width = 32;
    clean.height = 2;
    for (int i = 0; i < 256; ++i)
        clean.palette.push_back(
            {static_cast<std::uint8_t>(8 * (i % 32)), static_cast<std::uint8_t>(8 * (i / 32)), 0, 0});
    for (int i = 0; i < 64; ++i)
        clean.pixels.push_back(static_cast<std::uint32_t>(i % 16));
    test::WriteFile(dir / "art/a.bmp", test::BuildBmp(clean));
    test::BmpSpec narrow = clean;
    narrow.width = 8;
    narrow.pixels.resize(16);
    test::WriteFile(dir / "art/b.bmp", test::BuildBmp(narrow));

    const test::ProgramRun one = Korvane({"check", "art/a.bmp"}, dir.path());
    EXPECT_EQ(one.status, 0);
    EXPECT_EQ(one.out + one.err, "");

    const test::ProgramRun folder = Korvane({"check", "art"}, dir.path());
    EXPECT_EQ(folder.status, 1);
    const std::string b = std::string("art") + platform::kPathSeparator + "b.bmp"; // as the folder is scanned
    EXPECT_EQ(Lines(folder.err),
              (std::vector<std::string>{
                  "korvane: " + b + ": --text-rl: 横方向のサイズが16pixelの倍数のBMPファイルを指定してください。",
                  "korvane: 1 of 2 pictures checked, 1 with a warning or a failed kind"}));
    const test::ProgramRun quiet = Korvane({"check", "-q", "art"}, dir.path());
    EXPECT_EQ(quiet.status, 1);
    EXPECT_EQ(Lines(quiet.err).size(), 1u) << quiet.err;
    EXPECT_EQ(dir.List(), Names{"art"});
}

struct CheckUsage {
    const char* name;
    std::vector<std::string> args;
    friend void PrintTo(const CheckUsage& c, std::ostream* os) { *os << c.name; }
};

class CheckUsageError : public testing::TestWithParam<CheckUsage> {};

TEST_P(CheckUsageError, ExitsTwoWithItsSynopsis)
{
    test::TempDir dir;
    test::WriteFile(dir / "in.bmp", test::BuildBmp(test::BmpSpec{}));
    std::vector<std::string> args = GetParam().args;
    args.insert(args.begin(), "check");
    const test::ProgramRun run = Korvane(args, dir.path());
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(StartsWith(run.err, "korvane check: ")) << run.err;
    EXPECT_NE(run.err.find("\n" + kCheckSynopsis + "Try 'korvane check --help' for more information.\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.out, "");
}

INSTANTIATE_TEST_SUITE_P(Check, CheckUsageError,
                         testing::Values(CheckUsage{"NoInput", {}}, CheckUsage{"NoInputButAKind", {"--rl16"}},
                                         CheckUsage{"UnknownOption", {"--frobnicate", "in.bmp"}},
                                         CheckUsage{"NoOutputFolder", {"-o", ".", "in.bmp"}},
                                         CheckUsage{"MaxPixelsZero", {"--max-pixels", "0", "in.bmp"}},
                                         CheckUsage{"ColorsOutOfRange", {"--colors", "1", "in.bmp"}},
                                         CheckUsage{"DitherWithoutReduction", {"--dither", "ordered", "in.bmp"}}),
                         [](const auto& param) { return std::string(param.param.name); });

// --help of both commands says what the warnings are and how to check.
TEST(Check, HelpTellsOfWarningsStrictAndCheck)
{
    test::TempDir dir;
    const test::ProgramRun convert = Korvane({"--help"}, dir.path());
    EXPECT_EQ(convert.status, 0);
    for (const char* text :
         {"--strict", "warning: TEXT",
          "korvane check [KINDS] [--colors N [--keep-palette FILE] | --palette FILE]\n                [-q] INPUT..."})
        EXPECT_NE(convert.out.find(text), std::string::npos) << text;
    const test::ProgramRun check = Korvane({"check", "--help"}, dir.path());
    EXPECT_EQ(check.status, 0);
    EXPECT_TRUE(StartsWith(check.out, kCheckSynopsis)) << check.out;
    for (const char* text :
         {"--flat16", "--all", "--colors", "--palette", "-q, --quiet", "--max-pixels", "Exit status:"})
        EXPECT_NE(check.out.find(text), std::string::npos) << text;
}

} // namespace
} // namespace korvane
