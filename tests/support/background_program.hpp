#pragma once
// A program left running in a process of its own while a test works beside
// it (korvane --watch): what it prints is gathered as it comes, the test
// waits for a text to appear, then asks the program to stop as a user would
// (SIGINT, or Ctrl-Break on Windows) and collects its exit status.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace korvane::test {

class HeldCalls;

class BackgroundProgram {
public:
    // Starts `argv` (argv[0] the program's path) in `cwd`, or the test's own
    // folder when empty; on Windows in a process group of its own, so that
    // Ctrl-Break reaches it alone. With `held` (Linux), its calls are held
    // from the start: the caller takes them (HeldCalls::Take), and `held`
    // must outlive the program.
    explicit BackgroundProgram(const std::vector<std::string>& argv, const std::string& cwd = {},
                               HeldCalls* held = nullptr);
    ~BackgroundProgram(); // ends the program, if it still runs, the hard way
    BackgroundProgram(const BackgroundProgram&) = delete;
    BackgroundProgram& operator=(const BackgroundProgram&) = delete;

    bool Started() const { return started_; }
    // The number the system gave its process.
    unsigned long ProcessId() const;

    // Waits until stdout (or stderr) holds `text` `count` times; false when
    // the time ran out or the program ended first.
    bool WaitForOut(const std::string& text, int count = 1, std::chrono::seconds timeout = kTimeout);
    bool WaitForErr(const std::string& text, int count = 1, std::chrono::seconds timeout = kTimeout);
    std::string Out() const;
    std::string Err() const;

    // Asks the program to stop: SIGINT on POSIX, Ctrl-Break on Windows.
    // False when it cannot be sent (Wine without a console); then
    // InterruptError says why.
    bool Interrupt();
    std::string InterruptError() const { return interruptError_; }
    // Waits for the end; its exit status, or -1 when it was ended by a signal
    // or the time ran out.
    int Wait(std::chrono::seconds timeout = kTimeout);

    static constexpr std::chrono::seconds kTimeout{20};

private:
    void Gather(int stream); // a thread's loop: 1 stdout, 2 stderr
    bool WaitFor(const std::string& text, int count, std::chrono::seconds timeout, int stream);
    void Kill();

    bool started_ = false;
    std::string interruptError_;
    bool ended_ = false;
    int status_ = -1;
    mutable std::mutex mutex_;
    std::condition_variable grew_;
    std::string out_;
    std::string err_;
    int open_ = 0; // streams not yet at their end
    std::thread readers_[2];
#if defined(_WIN32)
    void* process_ = nullptr;
    unsigned long id_ = 0;
    void* pipes_[2] = {nullptr, nullptr}; // our ends of stdout and stderr
#else
    int pid_ = -1;
    int pipes_[2] = {-1, -1};
#endif
};

} // namespace korvane::test
