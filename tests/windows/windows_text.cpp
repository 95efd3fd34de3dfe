/*
 * Converts test texts between UTF-8, UTF-16 and the ANSI code page, and reads folders and files
 * through the wide functions. Each conversion calls the system twice with the same arguments,
 * first to learn the length and then to fill a string of that size. Ansi goes through Wide,
 * because Windows converts 8-bit texts only by way of UTF-16.
 */
#include "windows_text.hpp"

#include <windows.h>

#include <algorithm>
#include <cstdlib>

namespace korvane::test {

std::wstring Wide(std::string_view utf8)
{
    // The length is passed explicitly, so n counts no terminating null. Malformed or empty input
    // gives 0, and so an empty string.
    const int n =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return wide;
}

std::string Utf8(std::wstring_view wide)
{
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n, nullptr, nullptr);
    return utf8;
}

std::optional<std::string> Ansi(std::string_view utf8)
{
    // UTF-8 takes no WC_NO_BEST_FIT_CHARS: it has no best fit to refuse.
    if (GetACP() == CP_UTF8)
        return std::string(utf8);
    const std::wstring wide = Wide(utf8);
    // Windows sets this flag when a character has no equivalent and the default one is put in its
    // place.
    BOOL lossy = FALSE;
    const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()), nullptr,
                                      0, nullptr, &lossy);
    std::string ansi(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()), ansi.data(), n,
                        nullptr, &lossy);
    if (lossy)
        return std::nullopt;
    return ansi;
}

unsigned AnsiCodePage()
{
    return GetACP();
}

unsigned RequiredCodePage()
{
    // Text that does not start with a number parses as 0, which means the same as an unset
    // variable.
    const char* required = std::getenv("KORVANE_REQUIRE_ACP");
    return required != nullptr ? static_cast<unsigned>(std::strtoul(required, nullptr, 10)) : 0;
}

std::vector<std::wstring> ListWide(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..")
            names.push_back(name);
    } while (FindNextFileW(h, &found));
    FindClose(h);
    // The search promises no order, so sorting lets tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<unsigned char> ReadWide(const std::wstring& path)
{
    std::vector<unsigned char> bytes;
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return bytes;
    unsigned char chunk[65536];
    DWORD got = 0;
    // At the end of the file ReadFile succeeds with got at 0, so both conditions are needed to
    // stop.
    while (ReadFile(h, chunk, sizeof chunk, &got, nullptr) && got > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    CloseHandle(h);
    return bytes;
}

} // namespace korvane::test
