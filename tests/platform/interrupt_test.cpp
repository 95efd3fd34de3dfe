// A process ended by a signal in the middle of a large write through
// OutputFile (korvane_write_child): the folder holds nothing but the target,
// which has its old bytes or, once the write was complete, the new ones; the
// process ends with the signal's own status. (SIGKILL in the moment of the
// rename leaves the complete file under its temporary name, which
// RemoveLeftTemporaries clears away; tests/hostile meets that moment.)

#include "platform/output_file.hpp"
#include "support/bmp_builder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace korvane {
namespace {

using Bytes = std::vector<std::uint8_t>;
const Bytes kOld = {'o', 'l', 'd'};
constexpr int kMebibytes = 16;

enum class Way { kUnnamed, kNamed };

const char* WayName(Way way)
{
    return way == Way::kNamed ? "named" : "unnamed";
}

// The child, its progress lines coming through one pipe and the word to go
// on through another.
class WriteChild {
public:
    WriteChild(Way way, const std::string& target, bool ignoreHangup = false)
    {
        int progress[2];
        int go[2];
        if (::pipe2(progress, O_CLOEXEC) != 0 || ::pipe2(go, O_CLOEXEC) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(progress[1], STDOUT_FILENO);
            ::dup2(go[0], STDIN_FILENO);
            if (ignoreHangup)
                std::signal(SIGHUP, SIG_IGN); // as nohup starts a program
            const std::string mebibytes = std::to_string(kMebibytes);
            ::execl(KORVANE_WRITE_CHILD, KORVANE_WRITE_CHILD, WayName(way), target.c_str(), mebibytes.c_str(), nullptr);
            ::_exit(127);
        }
        ::close(progress[1]);
        ::close(go[0]);
        progress_ = ::fdopen(progress[0], "r");
        go_ = go[1];
    }
    ~WriteChild()
    {
        if (pid_ > 0 && status_ < 0) {
            ::kill(pid_, SIGKILL);
            Wait();
        }
        if (progress_ != nullptr)
            std::fclose(progress_);
        if (go_ >= 0)
            ::close(go_);
    }
    WriteChild(const WriteChild&) = delete;
    WriteChild& operator=(const WriteChild&) = delete;

    // Returns once `count` mebibytes are in the file, with the child waiting
    // to go on; false if it ended first.
    bool WaitUntilWritten(int count)
    {
        char line[32];
        while (progress_ != nullptr && std::fgets(line, sizeof line, progress_) != nullptr) {
            if (std::atoi(line) >= count)
                return true;
            GoOn();
        }
        return false;
    }
    // Lets the waiting child go on to the end without waiting again.
    void GoOn()
    {
        const char byte = 0;
        if (go_ >= 0 && ::write(go_, &byte, 1) != 1)
            ADD_FAILURE() << "the child no longer listens";
    }
    void GoOnToTheEnd()
    {
        ::close(go_);
        go_ = -1;
    }
    void Signal(int signal) const { ::kill(pid_, signal); }
    pid_t Pid() const { return pid_; }
    // The wait status.
    int Wait()
    {
        if (status_ < 0 && pid_ > 0 && ::waitpid(pid_, &status_, 0) != pid_)
            status_ = 0x7F00; // a status that is neither an exit nor a signal
        return status_;
    }

private:
    pid_t pid_ = -1;
    std::FILE* progress_ = nullptr;
    int go_ = -1;
    int status_ = -1;
};

// The target holds every mebibyte the child writes, mebibyte i all i + 1.
bool HoldsTheWholeWrite(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> mebibyte(std::size_t{1} << 20);
    for (int i = 0; i < kMebibytes; ++i) {
        if (!in.read(mebibyte.data(), static_cast<std::streamsize>(mebibyte.size())))
            return false;
        if (std::count(mebibyte.begin(), mebibyte.end(), static_cast<char>(i + 1)) !=
            static_cast<std::ptrdiff_t>(mebibyte.size()))
            return false;
    }
    return in.peek() == std::char_traits<char>::eof();
}

struct Stop {
    Way way;
    int signal;
    int afterMebibytes; // kMebibytes: while the file is being named, or after
};

void PrintTo(const Stop& s, std::ostream* os)
{
    *os << WayName(s.way) << " " << strsignal(s.signal) << " after " << s.afterMebibytes << " MiB";
}

class EndedBySignal : public testing::TestWithParam<Stop> {};

TEST_P(EndedBySignal, LeavesOnlyTheTargetOldOrComplete)
{
    const Stop& stop = GetParam();
    test::TempDir dir;
    const std::string target = dir / "out.GRP";
    test::WriteFile(target, kOld);

    WriteChild child(stop.way, target);
    ASSERT_TRUE(child.WaitUntilWritten(stop.afterMebibytes)) << "the child ended before the point";
    if (stop.afterMebibytes == kMebibytes)
        child.GoOnToTheEnd(); // the signal races with the file taking the target's place
    child.Signal(stop.signal);
    const int status = child.Wait();

    if (stop.signal == SIGKILL) {
        // Once complete, the file may be killed in the moment between its
        // temporary name and the target's: the next run clears that away.
        for (const platform::LeftTemporary& left : platform::RemoveLeftTemporaries(dir.path()))
            EXPECT_EQ(left.process, static_cast<std::uint64_t>(child.Pid())) << left.path;
    }
    EXPECT_EQ(dir.List(), std::vector<std::string>{"out.GRP"}) << "something was left beside the target";
    if (stop.afterMebibytes < kMebibytes) {
        ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
        EXPECT_EQ(WTERMSIG(status), stop.signal);
        EXPECT_EQ(test::ReadFile(target), kOld);
    } else {
        // The signal may come before or after the file takes the target's
        // place, or after the child ended.
        EXPECT_TRUE(WIFSIGNALED(status) ? WTERMSIG(status) == stop.signal : WEXITSTATUS(status) == 0)
            << "status " << status;
        EXPECT_TRUE(test::ReadFile(target) == kOld || HoldsTheWholeWrite(target));
    }
}

std::vector<Stop> Stops()
{
    std::vector<Stop> stops;
    for (Way way : {Way::kUnnamed, Way::kNamed}) {
        for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
            // No process can clean up after SIGKILL: only an unnamed file
            // leaves nothing then.
            if (signal == SIGKILL && way == Way::kNamed)
                continue;
            for (int point : {1, kMebibytes / 2, kMebibytes - 1, kMebibytes})
                stops.push_back({way, signal, point});
        }
    }
    return stops;
}

INSTANTIATE_TEST_SUITE_P(Points, EndedBySignal, testing::ValuesIn(Stops()),
                         [](const testing::TestParamInfo<Stop>& param) {
                             std::string name = std::string(WayName(param.param.way)) + "_" +
                                                sigabbrev_np(param.param.signal) + "_after_" +
                                                std::to_string(param.param.afterMebibytes);
                             return name;
                         });

class WhileWritten : public testing::TestWithParam<Way> {};

// An unnamed file is nowhere to be seen until it is complete; a named one is
// there under its temporary name. Let go on, either writes the whole file.
TEST_P(WhileWritten, TheFolderShowsOnlyWhatTheWayPromises)
{
    test::TempDir dir;
    const std::string target = dir / "out.GRP";
    test::WriteFile(target, kOld);

    WriteChild child(GetParam(), target);
    ASSERT_TRUE(child.WaitUntilWritten(2));
    const std::vector<std::string> during = dir.List();
    child.GoOnToTheEnd();
    if (GetParam() == Way::kUnnamed) {
        EXPECT_EQ(during, std::vector<std::string>{"out.GRP"});
    } else {
        ASSERT_EQ(during.size(), 2u);
        EXPECT_EQ(during[0].rfind(".korvane-", 0), 0u) << during[0];
        EXPECT_EQ(during[1], "out.GRP");
    }
    const int status = child.Wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(HoldsTheWholeWrite(target));
    EXPECT_EQ(dir.List(), std::vector<std::string>{"out.GRP"});
}

INSTANTIATE_TEST_SUITE_P(Ways, WhileWritten, testing::Values(Way::kUnnamed, Way::kNamed),
                         [](const testing::TestParamInfo<Way>& param) { return std::string(WayName(param.param)); });

// A hangup that the user chose to ignore (nohup) stays ignored: the write goes on.
TEST(IgnoredHangup, StaysIgnored)
{
    test::TempDir dir;
    const std::string target = dir / "out.GRP";
    WriteChild child(Way::kNamed, target, true);
    ASSERT_TRUE(child.WaitUntilWritten(2));
    child.Signal(SIGHUP);
    child.GoOnToTheEnd();
    const int status = child.Wait();
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(HoldsTheWholeWrite(target));
}

} // namespace
} // namespace korvane
