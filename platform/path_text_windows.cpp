// Path texts on Windows: the ANSI code page, which may be double-byte, and
// file names that ignore case.

#include "platform/path_text.hpp"

#include <windows.h>

namespace korvane::platform {

const char kPathSeparator = '\\';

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

namespace {

std::wstring Wide(std::string_view text)
{
    const int size = static_cast<int>(text.size());
    const int count = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(count), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), count);
    return wide;
}

std::string Utf8(const std::wstring& wide)
{
    const int size = static_cast<int>(wide.size());
    const int count = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(count), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), count, nullptr, nullptr);
    return utf8;
}

} // namespace

std::string PathToUtf8(std::string_view path)
{
    return path.empty() ? std::string() : Utf8(Wide(path));
}

std::string FileNameKey(std::string_view name)
{
    if (name.empty())
        return {};
    std::wstring wide = Wide(name);
    // Windows' file systems match names without regard to case.
    CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size()));
    return Utf8(wide);
}

bool IsFolder(const char* path)
{
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

} // namespace korvane::platform
