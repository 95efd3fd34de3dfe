// The system's error codes on POSIX systems: errno and strerror.

#include "platform/file_error.hpp"

#include <cerrno>
#include <cstring>

namespace korvane::platform {

int LastErrorCode()
{
    return errno;
}

std::string ErrorCodeText(int code)
{
    return std::strerror(code);
}

} // namespace korvane::platform
