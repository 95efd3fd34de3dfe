// Reading a source file on POSIX systems: open, read, lseek.

#include "platform/input_file.hpp"

#include "platform/file_identity_posix.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvane::platform {

bool InputFile::Open(const char* path)
{
    Close();
    path_ = path;
    error_ = {};
    stamp_.reset();
    // O_NONBLOCK keeps a FIFO from hanging the open; it is cleared again for
    // reading such a file.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error_ = LastError(path_);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error_ = LastError(path_);
        ::close(fd);
        return false;
    }
    // Only a FIFO or a device reads differently without blocking.
    if (!S_ISREG(st.st_mode))
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    size_ = S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
    stamp_ = StampOf(st);
    fd_ = fd;
    return true;
}

void InputFile::Close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

std::int64_t InputFile::Read(void* buffer, std::size_t size)
{
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        // Linux moves at most about 2 GiB per call.
        const std::size_t chunk = size - done < (std::size_t{1} << 30) ? size - done : (std::size_t{1} << 30);
        const ssize_t got = ::read(fd_, out + done, chunk);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            error_ = LastError(path_);
            return -1;
        }
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<std::int64_t>(done);
}

bool InputFile::Seek(std::uint64_t offset)
{
    return ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) >= 0;
}

} // namespace korvane::platform
