// FileWatch, in the system's way (inotify on Linux, ReadDirectoryChangesW on
// Windows, under Wine) and in the polling way of other systems, forced here:
// a file counts once its writer is done with it, by a write in place or a
// move in, in the folder it was watched in.

#include "platform/file_watch.hpp"
#include "support/bmp_builder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace korvane {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using platform::FileChange;

enum class Way { kSystem, kPolling };

class FileWatchWay : public testing::TestWithParam<Way> {
protected:
    FileWatchWay() : watch_({.polling = GetParam() == Way::kPolling}) {}

    std::size_t Watched(const std::string& folder)
    {
        platform::FileError error;
        const std::optional<std::size_t> number = watch_.Watch(folder, error);
        EXPECT_TRUE(number) << error.path << ": " << error.code;
        return number.value_or(0);
    }

    // The changes reported until `wanted` is among them, or until `seconds`
    // have passed.
    std::vector<FileChange> Until(const FileChange& wanted, int seconds = 10)
    {
        std::vector<FileChange> seen;
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(seconds);
        while (Clock::now() < deadline && std::find(seen.begin(), seen.end(), wanted) == seen.end()) {
            for (FileChange& change : watch_.Wait(100))
                seen.push_back(std::move(change));
        }
        return seen;
    }

    bool Reported(const FileChange& wanted, int seconds = 10)
    {
        const std::vector<FileChange> seen = Until(wanted, seconds);
        return std::find(seen.begin(), seen.end(), wanted) != seen.end();
    }

    platform::FileWatch watch_;
    test::TempDir dir_;
};

INSTANTIATE_TEST_SUITE_P(Ways, FileWatchWay, testing::Values(Way::kSystem, Way::kPolling),
                         [](const testing::TestParamInfo<Way>& param) {
                             return std::string(param.param == Way::kSystem ? "System" : "Polling");
                         });

TEST_P(FileWatchWay, IsTheWayAskedFor)
{
    // Linux and Windows have a way of their own; polling only when asked for.
    EXPECT_EQ(watch_.Polling(), GetParam() == Way::kPolling);
}

TEST_P(FileWatchWay, ReportsAFileWrittenInPlaceMovedInOrAdded)
{
    test::WriteFile(dir_ / "old.bmp", {1});
    const std::size_t folder = Watched(dir_.path());

    test::WriteFile(dir_ / "old.bmp", {2, 2});
    EXPECT_TRUE(Reported({folder, "old.bmp"}));

    test::TempDir elsewhere;
    test::WriteFile(elsewhere / "moved.bmp", {3});
    fs::rename(elsewhere / "moved.bmp", dir_ / "moved.bmp");
    EXPECT_TRUE(Reported({folder, "moved.bmp"}));

    test::WriteFile(dir_ / "new.bmp", {4});
    EXPECT_TRUE(Reported({folder, "new.bmp"}));
}

// Each folder's files under its own number; a file in a subfolder is not
// the folder's, and a folder that cannot be watched is said so.
TEST_P(FileWatchWay, TellsTheFoldersApart)
{
    fs::create_directories(dir_ / "one/sub");
    fs::create_directory(dir_ / "two");
    const std::size_t one = Watched(dir_ / "one");
    const std::size_t two = Watched(dir_ / "two");
    EXPECT_NE(one, two);

    test::WriteFile(dir_ / "one/sub/deep.bmp", {1});
    test::WriteFile(dir_ / "two/pic.bmp", {1});
    const std::vector<FileChange> seen = Until({two, "pic.bmp"});
    EXPECT_NE(std::find(seen.begin(), seen.end(), FileChange{two, "pic.bmp"}), seen.end());
    for (const FileChange& change : seen)
        EXPECT_NE(change.name, "deep.bmp");

    platform::FileError error;
    EXPECT_FALSE(watch_.Watch(dir_ / "missing", error));
    EXPECT_EQ(error.path, dir_ / "missing");
}

// A file whose writer still holds it open is not reported: it may be half
// written. The polling way cannot tell an open file from a closed one and
// waits for it to stay the same instead.
TEST_P(FileWatchWay, WaitsForTheWriterToClose)
{
    if (GetParam() == Way::kPolling)
        GTEST_SKIP() << "polling sees no writer, only whether a file has stopped changing";
    const std::size_t folder = Watched(dir_.path());
    std::FILE* writer = std::fopen((dir_ / "slow.bmp").c_str(), "wb");
    ASSERT_NE(writer, nullptr);
    std::fputs("first half", writer);
    std::fflush(writer);
    const std::vector<FileChange> early = Until({folder, "slow.bmp"}, 1);
    EXPECT_EQ(std::find(early.begin(), early.end(), FileChange{folder, "slow.bmp"}), early.end())
        << "reported while still open";
    std::fputs(", second half", writer);
    std::fclose(writer);
    EXPECT_TRUE(Reported({folder, "slow.bmp"}));
}

} // namespace
} // namespace korvane
