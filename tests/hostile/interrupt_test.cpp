// `korvane --all` ended by a signal at several points of its writing: every
// target holds its old bytes or the complete new ones, the exit status is
// the signal's, and no temporary file is left anywhere, except where nothing
// can prevent it: SIGKILL in the moment between naming a complete file and
// renaming it over its target. The next run in that folder removes such a
// file and says so. A point in the writing is found from the bytes the child
// has written (Linux's /proc/PID/io); that moment is met on purpose, by
// holding each of the child's renames until the test lets it go (seccomp's
// user notification).

#include "convert/convert_command.hpp"
#include "support/bmp_builder.hpp"
#include "support/recording_sink.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace korvane {
namespace {

using Bytes = std::vector<std::uint8_t>;

const std::vector<std::string> kTargets = {"OUT.GRP", "OUT_16.PAL", "OUT_256.PAL", "OUT_16.RL",  "OUT_256.RL",
                                           "OUT.TRL", "OUT.PAL",    "OUT_F.bmp",   "OUT_F_a.bmp"};

// 1024 × 2048 pixels of noise, so that the run-length files are about twice
// as large as their pixels: 28 MiB of files in all, the largest (the 32-bit
// BMPs, 8 MiB each) last.
std::string WriteSource(const test::TempDir& dir)
{
    static const Bytes bytes = [] {
        test::BmpSpec spec;
        spec.width = 1024;
        spec.height = 2048;
        spec.palette = test::GreyPalette(256);
        std::uint32_t state = 12345;
        spec.pixels.resize(static_cast<std::size_t>(spec.width) * static_cast<std::size_t>(spec.height));
        for (std::uint32_t& pixel : spec.pixels) {
            state = state * 1103515245u + 12345u;
            pixel = (state >> 16) & 0xFF;
        }
        return test::BuildBmp(spec);
    }();
    test::WriteFile(dir / "in.bmp", bytes);
    return dir / "in.bmp";
}

ConversionRequest AllKinds(const std::string& source, const std::string& folder)
{
    ConversionRequest request;
    request.m_strBmpPath = source;
    request.m_strOutFolder = folder;
    request.m_strBaseName = "OUT";
    request.m_bOutFlat16 = request.m_bOutFlat256 = request.m_bOutRl16 = true;
    request.m_bOutRl256 = request.m_bOutTextRl = request.m_bOutTransBmp = true;
    return request;
}

// What a run that nobody interrupts writes: a folder of its own.
const test::TempDir& Complete()
{
    static const test::TempDir folder;
    static const bool written = [] {
        test::TempDir dir;
        test::RecordingSink sink;
        return RunConverters(AllKinds(WriteSource(dir), folder.path()), sink).AllSucceeded();
    }();
    EXPECT_TRUE(written);
    return folder;
}

bool SameFile(const std::string& a, const std::string& b)
{
    std::ifstream in1(a, std::ios::binary);
    std::ifstream in2(b, std::ios::binary);
    std::vector<char> block1(1 << 16);
    std::vector<char> block2(1 << 16);
    while (in1 && in2) {
        in1.read(block1.data(), static_cast<std::streamsize>(block1.size()));
        in2.read(block2.data(), static_cast<std::streamsize>(block2.size()));
        if (in1.gcount() != in2.gcount() || std::memcmp(block1.data(), block2.data(), in1.gcount()) != 0)
            return false;
    }
    return !in1 && !in2;
}

Bytes OldBytes(const std::string& name)
{
    const std::string text = "the old " + name + "\n";
    return Bytes(text.begin(), text.end());
}

// Bytes the process has handed to write() so far; -1 once it is gone.
long long BytesWritten(pid_t pid)
{
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    for (std::string key; io >> key;) {
        long long value = 0;
        io >> value;
        if (key == "wchar:")
            return value;
    }
    return -1;
}

// The child's renames, each held until the test lets it go: the child stops
// in the very moment between naming a temporary and renaming it over its
// target, however busy the machine.
class HeldRenames {
public:
    HeldRenames() = default;
    ~HeldRenames()
    {
        if (listener_ >= 0)
            ::close(listener_); // a rename still held fails, and the child goes on
    }
    HeldRenames(const HeldRenames&) = delete;
    HeldRenames& operator=(const HeldRenames&) = delete;

    // Starts `argv` with its output to /dev/null and its renames held; false,
    // with Why(), when the system cannot hold them.
    bool Start(const std::vector<std::string>& argv)
    {
        int channel[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel) != 0)
            return Failed("socketpair", errno);
        std::vector<char*> args;
        for (const std::string& arg : argv)
            args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            const int devNull = ::open("/dev/null", O_WRONLY);
            ::dup2(devNull, STDOUT_FILENO);
            ::dup2(devNull, STDERR_FILENO);
            HoldRenamesAndExec(channel[1], args.data());
        }
        ::close(channel[1]);
        if (pid_ < 0) {
            ::close(channel[0]);
            return Failed("fork", errno);
        }
        // The child's word: 0 and its listener, or why it has none.
        int error = 0;
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
        iovec data{&error, sizeof error};
        msghdr message{};
        message.msg_iov = &data;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const ssize_t got = ::recvmsg(channel[0], &message, MSG_CMSG_CLOEXEC);
        ::close(channel[0]);
        const cmsghdr* passed = CMSG_FIRSTHDR(&message);
        if (got != sizeof error || error != 0 || passed == nullptr || passed->cmsg_type != SCM_RIGHTS) {
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
            return Failed("seccomp's user notification", error);
        }
        std::memcpy(&listener_, CMSG_DATA(passed), sizeof listener_);
        return true;
    }

    pid_t Pid() const { return pid_; }
    const std::string& Why() const { return why_; }

    // Waits until the child makes its next rename, which waits then; false
    // once the child has ended.
    bool NextRename()
    {
        for (;;) {
            pollfd ready{listener_, POLLIN, 0};
            if (::poll(&ready, 1, -1) < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            if ((ready.revents & POLLIN) != 0) {
                held_ = {};
                if (::ioctl(listener_, SECCOMP_IOCTL_NOTIF_RECV, &held_) == 0)
                    return true;
                continue; // the rename was given up meanwhile
            }
            if ((ready.revents & (POLLHUP | POLLERR)) != 0)
                return false;
        }
    }

    // Lets the rename held go on as the child made it.
    void LetGo()
    {
        seccomp_notif_resp answer{};
        answer.id = held_.id;
        answer.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
        ::ioctl(listener_, SECCOMP_IOCTL_NOTIF_SEND, &answer);
    }

private:
    bool Failed(const char* what, int error)
    {
        why_ = std::string(what) + ": " + std::strerror(error);
        return false;
    }

    // In the forked child: a filter that hands rename, renameat and renameat2
    // to a listener, the listener to the parent through `channel`, then exec.
    [[noreturn]] static void HoldRenamesAndExec(int channel, char* const* args)
    {
#if defined(__x86_64__)
        constexpr std::uint32_t kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
        constexpr std::uint32_t kArch = AUDIT_ARCH_AARCH64;
#else
        constexpr std::uint32_t kArch = 0; // no filter: the parent is told why
#endif
#if defined(__NR_rename)
        constexpr std::uint32_t kRename = __NR_rename;
#else
        constexpr std::uint32_t kRename = __NR_renameat;
#endif
        sock_filter filter[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kRename, 3, 0),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_renameat, 2, 0),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_renameat2, 1, 0),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF),
        };
        sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
        int error = kArch == 0 ? ENOSYS : 0;
        int listener = -1;
        if (error == 0 && ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
            error = errno;
        if (error == 0) {
            listener = static_cast<int>(
                ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER, &program));
            if (listener < 0)
                error = errno;
        }
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
        iovec data{&error, sizeof error};
        msghdr message{};
        message.msg_iov = &data;
        message.msg_iovlen = 1;
        if (error == 0) {
            message.msg_control = control;
            message.msg_controllen = sizeof control;
            cmsghdr* passed = CMSG_FIRSTHDR(&message);
            passed->cmsg_level = SOL_SOCKET;
            passed->cmsg_type = SCM_RIGHTS;
            passed->cmsg_len = CMSG_LEN(sizeof(int));
            std::memcpy(CMSG_DATA(passed), &listener, sizeof listener);
        }
        if (::sendmsg(channel, &message, 0) != sizeof error || error != 0)
            ::_exit(126);
        ::close(listener);
        ::execv(args[0], args);
        ::_exit(127);
    }

    pid_t pid_ = -1;
    int listener_ = -1;
    seccomp_notif held_{};
    std::string why_;
};

// The names of the output files' temporaries in `folder`.
std::vector<std::string> Temporaries(const std::string& folder)
{
    std::vector<std::string> found;
    for (const std::string& name : test::ListFolder(folder)) {
        if (name.rfind(".korvane-", 0) == 0)
            found.push_back(name);
    }
    return found;
}

// Where the run is ended: anywhere in its writing once that many bytes are
// written, or in the moment between naming a complete file and renaming it
// over its target, at the first such moment after them.
enum class Moment { kWriting, kRenaming };

struct Stop {
    int signal;
    long long afterBytes;
    Moment moment = Moment::kWriting;
};

void PrintTo(const Stop& s, std::ostream* os)
{
    *os << strsignal(s.signal) << (s.moment == Moment::kRenaming ? " renaming" : "") << " after " << s.afterBytes
        << " bytes";
}

class KorvaneEndedBySignal : public testing::TestWithParam<Stop> {};

TEST_P(KorvaneEndedBySignal, LeavesEveryTargetOldOrCompleteAndNothingElse)
{
    const Stop& stop = GetParam();
    test::TempDir dir;
    const std::string source = WriteSource(dir);
    const std::string out = dir / "out";
    std::filesystem::create_directory(out);
    for (const std::string& name : kTargets)
        test::WriteFile(out + "/" + name, OldBytes(name));
    const test::TempDir& complete = Complete();
    const std::vector<std::string> run = {KORVANE_EXE, "--all", "-o", out, "-n", "OUT", source};

    int status = 0;
    pid_t ended = -1;
    if (stop.moment == Moment::kRenaming) {
        HeldRenames child;
        if (!child.Start(run))
            GTEST_SKIP() << "renames cannot be held here (" << child.Why() << ")";
        bool met = false;
        while (!met && child.NextRename()) {
            met = BytesWritten(child.Pid()) >= stop.afterBytes && !Temporaries(out).empty();
            if (met)
                ::kill(child.Pid(), stop.signal);
            else
                child.LetGo();
        }
        ASSERT_EQ(::waitpid(child.Pid(), &status, 0), child.Pid());
        ASSERT_TRUE(met) << "korvane renamed nothing after the point";
        ended = child.Pid();
    } else {
        // On a busy machine the run may end before the test sees the point
        // come: then the run is tried again (its files are old or complete
        // all the same).
        for (int attempt = 0;; ++attempt) {
            ASSERT_LT(attempt, 5) << "korvane always ended before the point";
            const pid_t pid = ::fork();
            if (pid == 0) {
                const int devNull = ::open("/dev/null", O_WRONLY);
                ::dup2(devNull, STDOUT_FILENO);
                ::dup2(devNull, STDERR_FILENO);
                ::execl(KORVANE_EXE, KORVANE_EXE, "--all", "-o", out.c_str(), "-n", "OUT", source.c_str(), nullptr);
                ::_exit(127);
            }
            ASSERT_GT(pid, 0);
            bool done = false;
            while (!done && BytesWritten(pid) < stop.afterBytes)
                done = ::waitpid(pid, &status, WNOHANG) == pid;
            if (done)
                continue;
            ::kill(pid, stop.signal);
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            ended = pid;
            break;
        }
    }
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), stop.signal);

    // Only SIGKILL, which no process can catch, may leave a temporary, and
    // only in the moment of its renaming: one at most.
    const std::vector<std::string> left = Temporaries(out);
    if (stop.signal == SIGKILL) {
        EXPECT_LE(left.size(), 1u);
        if (stop.moment == Moment::kRenaming) {
            EXPECT_EQ(left.size(), 1u) << "the moment of renaming was not met";
        }
        for (const std::string& name : left)
            EXPECT_EQ(name.rfind(".korvane-" + std::to_string(ended) + "-", 0), 0u) << name;
    } else {
        EXPECT_EQ(left, std::vector<std::string>{}) << "a temporary file was left behind";
    }
    std::vector<std::string> expected = kTargets;
    expected.insert(expected.end(), left.begin(), left.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(test::ListFolder(out), expected);
    int replaced = 0;
    for (const std::string& name : kTargets) {
        const std::string target = out + "/" + name;
        if (SameFile(target, complete / name))
            ++replaced;
        else
            EXPECT_EQ(test::ReadFile(target), OldBytes(name)) << name << " is neither old nor complete";
    }
    if (stop.afterBytes > (std::int64_t{8} << 20)) {
        EXPECT_GT(replaced, 0) << "the point lay before the first file was complete";
    }

    // The next run in the folder removes what was left, and says so.
    const test::ProgramRun next = test::RunProgram(run);
    EXPECT_EQ(next.status, 0) << next.err;
    std::string said;
    for (const std::string& name : left)
        said += "korvane: " + out + "/" + name + ": removed, a temporary file left by process " +
                std::to_string(ended) + ", which ended before it was finished\n";
    std::string aboutOut; // the source's own warnings aside
    for (std::size_t at = 0, end; at < next.err.size(); at = end + 1) {
        end = next.err.find('\n', at);
        const std::string line = next.err.substr(at, end - at + 1);
        if (line.rfind("korvane: " + out + "/", 0) == 0)
            aboutOut += line;
    }
    EXPECT_EQ(aboutOut, said);
    std::vector<std::string> targets = kTargets;
    std::sort(targets.begin(), targets.end());
    EXPECT_EQ(test::ListFolder(out), targets);
    for (const std::string& name : kTargets)
        EXPECT_TRUE(SameFile(out + "/" + name, complete / name)) << name;
}

std::vector<Stop> Stops()
{
    std::vector<Stop> stops;
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
        // In the first ".GRP", in the run-length files, in the 32-bit BMPs;
        // and renaming the first file complete after 10 MiB.
        for (long long mebibytes : {1, 10, 18})
            stops.push_back({signal, mebibytes << 20});
        stops.push_back({signal, 10 << 20, Moment::kRenaming});
    }
    return stops;
}

INSTANTIATE_TEST_SUITE_P(Points, KorvaneEndedBySignal, testing::ValuesIn(Stops()),
                         [](const testing::TestParamInfo<Stop>& param) {
                             return std::string(sigabbrev_np(param.param.signal)) +
                                    (param.param.moment == Moment::kRenaming ? "_renaming" : "") + "_after_" +
                                    std::to_string(param.param.afterBytes >> 20) + "MiB";
                         });

} // namespace
} // namespace korvane
