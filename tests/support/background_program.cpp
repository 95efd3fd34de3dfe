/*
 * Runs a child program with its stdout and stderr on pipes, so that a test can watch, interrupt
 * and collect it. The constructor starts the process, then one reader thread per pipe; each
 * appends what arrives to its text under mutex_ and signals grew_, on which the waits for a text
 * sleep. The lock covers the two texts and open_ but not started_, ended_ or status_, so
 * interrupting, waiting and destroying belong to one thread. The destructor ends the process
 * before it joins the readers, which leave their loops only when their pipes end or fail.
 */
#include "support/background_program.hpp"

#include "support/held_calls.hpp"
#include "support/run_program.hpp"

#if defined(_WIN32)
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace korvane::test {

namespace {

// Counts without overlap: "aa" is in "aaaa" twice, not three times. `part` must not be empty, as
// the search moves on by its length.
std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

} // namespace

BackgroundProgram::BackgroundProgram(const std::vector<std::string>& argv, const std::string& cwd,
                                     [[maybe_unused]] HeldCalls* held)
{
#if defined(_WIN32)
    // Ctrl-Break reaches a process through the console it shares with the
    // sender: a test run without one makes one for the child to inherit.
    if (GetConsoleWindow() == nullptr)
        AllocConsole();
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE childEnds[2] = {nullptr, nullptr};
    for (int i = 0; i < 2; ++i) {
        HANDLE ours = nullptr;
        if (!CreatePipe(&ours, &childEnds[i], &inherit, 0))
            return;
        // `inherit` made both ends inheritable; the child is to get the write end alone.
        SetHandleInformation(ours, HANDLE_FLAG_INHERIT, 0);
        pipes_[i] = ours;
    }
    std::string command = WindowsCommandLine(argv);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = childEnds[0];
    startup.hStdError = childEnds[1];
    PROCESS_INFORMATION process{};
    // The new group's number is the process id, which is what Interrupt passes to
    // GenerateConsoleCtrlEvent.
    started_ = CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NEW_PROCESS_GROUP, nullptr,
                              cwd.empty() ? nullptr : cwd.c_str(), &startup, &process) != 0;
    // The child has its own copies by now. Were ours left open, the pipes would never end and the
    // readers would never return.
    CloseHandle(childEnds[0]);
    CloseHandle(childEnds[1]);
    if (!started_)
        return;
    CloseHandle(process.hThread);
    process_ = process.hProcess;
    id_ = process.dwProcessId;
#else
    int out[2];
    int err[2];
    if (::pipe(out) != 0)
        return;
    if (::pipe(err) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        return;
    }
    // Built before the fork: in the child of a process with several threads, allocating memory
    // could block on a lock that no thread is left to release. The pointers lead into `argv`, and
    // the null ends the list for execv.
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
        // A failure in the child can't reach started_: the test sees a started program that ends
        // with status 127, the same as when execv fails.
        if (::dup2(out[1], 1) < 0 || ::dup2(err[1], 2) < 0 || (!cwd.empty() && ::chdir(cwd.c_str()) != 0))
            ::_exit(127);
        ::close(out[0]);
        ::close(out[1]);
        ::close(err[0]);
        ::close(err[1]);
        if (held != nullptr)
            held->InChild();
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    // Stored before the result of fork is looked at, so the destructor closes them even when no
    // process was made.
    pipes_[0] = out[0];
    pipes_[1] = err[0];
    started_ = pid_ > 0;
    if (!started_)
        return;
#endif
    // Set before the threads run, since each takes one off at its end. After a failed start it
    // stays 0, and WaitFor returns at once.
    open_ = 2;
    readers_[0] = std::thread([this] { Gather(1); });
    readers_[1] = std::thread([this] { Gather(2); });
}

unsigned long BackgroundProgram::ProcessId() const
{
#if defined(_WIN32)
    return id_;
#else
    return static_cast<unsigned long>(pid_);
#endif
}

BackgroundProgram::~BackgroundProgram()
{
    if (started_ && !ended_) {
        Kill();
        Wait();
    }
    // Joined before the pipes are closed below, as the readers still read from them. After a
    // failed start no reader is joinable.
    for (std::thread& reader : readers_) {
        if (reader.joinable())
            reader.join();
    }
#if defined(_WIN32)
    for (void* pipe : pipes_) {
        if (pipe != nullptr)
            CloseHandle(pipe);
    }
    if (process_ != nullptr)
        CloseHandle(process_);
#else
    for (int pipe : pipes_) {
        if (pipe >= 0)
            ::close(pipe);
    }
#endif
}

// Reads with the mutex free, since a read can block for as long as the program is silent, and
// takes it only to append.
void BackgroundProgram::Gather(int stream)
{
    char buffer[4096];
    for (;;) {
#if defined(_WIN32)
        DWORD got = 0;
        if (!ReadFile(pipes_[stream - 1], buffer, sizeof buffer, &got, nullptr) || got == 0)
            break;
#else
        const ssize_t got = ::read(pipes_[stream - 1], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
#endif
        const std::lock_guard lock(mutex_);
        std::string& text = stream == 1 ? out_ : err_;
        for (std::size_t i = 0; i < static_cast<std::size_t>(got); ++i) {
            // Lines end in "\n" on every system.
            if (buffer[i] != '\r')
                text.push_back(buffer[i]);
        }
        grew_.notify_all();
    }
    // A wait for a text that will never come wakes here once both streams have ended, instead of
    // sleeping until its timeout.
    const std::lock_guard lock(mutex_);
    --open_;
    grew_.notify_all();
}

bool BackgroundProgram::WaitFor(const std::string& text, int count, std::chrono::seconds timeout, int stream)
{
    std::unique_lock lock(mutex_);
    // The wait also ends when both streams have, so the count is taken again, still under the
    // lock. With `count` 2 and a program that printed the text once and left, open_ == 0 ends the
    // wait and 1 >= 2 gives false.
    return grew_.wait_for(lock, timeout, [&] {
        return Count(stream == 1 ? out_ : err_, text) >= static_cast<std::size_t>(count) || open_ == 0;
    }) && Count(stream == 1 ? out_ : err_, text) >= static_cast<std::size_t>(count);
}

bool BackgroundProgram::WaitForOut(const std::string& text, int count, std::chrono::seconds timeout)
{
    return WaitFor(text, count, timeout, 1);
}

bool BackgroundProgram::WaitForErr(const std::string& text, int count, std::chrono::seconds timeout)
{
    return WaitFor(text, count, timeout, 2);
}

std::string BackgroundProgram::Out() const
{
    const std::lock_guard lock(mutex_);
    return out_;
}

std::string BackgroundProgram::Err() const
{
    const std::lock_guard lock(mutex_);
    return err_;
}

bool BackgroundProgram::Interrupt()
{
    // Once the process has been collected, its number may belong to another one. True below means
    // only that the signal was sent; Wait tells whether the program ended.
    if (!started_ || ended_)
        return false;
#if defined(_WIN32)
    if (GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, id_))
        return true;
    interruptError_ = "GenerateConsoleCtrlEvent failed with error " + std::to_string(GetLastError()) +
                      (GetConsoleWindow() == nullptr ? "; no console" : "");
    return false;
#else
    if (::kill(pid_, SIGINT) == 0)
        return true;
    interruptError_ = "kill failed with errno " + std::to_string(errno);
    return false;
#endif
}

// The status is kept, so later calls return it without asking the system again. After a timeout
// ended_ stays false, and the caller may wait again.
int BackgroundProgram::Wait(std::chrono::seconds timeout)
{
    if (!started_)
        return -1;
    if (ended_)
        return status_;
#if defined(_WIN32)
    if (WaitForSingleObject(process_, static_cast<DWORD>(timeout.count() * 1000)) != WAIT_OBJECT_0)
        return -1;
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    status_ = static_cast<int>(code);
#else
    // waitpid has no timeout, hence the polling every 10 ms. The process is asked before the
    // clock, so even a timeout of zero notices one that has already ended.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_)
            break;
        if (done < 0 || std::chrono::steady_clock::now() > deadline)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
    ended_ = true;
    return status_;
}

// Needs a process that was started and not yet collected, which the destructor checks: with pid_
// still -1, kill would signal every process it may.
void BackgroundProgram::Kill()
{
#if defined(_WIN32)
    TerminateProcess(process_, 1);
#else
    ::kill(pid_, SIGKILL);
#endif
}

} // namespace korvane::test
