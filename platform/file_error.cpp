#include "platform/file_error.hpp"

#include "platform/path_text.hpp"

#if defined(_WIN32)
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#endif

namespace korvane::platform {

#if defined(_WIN32)

int LastErrorCode()
{
    return static_cast<int>(GetLastError());
}

std::string ErrorCodeText(int code)
{
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string utf8;
    if (length > 0) {
        const int size = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
        utf8.resize(static_cast<std::size_t>(size));
        WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), utf8.data(), size, nullptr, nullptr);
    }
    LocalFree(text);
    // The system's texts end in a line break, which the caller's line has already.
    while (!utf8.empty() && (utf8.back() == '\n' || utf8.back() == '\r' || utf8.back() == ' '))
        utf8.pop_back();
    return utf8.empty() ? "error " + std::to_string(code) : utf8;
}

#else

int LastErrorCode()
{
    return errno;
}

std::string ErrorCodeText(int code)
{
    return std::strerror(code);
}

#endif

FileError LastError(std::string_view path)
{
    const int code = LastErrorCode();
    return FileError{std::string(path), code, {}};
}

std::string DescribeFileError(const FileError& error)
{
    return PathToUtf8(error.path) + ": " + (error.code != 0 ? ErrorCodeText(error.code) : std::string(error.note));
}

} // namespace korvane::platform
