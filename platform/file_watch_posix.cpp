// Watching folders on POSIX systems: inotify on Linux; elsewhere no way of
// the system's, and the folders are listed once a second.

#include "platform/file_watch_system.hpp"

#if defined(__linux__)
#include <cerrno>
#include <climits>
#include <map>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>
#endif

namespace korvane::platform {

#if defined(__linux__)

namespace {

// A file closed after it was written, or moved into the folder: its writer is
// done with it. Mere writes (IN_MODIFY) come while it is still being written.
constexpr std::uint32_t kWritten = IN_CLOSE_WRITE | IN_MOVED_TO;

class InotifyWay final : public FileWatch::Way {
public:
    explicit InotifyWay(int fd) : fd_(fd) {}
    ~InotifyWay() override { ::close(fd_); }
    InotifyWay(const InotifyWay&) = delete;
    InotifyWay& operator=(const InotifyWay&) = delete;

    bool Watch(const std::string& folder, std::size_t number, FileError& error) override
    {
        const int wd = ::inotify_add_watch(fd_, folder.c_str(), kWritten | IN_ONLYDIR);
        if (wd < 0) {
            error = LastError(folder);
            return false;
        }
        // The same folder under two names gives the same watch: both hear of it.
        folders_.emplace(wd, number);
        return true;
    }

    void Wait(int milliseconds, std::vector<FileChange>& changes) override
    {
        pollfd ready{fd_, POLLIN, 0};
        if (::poll(&ready, 1, milliseconds) <= 0)
            return; // the time ran out, or a signal came
        // Room for at least one event with the longest name.
        alignas(inotify_event) char buffer[64 * 1024];
        static_assert(sizeof buffer >= sizeof(inotify_event) + NAME_MAX + 1);
        for (;;) {
            const ssize_t got = ::read(fd_, buffer, sizeof buffer);
            if (got <= 0)
                return; // EAGAIN: all read
            for (const char* at = buffer; at < buffer + got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                at += sizeof(inotify_event) + event->len;
                if ((event->mask & IN_Q_OVERFLOW) != 0) {
                    // Events were lost: anything in any folder may have changed.
                    for (const auto& [wd, number] : folders_)
                        changes.push_back({number, {}});
                    continue;
                }
                if ((event->mask & kWritten) == 0 || (event->mask & IN_ISDIR) != 0 || event->len == 0)
                    continue;
                const auto [first, last] = folders_.equal_range(event->wd);
                for (auto it = first; it != last; ++it)
                    changes.push_back({it->second, std::string(event->name)});
            }
        }
    }

private:
    int fd_;
    std::multimap<int, std::size_t> folders_; // watch -> folder numbers
};

} // namespace

std::unique_ptr<FileWatch::Way> watch::SystemWay()
{
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0)
        return nullptr; // no instance to be had (the user's limit): list the folders instead
    return std::make_unique<InotifyWay>(fd);
}

#else

std::unique_ptr<FileWatch::Way> watch::SystemWay()
{
    return nullptr;
}

#endif

} // namespace korvane::platform
