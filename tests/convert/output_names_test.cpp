// The names of a run's files: a picture's main name from its path, and the
// pictures of a run that would write files of one name.

#include "convert/output_names.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace korvane::test {
namespace {

TEST(DefaultBaseName, IsTheFileNameWithoutFolderAndExtension)
{
    const struct {
        std::string path;
        std::string name;
    } cases[] = {
        {"pic.bmp", "pic"},
        {"a/b/pic.bmp", "pic"},
        {"a.b/pic", "pic"},             // a dot in the folder is no extension
        {"shot.2024.png", "shot.2024"}, // only the last extension goes
        {".hidden", ".hidden"},         // a leading dot starts no extension
        {"a/.hidden", ".hidden"},
        {"pic.", "pic"},
        {"絵.png", "絵"},
#if defined(_WIN32)
        {"C:\\pics\\pic.bmp", "pic"},
        {"C:pic.bmp", "pic"},
#endif
    };
    for (const auto& c : cases)
        EXPECT_EQ(DefaultBaseName(c.path), c.name) << c.path;
}

struct ClashCase {
    const char* name;
    std::vector<std::string> baseNames;
    std::vector<bool ConversionRequest::*> kinds;
    std::optional<OutputClash> clash;
};

void PrintTo(const ClashCase& c, std::ostream* os)
{
    *os << c.name;
}

const ClashCase kClashCases[] = {
    {"DistinctNames",
     {"a", "b", "c"},
     {&ConversionRequest::m_bOutFlat16, &ConversionRequest::m_bOutFlat256, &ConversionRequest::m_bOutRl16,
      &ConversionRequest::m_bOutRl256, &ConversionRequest::m_bOutTextRl, &ConversionRequest::m_bOutTransBmp},
     std::nullopt},
    // Both flat kinds of one picture write its ".GRP".
    {"OnePictureBothFlatKinds",
     {"a"},
     {&ConversionRequest::m_bOutFlat16, &ConversionRequest::m_bOutFlat256},
     std::nullopt},
    {"NoKindNoFile", {"a", "a"}, {}, std::nullopt},
    {"OneNameTwice", {"a", "b", "a"}, {&ConversionRequest::m_bOutRl16}, OutputClash{0, 2, "_16.RL"}},
    {"TheFirstFileOfTheLaterPicture",
     {"a", "a"},
     {&ConversionRequest::m_bOutFlat16, &ConversionRequest::m_bOutTransBmp},
     OutputClash{0, 1, ".GRP"}},
    // "a" + "_256.PAL" is "a_256" + ".PAL".
    {"AcrossKinds",
     {"a", "a_256"},
     {&ConversionRequest::m_bOutFlat256, &ConversionRequest::m_bOutTextRl},
     OutputClash{0, 1, ".PAL"}},
};

class FindOutputClashTest : public testing::TestWithParam<ClashCase> {};

TEST_P(FindOutputClashTest, FindsThePicturesAndTheFile)
{
    const ClashCase& c = GetParam();
    ConversionRequest kinds;
    for (bool ConversionRequest::*flag : c.kinds)
        kinds.*flag = true;
    const std::optional<OutputClash> clash = FindOutputClash(c.baseNames, kinds);
    ASSERT_EQ(clash.has_value(), c.clash.has_value());
    if (clash) {
        EXPECT_EQ(clash->first, c.clash->first);
        EXPECT_EQ(clash->second, c.clash->second);
        EXPECT_EQ(clash->suffix, c.clash->suffix);
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, FindOutputClashTest, testing::ValuesIn(kClashCases),
                         [](const testing::TestParamInfo<ClashCase>& param) { return param.param.name; });

// Names that differ in case alone are one file where the key says so: on
// Windows by the system's key, anywhere by a key that folds case.
TEST(FindOutputClash, ComparesNamesUnderTheKey)
{
    ConversionRequest kinds;
    kinds.m_bOutFlat16 = true;
    const std::vector<std::string> names{"Pic", "PIC"};
#if defined(_WIN32)
    EXPECT_TRUE(FindOutputClash(names, kinds));
#else
    EXPECT_FALSE(FindOutputClash(names, kinds));
#endif
    const FileNameKeyOf foldCase = [](std::string_view name) {
        std::string key(name);
        for (char& c : key)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        return key;
    };
    const std::optional<OutputClash> clash = FindOutputClash(names, kinds, foldCase);
    ASSERT_TRUE(clash);
    EXPECT_EQ(clash->second, 1u);
    EXPECT_EQ(clash->suffix, ".GRP");
}

} // namespace
} // namespace korvane::test
