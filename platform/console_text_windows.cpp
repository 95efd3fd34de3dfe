// Console texts on Windows: UTF-16 to a console (WriteConsoleW), the UTF-8
// bytes to anything else.

#include "platform/console_text.hpp"

#include <windows.h>

#include <string>

namespace korvane::platform {

namespace {

// The console behind `stream`; nullptr when it goes to a file or a pipe.
HANDLE ConsoleOf(std::FILE* stream)
{
    HANDLE handle = GetStdHandle(stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode))
        return nullptr;
    return handle;
}

} // namespace

void WriteText(std::FILE* stream, std::string_view utf8)
{
    if (HANDLE console = ConsoleOf(stream)) {
        const int size = static_cast<int>(utf8.size());
        const int count = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
        std::wstring wide(static_cast<std::size_t>(count), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), count);
        std::fflush(stream); // keep the order with what went through the stream
        DWORD written = 0;
        if (WriteConsoleW(console, wide.data(), static_cast<DWORD>(count), &written, nullptr))
            return;
    }
    std::fwrite(utf8.data(), 1, utf8.size(), stream);
}

bool IsTerminal(std::FILE* stream)
{
    return ConsoleOf(stream) != nullptr;
}

} // namespace korvane::platform
