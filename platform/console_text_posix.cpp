// Console texts on POSIX systems: a terminal takes UTF-8 as it is.

#include "platform/console_text.hpp"

#include <unistd.h>

namespace korvane::platform {

void WriteText(std::FILE* stream, std::string_view utf8)
{
    std::fwrite(utf8.data(), 1, utf8.size(), stream);
}

bool IsTerminal(std::FILE* stream)
{
    return ::isatty(stream == stderr ? STDERR_FILENO : STDOUT_FILENO) == 1;
}

} // namespace korvane::platform
