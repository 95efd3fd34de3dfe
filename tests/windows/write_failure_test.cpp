// Windows' own ways to make an output file fail: a read-only file or a folder
// at the target, a missing output folder. Each converter reports its own
// message, returns 0, and leaves the target as it was, with no temporary file.

#include "convert/converters.hpp"
#include "convert/messages.hpp"
#include "support/bmp_builder.hpp"
#include "support/recording_sink.hpp"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <tuple>
#include <vector>

namespace korvane {
namespace {

using Converter = ConverterFunction;

// One converter paired with one of the files it writes. The suffix is what follows the base name,
// and the message is the one expected when that file cannot be made.
struct Target {
    const char* name;
    Converter convert;
    const char* suffix; // the file made to fail
    std::string_view message;
};

enum class Block { ReadOnlyFile, FolderAtTarget };

const std::vector<std::uint8_t> kOld = {'o', 'l', 'd'};

// Builds a 16 by 2 picture whose 32 pixels cycle through the indices 0 to 4. They stay below 16,
// so one source serves the 16-colour and the 256-colour converters alike.
std::vector<std::uint8_t> Source()
{
    test::BmpSpec spec;
    spec.width = 16;
    spec.height = 2;
    spec.palette = test::GreyPalette(256);
    for (int i = 0; i < 32; ++i)
        spec.pixels.push_back(static_cast<std::uint32_t>(i % 5));
    return test::BuildBmp(spec);
}

// Runs each target against each kind of block, so a converter that writes two files is tested with
// either of them failing.
class BlockedTarget : public testing::TestWithParam<std::tuple<Target, Block>> {};

TEST_P(BlockedTarget, FailsWithItsMessageAndKeepsTheTarget)
{
    const auto& [target, block] = GetParam();
    test::TempDir dir;
    test::WriteFile(dir / "in.bmp", Source());
    // The "out" here must match the base name in the request below, or the wrong path is blocked:
    // "_16.PAL" gives "out_16.PAL".
    const std::string blocked = dir.path() + "\\out" + target.suffix;
    if (block == Block::ReadOnlyFile) {
        test::WriteFile(blocked, kOld);
        // Set only after the old bytes are written, since a read-only file refuses writing.
        ASSERT_TRUE(SetFileAttributesA(blocked.c_str(), FILE_ATTRIBUTE_READONLY));
    } else {
        ASSERT_TRUE(CreateDirectoryA(blocked.c_str(), nullptr));
    }

    ConversionRequest request;
    request.m_strBmpPath = dir / "in.bmp";
    request.m_strOutFolder = dir.path();
    request.m_strBaseName = "out";
    test::RecordingSink sink;
    EXPECT_EQ(target.convert(request, sink, nullptr), 0);
    // Comparing the whole list also catches a second message or one meant for another file.
    EXPECT_EQ(sink.messages, std::vector<std::string>{std::string(target.message)});

    // Read before the clean-up below resets the attributes, so it shows what the converter left
    // behind.
    const DWORD attributes = GetFileAttributesA(blocked.c_str());
    if (block == Block::ReadOnlyFile) {
        EXPECT_EQ(test::ReadFile(blocked), kOld);
        EXPECT_NE(attributes & FILE_ATTRIBUTE_READONLY, 0u);
        SetFileAttributesA(blocked.c_str(), FILE_ATTRIBUTE_NORMAL); // so the folder can be removed
    } else {
        // INVALID_FILE_ATTRIBUTES has all bits set, so the directory test alone would also pass if
        // the folder had vanished.
        EXPECT_NE(attributes, INVALID_FILE_ATTRIBUTES);
        EXPECT_NE(attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    }
    // Searching backwards from position 0 matches only at the start of the name. Other outputs may
    // remain, since a converter can finish its first file before the second one fails.
    for (const std::string& name : dir.List())
        EXPECT_EQ(name.rfind(".korvane-", 0), std::string::npos) << "temporary file left: " << name;
}

// Converters with two outputs appear once for each file tested. The nine rows and two kinds of
// block make 18 tests.
const Target kTargets[] = {
    {"Flat16Grp", ConvertFlat16, ".GRP", messages::kGrpCreateFailed},
    {"Flat16Pal", ConvertFlat16, "_16.PAL", messages::kPal16CreateFailed},
    {"Flat256Pal", ConvertFlat256, "_256.PAL", messages::kPal256CreateFailed},
    {"Rl16", ConvertRl16, "_16.RL", messages::kRl16CreateFailed},
    {"Rl256", ConvertRl256, "_256.RL", messages::kRl256CreateFailed},
    {"TextRlTrl", ConvertTextRl, ".TRL", messages::kTrlCreateFailed},
    {"TextRlPal", ConvertTextRl, ".PAL", messages::kTextPalCreateFailed},
    {"TransparentColour", ConvertTransparentBmp, "_F.bmp", messages::kTransBmpCreateFailed},
    {"TransparentMask", ConvertTransparentBmp, "_F_a.bmp", messages::kTransBmpCreateFailed},
};

INSTANTIATE_TEST_SUITE_P(Converters, BlockedTarget,
                         testing::Combine(testing::ValuesIn(kTargets),
                                          testing::Values(Block::ReadOnlyFile, Block::FolderAtTarget)),
                         [](const testing::TestParamInfo<std::tuple<Target, Block>>& param) {
                             // Joins both parameters into a unique name, such as Flat16GrpReadOnly
                             // or Flat16GrpFolder.
                             return std::string(std::get<0>(param.param).name) +
                                    (std::get<1>(param.param) == Block::ReadOnlyFile ? "ReadOnly" : "Folder");
                         });

// A missing output folder fails the first file of every kind.
const Target kFirstFiles[] = {
    {"Flat16", ConvertFlat16, ".GRP", messages::kGrpCreateFailed},
    {"Flat256", ConvertFlat256, ".GRP", messages::kGrpCreateFailed},
    {"Rl16", ConvertRl16, "_16.RL", messages::kRl16CreateFailed},
    {"Rl256", ConvertRl256, "_256.RL", messages::kRl256CreateFailed},
    {"TextRl", ConvertTextRl, ".TRL", messages::kTrlCreateFailed},
    {"Transparent", ConvertTransparentBmp, "_F.bmp", messages::kTransBmpCreateFailed},
};

// Needs no Block parameter, because the absent folder is itself the obstacle.
class MissingFolder : public testing::TestWithParam<Target> {};

TEST_P(MissingFolder, FailsWithTheFirstFilesMessage)
{
    test::TempDir dir;
    test::WriteFile(dir / "in.bmp", Source());
    ConversionRequest request;
    request.m_strBmpPath = dir / "in.bmp";
    // This folder is never created, so the first file a converter tries to make already fails and
    // decides the message.
    request.m_strOutFolder = dir.path() + "\\missing";
    request.m_strBaseName = "out";
    test::RecordingSink sink;
    EXPECT_EQ(GetParam().convert(request, sink, nullptr), 0);
    EXPECT_EQ(sink.messages, std::vector<std::string>{std::string(GetParam().message)});
    // The source must be the only entry left, which also shows that the converter did not create
    // the missing folder.
    EXPECT_EQ(dir.List(), std::vector<std::string>{"in.bmp"});
}

INSTANTIATE_TEST_SUITE_P(Converters, MissingFolder, testing::ValuesIn(kFirstFiles),
                         [](const testing::TestParamInfo<Target>& param) { return param.param.name; });

} // namespace
} // namespace korvane
