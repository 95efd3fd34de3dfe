// Which file a path names: the same through another spelling, a hard link
// and a symbolic link; another file, even with the same bytes, is another.

#include "platform/file_identity.hpp"
#include "support/bmp_builder.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

namespace korvane {
namespace {

namespace fs = std::filesystem;
using platform::FileSet;
using platform::IdentifyFile;

const std::vector<std::uint8_t> kBytes = {'B', 'M', 1, 2, 3};

TEST(FileIdentity, OneFileByEveryRoute)
{
    test::TempDir dir;
    // The folder must exist for "sub/../a.bmp" to resolve on POSIX, and it later holds both links.
    fs::create_directory(dir / "sub");
    test::WriteFile(dir / "a.bmp", kBytes);
    const auto a = IdentifyFile(dir / "a.bmp");
    // Stops here without an identity, as the comparisons below would then prove nothing.
    ASSERT_TRUE(a);
    EXPECT_EQ(IdentifyFile(dir / "./a.bmp"), a);
    EXPECT_EQ(IdentifyFile(dir / "sub/../a.bmp"), a);

    fs::create_hard_link(dir / "a.bmp", dir / "sub/hard.bmp");
    EXPECT_EQ(IdentifyFile(dir / "sub/hard.bmp"), a);

    // With an error_code a refused link does not throw, so only the last check is skipped.
    std::error_code ec;
    fs::create_symlink(dir / "a.bmp", dir / "sub/soft.bmp", ec);
    if (ec)
        GTEST_SKIP() << "no symbolic links here: " << ec.message();
    EXPECT_EQ(IdentifyFile(dir / "sub/soft.bmp"), a);
}

TEST(FileIdentity, OtherFilesAndNoFile)
{
    test::TempDir dir;
    test::WriteFile(dir / "a.bmp", kBytes);
    test::WriteFile(dir / "copy.bmp", kBytes);
    // A copy that could not be identified would also differ from a.bmp, and the next check would
    // pass wrongly.
    ASSERT_TRUE(IdentifyFile(dir / "copy.bmp"));
    EXPECT_NE(IdentifyFile(dir / "copy.bmp"), IdentifyFile(dir / "a.bmp"));
    EXPECT_FALSE(IdentifyFile(dir / "missing.bmp"));
}

TEST(FileSet, HoldsItsFilesByAnyRouteAndNothingElse)
{
    test::TempDir dir;
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp"})
        test::WriteFile(dir / name, kBytes);
    fs::create_hard_link(dir / "b.bmp", dir / "b-link.bmp");

    // One file is listed under two spellings and one does not exist; neither may upset the set.
    const FileSet inputs({dir / "a.bmp", dir / "b.bmp", dir / "missing.bmp", dir / "./a.bmp"});
    EXPECT_TRUE(inputs.Holds(dir / "a.bmp"));
    // Never listed itself: it is held as a hard link to b.bmp.
    EXPECT_TRUE(inputs.Holds(dir / "b-link.bmp"));
    // Its bytes equal the inputs', so matching by content would fail here.
    EXPECT_FALSE(inputs.Holds(dir / "c.bmp"));
    EXPECT_FALSE(inputs.Holds(dir / "missing.bmp")) << "a missing file is no input";
    EXPECT_FALSE(FileSet().Holds(dir / "a.bmp"));
}

} // namespace
} // namespace korvane
