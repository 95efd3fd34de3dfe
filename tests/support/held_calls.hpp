#pragma once
// Linux only: a child process whose chosen system calls each wait until the
// test lets them go on (seccomp's user notification), so that a test meets a
// moment of the child's run on purpose, however busy the machine: the moment
// between naming a temporary and renaming it, or between reading a file and
// watching its folder. Elsewhere Available() is false.

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <linux/filter.h>
#include <linux/seccomp.h>
#endif

namespace korvane::test {

class HeldCalls {
public:
    // System calls by their names: "rename" (rename, renameat, renameat2),
    // "inotify_add_watch".
    explicit HeldCalls(std::vector<std::string> calls);
    // Held calls left then fail (ENOSYS): destroy it after the child has
    // ended, or once every call is let go.
    ~HeldCalls();
    HeldCalls(const HeldCalls&) = delete;
    HeldCalls& operator=(const HeldCalls&) = delete;

    // In the forked child before it execs: puts the calls under the filter
    // and hands the listener to the parent. Only calls that are safe between
    // fork and exec.
    void InChild() noexcept;
    // In the parent once the child runs: takes the listener; false, with
    // Why(), when this system cannot hold calls.
    bool Take();
    const std::string& Why() const { return why_; }

    // Waits until the child makes one of the calls, which waits then; false
    // once the child has ended (or, with `stop`, when it is set).
    bool Next(const std::atomic<bool>* stop = nullptr);
    // Lets the call held go on as the child made it.
    void LetGo();
    // Lets it go on, and every later call too (a thread of its own answers
    // them until the child ends, or this is destroyed).
    void LetAllGo();

private:
    int channel_[2] = {-1, -1};
    int listener_ = -1;
    std::string why_;
    std::atomic<bool> stop_{false};
    std::thread answering_;
#if defined(__linux__)
    // The filter, made before the fork: the child may not allocate.
    sock_filter filter_[16] = {};
    unsigned short length_ = 0;
    seccomp_notif held_{};
    bool holding_ = false;
#endif
};

} // namespace korvane::test
