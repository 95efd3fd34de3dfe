/*
 * The constructor writes a seccomp filter in the parent, InChild installs it in the forked child
 * and sends the listener descriptor back over a Unix socket pair, and Take receives it. From then
 * on Next fetches one waiting call into held_ and LetGo answers it, so the two are used in turn.
 * LetAllGo moves that loop to a thread, and callers then leave Next and LetGo to it. On systems
 * other than Linux, Take fails with a reason and nothing is held.
 */
#include "support/held_calls.hpp"

#if defined(__linux__)
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <linux/audit.h>
#include <linux/filter.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace korvane::test {

#if defined(__linux__)

namespace {

#if defined(__x86_64__)
constexpr std::uint32_t kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr std::uint32_t kArch = AUDIT_ARCH_AARCH64;
#else
constexpr std::uint32_t kArch = 0; // no filter: Take says why
#endif

// The numbers of the calls a name stands for; at most three.
std::vector<std::uint32_t> Numbers(const std::string& name)
{
    // A C library may reach the kernel through any of these numbers, so each one has to be held.
    // Architectures such as aarch64 have no plain rename call, hence the test for its number.
    if (name == "rename") {
#if defined(__NR_rename)
        return {__NR_rename, __NR_renameat, __NR_renameat2};
#else
        return {__NR_renameat, __NR_renameat2};
#endif
    }
    if (name == "inotify_add_watch")
        return {__NR_inotify_add_watch};
    // A name not listed adds no number, so its calls run unheld.
    return {};
}

} // namespace

HeldCalls::HeldCalls(std::vector<std::string> calls)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel_) != 0)
        channel_[0] = channel_[1] = -1;
    // Calls of other architectures run; the chosen ones go to the listener;
    // the rest run.
    std::vector<std::uint32_t> numbers;
    for (const std::string& name : calls) {
        for (const std::uint32_t number : Numbers(name))
            numbers.push_back(number);
    }
    // Six statements frame the tests: two loads, the architecture test, two that allow and one
    // that holds. With 16 places at most 10 numbers fit; further ones are left out.
    const std::size_t held = std::min<std::size_t>(numbers.size(), std::size(filter_) - 6);
    filter_[length_++] = BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch));
    // Call numbers differ between architectures, so this test comes before the number is loaded. A
    // match skips one statement, the allow below.
    filter_[length_++] = BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0);
    filter_[length_++] = BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW);
    filter_[length_++] = BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr));
    // With three numbers, the first test jumps 3 ahead on a match, over two tests and the allow;
    // the last jumps 1, over the allow alone.
    for (std::size_t i = 0; i < held; ++i) {
        // When it matches, to the last statement (hold): past the rest of the
        // tests and the one that lets the call run.
        filter_[length_++] = BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, numbers[i], static_cast<unsigned char>(held - i), 0);
    }
    filter_[length_++] = BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW);
    filter_[length_++] = BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF);
}

HeldCalls::~HeldCalls()
{
    // The thread polls with a timeout and so sees the flag soon; it must have ended before the
    // listener it polls is closed.
    stop_ = true;
    if (answering_.joinable())
        answering_.join();
    for (int fd : {channel_[0], channel_[1], listener_}) {
        if (fd >= 0)
            ::close(fd);
    }
}

void HeldCalls::InChild() noexcept
{
    sock_fprog program{length_, filter_};
    int error = kArch == 0 || channel_[1] < 0 ? ENOSYS : 0;
    int listener = -1;
    // Without this the kernel refuses a filter from a process that lacks CAP_SYS_ADMIN.
    if (error == 0 && ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        error = errno;
    if (error == 0) {
        listener = static_cast<int>(
            ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER, &program));
        if (listener < 0)
            error = errno;
    }
    // The word to the parent: 0 and the listener, or why there is none.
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
    // After an error the child ends here, so the program never runs without its filter.
    if (::sendmsg(channel_[1], &message, 0) != sizeof error || error != 0)
        ::_exit(126);
    ::close(listener);
}

// Call it after the fork: it closes the parent's copy of the child's end, so that a child that
// dies without a word gives end of stream here instead of an endless wait.
bool HeldCalls::Take()
{
    if (channel_[0] < 0) {
        why_ = "socketpair failed";
        return false;
    }
    ::close(channel_[1]);
    channel_[1] = -1;
    int error = 0;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    iovec data{&error, sizeof error};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t got = ::recvmsg(channel_[0], &message, MSG_CMSG_CLOEXEC);
    const cmsghdr* passed = CMSG_FIRSTHDR(&message);
    // A child that ended early leaves got and error at 0, which is reported as EPROTO; otherwise
    // the child's own errno is shown.
    if (got != sizeof error || error != 0 || passed == nullptr || passed->cmsg_type != SCM_RIGHTS) {
        why_ = std::string("seccomp's user notification: ") + std::strerror(error != 0 ? error : EPROTO);
        return false;
    }
    std::memcpy(&listener_, CMSG_DATA(passed), sizeof listener_);
    return true;
}

bool HeldCalls::Next(const std::atomic<bool>* stop)
{
    while (listener_ >= 0) {
        if (stop != nullptr && *stop)
            return false;
        pollfd ready{listener_, POLLIN, 0};
        // With a stop flag the wait is cut into 100 ms pieces, so the flag is read again even when
        // no call comes.
        const int got = ::poll(&ready, 1, stop != nullptr ? 100 : -1);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (got == 0)
            continue;
        if ((ready.revents & POLLIN) != 0) {
            // The kernel refuses a receive buffer that is not zeroed, and the last call left its
            // data here.
            held_ = {};
            if (::ioctl(listener_, SECCOMP_IOCTL_NOTIF_RECV, &held_) == 0) {
                holding_ = true;
                return true;
            }
            continue; // the call was given up meanwhile
        }
        if ((ready.revents & (POLLHUP | POLLERR)) != 0)
            return false;
    }
    return false;
}

void HeldCalls::LetGo()
{
    if (!holding_)
        return;
    // The id ties the answer to the call received; with the continue flag the kernel wants error
    // and value to be 0, as they are here.
    seccomp_notif_resp answer{};
    answer.id = held_.id;
    answer.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
    ::ioctl(listener_, SECCOMP_IOCTL_NOTIF_SEND, &answer);
    holding_ = false;
}

void HeldCalls::LetAllGo()
{
    // The held call goes first, while this thread alone uses held_. A joinable thread means an
    // earlier call has already started the loop.
    LetGo();
    if (listener_ < 0 || answering_.joinable())
        return;
    answering_ = std::thread([this] {
        while (Next(&stop_))
            LetGo();
    });
}

#else

HeldCalls::HeldCalls(std::vector<std::string>) {}
HeldCalls::~HeldCalls() = default;
void HeldCalls::InChild() noexcept {}
bool HeldCalls::Take()
{
    why_ = "only Linux can hold a process's system calls (seccomp)";
    return false;
}
bool HeldCalls::Next(const std::atomic<bool>*)
{
    return false;
}
void HeldCalls::LetGo() {}
void HeldCalls::LetAllGo() {}

#endif

} // namespace korvane::test
