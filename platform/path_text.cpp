#include "platform/path_text.hpp"

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace korvane::platform {

#if defined(_WIN32)

std::size_t FolderPartLength(std::string_view path)
{
    // Walk forward a character at a time: only a scan from the start knows
    // whether a byte is a lead byte, a second byte or a character of its own.
    std::size_t folder = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const char c = path[i];
        if (IsDBCSLeadByte(static_cast<BYTE>(c))) {
            ++i;
            continue;
        }
        if (c == '\\' || c == '/' || c == ':')
            folder = i + 1;
    }
    return folder;
}

bool IsFolder(const char* path)
{
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

#else

std::size_t FolderPartLength(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
}

bool IsFolder(const char* path)
{
    struct stat info;
    return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

#endif

} // namespace korvane::platform
