/*
 * Checks how many leading characters of a path belong to its folder, the last separator included,
 * with shared cases and a further set for Windows or for other systems.
 */
#include "platform/path_text.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string_view>

namespace korvane {
namespace {

struct Case {
    std::string_view path;
    std::size_t folder;
    friend void PrintTo(const Case& c, std::ostream* os) { *os << '"' << c.path << "\" -> " << c.folder; }
};

class FolderPart : public testing::TestWithParam<Case> {};

TEST_P(FolderPart, EndsAfterTheLastSeparator)
{
    EXPECT_EQ(platform::FolderPartLength(GetParam().path), GetParam().folder) << GetParam().path;
}

INSTANTIATE_TEST_SUITE_P(Everywhere, FolderPart,
                         testing::Values(Case{"", 0}, Case{"pic.bmp", 0}, Case{"dir/pic.bmp", 4}, Case{"/pic", 1},
                                         Case{"a/b/c.d", 4}, Case{"dir/", 4}));

#if defined(_WIN32)
// A drive's colon also ends the folder part, and doubled separators both count: three letters and
// two backslashes give 5.
INSTANTIATE_TEST_SUITE_P(Windows, FolderPart,
                         testing::Values(Case{"dir\\pic.bmp", 4}, Case{"C:pic.bmp", 2}, Case{"C:\\pic.bmp", 3},
                                         Case{"a\\b/c", 4}, Case{"\\\\server\\share\\p", 15}, Case{"out\\\\x.GRP", 5}));
#else
// Here backslash and colon are ordinary name characters, so neither path has a folder part.
INSTANTIATE_TEST_SUITE_P(Posix, FolderPart, testing::Values(Case{"dir\\pic.bmp", 0}, Case{"C:pic.bmp", 0}));
#endif

} // namespace
} // namespace korvane
