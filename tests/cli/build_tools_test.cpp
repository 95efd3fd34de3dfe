// What build tools rely on, korvane and korvane decode run as separate
// processes, on Linux and (as korvane.exe) under Wine: output folders made
// when missing, --dry-run's list of the files a run would write, and the
// Make rules of --depfile.

#include "cli/depfile.hpp"
#include "platform/file_error.hpp"
#include "platform/path_text.hpp"
#include "support/bmp_builder.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace korvane {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Names = std::vector<std::string>;

// The system's error for a folder where a file is to be written.
#if defined(_WIN32)
constexpr int kIsFolder = 5; // ERROR_ACCESS_DENIED
#else
constexpr int kIsFolder = EISDIR;
#endif

test::ProgramRun Korvane(std::vector<std::string> args, const std::string& cwd = {})
{
    args.insert(args.begin(), KORVANE_EXE);
    return test::RunProgram(args, cwd);
}

// `folder`, the system's separator and `name`: a path as korvane forms it.
std::string Joined(const std::string& folder, const std::string& name)
{
    return folder + platform::kPathSeparator + name;
}

// An 8-bit picture of 16 × 2 (a width every kind takes), of greys 8 levels
// apart, so that no kind warns of it and every line on stderr is a failure's.
Bytes Picture(int first = 0)
{
    test::BmpSpec spec;
    spec.width = 16;
    spec.height = 2;
    for (int i = 0; i < 256; ++i) {
        const auto grey = static_cast<std::uint8_t>(8 * (i % 32));
        spec.palette.push_back({grey, grey, grey, 0});
    }
    for (int i = 0; i < spec.width * spec.height; ++i)
        spec.pixels.push_back(static_cast<std::uint32_t>((first + i) % 16));
    return test::BuildBmp(spec);
}

// ---- Output folders --------------------------------------------------------

// How each command is run on a picture or written file of `dir` into `out`.
struct Command {
    const char* name;
    const char* prefix; // what its lines start with
    std::vector<std::string> (*args)(const test::TempDir& dir, const std::string& out);
    const char* written; // the file it writes into `out`
};

void PrintTo(const Command& c, std::ostream* os)
{
    *os << c.name;
}

const Command kCommands[] = {
    {"Convert", "korvane: ",
     [](const test::TempDir& dir, const std::string& out) {
         return std::vector<std::string>{"--rl16", "-o", out, dir / "in.bmp"};
     },
     "in_16.RL"},
    {"Decode", "korvane decode: ",
     [](const test::TempDir& dir, const std::string& out) {
         return std::vector<std::string>{"decode", "--width", "16", "-o", out, dir / "in_16.RL"};
     },
     "in_16.RL.png"},
    {"Reduce", "korvane reduce: ",
     [](const test::TempDir& dir, const std::string& out) {
         return std::vector<std::string>{"reduce", "--colors", "16", "-o", out, dir / "in.bmp"};
     },
     "in.png"},
};

class OutputFolder : public testing::TestWithParam<Command> {
protected:
    OutputFolder()
    {
        test::WriteFile(dir_ / "in.bmp", Picture());
        EXPECT_EQ(Korvane({"--rl16", "-o", dir_.path(), dir_ / "in.bmp"}).status, 0);
    }
    test::TempDir dir_;
};

TEST_P(OutputFolder, IsMadeWithTheFoldersAboveIt)
{
    for (const std::string& out : {dir_ / "new/deeper/out", dir_ / "new/out/"}) {
        SCOPED_TRACE(out);
        const test::ProgramRun run = Korvane(GetParam().args(dir_, out));
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(test::ListFolder(out), Names{GetParam().written});
    }
}

// A file where the folder or a folder above it should be: one line naming it,
// exit status 1, and nothing written or changed.
TEST_P(OutputFolder, AFileInTheWayIsNamed)
{
    const Bytes kept = {'k', 'e', 'p', 't'};
    test::WriteFile(dir_ / "file", kept);
    for (const std::string& out : {dir_ / "file", dir_ / "file/sub"}) {
        SCOPED_TRACE(out);
        const test::ProgramRun run = Korvane(GetParam().args(dir_, out));
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, GetParam().prefix + out + ": cannot make the output folder (" + (dir_ / "file") +
                               ": exists and is not a folder)\n");
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(test::ReadFile(dir_ / "file"), kept);
    }
    EXPECT_EQ(dir_.List(), (Names{"file", "in.bmp", "in_16.RL"}));
}

TEST_P(OutputFolder, ADryRunMakesNone)
{
    std::vector<std::string> args = GetParam().args(dir_, dir_ / "new/out");
    args.push_back("--dry-run");
    const test::ProgramRun run = Korvane(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, Joined(dir_ / "new/out", GetParam().written) + "\n");
    EXPECT_EQ(dir_.List(), (Names{"in.bmp", "in_16.RL"}));
}

INSTANTIATE_TEST_SUITE_P(Commands, OutputFolder, testing::ValuesIn(kCommands),
                         [](const testing::TestParamInfo<Command>& param) { return param.param.name; });

// ---- --dry-run -------------------------------------------------------------

struct Listing {
    const char* name;
    std::vector<std::string> kinds;
    Names suffixes; // of each picture, in the order listed
};

void PrintTo(const Listing& l, std::ostream* os)
{
    *os << l.name;
}

class DryRun : public testing::TestWithParam<Listing> {};

// The pictures in order (a folder's in name order), each one's files in the
// kinds' fixed order whatever order they were asked in, the .GRP of both
// flat kinds once; a picture that would fail is listed all the same; nothing
// is written.
TEST_P(DryRun, ListsEveryFileInTheOrderWritten)
{
    test::TempDir dir;
    std::filesystem::create_directory(dir / "art");
    test::WriteFile(dir / "art/b.bmp", Picture());
    test::WriteFile(dir / "art/a.png", {'n', 'o', 't'}); // not a picture: the run would fail it
    test::WriteFile(dir / "z.bmp", Picture(3));
    std::vector<std::string> args = GetParam().kinds;
    for (const char* arg : {"--dry-run", "-o", "out", "z.bmp", "art", "missing.bmp"})
        args.push_back(arg);
    const test::ProgramRun run = Korvane(args, dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    std::string expected;
    for (const char* stem : {"z", "a", "b", "missing"}) {
        for (const std::string& suffix : GetParam().suffixes)
            expected += Joined("out", stem + suffix) + "\n";
    }
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(dir.List(), (Names{"art", "z.bmp"}));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DryRun,
    testing::Values(Listing{"All",
                            {"--all"},
                            {".GRP", "_16.PAL", "_256.PAL", "_16.RL", "_256.RL", ".TRL", ".PAL", "_F.bmp", "_F_a.bmp"}},
                    Listing{"BothFlat", {"--flat256", "--flat16"}, {".GRP", "_16.PAL", "_256.PAL"}},
                    Listing{"OutOfOrder",
                            {"--trans-bmp", "--text-rl", "--rl16"},
                            {"_16.RL", ".TRL", ".PAL", "_F.bmp", "_F_a.bmp"}}),
    [](const testing::TestParamInfo<Listing>& param) { return param.param.name; });

TEST(DryRunOf, OnePictureWithANameAndADepfile)
{
    test::TempDir dir;
    test::WriteFile(dir / "in.bmp", Picture());
    const test::ProgramRun run =
        Korvane({"--rl256", "-n", "TITLE", "--depfile", dir / "deps.d", "--dry-run", dir / "in.bmp"}, dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, Joined(".", "TITLE_256.RL") + "\n" + (dir / "deps.d") + "\n");
    EXPECT_EQ(dir.List(), Names{"in.bmp"});
}

// The checks before anything is written still come first: a clash of names
// and options that do not go together are usage errors, and nothing is
// listed.
TEST(DryRunOf, UsageErrorsListNothing)
{
    test::TempDir dir;
    std::filesystem::create_directory(dir / "one");
    std::filesystem::create_directory(dir / "two");
    test::WriteFile(dir / "one/a.bmp", Picture());
    test::WriteFile(dir / "two/a.bmp", Picture());
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--rl16", "--dry-run", "one", "two"},
                                                 std::vector<std::string>{"--rl16", "--dry-run", "--watch", "one"}}) {
        const test::ProgramRun run = Korvane(args, dir.path());
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("Usage: korvane"), std::string::npos) << run.err;
    }
    EXPECT_EQ(dir.List(), (Names{"one", "two"}));
}

// ---- --depfile -------------------------------------------------------------

struct Spelling {
    const char* name;
    std::string path;
    std::optional<std::string> inRule;
};

void PrintTo(const Spelling& s, std::ostream* os)
{
    *os << s.name;
}

class DepfileSpelling : public testing::TestWithParam<Spelling> {};

// As GCC writes names, and as Make, Ninja and CMake read them back.
TEST_P(DepfileSpelling, IsWhatMakeAndNinjaRead)
{
    EXPECT_EQ(cli::DepfileName(GetParam().path), GetParam().inRule);
}

INSTANTIATE_TEST_SUITE_P(Names, DepfileSpelling,
                         testing::Values(Spelling{"Plain", "gfx/a_16.RL", "gfx/a_16.RL"},
                                         Spelling{"Space", "my art/a b.bmp", "my\\ art/a\\ b.bmp"},
                                         Spelling{"Dollar", "$HOME/a$$.bmp", "$$HOME/a$$$$.bmp"},
                                         Spelling{"Hash", "a#1.bmp", "a\\#1.bmp"},
                                         Spelling{"BackslashesBeforeASpace", "a\\\\ b.bmp", "a\\\\\\\\\\ b.bmp"},
                                         Spelling{"BackslashBeforeAHash", "a\\#.bmp", "a\\\\\\#.bmp"},
                                         Spelling{"OtherBackslashesStay", "C:\\art\\a.bmp", "C:\\art\\a.bmp"},
                                         Spelling{"LineBreak", "a\nb.bmp", std::nullopt},
                                         Spelling{"Tab", "a\tb.bmp", std::nullopt}),
                         [](const testing::TestParamInfo<Spelling>& param) { return param.param.name; });

// One rule a picture whose kinds all succeeded: its files as --dry-run lists
// them, then the picture. A picture with a failed kind gets none; a depfile
// written before is replaced whole.
TEST(Depfile, NamesWhatEachConvertedPictureWroteAndWasMadeFrom)
{
    test::TempDir dir;
    test::WriteFile(dir / "a b.bmp", Picture());
    test::BmpSpec wide;
    wide.width = 18; // not a multiple of 16: the text kind fails it
    wide.height = 1;
    wide.palette = test::GreyPalette(16);
    wide.pixels.assign(18, 1);
    test::WriteFile(dir / "wide.bmp", test::BuildBmp(wide));
    test::WriteFile(dir / "c.bmp", Picture(5));
    test::WriteFile(dir / "deps.d", Bytes(1000, '#'));

    const test::ProgramRun run = Korvane(
        {"--flat16", "--text-rl", "-o", "out", "--depfile", "deps.d", "a b.bmp", "wide.bmp", "c.bmp"}, dir.path());
    EXPECT_EQ(run.status, 1);
    const Bytes text = test::ReadFile(dir / "deps.d");
    const auto rule = [](const std::string& stem, const std::string& picture) {
        std::string line;
        for (const char* suffix : {".GRP", "_16.PAL", ".TRL", ".PAL"})
            line += (line.empty() ? "" : " ") + Joined("out", stem + suffix);
        return line + ": " + picture + "\n";
    };
    EXPECT_EQ(std::string(text.begin(), text.end()), rule("a\\ b", "a\\ b.bmp") + rule("c", "c.bmp"));
}

// Files made with a palette are made from what gave it too: the --palette
// or --keep-palette file after the picture, and with --shared-palette every
// other picture.
TEST(Depfile, NamesThePaletteFileAndThePicturesOfASharedPalette)
{
    test::TempDir dir;
    test::WriteFile(dir / "a.bmp", Picture());
    test::WriteFile(dir / "c.bmp", Picture(5));
    const std::string gimp = "GIMP Palette\n0 0 0\n255 255 255\n";
    test::WriteFile(dir / "given.gpl", Bytes(gimp.begin(), gimp.end()));
    const auto rule = [](const std::string& stem, const std::string& prerequisites) {
        return Joined("out", stem + ".GRP") + " " + Joined("out", stem + "_16.PAL") + ": " + prerequisites + "\n";
    };

    const test::ProgramRun given = Korvane(
        {"--flat16", "--palette", "given.gpl", "-o", "out", "--depfile", "deps.d", "a.bmp", "c.bmp"}, dir.path());
    EXPECT_EQ(given.status, 0) << given.err;
    Bytes text = test::ReadFile(dir / "deps.d");
    EXPECT_EQ(std::string(text.begin(), text.end()), rule("a", "a.bmp given.gpl") + rule("c", "c.bmp given.gpl"));

    const test::ProgramRun kept = Korvane({"--flat16", "--colors", "4", "--keep-palette", "given.gpl", "-o", "out",
                                           "--depfile", "deps.d", "a.bmp", "c.bmp"},
                                          dir.path());
    EXPECT_EQ(kept.status, 0) << kept.err;
    text = test::ReadFile(dir / "deps.d");
    EXPECT_EQ(std::string(text.begin(), text.end()), rule("a", "a.bmp given.gpl") + rule("c", "c.bmp given.gpl"));

    const test::ProgramRun shared =
        Korvane({"--flat16", "--colors", "4", "--shared-palette", "-o", "out", "--depfile", "deps.d", "a.bmp", "c.bmp"},
                dir.path());
    EXPECT_EQ(shared.status, 0) << shared.err;
    text = test::ReadFile(dir / "deps.d");
    EXPECT_EQ(std::string(text.begin(), text.end()), rule("a", "a.bmp c.bmp") + rule("c", "c.bmp a.bmp"));
}

// A depfile that cannot be written fails the run after its pictures are
// converted; one that would replace a picture of the run leaves it alone.
TEST(Depfile, ThatCannotBeWrittenIsNamedWithTheReason)
{
    test::TempDir dir;
    test::WriteFile(dir / "in.bmp", Picture());
    const Bytes picture = test::ReadFile(dir / "in.bmp");
    std::filesystem::create_directory(dir / "taken.d");

    struct Case {
        std::string depfile;
        std::string why;
    };
    for (const Case& c :
         {Case{dir / "taken.d", platform::ErrorCodeText(kIsFolder)}, Case{dir / "in.bmp", "is an input of the run"}}) {
        SCOPED_TRACE(c.depfile);
        const test::ProgramRun run = Korvane({"--rl16", "-o", dir.path(), "--depfile", c.depfile, dir / "in.bmp"});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "変換処理完了\n");
        EXPECT_EQ(run.err, "korvane: " + c.depfile + ": cannot write the depfile (" + c.depfile + ": " + c.why + ")\n");
        EXPECT_EQ(test::ReadFile(dir / "in.bmp"), picture);
        EXPECT_TRUE(test::FileExists(dir / "in_16.RL"));
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir / "taken.d"));
}

} // namespace
} // namespace korvane
