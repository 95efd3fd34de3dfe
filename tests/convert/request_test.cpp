/*
 * Checks how OutputPath builds the path of an output file from the request's folder and main name
 * and a kind's suffix. Each row of the table fills a fresh request, and the result is compared as
 * text, so no file or folder has to exist.
 */
#include "convert/request.hpp"

#include <gtest/gtest.h>

#include <string>

namespace korvane {
namespace {

struct PathCase {
    const char* name;
    std::string folder;
    std::string baseName;
    std::string_view suffix;
    std::string expected;
};

class OutputPathTable : public testing::TestWithParam<PathCase> {};

// The cases write the system's separator as '|'.
std::string WithSeparator(std::string text)
{
    // Every '|' is replaced, doubled ones too: "out||PIC_256.RL" becomes "out//PIC_256.RL" where
    // the separator is '/'.
    for (char& c : text)
        if (c == '|')
            c = kPathSeparator;
    return text;
}

// Folder, one separator, main name, suffix: nothing is trimmed or normalised.
TEST_P(OutputPathTable, JoinsTheTextsUnchanged)
{
    ConversionRequest request;
    request.m_strOutFolder = WithSeparator(GetParam().folder);
    // The main name goes in without WithSeparator, so a '|' in it would stay in the result but be
    // replaced in the expected text.
    request.m_strBaseName = GetParam().baseName;
    EXPECT_EQ(OutputPath(request, GetParam().suffix), WithSeparator(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, OutputPathTable,
    testing::Values(PathCase{"Plain", "out", "PIC", suffix::kGrp, "out|PIC.GRP"},
                    PathCase{"EmptyFolderStartsAtTheRoot", "", "PIC", suffix::kPal16, "|PIC_16.PAL"},
                    PathCase{"TrailingSeparatorIsDoubled", "out|", "PIC", suffix::kRl256, "out||PIC_256.RL"},
                    PathCase{"EmptyMainName", "out", "", suffix::kGrp, "out|.GRP"},
                    PathCase{"EverythingEmpty", "", "", suffix::kTrl, "|.TRL"},
                    PathCase{"SpacesKept", " out ", " PIC ", suffix::kTextPal, " out | PIC .PAL"},
                    // Shift-JIS bytes (here "画像") reach the file functions as they are.
                    PathCase{"ShiftJisBytes", "|tmp|\x89\xe6\x91\x9c", "\x89\xe6", suffix::kTransMask,
                             "|tmp|\x89\xe6\x91\x9c|\x89\xe6_F_a.bmp"}),
    [](const testing::TestParamInfo<PathCase>& param) { return param.param.name; });

} // namespace
} // namespace korvane
