// korvane_write_child.exe ended from outside in the middle of a large write:
// by TerminateProcess, as a task manager ends a program, and by Ctrl-Break
// sent to its console group. Its temporary file, marked for deletion while it
// is written, goes with it; the target keeps its old bytes.

#include "support/bmp_builder.hpp"
#include "windows_text.hpp"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace korvane {
namespace {

const std::vector<std::uint8_t> kOld = {'o', 'l', 'd'};
constexpr int kMebibytes = 16;

enum class Ending { kTerminate, kCtrlBreak };

// The child with its standard input and output on pipes: it reports each
// mebibyte written and waits for a byte before it goes on.
class WriteChild {
public:
    WriteChild(const std::string& target, DWORD flags)
    {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        HANDLE childIn = nullptr;
        HANDLE childOut = nullptr;
        if (!CreatePipe(&childIn, &go_, &inherit, 0) || !CreatePipe(&progress_, &childOut, &inherit, 0))
            return;
        SetHandleInformation(go_, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(progress_, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = childIn;
        startup.hStdOutput = childOut;
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        std::string command =
            std::string("\"") + KORVANE_WRITE_CHILD + "\" named \"" + target + "\" " + std::to_string(kMebibytes);
        if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, flags, nullptr, nullptr, &startup,
                            &process_))
            process_ = {};
        CloseHandle(childIn);
        CloseHandle(childOut);
    }
    ~WriteChild()
    {
        if (process_.hProcess != nullptr) {
            if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT)
                TerminateProcess(process_.hProcess, 1);
            WaitForSingleObject(process_.hProcess, 60000);
            CloseHandle(process_.hProcess);
            CloseHandle(process_.hThread);
        }
        CloseHandle(go_);
        CloseHandle(progress_);
    }
    WriteChild(const WriteChild&) = delete;
    WriteChild& operator=(const WriteChild&) = delete;

    bool Started() const { return process_.hProcess != nullptr; }
    DWORD Id() const { return process_.dwProcessId; }
    HANDLE Process() const { return process_.hProcess; }

    // Returns once `count` mebibytes are written, the child waiting; false if it ended first.
    bool WaitUntilWritten(int count)
    {
        std::string line;
        char c = 0;
        DWORD got = 0;
        while (ReadFile(progress_, &c, 1, &got, nullptr) && got == 1) {
            if (c != '\n') {
                line += c;
                continue;
            }
            if (std::stoi(line) >= count)
                return true;
            line.clear();
            DWORD put = 0;
            WriteFile(go_, "", 1, &put, nullptr);
        }
        return false;
    }

    // The exit code once it has ended.
    DWORD Wait() const
    {
        WaitForSingleObject(process_.hProcess, 60000);
        DWORD code = 0;
        GetExitCodeProcess(process_.hProcess, &code);
        return code;
    }

private:
    HANDLE go_ = nullptr;
    HANDLE progress_ = nullptr;
    PROCESS_INFORMATION process_{};
};

struct Stop {
    Ending ending;
    int afterMebibytes;
};

class EndedFromOutside : public testing::TestWithParam<Stop> {};

TEST_P(EndedFromOutside, LeavesOnlyTheOldTarget)
{
    const Stop& stop = GetParam();
    test::TempDir dir;
    const std::string target = dir.path() + "\\out.GRP";
    test::WriteFile(target, kOld);

    // Ctrl-Break reaches a process through the console it shares with the
    // sender: a test run without one makes one.
    if (stop.ending == Ending::kCtrlBreak && GetConsoleWindow() == nullptr)
        AllocConsole();
    WriteChild child(target, stop.ending == Ending::kCtrlBreak ? CREATE_NEW_PROCESS_GROUP : 0);
    ASSERT_TRUE(child.Started());
    ASSERT_TRUE(child.WaitUntilWritten(stop.afterMebibytes)) << "the child ended before the point";
    const std::vector<std::wstring> during = test::ListWide(test::Wide(dir.path()));
    ASSERT_EQ(during.size(), 2u) << "the temporary file is not where it should be";

    if (stop.ending == Ending::kTerminate) {
        ASSERT_TRUE(TerminateProcess(child.Process(), 9));
        EXPECT_EQ(child.Wait(), 9u);
    } else {
        if (!GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, child.Id()))
            GTEST_SKIP() << "no console to send Ctrl-Break through (error " << GetLastError()
                         << "); Wine run without a terminal has none";
        EXPECT_EQ(child.Wait(), static_cast<DWORD>(STATUS_CONTROL_C_EXIT));
    }
    EXPECT_EQ(test::ListWide(test::Wide(dir.path())), std::vector<std::wstring>{L"out.GRP"})
        << "the temporary file was left behind";
    EXPECT_EQ(test::ReadFile(target), kOld);
}

INSTANTIATE_TEST_SUITE_P(Points, EndedFromOutside,
                         testing::Values(Stop{Ending::kTerminate, 1}, Stop{Ending::kTerminate, kMebibytes / 2},
                                         Stop{Ending::kTerminate, kMebibytes - 1}, Stop{Ending::kCtrlBreak, 1},
                                         Stop{Ending::kCtrlBreak, kMebibytes - 1}),
                         [](const testing::TestParamInfo<Stop>& param) {
                             return std::string(param.param.ending == Ending::kTerminate ? "Terminate" : "CtrlBreak") +
                                    "After" + std::to_string(param.param.afterMebibytes);
                         });

} // namespace
} // namespace korvane
