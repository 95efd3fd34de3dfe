// Path texts on POSIX systems: bytes, with "/" the only separator.

#include "platform/path_text.hpp"

#include <sys/stat.h>

namespace korvane::platform {

const char kPathSeparator = '/';

std::size_t FolderPartLength(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
}

std::string PathToUtf8(std::string_view path)
{
    return std::string(path);
}

std::string FileNameKey(std::string_view name)
{
    return std::string(name);
}

bool IsFolder(const char* path)
{
    struct stat info;
    return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace korvane::platform
