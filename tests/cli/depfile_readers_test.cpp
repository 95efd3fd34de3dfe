// The depfile as Make and Ninja read it, for pictures whose names need
// escaping: each takes the files for up to date after the run, and for out of
// date once the picture is newer than them. A name read wrongly would fail
// one or the other.

#include "support/bmp_builder.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace korvane {
namespace {

namespace fs = std::filesystem;

// `script` run by the shell in `dir`, with `name` as "$1".
test::ProgramRun Shell(const std::string& dir, const std::string& script, const std::string& name)
{
    return test::RunProgram({"/bin/sh", "-c", script, "sh", name}, dir);
}

// `text` as a path in a Ninja file: "$", " " and ":" escaped by "$".
std::string NinjaPath(const std::string& text)
{
    std::string escaped;
    for (const char c : text) {
        if (c == '$' || c == ' ' || c == ':')
            escaped += '$';
        escaped += c;
    }
    return escaped;
}

// `text` in single quotes for the shell, its "$" doubled for Ninja.
std::string NinjaShellWord(const std::string& text)
{
    std::string word = "'";
    for (const char c : text) {
        if (c == '\'')
            word += "'\\''";
        else if (c == '$')
            word += "$$";
        else
            word += c;
    }
    return word + "'";
}

class DepfileReader : public testing::TestWithParam<std::string> {
protected:
    DepfileReader()
    {
        test::BmpSpec spec;
        spec.width = 4;
        spec.palette = test::GreyPalette(16);
        spec.pixels = {1, 2, 3, 4};
        test::WriteFile(dir_ / picture_, test::BuildBmp(spec));
    }

    // The run's file, made older than the picture.
    void AgeTheTarget()
    {
        fs::last_write_time(dir_ / target_, fs::last_write_time(dir_ / picture_) - std::chrono::hours(1));
    }

    test::TempDir dir_;
    const std::string picture_ = GetParam() + ".bmp";
    const std::string target_ = "out/" + GetParam() + "_16.RL";
};

TEST_P(DepfileReader, Make)
{
    ASSERT_EQ(test::RunProgram({KORVANE_EXE, "-q", "--rl16", "-o", "out", "--depfile", "deps.d", picture_}, dir_.path())
                  .status,
              0);
    // A recipe for any target, so that Make has something to run when the
    // rules from the depfile say a file is out of date.
    test::WriteFile(dir_ / "remake.mk", {'%', ':', ':', ' ', ';', ' ', '@', ':', '\n'});
    const std::string question = "make -q -f deps.d -f remake.mk \"$1\"";
    EXPECT_EQ(Shell(dir_.path(), question, target_).status, 0) << "Make takes the new file for out of date";
    AgeTheTarget();
    EXPECT_EQ(Shell(dir_.path(), question, target_).status, 1) << "Make does not see the picture behind the file";
}

TEST_P(DepfileReader, Ninja)
{
    // The picture is no input of the build: only the depfile tells Ninja of it.
    const std::string build = "rule korvane\n"
                              "  command = " KORVANE_EXE " -q --rl16 -o out --depfile deps.d -- " +
                              NinjaShellWord(picture_) +
                              "\n"
                              "  depfile = deps.d\n"
                              "  deps = gcc\n"
                              "build " +
                              NinjaPath(target_) + ": korvane\n";
    test::WriteFile(dir_ / "build.ninja", std::vector<std::uint8_t>(build.begin(), build.end()));
    const test::ProgramRun first = Shell(dir_.path(), "ninja", "");
    ASSERT_EQ(first.status, 0) << first.out;
    const test::ProgramRun again = Shell(dir_.path(), "ninja -n -d explain 2>&1", "");
    EXPECT_NE(again.out.find("ninja: no work to do"), std::string::npos) << again.out;
    AgeTheTarget();
    const test::ProgramRun changed = Shell(dir_.path(), "ninja -n -d explain 2>&1", "");
    EXPECT_NE(changed.out.find("[1/1]"), std::string::npos) << changed.out;
}

INSTANTIATE_TEST_SUITE_P(Names, DepfileReader,
                         testing::Values("plain", "with space", "dollar$sign", "hash#mark", "all of $ #"),
                         [](const testing::TestParamInfo<std::string>& param) {
                             std::string name;
                             for (const char c : param.param)
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

} // namespace
} // namespace korvane
