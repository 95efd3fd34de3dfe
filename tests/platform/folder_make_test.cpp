// MakeFolders: a folder and the folders above it, made where missing, however
// the path is spelled; a file in the way named.

#include "platform/folder_make.hpp"
#include "platform/path_text.hpp"
#include "support/bmp_builder.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace korvane {
namespace {

namespace fs = std::filesystem;

class MakeFolders : public testing::TestWithParam<std::string> {};

// Relative to a fresh folder: nested, with a trailing separator, with doubled
// separators, and one that is there already.
TEST_P(MakeFolders, MakesEveryMissingFolder)
{
    test::TempDir dir;
    fs::create_directory(dir / "there");
    const std::string path = dir.path() + "/" + GetParam();
    platform::FileError error;
    EXPECT_TRUE(platform::MakeFolders(path, error)) << error.path << ": " << error.code;
    EXPECT_TRUE(fs::is_directory(path));
    // Once more: it is there now.
    EXPECT_TRUE(platform::MakeFolders(path, error));
}

INSTANTIATE_TEST_SUITE_P(Spellings, MakeFolders,
                         testing::Values("a", "a/b/c", "a/b/", "a//b", "there", "there/new",
                                         std::string("w") + platform::kPathSeparator + "x"));

TEST(MakeFoldersRefuses, AFileInTheWayWithItsName)
{
    test::TempDir dir;
    test::WriteFile(dir / "file", {1});
    for (const std::string& path : {dir / "file", dir / "file/a/b"}) {
        platform::FileError error;
        EXPECT_FALSE(platform::MakeFolders(path, error)) << path;
        EXPECT_EQ(error.path, dir / "file");
        EXPECT_EQ(error.note, "exists and is not a folder");
    }
    EXPECT_EQ(dir.List(), std::vector<std::string>{"file"});
}

} // namespace
} // namespace korvane
