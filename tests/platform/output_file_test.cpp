#include "platform/output_file.hpp"
#include "platform/path_text.hpp"
#include "support/background_program.hpp"
#include "support/bmp_builder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace korvane {
namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

const Bytes kOld = {'o', 'l', 'd'};

// Whether a read-only file keeps this process out. The superuser on a POSIX
// system may write to any file, so there the case cannot be shown.
bool ReadOnlyFilesAreEnforced()
{
#if defined(_WIN32)
    return true;
#else
    return ::geteuid() != 0;
#endif
}

// On Windows this sets or clears the read-only attribute.
void MakeReadOnly(const std::string& path, bool readOnly)
{
    const auto write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    fs::permissions(path, write, readOnly ? fs::perm_options::remove : fs::perm_options::add);
}

// How the temporary file is made: unnamed where the system has such files
// (Linux), or named, as everywhere else and where a file system refuses
// unnamed files. Both ways must behave alike; Windows has only the second.
enum class Way { kUnnamed, kNamed };

class OutputFileWay : public testing::TestWithParam<Way> {
protected:
    static platform::OutputFileOptions Made() { return {.namedTemporary = GetParam() == Way::kNamed}; }
};

INSTANTIATE_TEST_SUITE_P(Ways, OutputFileWay, testing::Values(Way::kUnnamed, Way::kNamed),
                         [](const testing::TestParamInfo<Way>& param) {
                             return std::string(param.param == Way::kNamed ? "Named" : "Unnamed");
                         });

TEST_P(OutputFileWay, TargetChangesOnlyAtCommit)
{
    test::TempDir dir;
    const std::string target = dir / "out.GRP";
    test::WriteFile(target, kOld);
#if !defined(_WIN32)
    ::chmod(target.c_str(), 0640);
#endif

    platform::OutputFile out;
    ASSERT_TRUE(out.Open(target, Made()));
    out.Put(1);
    out.Write("\x02\x03", 2);
    EXPECT_EQ(test::ReadFile(target), kOld) << "the target changed before the file was complete";
    ASSERT_TRUE(out.Commit());
    EXPECT_EQ(test::ReadFile(target), (Bytes{1, 2, 3}));
    EXPECT_EQ(dir.List(), std::vector<std::string>{"out.GRP"}) << "the temporary file was left behind";
#if !defined(_WIN32)
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u) << "the new file did not take the old one's access rights";
#endif
}

TEST_P(OutputFileWay, NewFileAppearsOnlyAtCommit)
{
    test::TempDir dir;
    const std::string target = dir / "new.PAL";
    platform::OutputFile out;
    ASSERT_TRUE(out.Open(target, Made()));
    out.Put(0xAB);
    EXPECT_FALSE(test::FileExists(target));
    ASSERT_TRUE(out.Commit());
    EXPECT_EQ(test::ReadFile(target), Bytes{0xAB});
#if !defined(_WIN32)
    // Made as opening it with 0666 would make it: the umask applies.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask);
#endif
}

TEST_P(OutputFileWay, AbandonedFileKeepsTheOldBytesAndLeavesNothing)
{
    test::TempDir dir;
    const std::string target = dir / "out.RL";
    test::WriteFile(target, kOld);
    {
        platform::OutputFile out;
        ASSERT_TRUE(out.Open(target, Made()));
        out.Write("new bytes", 9);
    }
    EXPECT_EQ(test::ReadFile(target), kOld);
    EXPECT_EQ(dir.List(), std::vector<std::string>{"out.RL"});
}

TEST_P(OutputFileWay, BlocksLargerThanTheBufferArriveWhole)
{
    test::TempDir dir;
    const std::string target = dir / "big.TRL";
    Bytes expected;
    platform::OutputFile out;
    ASSERT_TRUE(out.Open(target, Made()));
    for (int i = 0; i < 5; ++i) {
        out.Put(static_cast<std::uint8_t>(i));
        expected.push_back(static_cast<std::uint8_t>(i));
    }
    Bytes block(2 * platform::OutputFile::kBufferSize + 3);
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<std::uint8_t>(i * 31 + 7);
    out.Write(block.data(), block.size());
    expected.insert(expected.end(), block.begin(), block.end());
    out.Put(0xEE);
    expected.push_back(0xEE);
    ASSERT_TRUE(out.Commit());
    EXPECT_EQ(test::ReadFile(target), expected);
}

// The option is what makes the named way: its temporary lies beside the
// target while the file is written, and goes when it is complete.
TEST(OutputFile, ANamedTemporaryLiesBesideTheTargetUntilCommit)
{
#if defined(_WIN32)
    GTEST_SKIP() << "Windows always names the temporary, and marks it for deletion while it is written";
#endif
    test::TempDir dir;
    const std::string target = dir / "out.GRP";
    platform::OutputFile out;
    ASSERT_TRUE(out.Open(target, {.namedTemporary = true}));
    out.Write("bytes", 5);
    const std::vector<std::string> during = dir.List();
    ASSERT_EQ(during.size(), 1u);
    EXPECT_EQ(during.front().rfind(".korvane-", 0), 0u) << during.front();
    ASSERT_TRUE(out.Commit());
    EXPECT_EQ(dir.List(), std::vector<std::string>{"out.GRP"});
}

TEST(OutputFile, DeviceIsWrittenInPlace)
{
#if defined(_WIN32)
    const std::string device = "NUL";
#else
    const std::string device = "/dev/null";
#endif
    platform::OutputFile out;
    ASSERT_TRUE(out.Open(device));
    out.Write("discarded", 9);
    EXPECT_TRUE(out.Commit());
}

// A target that cannot be written is refused at Open, and the folder is left
// exactly as it was: no temporary file, the target untouched.
struct RefusedCase {
    const char* name;
    std::function<std::string(const test::TempDir&)> prepare; // returns the target
    friend void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }
};

class RefusedTarget : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedTarget, IsRefusedAndLeftAlone)
{
    test::TempDir dir;
    const std::string target = GetParam().prepare(dir);
    if (target.empty())
        GTEST_SKIP() << "the superuser may write to a read-only file on this system";
    const std::vector<std::string> before = dir.List();
    const bool wasFolder = fs::is_directory(target);
    const Bytes bytesBefore = wasFolder ? Bytes{} : test::ReadFile(target);

    platform::OutputFile out;
    EXPECT_FALSE(out.Open(target));
    out.Put(1);
    EXPECT_FALSE(out.Commit());

    EXPECT_EQ(dir.List(), before);
    EXPECT_EQ(fs::is_directory(target), wasFolder);
    if (!wasFolder) {
        EXPECT_EQ(test::ReadFile(target), bytesBefore);
        if (test::FileExists(target))
            MakeReadOnly(target, false); // so the folder can be removed
    }
}

std::string FolderAtTarget(const test::TempDir& dir)
{
    fs::create_directory(dir / "out.GRP");
    test::WriteFile(dir / "out.GRP" + "/inside", kOld);
    return dir / "out.GRP";
}

std::string MissingFolder(const test::TempDir& dir)
{
    return dir / "missing/out.GRP";
}

std::string ReadOnlyFile(const test::TempDir& dir)
{
    if (!ReadOnlyFilesAreEnforced())
        return {};
    test::WriteFile(dir / "out.GRP", kOld);
    MakeReadOnly(dir / "out.GRP", true);
    return dir / "out.GRP";
}

INSTANTIATE_TEST_SUITE_P(Targets, RefusedTarget,
                         testing::Values(RefusedCase{"FolderAtTarget", FolderAtTarget},
                                         RefusedCase{"MissingFolder", MissingFolder},
                                         RefusedCase{"ReadOnlyFile", ReadOnlyFile}),
                         [](const testing::TestParamInfo<RefusedCase>& param) { return param.param.name; });

// What runs ended from outside left: of the entries named like OutputFile's
// temporaries, only plain files (of the user's own) whose process has ended
// go, and are named; anything else of such a name, and every other name,
// stays as it was.
TEST(LeftTemporaries, OnlyThoseOfEndedProcessesGo)
{
    test::TempDir dir;
    test::TempDir art;
    test::WriteFile(art / "a.bmp", test::BuildBmp(test::BmpSpec{}));
    test::BackgroundProgram running({KORVANE_EXE, "--watch", "--flat256", "-o", dir / "out", art.path()});
    test::BackgroundProgram ended({KORVANE_EXE, "--version"});
    ASSERT_TRUE(running.Started() && ended.Started());
    ASSERT_TRUE(running.WaitForErr("Ctrl-C ends the watch")) << running.Err();
    ASSERT_EQ(ended.Wait(), 0);
    const std::string gone = std::to_string(ended.ProcessId());
    const std::string live = std::to_string(running.ProcessId());
#if defined(_WIN32)
    const std::string self = std::to_string(GetCurrentProcessId());
#else
    const std::string self = std::to_string(::getpid());
#endif
    const auto temporary = [](const std::string& process, const std::string& attempt) {
        return ".korvane-" + process + "-" + attempt + ".tmp";
    };

    const std::vector<std::string> removable = {temporary(gone, "0"), temporary(gone, "17")};
    std::vector<std::string> kept = {
        temporary(live, "0"),          temporary(self, "0"),         ".korvane-0" + gone + "-0.tmp",
        temporary(gone, "0") + ".bak", "korvane-" + gone + "-0.tmp", ".korvane-" + gone + ".tmp",
        temporary(gone, "x"),          temporary(gone, "-1"),        "picture.bmp"};
    for (const std::string& name : removable)
        test::WriteFile(dir / name, kOld);
    for (const std::string& name : kept)
        test::WriteFile(dir / name, kOld);
    fs::create_directory(dir / temporary(gone, "1"));
    kept.push_back(temporary(gone, "1"));
#if !defined(_WIN32)
    // A link of that name goes nowhere, nor does the file it names; nor a
    // file of another user's.
    test::WriteFile(art / "linked", kOld);
    fs::create_symlink(art / "linked", dir / temporary(gone, "2"));
    kept.push_back(temporary(gone, "2"));
    if (::geteuid() == 0) {
        test::WriteFile(dir / temporary(gone, "3"), kOld);
        ASSERT_EQ(::chown((dir / temporary(gone, "3")).c_str(), 65534, 65534), 0);
        kept.push_back(temporary(gone, "3"));
    }
#endif

    std::vector<std::string> named;
    for (const platform::LeftTemporary& left : platform::RemoveLeftTemporaries(dir.path())) {
        named.push_back(left.path);
        EXPECT_EQ(std::to_string(left.process), gone);
    }
    std::sort(named.begin(), named.end());
    EXPECT_EQ(named, (std::vector<std::string>{platform::InFolder(dir.path(), removable[0]),
                                               platform::InFolder(dir.path(), removable[1])}));
    std::vector<std::string> left = dir.List();
    left.erase(std::remove(left.begin(), left.end(), "out"), left.end());
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(left, kept);
#if !defined(_WIN32)
    EXPECT_EQ(test::ReadFile(art / "linked"), kOld);
#endif
    EXPECT_TRUE(platform::RemoveLeftTemporaries(dir / "missing").empty());
}

} // namespace
} // namespace korvane
