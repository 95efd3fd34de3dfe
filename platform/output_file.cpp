#include "platform/output_file.hpp"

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

void OutputFile::Flush()
{
    WriteRaw(buffer_.get(), used_);
    used_ = 0;
}

#if defined(_WIN32)

// The Windows forms live with the Windows build.

#else

namespace {

// A short fixed name in the target's folder: the same file system (so the
// rename is atomic) and never longer than the folder allows.
std::string TempPathFor(const std::string& target, unsigned attempt)
{
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    return folder + ".korvane-" + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp";
}

} // namespace

bool OutputFile::Open(const std::string& path)
{
    Abandon();
    failed_ = false;
    used_ = 0;
    target_ = path;

    struct stat st {};
    const bool exists = ::lstat(path.c_str(), &st) == 0;
    if (!exists && errno != ENOENT)
        return false;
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
        return false;

    // A device, a pipe or a link that names no file is written in place.
    if (exists && !S_ISREG(st.st_mode)) {
        inPlace_ = true;
        fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        return fd_ >= 0;
    }

    if (exists) {
        // The target must be writable, as opening it for writing would demand;
        // the rename alone would replace even a read-only file.
        const int probe = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
        if (probe < 0)
            return false;
        ::close(probe);
    }

    inPlace_ = false;
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        std::string temp = TempPathFor(target_, attempt);
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            if (exists) {
                // The new file takes the place of the old one, with its access rights.
                ::fchmod(fd, st.st_mode & 07777);
                if (::geteuid() == 0)
                    (void)!::fchown(fd, st.st_uid, st.st_gid);
            }
            fd_ = fd;
            temp_ = std::move(temp);
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

void OutputFile::WriteRaw(const std::uint8_t* bytes, std::size_t size)
{
    std::size_t done = 0;
    while (done < size && !failed_) {
        const ssize_t written = ::write(fd_, bytes + done, size - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            failed_ = true;
        else
            done += static_cast<std::size_t>(written);
    }
}

bool OutputFile::Commit()
{
    if (fd_ < 0)
        return false;
    Flush();
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    if (failed_ || !closed) {
        failed_ = true;
        if (!inPlace_)
            ::unlink(temp_.c_str());
        temp_.clear();
        return false;
    }
    if (!inPlace_ && ::rename(temp_.c_str(), target_.c_str()) != 0) {
        ::unlink(temp_.c_str());
        temp_.clear();
        return false;
    }
    temp_.clear();
    return true;
}

void OutputFile::Abandon()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
        if (!inPlace_)
            ::unlink(temp_.c_str());
    }
    temp_.clear();
    used_ = 0;
}

#endif

} // namespace korvane::platform
