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
#include "support/held_calls.hpp"
#include "support/recording_sink.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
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
        test::HeldCalls renames({"rename"});
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int devNull = ::open("/dev/null", O_WRONLY);
            ::dup2(devNull, STDOUT_FILENO);
            ::dup2(devNull, STDERR_FILENO);
            renames.InChild();
            ::execl(KORVANE_EXE, KORVANE_EXE, "--all", "-o", out.c_str(), "-n", "OUT", source.c_str(), nullptr);
            ::_exit(127);
        }
        ASSERT_GT(pid, 0);
        if (!renames.Take()) {
            ::waitpid(pid, nullptr, 0);
            GTEST_SKIP() << "renames cannot be held here (" << renames.Why() << ")";
        }
        bool met = false;
        while (!met && renames.Next()) {
            met = BytesWritten(pid) >= stop.afterBytes && !Temporaries(out).empty();
            if (met)
                ::kill(pid, stop.signal);
            else
                renames.LetGo();
        }
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(met) << "korvane renamed nothing after the point";
        ended = pid;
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
