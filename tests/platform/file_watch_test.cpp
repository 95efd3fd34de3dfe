// FileWatch, in the system's way (inotify on Linux, ReadDirectoryChangesW on
// Windows, under Wine) and in the polling way of other systems, forced here:
// a file counts once its writer is done with it, however it came (written in
// place, created, linked in, moved in), in the folder it was watched in; a
// folder deleted and made again is watched again; no writer is kept out.

#include "platform/file_watch.hpp"
#include "platform/output_file.hpp"
#include "support/bmp_builder.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace korvane {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using platform::FileChange;
using Kind = FileChange::Kind;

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

// A writer that holds its file: on Linux one that opened (or created) it
// and has not closed it yet; on Windows one that shares it with no one, as a
// writer that shares its file cannot be told from a finished one.
class HeldWriter {
public:
    explicit HeldWriter(const std::string& path)
    {
#if defined(_WIN32)
        handle_ = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
#else
        file_ = std::fopen(path.c_str(), "wb");
#endif
    }
    ~HeldWriter()
    {
        Close();
    }
    HeldWriter(const HeldWriter&) = delete;
    HeldWriter& operator=(const HeldWriter&) = delete;

    bool Opened() const
    {
#if defined(_WIN32)
        return handle_ != INVALID_HANDLE_VALUE;
#else
        return file_ != nullptr;
#endif
    }
    void Write(const std::string& text)
    {
#if defined(_WIN32)
        DWORD written = 0;
        WriteFile(handle_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
#else
        std::fputs(text.c_str(), file_);
        std::fflush(file_);
#endif
    }
    void Close()
    {
#if defined(_WIN32)
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
#else
        if (file_ != nullptr)
            std::fclose(file_);
        file_ = nullptr;
#endif
    }

private:
#if defined(_WIN32)
    HANDLE handle_ = INVALID_HANDLE_VALUE;
#else
    std::FILE* file_ = nullptr;
#endif
};

// A file whose writer still holds it open is not reported: it may be half
// written. The polling way cannot tell an open file from a closed one and
// waits for it to stay the same instead.
TEST_P(FileWatchWay, WaitsForTheWriterToClose)
{
    if (GetParam() == Way::kPolling)
        GTEST_SKIP() << "polling sees no writer, only whether a file has stopped changing";
    const std::size_t folder = Watched(dir_.path());
    HeldWriter writer(dir_ / "slow.bmp");
    ASSERT_TRUE(writer.Opened());
    writer.Write("first half");
    const std::vector<FileChange> early = Until({folder, "slow.bmp"}, 1);
    EXPECT_EQ(std::find(early.begin(), early.end(), FileChange{folder, "slow.bmp"}), early.end())
        << "reported while still open";
    writer.Write(", second half");
    writer.Close();
    EXPECT_TRUE(Reported({folder, "slow.bmp"}));
}

// A file that appears by a link is as new as one written: a hard link, and
// Korvane's own output files (made unnamed on Linux and linked in when
// complete, or renamed over an older file).
TEST_P(FileWatchWay, ReportsAFileLinkedInAndKorvanesOwnFiles)
{
    fs::create_directory(dir_ / "art");
    const std::size_t folder = Watched(dir_ / "art");
    test::WriteFile(dir_ / "outside.bmp", {1, 2, 3});
    fs::create_hard_link(dir_ / "outside.bmp", dir_ / "art/linked.bmp");
    EXPECT_TRUE(Reported({folder, "linked.bmp"}));

    for (const char* round : {"made", "replaced"}) {
        platform::OutputFile file;
        ASSERT_TRUE(file.Open(dir_ / "art/made.bmp")) << round;
        file.Write(round, 4);
        ASSERT_TRUE(file.Commit()) << round;
        EXPECT_TRUE(Reported({folder, "made.bmp"})) << round;
    }
}

// Deleted as `rm -rf` deletes it: said to be gone; made again by `mkdir`:
// said to be back, and watched again, its files reported as before.
// (Processes of their own on POSIX; Windows has no rm, the test deletes and
// makes the folder itself.)
TEST_P(FileWatchWay, AFolderMadeAgainIsWatchedAgain)
{
    if (GetParam() == Way::kSystem && test::UnderWine())
        GTEST_SKIP() << "Wine keeps a deleted folder that is watched (open) until its last handle closes, and says "
                        "nothing of it: the deletion cannot be seen; the polling way shows the rest";
    const std::string art = dir_ / "art";
    fs::create_directory(art);
    test::WriteFile(art + "/old.bmp", {1});
    const std::size_t folder = Watched(art);

    for (int round = 0; round < 2; ++round) {
#if defined(_WIN32)
        fs::remove_all(art);
#else
        ASSERT_EQ(test::RunProgram({"/bin/rm", "-rf", art}).status, 0);
#endif
        EXPECT_TRUE(Reported({folder, {}, Kind::kFolderGone})) << round;
#if defined(_WIN32)
        fs::create_directory(art);
#else
        ASSERT_EQ(test::RunProgram({"/bin/mkdir", art}).status, 0);
#endif
        EXPECT_TRUE(Reported({folder, {}, Kind::kFolderBack})) << round;
        test::WriteFile(art + "/hero.bmp", {2, static_cast<std::uint8_t>(round)});
        EXPECT_TRUE(Reported({folder, "hero.bmp"})) << round;
    }
}

// Waiting for a writer never keeps it out: a writer that opens its file again
// and again, sharing it with readers only (as many programs write), is never
// refused while the watch waits for it to be done.
TEST_P(FileWatchWay, NeverKeepsAWriterOut)
{
    const std::size_t folder = Watched(dir_.path());
    const std::string path = dir_ / "busy.bmp";
    std::atomic<bool> writing{true};
    std::vector<FileChange> seen; // the watcher's until it is joined
    std::thread watcher([&] {
        while (writing) {
            for (FileChange& change : watch_.Wait(20))
                seen.push_back(std::move(change));
        }
    });
    int refused = 0;
    for (int i = 0; i < 3000; ++i) {
#if defined(_WIN32)
        HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            ++refused;
        } else {
            DWORD written = 0;
            const char byte = static_cast<char>(i);
            SetFilePointer(h, 0, nullptr, FILE_END);
            WriteFile(h, &byte, 1, &written, nullptr);
            CloseHandle(h);
        }
#else
        std::FILE* file = std::fopen(path.c_str(), "ab");
        if (file == nullptr)
            ++refused;
        else
            std::fclose(file);
#endif
        std::this_thread::yield();
    }
    writing = false;
    watcher.join();
    EXPECT_EQ(refused, 0) << "the writer was kept out of its own file";
    const FileChange busy{folder, "busy.bmp"};
    EXPECT_TRUE(std::find(seen.begin(), seen.end(), busy) != seen.end() || Reported(busy));
}

} // namespace
} // namespace korvane
