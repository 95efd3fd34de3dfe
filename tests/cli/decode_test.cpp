// `korvane decode`, the built program run as a separate process on real
// files, on Linux and (as korvane.exe) under Wine: what it writes, what it
// says, and its exit status.

#include "platform/file_error.hpp"
#include "platform/path_text.hpp"
#include "support/bmp_builder.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace korvane {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Names = std::vector<std::string>;

test::ProgramRun Korvane(std::vector<std::string> args, const std::string& cwd = {})
{
    args.insert(args.begin(), KORVANE_EXE);
    return test::RunProgram(args, cwd);
}

// The system's words for a missing file, and for a folder where a file is to
// be written, as the program's lines give them.
#if defined(_WIN32)
constexpr int kNoFile = 2;   // ERROR_FILE_NOT_FOUND
constexpr int kIsFolder = 5; // ERROR_ACCESS_DENIED
#else
constexpr int kNoFile = ENOENT;
constexpr int kIsFolder = EISDIR;
#endif

// 32 × 6 (the text kind wants a multiple of 16), indices below 16 so that
// every kind keeps them all, and 256 colours none of which is black, each
// with random low bits that the palette words drop.
Bytes Source()
{
    std::mt19937 rng(515);
    test::BmpSpec spec;
    spec.width = 32;
    spec.height = 6;
    for (int i = 0; i < 256; ++i)
        spec.palette.push_back({static_cast<std::uint8_t>(8 + rng() % 248), static_cast<std::uint8_t>(8 + rng() % 248),
                                static_cast<std::uint8_t>(8 + rng() % 248), 0});
    for (int i = 0; i < spec.width * spec.height; ++i)
        spec.pixels.push_back(static_cast<std::uint32_t>(i / 3 % 16));
    return test::BuildBmp(spec);
}

struct Kind {
    const char* name;
    const char* option;
    const char* decoded;            // the file decoded
    std::vector<const char*> files; // the files the kind writes
};

void PrintTo(const Kind& k, std::ostream* os)
{
    *os << k.name;
}

// How a decoded picture is written: the options that choose it, its extension.
struct Output {
    const char* name;
    std::vector<std::string> options;
    const char* extension;
};

const Output kOutputs[] = {{"Png", {}, ".png"}, {"Bmp", {"--bmp"}, ".bmp"}};

class DecodedPicture : public testing::TestWithParam<std::tuple<Kind, Output>> {};

// A decoded picture, PNG or BMP, converts back to the very files it came
// from: the indices and the palette words both survive.
TEST_P(DecodedPicture, ConvertsBackToTheSameFiles)
{
    const auto& [kind, output] = GetParam();
    test::TempDir dir;
    test::WriteFile(dir / "in.bmp", Source());
    ASSERT_EQ(Korvane({kind.option, "-o", dir.path(), "-n", "PIC", dir / "in.bmp"}).status, 0);

    std::vector<std::string> args = {"decode", "--width", "32", "-o", dir / ""};
    args.insert(args.end(), output.options.begin(), output.options.end());
    args.push_back(dir / (std::string("PIC") + kind.decoded));
    const test::ProgramRun run = Korvane(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string name = std::string("PIC") + kind.decoded + output.extension;
    EXPECT_NE(run.out.find(name + ": 32 x 6, "), std::string::npos) << run.out;
    ASSERT_TRUE(test::FileExists(dir / name));

    test::TempDir again;
    ASSERT_EQ(Korvane({kind.option, "-o", again.path(), "-n", "PIC", dir / name}).status, 0);
    for (const char* file : kind.files) {
        const std::string written = std::string("PIC") + file;
        EXPECT_FALSE(test::ReadFile(dir / written).empty()) << written;
        EXPECT_EQ(test::ReadFile(again / written), test::ReadFile(dir / written)) << written;
    }
}

const Kind kKinds[] = {
    {"Rl256", "--rl256", "_256.RL", {"_256.RL"}},           {"Rl16", "--rl16", "_16.RL", {"_16.RL"}},
    {"Flat256", "--flat256", ".GRP", {".GRP", "_256.PAL"}}, {"Flat16", "--flat16", ".GRP", {".GRP", "_16.PAL"}},
    {"TextRl", "--text-rl", ".TRL", {".TRL", ".PAL"}},
};

INSTANTIATE_TEST_SUITE_P(KindsAndOutputs, DecodedPicture,
                         testing::Combine(testing::ValuesIn(kKinds), testing::ValuesIn(kOutputs)),
                         [](const testing::TestParamInfo<std::tuple<Kind, Output>>& param) {
                             return std::string(std::get<0>(param.param).name) + std::get<1>(param.param).name;
                         });

class Decode : public testing::Test {
protected:
    Decode()
    {
        test::WriteFile(dir_ / "in.bmp", Source());
        EXPECT_EQ(Korvane({"--all", "-o", dir_.path(), "-n", "PIC", dir_ / "in.bmp"}).status, 0);
    }
    test::TempDir dir_;
    test::TempDir out_;
};

// A damaged file is named on stderr and gives exit status 1; the files
// around it are still decoded.
TEST_F(Decode, ADamagedFileIsNamedAndTheOthersStillRun)
{
    Bytes rl = test::ReadFile(dir_ / "PIC_256.RL");
    rl.pop_back();
    test::WriteFile(dir_ / "bad_256.RL", rl);
    const std::string bad = dir_ / "bad_256.RL";
    const test::ProgramRun run =
        Korvane({"decode", "--bmp", "--width=32", "-o", out_.path(), dir_ / "PIC_16.RL", bad, dir_ / "PIC.TRL"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "korvane decode: " + bad + ": its run-length stream ends in half a pair\n");
    EXPECT_EQ(out_.List(), (Names{"PIC.TRL.bmp", "PIC_16.RL.bmp"}));
}

struct Refusal {
    const char* name;
    std::vector<std::string> args; // after "decode --bmp"; "DIR/" stands for the files' folder
    std::string message;           // after "korvane decode: "; "DIR/" as above, "NO_FILE" the system's words
};

void PrintTo(const Refusal& r, std::ostream* os)
{
    *os << r.name;
}

class DecodeRefuses : public testing::WithParamInterface<Refusal>, public Decode {
protected:
    std::string Expand(std::string text) const
    {
        for (std::size_t at; (at = text.find("DIR/")) != std::string::npos;)
            text.replace(at, 4, dir_ / "");
        if (const std::size_t at = text.find("NO_FILE"); at != std::string::npos)
            text.replace(at, 7, platform::ErrorCodeText(kNoFile));
        return text;
    }
};

TEST_P(DecodeRefuses, WithOneLineAndExitOne)
{
    std::vector<std::string> args = {"decode", "--bmp", "-o", out_.path()};
    for (const std::string& arg : GetParam().args)
        args.push_back(Expand(arg));
    test::ProgramRun run = Korvane(args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "korvane decode: " + Expand(GetParam().message) + "\n");
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(out_.List().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, DecodeRefuses,
    testing::Values(
        Refusal{"WrongWidth",
                {"--width", "30", "DIR/PIC.GRP"},
                "DIR/PIC.GRP: its 384 bytes of pixel data do not make whole rows of 60 bytes (width 30); is the width "
                "right?"},
        Refusal{"MissingFile",
                {"--width", "32", "DIR/none_256.RL"},
                "DIR/none_256.RL: cannot be read (DIR/none_256.RL: NO_FILE)"},
        Refusal{"TrlWidthNotAByte",
                {"--width", "36", "DIR/PIC.TRL"},
                "DIR/PIC.TRL: a .TRL file needs a width that is a multiple of 8, not 36"},
        Refusal{"MissingPalette",
                {"--width", "32", "--palette", "DIR/none.PAL", "DIR/PIC.GRP"},
                "DIR/PIC.GRP: palette DIR/none.PAL: cannot be read (DIR/none.PAL: NO_FILE)"},
        Refusal{"APictureGivenAsPalette",
                {"--width", "32", "--palette", "DIR/in.bmp", "DIR/PIC.TRL"},
                "DIR/PIC.TRL: palette DIR/in.bmp: holds more than 256 palette words"}),
    [](const testing::TestParamInfo<Refusal>& param) { return param.param.name; });

TEST_F(Decode, NoPaletteBesideAGrpNamesTheFilesLookedFor)
{
    test::TempDir lone;
    test::WriteFile(lone / "P.GRP", test::ReadFile(dir_ / "PIC.GRP"));
    const test::ProgramRun run = Korvane({"decode", "--bmp", "--width", "32", "-o", out_.path(), lone / "P.GRP"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "korvane decode: " + (lone / "P.GRP") + ": no palette: give --palette, or put " +
                           (lone / "P_256.PAL") + " or " + (lone / "P_16.PAL") + " beside it\n");
}

// The output goes to the current folder by default, named after the file
// with ".png" (or ".bmp") added; an output that cannot be written fails its
// file with a line that names the file, the output and the system's reason.
TEST_F(Decode, OutputNamesAndFolders)
{
    const test::ProgramRun run = Korvane({"decode", "--width", "32", dir_ / "PIC_16.RL"}, out_.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(out_.List(), Names{"PIC_16.RL.png"});
    const test::ProgramRun bmp = Korvane({"decode", "--width", "32", "--bmp", dir_ / "PIC_16.RL"}, out_.path());
    EXPECT_EQ(bmp.status, 0) << bmp.err;
    EXPECT_EQ(out_.List(), (Names{"PIC_16.RL.bmp", "PIC_16.RL.png"}));

    // A folder at each output refuses it, with the system's reason.
    const std::string taken = out_ / "taken";
    for (const char* name : {"PIC_16.RL.bmp", "PIC_256.RL.bmp"})
        std::filesystem::create_directories(taken + "/" + name);
    const test::ProgramRun failed =
        Korvane({"decode", "--bmp", "--width", "32", "-o", taken, dir_ / "PIC_16.RL", dir_ / "PIC_256.RL"});
    EXPECT_EQ(failed.status, 1);
    const std::string reason = platform::ErrorCodeText(kIsFolder);
    EXPECT_EQ(failed.err, "korvane decode: " + (dir_ / "PIC_16.RL") + ": cannot be written (" +
                              (taken + platform::kPathSeparator + "PIC_16.RL.bmp") + ": " + reason +
                              ")\nkorvane decode: " + (dir_ / "PIC_256.RL") + ": cannot be written (" +
                              (taken + platform::kPathSeparator + "PIC_256.RL.bmp") + ": " + reason + ")\n");
    EXPECT_EQ(out_.List(), (Names{"PIC_16.RL.bmp", "PIC_16.RL.png", "taken"}));
}

struct Usage {
    const char* name;
    std::vector<std::string> args; // after "decode"
    const char* says;              // part of the error line
};

void PrintTo(const Usage& u, std::ostream* os)
{
    *os << u.name;
}

class DecodeUsage : public testing::TestWithParam<Usage> {};

TEST_P(DecodeUsage, ExitsTwoWithTheUsageTextAndWritesNothing)
{
    test::TempDir cwd;
    test::WriteFile(cwd / "pic_256.RL", Bytes(514, 0));
    std::vector<std::string> args = {"decode"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    const test::ProgramRun run = Korvane(args, cwd.path());
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.rfind("korvane decode: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(GetParam().says), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("\nUsage: korvane decode --width W [--palette PAL] [-o DIR] [--bmp] [--dry-run] FILE...\n"
                           "Try 'korvane decode --help' for more information.\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(cwd.List(), Names{"pic_256.RL"});
}

INSTANTIATE_TEST_SUITE_P(
    Decode, DecodeUsage,
    testing::Values(Usage{"NoArguments", {}, "--width is required"},
                    Usage{"NoWidth", {"--bmp", "pic_256.RL"}, "--width is required"},
                    Usage{"WidthZero", {"--width", "0", "pic_256.RL"}, "not '0'"},
                    Usage{"WidthNegative", {"--width=-3", "pic_256.RL"}, "not '-3'"},
                    Usage{"WidthNotANumber", {"--width", "wide", "pic_256.RL"}, "not 'wide'"},
                    Usage{"WidthWithUnits", {"--width", "12px", "pic_256.RL"}, "not '12px'"},
                    Usage{"WidthTooLarge", {"--width", "99999999999", "pic_256.RL"}, "not '99999999999'"},
                    Usage{"WidthTwice", {"--width", "2", "--width", "2", "pic_256.RL"}, "'--width' given twice"},
                    Usage{"WidthWithoutValue", {"pic_256.RL", "--width"}, "needs a value"},
                    Usage{"NoFile", {"--width", "2"}, "no file given"},
                    Usage{
                        "UnknownKind", {"--width", "2", "pic_256.RL", "pic.bmp"}, "cannot tell the kind of 'pic.bmp'"},
                    Usage{"UnknownOption", {"--width", "2", "--png", "pic_256.RL"}, "unknown option '--png'"}),
    [](const testing::TestParamInfo<Usage>& param) { return param.param.name; });

TEST(DecodeHelp, ExitsZeroWithTheUsageText)
{
    const test::ProgramRun run = Korvane({"decode", "--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.rfind("Usage: korvane decode --width W", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("Exit status:"), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "");
}

} // namespace
} // namespace korvane
