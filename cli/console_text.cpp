/*
 * Writes UTF-8 text to stdout or stderr and tells whether either is a terminal. A Windows console
 * gets the text as UTF-16; a redirected stream, and any stream elsewhere, gets the UTF-8 through
 * fwrite.
 */
#include "cli/console_text.hpp"

#if defined(_WIN32)
#include <windows.h>

#include <string>
#else
#include <unistd.h>
#endif

namespace korvane::cli {

void WriteText(std::FILE* stream, std::string_view utf8)
{
#if defined(_WIN32)
    HANDLE console = GetStdHandle(stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    // GetConsoleMode fails for a handle redirected to a file or pipe, which is how those reach
    // fwrite below.
    if (console != nullptr && console != INVALID_HANDLE_VALUE && GetConsoleMode(console, &mode)) {
        const int size = static_cast<int>(utf8.size());
        // This first call only measures. With an explicit length no terminating null is counted,
        // so `count` covers the text alone.
        const int count = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
        std::wstring wide(static_cast<std::size_t>(count), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), count);
        std::fflush(stream); // keep the order with what went through the stream
        DWORD written = 0;
        if (WriteConsoleW(console, wide.data(), static_cast<DWORD>(count), &written, nullptr))
            return;
    }
#endif
    std::fwrite(utf8.data(), 1, utf8.size(), stream);
}

bool IsTerminal(std::FILE* stream)
{
#if defined(_WIN32)
    HANDLE console = GetStdHandle(stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    return console != nullptr && console != INVALID_HANDLE_VALUE && GetConsoleMode(console, &mode);
#else
    return ::isatty(stream == stderr ? STDERR_FILENO : STDOUT_FILENO) == 1;
#endif
}

} // namespace korvane::cli
