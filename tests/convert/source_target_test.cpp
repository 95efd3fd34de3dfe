// No kind replaces an input. A target that is the source, reached by its own
// name, a hard link or a symbolic link, or that is another input of the run,
// fails the kind with one message before it writes anything; the input keeps
// its bytes.

#include "convert/convert_command.hpp"
#include "convert/converters.hpp"
#include "convert/messages.hpp"
#include "support/bmp_builder.hpp"
#include "support/recording_sink.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <ostream>
#include <system_error>
#include <tuple>

namespace korvane {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Converter = ConverterFunction;

// 16 × 2 at 8 bits: every kind converts it.
Bytes Picture(std::uint32_t shift)
{
    test::BmpSpec spec;
    spec.width = 16;
    spec.height = 2;
    spec.palette = test::GreyPalette(256);
    for (std::uint32_t i = 0; i < 32; ++i)
        spec.pixels.push_back((i + shift) % 9);
    return test::BuildBmp(spec);
}

// One file of one kind.
struct KindFile {
    const char* kind;
    Converter convert;
    const char* suffix;
};

const KindFile kKindFiles[] = {
    {"Flat16", ConvertFlat16, ".GRP"},
    {"Flat16", ConvertFlat16, "_16.PAL"},
    {"Flat256", ConvertFlat256, "_256.PAL"},
    {"Rl16", ConvertRl16, "_16.RL"},
    {"Rl256", ConvertRl256, "_256.RL"},
    {"TextRl", ConvertTextRl, ".TRL"},
    {"TextRl", ConvertTextRl, ".PAL"},
    {"TransBmp", ConvertTransparentBmp, "_F.bmp"},
    {"TransBmp", ConvertTransparentBmp, "_F_a.bmp"},
};

enum class Route { kName, kHardLink, kSymbolicLink, kOtherInput };

void PrintTo(const KindFile& f, std::ostream* os)
{
    *os << f.kind << " " << f.suffix;
}

class InputAsTarget : public testing::TestWithParam<std::tuple<KindFile, Route>> {};

TEST_P(InputAsTarget, FailsTheKindAndLeavesTheInputAlone)
{
    const auto& [file, route] = GetParam();
    test::TempDir dir;
    fs::create_directory(dir / "out");
    const std::string target = dir / "out/x" + file.suffix;

    ConversionRequest request;
    request.m_strOutFolder = dir / "out";
    request.m_strBaseName = "x";
    request.m_strBmpPath = dir / "pic.bmp";
    std::string input = request.m_strBmpPath; // the file that must keep its bytes
    const Bytes bytes = Picture(0);
    switch (route) {
    case Route::kName:
        request.m_strBmpPath = input = target;
        test::WriteFile(input, bytes);
        break;
    case Route::kHardLink:
        test::WriteFile(input, bytes);
        fs::create_hard_link(input, target);
        break;
    case Route::kSymbolicLink: {
        test::WriteFile(input, bytes);
        std::error_code ec;
        fs::create_symlink(input, target, ec);
        if (ec)
            GTEST_SKIP() << "no symbolic links here: " << ec.message();
        break;
    }
    case Route::kOtherInput:
        // A run of two pictures: the second one sits where the first one's
        // file would go.
        test::WriteFile(request.m_strBmpPath, Picture(3));
        input = target;
        test::WriteFile(input, bytes);
        request.inputs = platform::FileSet({request.m_strBmpPath, input});
        break;
    }
    const std::vector<std::string> before = dir.List();
    const std::vector<std::string> outBefore = test::ListFolder(dir / "out");

    test::RecordingSink sink;
    EXPECT_EQ(file.convert(request, sink, nullptr), 0);
    EXPECT_EQ(sink.messages, std::vector<std::string>{std::string(messages::kOutputIsSource)});
    EXPECT_EQ(test::ReadFile(input), bytes);
    EXPECT_EQ(dir.List(), before);
    EXPECT_EQ(test::ListFolder(dir / "out"), outBefore) << "the kind wrote its other file";
}

std::string CaseName(const testing::TestParamInfo<std::tuple<KindFile, Route>>& info)
{
    static const char* const kRoutes[] = {"Name", "HardLink", "SymbolicLink", "OtherInput"};
    const auto& [file, route] = info.param;
    std::string name = file.kind;
    for (const char* c = file.suffix; *c != '\0'; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name + "_" + kRoutes[static_cast<int>(route)];
}

INSTANTIATE_TEST_SUITE_P(Routes, InputAsTarget,
                         testing::Combine(testing::ValuesIn(kKindFiles),
                                          testing::Values(Route::kName, Route::kHardLink, Route::kSymbolicLink,
                                                          Route::kOtherInput)),
                         CaseName);

// "--all -n x" on "x_F.bmp": the other kinds are written, the transparent
// pair refuses, and the run fails.
TEST(InputAsTarget, TheOtherKindsOfTheRunAreWritten)
{
    test::TempDir dir;
    const Bytes bytes = Picture(0);
    test::WriteFile(dir / "x_F.bmp", bytes);
    ConversionRequest request;
    request.m_strBmpPath = dir / "x_F.bmp";
    request.m_strOutFolder = dir.path();
    request.m_strBaseName = "x";
    request.m_bOutFlat16 = request.m_bOutFlat256 = request.m_bOutRl16 = true;
    request.m_bOutRl256 = request.m_bOutTextRl = request.m_bOutTransBmp = true;

    test::RecordingSink sink;
    const ConvertOutcome outcome = RunConverters(request, sink);
    EXPECT_EQ(outcome.lastResult, 0);
    EXPECT_EQ(outcome.failed, 1);
    EXPECT_EQ(sink.messages, std::vector<std::string>{std::string(messages::kOutputIsSource)});
    EXPECT_EQ(test::ReadFile(dir / "x_F.bmp"), bytes);
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"x.GRP", "x.PAL", "x.TRL", "x_16.PAL", "x_16.RL", "x_256.PAL",
                                                    "x_256.RL", "x_F.bmp"}));
}

} // namespace
} // namespace korvane
