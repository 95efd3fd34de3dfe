// Watching folders on POSIX systems: inotify on Linux; elsewhere no way of
// the system's, and the folders are listed once a second.

#include "platform/file_watch_system.hpp"

#include "platform/path_text.hpp"

#if defined(__linux__)
#include <algorithm>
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
// A file created, as open() creates one or a link is made (Korvane's own
// output files, made unnamed and linked in when complete, among them). One
// opened at once is its writer's, who is done when it closes it; a link that
// no one opens is complete, and counts once it has stayed the same.
constexpr std::uint32_t kCreated = IN_CREATE;
constexpr std::uint32_t kOpened = IN_OPEN;
constexpr std::uint32_t kClosedUnwritten = IN_CLOSE_NOWRITE;
// The folder itself deleted or renamed away: gone until its name is a folder
// again. IN_IGNORED comes when the system drops the watch (deleted, the file
// system unmounted).
constexpr std::uint32_t kFolderGone = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED;
constexpr std::uint32_t kMask = kWritten | kCreated | kOpened | kClosedUnwritten | IN_DELETE_SELF | IN_MOVE_SELF;

class InotifyWay final : public FileWatch::Way {
public:
    explicit InotifyWay(int fd) : fd_(fd) {}
    ~InotifyWay() override { ::close(fd_); }
    InotifyWay(const InotifyWay&) = delete;
    InotifyWay& operator=(const InotifyWay&) = delete;

    bool Watch(const std::string& folder, std::size_t number, FileError& error) override
    {
        const int wd = AddWatch(folder);
        if (wd < 0) {
            error = LastError(folder);
            return false;
        }
        // The same folder under two names gives the same watch: both hear of it.
        folders_[number] = {folder, wd};
        return true;
    }

    void Wait(int milliseconds, std::vector<FileChange>& changes) override
    {
        // Files settling and folders gone are looked at again soon.
        const bool soon = !settling_.Empty() || std::any_of(folders_.begin(), folders_.end(),
                                                            [](const auto& entry) { return entry.second.wd < 0; });
        const int timeout = soon ? std::min(milliseconds, static_cast<int>(watch::kLookAgain.count())) : milliseconds;
        pollfd ready{fd_, POLLIN, 0};
        if (::poll(&ready, 1, timeout) > 0)
            ReadEvents(changes);
        WatchAgain(changes);
        settling_.Collect(changes);
    }

private:
    struct Folder {
        std::string path;
        int wd = -1; // -1 while the folder is gone
    };

    int AddWatch(const std::string& folder) const
    {
        return ::inotify_add_watch(fd_, folder.c_str(), kMask | IN_ONLYDIR);
    }

    void ReadEvents(std::vector<FileChange>& changes)
    {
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
                Take(*event, changes);
            }
        }
    }

    void Take(const inotify_event& event, std::vector<FileChange>& changes)
    {
        if ((event.mask & IN_Q_OVERFLOW) != 0) {
            // Events were lost: anything in any folder may have changed.
            for (const auto& [number, folder] : folders_) {
                if (folder.wd >= 0)
                    changes.push_back({number, {}});
            }
            return;
        }
        if ((event.mask & kFolderGone) != 0) {
            if ((event.mask & IN_MOVE_SELF) != 0)
                ::inotify_rm_watch(fd_, event.wd); // it would follow the folder to its new name
            for (auto& [number, folder] : folders_) {
                if (folder.wd != event.wd)
                    continue;
                folder.wd = -1;
                settling_.ForgetFolder(number);
                changes.push_back({number, {}, FileChange::Kind::kFolderGone});
            }
            return;
        }
        if ((event.mask & IN_ISDIR) != 0 || event.len == 0)
            return;
        const std::string name(event.name);
        for (const auto& [number, folder] : folders_) {
            if (folder.wd != event.wd)
                continue;
            if ((event.mask & kWritten) != 0) {
                settling_.Forget(number, name);
                changes.push_back({number, name});
            } else if ((event.mask & kCreated) != 0) {
                settling_.Changed(number, name, InFolder(folder.path, name));
            } else if ((event.mask & kOpened) != 0) {
                settling_.Hold(number, name, true);
            } else if ((event.mask & kClosedUnwritten) != 0) {
                settling_.Hold(number, name, false); // a reader's: it may settle now
            }
        }
    }

    // Each folder that is gone, watched again where its name is a folder again.
    void WatchAgain(std::vector<FileChange>& changes)
    {
        for (auto& [number, folder] : folders_) {
            if (folder.wd >= 0)
                continue;
            folder.wd = AddWatch(folder.path);
            if (folder.wd < 0)
                continue;
            changes.push_back({number, {}, FileChange::Kind::kFolderBack});
            settling_.ChangedAll(number, folder.path);
        }
    }

    int fd_;
    std::map<std::size_t, Folder> folders_; // by number
    watch::SettlingFiles settling_;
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
