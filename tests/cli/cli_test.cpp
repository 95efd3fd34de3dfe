// The built command line, run as a separate process on real files: what it
// writes, what it says on stderr, and its exit status.

#include "cli_run.hpp"
#include "res/project_version.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace korvane {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Names = std::vector<std::string>;
using test::EightBit;
using test::Korvane;
using test::KorvaneWithFileLimit;
using test::Result;

// Compared byte for byte, line breaks and indentation included, so a new option in the program's
// usage text has to be entered here as well.
const std::string kSynopsis = "Usage: korvane [KINDS] [--colors N [--keep-palette FILE] | --palette FILE]\n"
                              "               [-o DIR] [-n NAME] [-j N] [-q] [--dry-run] [--depfile FILE]\n"
                              "               [--watch] [--frame WxH | --frames CxR] INPUT...\n";
const std::string kDone = "変換処理完了\n";
// Ends stderr once per failed run, after the lines of all the kinds, however many of them failed.
const std::string kFailed = "保存処理中にエラーが発生しました\n";
// The messages of single kinds carry no line end, because Line adds it; the two whole-run messages
// above bring their own.
const std::string kNot256 = "256色のBMPファイルを指定してください。";
// After a picture whose kinds failed only for its bit count: how to convert it.
std::string Not256Note(const std::string& source)
{
    // Expected between the kinds' lines and kFailed. A picture refused for its size gets the
    // kNot256 lines without this note.
    return "korvane: " + source +
           ": note: it is not an 8-bit picture; --colors N or --palette FILE reduces its colours so that every kind "
           "converts it\n";
}
const std::string kGrpFailed = "GRPファイルのファイルを新規作成できませんでした。";

// A failure line: the source, the kind's option, the message and, when the
// system refused a file, that file and the system's reason.
std::string Line(const std::string& source, const std::string& option, const std::string& message,
                 const std::string& cause = {})
{
    // For example, source "in.bmp", option "--flat16", message "M" and cause "f: r" give "korvane:
    // in.bmp: --flat16: M (f: r)"; an empty cause drops the brackets too.
    return "korvane: " + source + ": " + option + ": " + message + (cause.empty() ? "" : " (" + cause + ")") + "\n";
}

TEST(Cli, WritesExactlyTheFilesOfTheChosenKinds)
{
    // Source, output and current folder are kept apart, so that a file written to the current
    // folder in spite of -o is noticed.
    test::TempDir src;
    test::TempDir out;
    test::TempDir cwd;
    test::WriteFile(src / "in.bmp", test::BuildBmp(EightBit(3, 2)));

    const Result r = Korvane({"--flat256", "--flat16", "-o", out.path(), "-n", "PIC", src / "in.bmp"}, cwd.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, kDone);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(out.List(), (Names{"PIC.GRP", "PIC_16.PAL", "PIC_256.PAL"}));
    EXPECT_TRUE(cwd.List().empty());
    // Two bytes for each pixel, high byte first and top row first: the indices 0 to 5 of the 3 × 2
    // picture become 00 00, 00 01 and so on to 00 05.
    EXPECT_EQ(test::ReadFile(out / "PIC.GRP"), (Bytes{0, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5}));
    const Bytes pal16 = test::ReadFile(out / "PIC_16.PAL");
    const Bytes pal256 = test::ReadFile(out / "PIC_256.PAL");
    // 16 and 256 palette words of two bytes each. These have to be ASSERTs, since the indexing and
    // the three-iterator std::equal below would read past the end of shorter files.
    ASSERT_EQ(pal16.size(), 32u);
    ASSERT_EQ(pal256.size(), 512u);
    // Entry 1 is the orange {255, 128, 0}. Each part keeps its upper five bits, 31, 16 and 0, and
    // the word is 16 << 11 | 31 << 6 | 0 << 1 = 0x87C0, stored high byte first.
    EXPECT_EQ((Bytes{pal16[2], pal16[3]}), (Bytes{0x87, 0xC0}));
    EXPECT_TRUE(std::equal(pal16.begin(), pal16.end(), pal256.begin()));
}

TEST(Cli, DefaultsAreTheCurrentFolderAndTheBmpNameWithoutExtension)
{
    test::TempDir src;
    test::TempDir cwd;
    test::WriteFile(src / "my.pic.bmp", test::BuildBmp(EightBit(4, 4)));
    // Only the last extension is dropped, so "my.pic.bmp" gives the main name "my.pic".
    const Result r = Korvane({"--trans-bmp", "--rl256", src / "my.pic.bmp"}, cwd.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(cwd.List(), (Names{"my.pic_256.RL", "my.pic_F.bmp", "my.pic_F_a.bmp"}));
    EXPECT_EQ(src.List(), Names{"my.pic.bmp"});

    // A BMP named relative to the current folder: the files land beside it.
    test::WriteFile(cwd / "pic.bmp", test::BuildBmp(EightBit(2, 2)));
    const Result beside = Korvane({"--flat16", "pic.bmp"}, cwd.path());
    EXPECT_EQ(beside.status, 0) << beside.err;
    // 2 × 2 pixels of two bytes each.
    EXPECT_EQ(test::ReadFile(cwd / "pic.GRP").size(), 8u);
    EXPECT_TRUE(test::FileExists(cwd / "pic_16.PAL"));
}

struct Usage {
    // Used as the suffix of the generated test's name, so it has to be unique in the suite and
    // made of characters that GoogleTest accepts there.
    const char* name;
    std::vector<std::string> args;
};

// GoogleTest finds this overload by argument type and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const Usage& c, std::ostream* os)
{
    *os << c.name;
}

class UsageError : public testing::TestWithParam<Usage> {};

TEST_P(UsageError, ExitsTwoWithTheUsageTextAndWritesNothing)
{
    test::TempDir cwd;
    // The picture exists and is valid, so a case that names it can fail only because of its
    // arguments.
    test::WriteFile(cwd / "in.bmp", test::BuildBmp(EightBit(2, 2)));
    const Result r = Korvane(GetParam().args, cwd.path());
    // Wrong usage gives 2, while a conversion that fails gives 1.
    EXPECT_EQ(r.status, 2);
    // The error and the synopsis, not the whole help text.
    EXPECT_EQ(r.err.rfind("korvane: ", 0), 0u) << r.err;
    // The leading line end makes sure that the synopsis starts on a line of its own, after the
    // error line.
    EXPECT_NE(r.err.find("\n" + kSynopsis + "Try 'korvane --help' for more information.\n"), std::string::npos)
        << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(cwd.List(), Names{"in.bmp"});
}

// The "WithoutValue" cases put the option last, so that no later word can be taken as its value.
// 2147483648 is 2^31, one more than a signed 32-bit integer holds.
INSTANTIATE_TEST_SUITE_P(
    Cli, UsageError,
    testing::Values(Usage{"NoArguments", {}}, Usage{"NoBmp", {"--all"}}, Usage{"NoKind", {"in.bmp"}},
                    Usage{"NoKindButAFolder", {"-o", ".", "in.bmp"}},
                    Usage{"UnknownOption", {"--flat16", "--frobnicate", "in.bmp"}},
                    Usage{"UnknownShortOption", {"-x", "--flat16", "in.bmp"}},
                    Usage{"OutDirWithoutValue", {"--flat16", "in.bmp", "-o"}},
                    Usage{"NameWithoutValue", {"--flat16", "in.bmp", "--name"}},
                    Usage{"TwoBmps", {"--flat16", "in.bmp", "in.bmp"}},
                    Usage{"OutDirTwice", {"--flat16", "-o", ".", "-o", ".", "in.bmp"}},
                    Usage{"MaxPixelsZero", {"--flat16", "--max-pixels", "0", "in.bmp"}},
                    Usage{"MaxPixelsPastTheCap", {"--flat16", "--max-pixels=2147483648", "in.bmp"}},
                    Usage{"MaxPixelsNotANumber", {"--flat16", "--max-pixels", "8k", "in.bmp"}},
                    Usage{"MaxPixelsNegative", {"--flat16", "--max-pixels=-5", "in.bmp"}},
                    Usage{"MaxPixelsWithoutValue", {"--flat16", "in.bmp", "--max-pixels"}},
                    Usage{"MaxPixelsTwice", {"--flat16", "--max-pixels=9", "--max-pixels=9", "in.bmp"}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(Cli, HelpAndVersionExitZero)
{
    const Result help = Korvane({"--help"});
    EXPECT_EQ(help.status, 0);
    // rfind with position 0 can match only at the very start, so this tests for a prefix. Help
    // that was asked for goes to stdout, unlike the synopsis after a usage error.
    EXPECT_EQ(help.out.rfind("Usage: korvane", 0), 0u) << help.out;
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(Korvane({"-h"}).out, help.out);

    const Result version = Korvane({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("korvane ") + KORVANE_VERSION + "\n");
    EXPECT_EQ(version.err, "");
}

TEST(Cli, ANonEightBitBmpFailsWithExitOneAndWritesNothing)
{
    test::TempDir src;
    test::TempDir out;
    test::BmpSpec spec;
    spec.width = 2;
    spec.height = 2;
    spec.bitCount = 24;
    test::WriteFile(src / "in.bmp", test::BuildBmp(spec));
    const Result r = Korvane({"--flat16", "-o", out.path(), src / "in.bmp"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, Line(src / "in.bmp", "--flat16", kNot256) + Not256Note(src / "in.bmp") + kFailed);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(out.List().empty());
}

TEST(Cli, AFolderAtTheTargetFailsWithTheGrpMessage)
{
    test::TempDir src;
    test::TempDir out;
    test::WriteFile(src / "in.bmp", test::BuildBmp(EightBit(2, 2)));
    // A folder in the way stops the write even when the tests run as root, which a read-only file
    // mode would not.
    std::filesystem::create_directory(out / "in.GRP");
    const Result r = Korvane({"--flat16", "-o", out.path(), src / "in.bmp"});
    EXPECT_EQ(r.status, 1);
    // The "/" joins the folder to the file name with the reason already attached, which gives the
    // whole text of the cause.
    EXPECT_EQ(r.err, Line(src / "in.bmp", "--flat16", kGrpFailed, out / "in.GRP: Is a directory") + kFailed);
    // The palette is missing as well: once the .GRP fails, the kind leaves nothing else behind.
    EXPECT_EQ(out.List(), Names{"in.GRP"});
}

TEST(Cli, AWriteErrorKeepsTheOldFileAndLeavesNoTemporaryFile)
{
    test::TempDir src;
    test::TempDir out;
    test::WriteFile(src / "in.bmp", test::BuildBmp(EightBit(64, 64))); // a GRP of 8 KiB
    // Differs from the new content in both length and value, as the picture's indices stay below
    // 7, so even a partial overwrite would show.
    const Bytes old(100, 0x5A);
    test::WriteFile(out / "PIC.GRP", old);

    // The .GRP needs 64 × 64 × 2 = 8192 bytes and the limit is 4096, so the write fails part of
    // the way through.
    const Result r = KorvaneWithFileLimit(4, {"--flat16", "-o", out.path(), "-n", "PIC", src / "in.bmp"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, Line(src / "in.bmp", "--flat16", kGrpFailed, out / "PIC.GRP: File too large") + kFailed);
    EXPECT_EQ(test::ReadFile(out / "PIC.GRP"), old);
    EXPECT_EQ(out.List(), Names{"PIC.GRP"}); // no ".korvane-" file, no palette

    // The same run without the limit succeeds, so the limit is what failed it.
    const Result unlimited = Korvane({"--flat16", "-o", out.path(), "-n", "PIC", src / "in.bmp"});
    EXPECT_EQ(unlimited.status, 0);
    EXPECT_EQ(test::ReadFile(out / "PIC.GRP").size(), 2u * 64 * 64);
}

TEST(Cli, KindsRunInTheFixedOrderWhateverTheOrderGiven)
{
    test::TempDir src;
    test::TempDir out;
    test::WriteFile(src / "in.bmp", test::BuildBmp(EightBit(2, 2)));
    // A folder at the first target of each kind fails it with a line of its own.
    for (const char* name : {"in.GRP", "in_16.RL", "in_F.bmp"})
        std::filesystem::create_directory(out / name);
    // Given in the reverse of the order expected below. Every kind has to fail, because only
    // failures leave a line on stderr that shows the order.
    const Result r = Korvane({"--trans-bmp", "--rl16", "--flat256", "-o", out.path(), src / "in.bmp"});
    EXPECT_EQ(r.status, 1);
    const std::string source = src / "in.bmp";
    const std::string folder = ": Is a directory";
    EXPECT_EQ(
        r.err,
        Line(source, "--flat256", kGrpFailed, out / "in.GRP" + folder) +
            Line(source, "--rl16", "16色RLファイルを新規作成できませんでした。", out / "in_16.RL" + folder) +
            Line(source, "--trans-bmp", "透過BMPのファイルを新規作成できませんでした。", out / "in_F.bmp" + folder) +
            kFailed);
}

TEST(Cli, ALaterSuccessDoesNotHideAnEarlierFailure)
{
    test::TempDir src;
    test::TempDir out;
    test::BmpSpec spec;
    spec.width = 2;
    spec.height = 2;
    spec.bitCount = 24; // refused by the flat kind, converted by the transparent pair
    test::WriteFile(src / "in.bmp", test::BuildBmp(spec));
    const Result r = Korvane({"--trans-bmp", "--flat16", "-o", out.path(), "-n", "PIC", src / "in.bmp"});
    // --flat16 runs first in spite of its place in the arguments, so the success of --trans-bmp
    // comes after the failure and must not reset the status.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, Line(src / "in.bmp", "--flat16", kNot256) + Not256Note(src / "in.bmp") + kFailed);
    EXPECT_EQ(out.List(), (Names{"PIC_F.bmp", "PIC_F_a.bmp"}));
}

// The same picture stored in other ways the loader reads.
struct Variant {
    const char* name;
    // A plain function pointer, which takes both CodeAsRle8 and the lambdas below, as these
    // capture nothing.
    void (*change)(test::BmpSpec&);
};

void PrintTo(const Variant& v, std::ostream* os)
{
    *os << v.name;
}

// RLE8 codes for `spec`'s pixels: one run of one pixel each, bottom row first.
void CodeAsRle8(test::BmpSpec& spec)
{
    // 1 is the BMP header's value for RLE8. A row 0 1 2 is coded as 1 0, 1 1, 1 2 and then 0 0.
    // The height must still be positive here, or the loop would add no rows.
    spec.compression = 1;
    for (int y = spec.height - 1; y >= 0; --y) {
        for (int x = 0; x < spec.width; ++x)
            spec.rawRows.insert(
                spec.rawRows.end(),
                {1, static_cast<std::uint8_t>(spec.pixels[static_cast<std::size_t>(y * spec.width + x)])});
        // A count of 0 starts an escape: 0 0 ends the row, and 0 1 after the last row ends the
        // picture.
        spec.rawRows.insert(spec.rawRows.end(), {0, 0});
    }
    spec.rawRows.insert(spec.rawRows.end(), {0, 1});
}

class StoredOtherwise : public testing::TestWithParam<Variant> {};

TEST_P(StoredOtherwise, GivesTheSameFilesAsAPlainBottomUpBmp)
{
    // Rows of 16 in a cycle of 7 start at 0, 2, 4, 6 and 1, so no two rows are alike and a picture
    // read upside down gives different files.
    test::BmpSpec plain = EightBit(16, 5);
    plain.palette[0] = {9, 8, 7, 0};
    test::BmpSpec other = plain;
    GetParam().change(other);
    test::TempDir src;
    test::TempDir plainOut;
    test::TempDir otherOut;
    test::WriteFile(src / "plain.bmp", test::BuildBmp(plain));
    test::WriteFile(src / "other.bmp", test::BuildBmp(other));
    // The plain picture's files are the reference, so the test stops here if they could not be
    // made.
    ASSERT_EQ(Korvane({"--all", "-o", plainOut.path(), "-n", "P", src / "plain.bmp"}).status, 0);
    const Result r = Korvane({"--all", "-o", otherOut.path(), "-n", "P", src / "other.bmp"});
    EXPECT_EQ(r.status, 0) << r.err;
    const Names names = plainOut.List();
    // Fixing the count keeps the comparison below from passing on two empty folders.
    ASSERT_EQ(names.size(), 9u); // ten files, the .GRP written by both flat kinds
    EXPECT_EQ(otherOut.List(), names);
    for (const std::string& name : names)
        EXPECT_EQ(test::ReadFile(otherOut / name), test::ReadFile(plainOut / name)) << name;
}

// A negative height is how a BMP marks rows stored top first, and 124 is the size of a
// BITMAPV5HEADER. The gap moves the rows without changing them.
INSTANTIATE_TEST_SUITE_P(Cli, StoredOtherwise,
                         testing::Values(Variant{"TopDown", [](test::BmpSpec& s) { s.height = -s.height; }},
                                         Variant{"Rle8", CodeAsRle8},
                                         Variant{"V5Header", [](test::BmpSpec& s) { s.infoHeaderSize = 124; }},
                                         Variant{"GapBeforeTheRows", [](test::BmpSpec& s) { s.gapBeforeRows = 10; }}),
                         [](const auto& param) { return std::string(param.param.name); });

const std::string kOutputIsSource = "出力ファイルが元のBMPファイルを上書きしてしまうため変換できませんでした。";

// The 54 bytes of a header that declares a picture of `width` × `height` at 8 bits.
Bytes ForgedHeader(std::int32_t width, std::int32_t height)
{
    Bytes b = test::BuildBmp(EightBit(1, 1));
    // 14 bytes of file header and 40 of info header; the palette and the pixels are cut off.
    b.resize(54);
    for (int i = 0; i < 4; ++i) {
        // Width is at offset 18 and height at 22, both little-endian: 32767 is 0x7FFF and becomes
        // FF 7F 00 00. The casts to unsigned make the shifts take the plain bit pattern of a
        // negative size too.
        b[18 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(width) >> (8 * i));
        b[22 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(height) >> (8 * i));
    }
    return b;
}

TEST(Cli, APictureOverTheLimitIsRefusedWithALineThatSaysWhy)
{
    test::TempDir cwd;
    // 32767 × 32767 is 1073676289 pixels, far past the limit of 67108864. The file has no pixels
    // at all, so the line about the limit has to come from the header alone.
    test::WriteFile(cwd / "big.bmp", ForgedHeader(32767, 32767));
    const Result r = Korvane({"--all", "big.bmp"}, cwd.path());
    EXPECT_EQ(r.status, 1);
    // One line says why and how to allow it, then each kind's own line.
    std::string expected = "korvane: big.bmp: 32767 × 32767 pixels is more than the limit of 67108864 (--max-pixels)\n";
    // Listed in the fixed order of the kinds. These five share one message, while --trans-bmp has
    // its own for a picture that could not be loaded.
    for (const char* option : {"--flat16", "--flat256", "--rl16", "--rl256", "--text-rl"})
        expected += Line("big.bmp", option, kNot256);
    expected += Line("big.bmp", "--trans-bmp", "BMPファイルの読み込みでエラーが発生しました。");
    EXPECT_EQ(r.err, expected + kFailed);
    EXPECT_EQ(cwd.List(), Names{"big.bmp"});
}

TEST(Cli, MaxPixelsMovesTheLimitBothWays)
{
    test::TempDir cwd;
    test::WriteFile(cwd / "in.bmp", test::BuildBmp(EightBit(3, 2)));
    // The picture has 3 × 2 = 6 pixels: a limit of 5 refuses it, and 6 below accepts it, so the
    // limit itself is still allowed.
    const Result under = Korvane({"--flat16", "--max-pixels", "5", "in.bmp"}, cwd.path());
    EXPECT_EQ(under.status, 1);
    EXPECT_EQ(under.err, "korvane: in.bmp: 3 × 2 pixels is more than the limit of 5 (--max-pixels)\n" +
                             Line("in.bmp", "--flat16", kNot256) + kFailed);
    EXPECT_EQ(cwd.List(), Names{"in.bmp"});

    const Result at = Korvane({"--flat16", "--max-pixels=6", "in.bmp"}, cwd.path());
    EXPECT_EQ(at.status, 0) << at.err;
    // The expected names are in byte order, with capitals before small letters and "." before "_".
    EXPECT_EQ(cwd.List(), (Names{"in.GRP", "in.bmp", "in_16.PAL"}));
}

// The user's picture is never replaced by a file made from it.
TEST(Cli, ASourceNamedLikeATargetIsLeftAloneAndTheRunFails)
{
    test::TempDir cwd;
    // 16 wide because the text kind wants a multiple of 16; otherwise --text-rl would fail as well
    // and add its own line.
    const Bytes picture = test::BuildBmp(EightBit(16, 2));
    test::WriteFile(cwd / "x_F.bmp", picture);
    // With the main name "x", the first file of --trans-bmp would be x_F.bmp, the source.
    const Result all = Korvane({"--all", "-n", "x", "x_F.bmp"}, cwd.path());
    EXPECT_EQ(all.status, 1);
    EXPECT_EQ(all.err, Line("x_F.bmp", "--trans-bmp", kOutputIsSource, "./x_F.bmp: is the source itself") + kFailed);
    EXPECT_EQ(test::ReadFile(cwd / "x_F.bmp"), picture);
    // "x_F_a.bmp" is absent: the refusal covers both files of the pair, while the other kinds
    // still write theirs.
    EXPECT_EQ(cwd.List(),
              (Names{"x.GRP", "x.PAL", "x.TRL", "x_16.PAL", "x_16.RL", "x_256.PAL", "x_256.RL", "x_F.bmp"}));

    // A BMP named "x.GRP": the default main name is "x", so --flat16 would
    // write over it.
    test::WriteFile(cwd / "y.GRP", picture);
    const Result flat = Korvane({"--flat16", "y.GRP"}, cwd.path());
    EXPECT_EQ(flat.status, 1);
    EXPECT_EQ(flat.err, Line("y.GRP", "--flat16", kOutputIsSource, "./y.GRP: is the source itself") + kFailed);
    EXPECT_EQ(test::ReadFile(cwd / "y.GRP"), picture);
    // The palette would not have touched the source, but it is left out along with the refused
    // .GRP.
    EXPECT_FALSE(test::FileExists(cwd / "y_16.PAL"));
}

} // namespace
} // namespace korvane
