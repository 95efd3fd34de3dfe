#include "platform/output_file.hpp"

#include "platform/path_text.hpp"

#include <atomic>
#include <cstdlib>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace korvane::platform {

namespace {

// Set by tests of the way systems without unnamed files take; Windows always
// takes it.
bool g_namedTemporaries = false;

} // namespace

OutputFile::OutputFile() : buffer_(new std::uint8_t[kBufferSize]) {}

OutputFile::~OutputFile()
{
    Abandon();
}

void OutputFile::Write(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (size >= kBufferSize) {
        // A large block goes straight to the file rather than through the buffer.
        Flush();
        WriteRaw(bytes, size);
        return;
    }
    if (kBufferSize - used_ < size)
        Flush();
    std::memcpy(buffer_.get() + used_, bytes, size);
    used_ += size;
}

void OutputFile::UseNamedTemporaries(bool named)
{
    g_namedTemporaries = named;
}

void OutputFile::Flush()
{
    WriteRaw(buffer_.get(), used_);
    used_ = 0;
}

bool OutputFile::Fail(int code)
{
    // The first reason counts: clean-up after it may fail for its own.
    if (!error_)
        error_ = FileError{named_, code, {}};
    return false;
}

#if defined(_WIN32)

namespace {

// A short fixed name in the target's folder: the same volume (so the move is
// a rename, not a copy) and never longer than the folder allows. The folder
// part is found character by character, as the code page may be double-byte.
std::string TempPathFor(const std::string& target, unsigned attempt)
{
    return target.substr(0, FolderPartLength(target)) + ".korvane-" + std::to_string(GetCurrentProcessId()) + "-" +
           std::to_string(attempt) + ".tmp";
}

// What a replacement keeps of the file it replaces; read-only targets are
// refused before this matters.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

} // namespace

bool OutputFile::Open(const std::string& path)
{
    Abandon();
    failed_ = false;
    used_ = 0;
    named_ = path;
    target_ = path;
    error_ = {};
    inPlace_ = false;

    // A folder or a read-only file at the target is refused, as opening it for
    // writing would be; the move alone would fail later, or not at all.
    const DWORD attributes = GetFileAttributesA(path.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    // The reason is the one Windows gives when either is opened for writing.
    if (exists && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0)
        return Fail(ERROR_ACCESS_DENIED);

    // Opening the target for writing, without changing it, shows whether it
    // could be written at all (access, a program holding it, a missing folder).
    HANDLE probe =
        CreateFileA(path.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND)
            return Fail(static_cast<int>(error));
    } else {
        const bool disk = GetFileType(probe) == FILE_TYPE_DISK;
        const bool link = exists && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        if (!disk || link) {
            // A device (NUL, CON) or a link: written in place, since replacing
            // it would change what it is. A linked file is emptied first.
            if (disk && !SetEndOfFile(probe)) {
                const DWORD error = GetLastError();
                CloseHandle(probe);
                return Fail(static_cast<int>(error));
            }
            handle_ = probe;
            inPlace_ = true;
            return true;
        }
        CloseHandle(probe);
    }

    const DWORD create =
        exists && (attributes & kKeptAttributes) != 0 ? attributes & kKeptAttributes : FILE_ATTRIBUTE_NORMAL;
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        std::string temp = TempPathFor(path, attempt);
        // Delete sharing lets the console handler remove the file while it is
        // open here; no one may read or write it meanwhile.
        HANDLE h =
            CreateFileA(temp.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_DELETE, nullptr, CREATE_NEW, create, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            // Marked for deletion until it is complete, so that it goes when
            // its handle closes, also when the process is ended from outside.
            FILE_DISPOSITION_INFO dispose{};
            dispose.DeleteFile = TRUE;
            deletePending_ = SetFileInformationByHandle(h, FileDispositionInfo, &dispose, sizeof dispose) != 0;
            handle_ = h;
            temp_ = std::move(temp);
            live_.Register(temp_.c_str());
            return true;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            return Fail(static_cast<int>(error));
    }
    return Fail(ERROR_FILE_EXISTS);
}

void OutputFile::WriteRaw(const std::uint8_t* bytes, std::size_t size)
{
    std::size_t done = 0;
    while (done < size && !failed_) {
        // WriteFile takes a 32-bit count.
        const DWORD chunk =
            static_cast<DWORD>(size - done < (std::size_t{1} << 30) ? size - done : (std::size_t{1} << 30));
        DWORD written = 0;
        const bool ok = WriteFile(static_cast<HANDLE>(handle_), bytes + done, chunk, &written, nullptr) != 0;
        if (!ok || written == 0) {
            Fail(ok ? ERROR_WRITE_FAULT : LastErrorCode());
            failed_ = true;
        } else
            done += written;
    }
}

bool OutputFile::Commit()
{
    if (handle_ == nullptr)
        return false;
    Flush();
    if (!failed_ && deletePending_) {
        // Complete: it is to stay after all.
        FILE_DISPOSITION_INFO keep{};
        keep.DeleteFile = FALSE;
        if (!SetFileInformationByHandle(static_cast<HANDLE>(handle_), FileDispositionInfo, &keep, sizeof keep)) {
            Fail(LastErrorCode());
            failed_ = true;
        }
    }
    deletePending_ = false;
    const bool closed = CloseHandle(static_cast<HANDLE>(handle_)) != 0;
    if (!closed)
        Fail(LastErrorCode());
    handle_ = nullptr;
    if (failed_ || !closed) {
        failed_ = true;
        if (!inPlace_)
            DeleteFileA(temp_.c_str());
        live_.Unregister();
        temp_.clear();
        return false;
    }
    // Only now does the target change: the complete file takes its place.
    if (!inPlace_ && !MoveFileExA(temp_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        Fail(LastErrorCode());
        DeleteFileA(temp_.c_str());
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
    if (handle_ != nullptr) {
        // A file marked for deletion goes with its handle; one that could not
        // be marked is removed by name.
        CloseHandle(static_cast<HANDLE>(handle_));
        handle_ = nullptr;
        if (!inPlace_)
            DeleteFileA(temp_.c_str());
    }
    deletePending_ = false;
    live_.Unregister();
    temp_.clear();
    used_ = 0;
}

#else

namespace {

// A short fixed name in the target's folder: the same file system (so the
// rename is atomic) and never longer than the folder allows.
std::string TempPathFor(const std::string& target, unsigned attempt)
{
    return target.substr(0, FolderPartLength(target)) + ".korvane-" + std::to_string(::getpid()) + "-" +
           std::to_string(attempt) + ".tmp";
}

// The name under which an open file can be linked into a folder.
std::string DescriptorPath(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

} // namespace

bool OutputFile::Open(const std::string& path)
{
    Abandon();
    failed_ = false;
    used_ = 0;
    named_ = path;
    target_ = path;
    error_ = {};
    inPlace_ = false;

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
    if (!OpenUnnamed(folder)) {
        for (unsigned attempt = 0;; ++attempt) {
            if (attempt == 100)
                return Fail(EEXIST);
            std::string temp = TempPathFor(target_, attempt);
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
    if (g_namedTemporaries)
        return false;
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
        std::string temp = TempPathFor(target_, attempt);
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

#endif

} // namespace korvane::platform
