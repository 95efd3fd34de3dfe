#include "ui/win32/wide_text.hpp"

#include <windows.h>

namespace korvane::win32 {

namespace {

std::wstring Widen(UINT codePage, std::string_view text)
{
    const int size = static_cast<int>(text.size());
    const int count = MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(count), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), size, wide.data(), count);
    return wide;
}

// The ANSI spelling, and whether every character had one. The programs'
// manifests make UTF-8 the ANSI code page (Windows 10 version 1903 on), which
// spells every character but a lone surrogate; older systems keep their own.
// The platform layer's file functions spell names by the same rule.
std::string Narrow(std::wstring_view wide, bool& complete)
{
    if (GetACP() == CP_UTF8) {
        // UTF-8 takes neither WC_NO_BEST_FIT_CHARS nor a default character:
        // a lone surrogate is made "?" here.
        std::wstring whole(wide);
        complete = true;
        for (std::size_t i = 0; i < whole.size(); ++i) {
            const bool high = whole[i] >= 0xD800 && whole[i] <= 0xDBFF;
            if (high && i + 1 < whole.size() && whole[i + 1] >= 0xDC00 && whole[i + 1] <= 0xDFFF) {
                ++i;
            } else if (whole[i] >= 0xD800 && whole[i] <= 0xDFFF) {
                whole[i] = L'?';
                complete = false;
            }
        }
        const int size = static_cast<int>(whole.size());
        const int count = WideCharToMultiByte(CP_UTF8, 0, whole.data(), size, nullptr, 0, nullptr, nullptr);
        std::string utf8(static_cast<std::size_t>(count), '\0');
        WideCharToMultiByte(CP_UTF8, 0, whole.data(), size, utf8.data(), count, nullptr, nullptr);
        return utf8;
    }
    const int size = static_cast<int>(wide.size());
    BOOL lossy = FALSE;
    const int count = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, nullptr, 0, nullptr, &lossy);
    std::string ansi(static_cast<std::size_t>(count), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, ansi.data(), count, "?", &lossy);
    complete = !lossy;
    return ansi;
}

} // namespace

std::wstring WideFromUtf8(std::string_view utf8)
{
    return Widen(CP_UTF8, utf8);
}

std::wstring WideFromAnsi(std::string_view ansi)
{
    return Widen(CP_ACP, ansi);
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
    return Narrow(wide, complete);
}

std::string AnsiPathFromWide(const std::wstring& path)
{
    bool complete = false;
    std::string ansi = Narrow(path, complete);
    if (complete)
        return ansi;
    const DWORD length = GetShortPathNameW(path.c_str(), nullptr, 0);
    if (length == 0)
        return ansi;
    std::wstring shortPath(length, L'\0');
    shortPath.resize(GetShortPathNameW(path.c_str(), shortPath.data(), length));
    std::string shortAnsi = Narrow(shortPath, complete);
    return complete ? shortAnsi : ansi;
}

} // namespace korvane::win32
