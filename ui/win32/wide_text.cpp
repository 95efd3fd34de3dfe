/*
 * Converts texts between UTF-16 and the 8-bit encodings, measuring each UTF-8 result before
 * filling it and leaving ANSI conversions to the platform functions. Only the path conversion
 * looks at whether every character could be spelled, and tries the short name if not.
 */
#include "ui/win32/wide_text.hpp"

#include "platform/path_text_windows.hpp"

#include <windows.h>

namespace korvane::win32 {

namespace {

std::wstring Widen(UINT codePage, std::string_view text)
{
    const int size = static_cast<int>(text.size());
    // The explicit length keeps a terminator out of the count, so "abc" gives 3; empty text gives
    // 0 and thus an empty string.
    const int count = MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(count), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), size, wide.data(), count);
    return wide;
}

} // namespace

std::wstring WideFromUtf8(std::string_view utf8)
{
    return Widen(CP_UTF8, utf8);
}

std::wstring WideFromAnsi(std::string_view ansi)
{
    return platform::WideFromAnsi(ansi);
}

std::string Utf8FromWide(std::wstring_view wide)
{
    const int size = static_cast<int>(wide.size());
    const int count = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(count), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), count, nullptr, nullptr);
    return utf8;
}

std::string AnsiFromWide(std::wstring_view wide)
{
    bool complete = false;
    return platform::AnsiFromWide(wide, complete);
}

std::string AnsiPathFromWide(const std::wstring& path)
{
    bool complete = false;
    std::string ansi = platform::AnsiFromWide(path, complete);
    if (complete)
        return ansi;
    // This length includes the terminator, while the filling call returns it without: 13, then 12
    // for a 12-character name, so the resize drops the null.
    const DWORD length = GetShortPathNameW(path.c_str(), nullptr, 0);
    if (length == 0)
        return ansi;
    std::wstring shortPath(length, L'\0');
    shortPath.resize(GetShortPathNameW(path.c_str(), shortPath.data(), length));
    std::string shortAnsi = platform::AnsiFromWide(shortPath, complete);
    return complete ? shortAnsi : ansi;
}

} // namespace korvane::win32
