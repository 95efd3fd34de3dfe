// Output files on POSIX systems: an unnamed temporary (O_TMPFILE) linked into
// the folder when complete, or a named one renamed over the target.

#include "platform/output_file.hpp"

#include "platform/output_file_system.hpp"
#include "platform/path_text.hpp"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvane::platform {

namespace {

// The name under which an open file can be linked into a folder.
std::string DescriptorPath(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

// Whether no process of number `process` runs. A process of another user
// (EPERM) runs; a zombie, not yet waited for, counts as running too.
bool Ended(std::uint64_t process)
{
    if (process == 0 || process > static_cast<std::uint64_t>(INT_MAX))
        return false; // no such process number here: not ours to judge
    return ::kill(static_cast<pid_t>(process), 0) != 0 && errno == ESRCH;
}

} // namespace

std::uint64_t temporary::ThisProcess()
{
    return static_cast<std::uint64_t>(::getpid());
}

std::vector<LeftTemporary> RemoveLeftTemporaries(const std::string& folder)
{
    std::vector<LeftTemporary> removed;
    const int at = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (at < 0)
        return removed;
    DIR* dir = ::fdopendir(at);
    if (dir == nullptr) {
        ::close(at);
        return removed;
    }
    std::vector<std::pair<std::string, std::uint64_t>> candidates;
    while (const dirent* entry = ::readdir(dir)) {
        if (const std::optional<std::uint64_t> process = temporary::ProcessOf(entry->d_name))
            candidates.emplace_back(entry->d_name, *process);
    }
    for (const auto& [name, process] : candidates) {
        if (process == temporary::ThisProcess() || !Ended(process))
            continue;
        // The entry itself, never what a link names; removing it removes the
        // entry alone, whatever took its place meanwhile.
        struct stat st {};
        if (::fstatat(at, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != ::geteuid())
            continue;
        if (::unlinkat(at, name.c_str(), 0) == 0)
            removed.push_back({InFolder(folder, name), process});
    }
    ::closedir(dir); // closes `at` too
    return removed;
}

bool OutputFile::OpenSystemFile(const OutputFileOptions& options)
{
    const std::string& path = named_; // target_ may become the file a link names
    struct stat st {};
    const bool exists = ::lstat(path.c_str(), &st) == 0;
    if (!exists && errno != ENOENT)
        return Fail(errno);
    if (exists && S_ISLNK(st.st_mode)) {
        // Writing through a link changes the file it names, as opening the
        // link would; that file is replaced like any other, so a failed write
        // cannot leave it cut short, and the link itself stays.
        if (char* named = ::realpath(path.c_str(), nullptr)) {
            struct stat namedSt {};
            if (::stat(named, &namedSt) == 0 && S_ISREG(namedSt.st_mode)) {
                target_ = named;
                st = namedSt;
            }
            std::free(named);
        }
    }
    if (exists && S_ISDIR(st.st_mode))
        return Fail(EISDIR);

    // A device, a pipe or a link that names no file is written in place.
    if (exists && !S_ISREG(st.st_mode)) {
        inPlace_ = true;
        fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        return fd_ >= 0 || Fail(errno);
    }

    if (exists) {
        // The target must be writable, as opening it for writing would demand;
        // the rename alone would replace even a read-only file.
        const int probe = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
        if (probe < 0)
            return Fail(errno);
        ::close(probe);
    }

    std::string folder = target_.substr(0, FolderPartLength(target_));
    if (folder.empty())
        folder = ".";
    if (options.namedTemporary || !OpenUnnamed(folder)) {
        for (unsigned attempt = 0;; ++attempt) {
            if (attempt == 100)
                return Fail(EEXIST);
            std::string temp = temporary::PathFor(target_, attempt);
            const SignalsHeld held; // no signal between making the file and registering it
            const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0) {
                fd_ = fd;
                temp_ = std::move(temp);
                live_.Register(temp_.c_str());
                break;
            }
            if (errno != EEXIST)
                return Fail(errno);
        }
    }
    if (exists) {
        // The new file takes the place of the old one, with its access rights.
        ::fchmod(fd_, st.st_mode & 07777);
        if (::geteuid() == 0)
            (void)!::fchown(fd_, st.st_uid, st.st_gid);
    }
    return true;
}

bool OutputFile::OpenUnnamed([[maybe_unused]] const std::string& folder)
{
#if defined(O_TMPFILE)
    // The file system may refuse (EOPNOTSUPP, EISDIR on older kernels); then
    // a named file is tried, which fails as well when the folder is the cause.
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    // The name comes through /proc; without it, the file could not get one.
    // Once /proc has answered, it is taken to stay for the rest of the run.
    static std::atomic<bool> procAnswered{false};
    if (!procAnswered.load(std::memory_order_relaxed)) {
        if (::access(DescriptorPath(fd).c_str(), F_OK) != 0) {
            ::close(fd);
            return false;
        }
        procAnswered.store(true, std::memory_order_relaxed);
    }
    fd_ = fd;
    unnamed_ = true;
    return true;
#else
    return false;
#endif
}

bool OutputFile::GiveName()
{
    const std::string self = DescriptorPath(fd_);
    // A new target gets its name at once: a link cannot replace a file, so a
    // target made meanwhile by someone else is not lost.
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    if (errno != EEXIST)
        return Fail(errno);
    // An existing target is replaced in one step by a rename, which needs a
    // name to rename: the file gets a temporary one for that moment.
    for (unsigned attempt = 0;; ++attempt) {
        if (attempt == 100)
            return Fail(EEXIST);
        std::string temp = temporary::PathFor(target_, attempt);
        const SignalsHeld held;
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            temp_ = std::move(temp);
            live_.Register(temp_.c_str());
            break;
        }
        if (errno != EEXIST)
            return Fail(errno);
    }
    const bool renamed = ::rename(temp_.c_str(), target_.c_str()) == 0;
    if (!renamed) {
        Fail(errno);
        ::unlink(temp_.c_str());
    }
    live_.Unregister();
    temp_.clear();
    return renamed;
}

void OutputFile::WriteRaw(const std::uint8_t* bytes, std::size_t size)
{
    std::size_t done = 0;
    while (done < size && !failed_) {
        const ssize_t written = ::write(fd_, bytes + done, size - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            Fail(written < 0 ? errno : ENOSPC);
            failed_ = true;
        } else
            done += static_cast<std::size_t>(written);
    }
}

bool OutputFile::Commit()
{
    if (fd_ < 0)
        return false;
    Flush();
    if (unnamed_) {
        // Named while still open, as a closed unnamed file is gone. Closing a
        // file on a local disk reports no error of its writes: those came
        // from write() already.
        const bool named = !failed_ && GiveName();
        const bool closed = ::close(fd_) == 0;
        if (!closed)
            Fail(errno);
        fd_ = -1;
        unnamed_ = false;
        failed_ = !named || !closed;
        return !failed_;
    }
    const bool closed = ::close(fd_) == 0;
    if (!closed)
        Fail(errno);
    fd_ = -1;
    if (failed_ || !closed) {
        failed_ = true;
        if (!inPlace_)
            ::unlink(temp_.c_str());
        live_.Unregister();
        temp_.clear();
        return false;
    }
    if (!inPlace_ && ::rename(temp_.c_str(), target_.c_str()) != 0) {
        Fail(errno);
        ::unlink(temp_.c_str());
        live_.Unregister();
        temp_.clear();
        return false;
    }
    live_.Unregister();
    temp_.clear();
    return true;
}

void OutputFile::Abandon()
{
    if (fd_ >= 0) {
        // An unnamed file goes with its descriptor.
        ::close(fd_);
        fd_ = -1;
        if (!inPlace_ && !unnamed_)
            ::unlink(temp_.c_str());
    }
    unnamed_ = false;
    live_.Unregister();
    temp_.clear();
    used_ = 0;
}

} // namespace korvane::platform
