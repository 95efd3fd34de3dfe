// How an output file takes the place of an existing one on Windows.

#include "platform/output_file.hpp"
#include "support/bmp_builder.hpp"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace korvane {
namespace {

using Bytes = std::vector<std::uint8_t>;
const Bytes kOld = {'o', 'l', 'd'};

// The new file keeps the old one's hidden attribute, as the old file would
// have kept it had it been overwritten.
TEST(Replace, HiddenTargetGetsTheNewBytesAndStaysHidden)
{
    test::TempDir dir;
    const std::string target = dir.path() + "\\out.GRP";
    test::WriteFile(target, kOld);
    ASSERT_TRUE(SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_HIDDEN));

    platform::OutputFile out;
    ASSERT_TRUE(out.Open(target));
    out.Write("new", 3);
    ASSERT_TRUE(out.Commit());
    EXPECT_EQ(test::ReadFile(target), (Bytes{'n', 'e', 'w'}));
    EXPECT_NE(GetFileAttributesA(target.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_EQ(dir.List(), std::vector<std::string>{"out.GRP"});
}

// A target that another program holds open without letting others write is
// refused before anything is written, and keeps its bytes.
TEST(Replace, TargetHeldWithoutWriteSharingIsRefused)
{
    test::TempDir dir;
    const std::string target = dir.path() + "\\out.GRP";
    test::WriteFile(target, kOld);
    HANDLE other = CreateFileA(target.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);

    platform::OutputFile out;
    EXPECT_FALSE(out.Open(target));
    CloseHandle(other);
    EXPECT_EQ(test::ReadFile(target), kOld);
    EXPECT_EQ(dir.List(), std::vector<std::string>{"out.GRP"});
}

} // namespace
} // namespace korvane
