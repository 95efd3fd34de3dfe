// Reading a source file on Windows: CreateFileA without sharing, ReadFile.

#include "platform/input_file.hpp"

#include "platform/file_identity_windows.hpp"

#include <windows.h>

namespace korvane::platform {

// Reads a file through one Win32 handle, which Open acquires and Close releases. Read and Seek
// need a successful Open first and share the handle's position, so a Seek decides where the next
// Read starts.
bool InputFile::Open(const char* path)
{
    Close();
    path_ = path;
    error_ = {};
    stamp_.reset();
    HANDLE h = CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Failure is INVALID_HANDLE_VALUE, not null; handle_ stays null here, so a later Close does
    // nothing.
    if (h == INVALID_HANDLE_VALUE) {
        error_ = LastError(path_);
        return false;
    }
    LARGE_INTEGER size{};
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
        // ReadFile takes a 32-bit count. Without the 1 GiB cap, a remainder of exactly 4 GiB would
        // be cast to 0 and pass for the end of the file.
        const DWORD chunk = static_cast<DWORD>(size - done < 0x40000000u ? size - done : 0x40000000u);
        DWORD got = 0;
        if (!ReadFile(static_cast<HANDLE>(handle_), out + done, chunk, &got, nullptr)) {
            error_ = LastError(path_);
            return -1;
        }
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

} // namespace korvane::platform
