/*
 * Reads a file through the system's own calls, with one implementation for Windows and one for
 * POSIX. Open drops the previous file and its state, then records size and stamp from the opened
 * handle itself, so they describe the very file being read even if the path changes. The handle
 * member is set last, after every step that can fail. Read and Seek work on that handle and share
 * its file position, so they need a successful Open first.
 */
#include "platform/input_file.hpp"

#if defined(_WIN32)
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace korvane::platform {

#if defined(_WIN32)

bool InputFile::Open(const char* path)
{
    Close();
    path_ = path;
    error_ = {};
    stamp_.reset();
    // Share mode 0 means the open fails while another handle has the file open for access, and
    // blocks such opens until Close.
    HANDLE h = CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error_ = LastError(path_);
        return false;
    }
    LARGE_INTEGER size{};
    // A size that cannot be had becomes 0 without failing the open.
    size_ = GetFileSizeEx(h, &size) ? static_cast<std::uint64_t>(size.QuadPart) : 0;
    stamp_ = StampOpenFile(h);
    handle_ = h;
    return true;
}

void InputFile::Close()
{
    if (handle_ != nullptr)
        CloseHandle(static_cast<HANDLE>(handle_));
    handle_ = nullptr;
}

std::int64_t InputFile::Read(void* buffer, std::size_t size)
{
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        // ReadFile counts in a DWORD, so large requests go in pieces of at most 1 GiB.
        const DWORD chunk = static_cast<DWORD>(size - done < 0x40000000u ? size - done : 0x40000000u);
        DWORD got = 0;
        if (!ReadFile(static_cast<HANDLE>(handle_), out + done, chunk, &got, nullptr)) {
            error_ = LastError(path_);
            return -1;
        }
        // End of file is not an error: the caller gets a count below the size asked for.
        if (got == 0)
            break;
        done += got;
    }
    return static_cast<std::int64_t>(done);
}

bool InputFile::Seek(std::uint64_t offset)
{
    LARGE_INTEGER to{};
    to.QuadPart = static_cast<LONGLONG>(offset);
    return SetFilePointerEx(static_cast<HANDLE>(handle_), to, nullptr, FILE_BEGIN) != 0;
}

#else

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
        // Recorded before close, which may overwrite errno.
        error_ = LastError(path_);
        ::close(fd);
        return false;
    }
    // Only a FIFO or a device reads differently without blocking.
    if (!S_ISREG(st.st_mode))
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Pipes and devices have no useful length, so 0 here does not mean there is nothing to read.
    size_ = S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
    stamp_ = StampOf(st);
    fd_ = fd;
    return true;
}

void InputFile::Close()
{
    if (fd_ >= 0)
        ::close(fd_);
    // Descriptor 0 is valid, so -1 marks the closed state and makes a second Close harmless.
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
            // A signal arrived before any data moved; the same piece is asked for again.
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

#endif

} // namespace korvane::platform
