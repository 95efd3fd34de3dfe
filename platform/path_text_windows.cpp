// Path texts on Windows: the ANSI code page, which may be double-byte or
// UTF-8, and file names that ignore case.

#include "platform/path_text_windows.hpp"
#include "platform/path_text.hpp"

#include <windows.h>

namespace korvane::platform {

const char kPathSeparator = '\\';

namespace {

// Whether the ANSI code page has lead bytes, whose second bytes may be 0x5C
// (Shift-JIS and the other double-byte code pages). UTF-8 has none that
// matter: every byte of a character past the first is 0x80 or more.
bool AnsiIsDoubleByte()
{
    CPINFO info;
    return GetCPInfo(CP_ACP, &info) && info.MaxCharSize == 2;
}

} // namespace

std::size_t FolderPartLength(std::string_view path)
{
    // Walk forward a character at a time: only a scan from the start knows
    // whether a byte is a lead byte, a second byte or a character of its own.
    const bool doubleByte = AnsiIsDoubleByte();
    std::size_t folder = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const char c = path[i];
        if (doubleByte && IsDBCSLeadByte(static_cast<BYTE>(c))) {
            ++i;
            continue;
        }
        if (c == '\\' || c == '/' || c == ':')
            folder = i + 1;
    }
    return folder;
}

bool AnsiIsUtf8()
{
    return GetACP() == CP_UTF8;
}

std::wstring WideFromAnsi(std::string_view ansi)
{
    const int size = static_cast<int>(ansi.size());
    const int count = MultiByteToWideChar(CP_ACP, 0, ansi.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(count), L'\0');
    MultiByteToWideChar(CP_ACP, 0, ansi.data(), size, wide.data(), count);
    return wide;
}

std::string AnsiFromWide(std::wstring_view wide, bool& complete)
{
    if (AnsiIsUtf8()) {
        // UTF-8 takes neither WC_NO_BEST_FIT_CHARS nor a default character:
        // its one gap, a lone surrogate, is made "?" here.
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

namespace {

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
    return path.empty() ? std::string() : Utf8(WideFromAnsi(path));
}

std::string FileNameKey(std::string_view name)
{
    if (name.empty())
        return {};
    std::wstring wide = WideFromAnsi(name);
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
