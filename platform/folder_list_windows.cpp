// Folder listings and wildcards on Windows: FindFirstFileA.

#include "platform/folder_list.hpp"

#include "platform/path_text.hpp"

#include <windows.h>

namespace korvane::platform {

namespace {

// Every entry that `pattern` finds, with its attributes; false when the
// search itself failed (not when it found nothing).
template <typename Visit> bool FindEntries(const std::string& pattern, Visit visit)
{
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA(pattern.c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_NO_MORE_FILES;
    do {
        const std::string name = entry.cFileName;
        if (name != "." && name != "..")
            visit(name, entry.dwFileAttributes);
    } while (FindNextFileA(find, &entry));
    const DWORD error = GetLastError();
    FindClose(find);
    SetLastError(error);
    return error == ERROR_NO_MORE_FILES;
}

// Whether UTF-8 `name` matches UTF-8 `pattern`, where * stands for any run
// of characters and ? for one character.
bool MatchesLongName(std::string_view pattern, std::string_view name)
{
    const auto characterLength = [](std::string_view text, std::size_t at) {
        std::size_t n = 1;
        while (at + n < text.size() && (static_cast<unsigned char>(text[at + n]) & 0xC0) == 0x80)
            ++n;
        return n;
    };
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t starP = std::string_view::npos; // the last * seen, and where its run ends for now
    std::size_t starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = ++p;
            starN = n;
        } else if (p < pattern.size() && pattern[p] == '?') {
            ++p;
            n += characterLength(name, n);
        } else if (p < pattern.size() && pattern[p] == name[n]) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            p = starP;
            starN += characterLength(name, starN);
            n = starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

} // namespace

bool ListFiles(const std::string& folder, std::vector<std::string>& names, FileError& error)
{
    names.clear();
    // A folder text that ends in a separator (or is empty, or "C:") takes the
    // wildcard as it is; the last byte alone may be a character's second byte.
    const std::string pattern = folder + (FolderPartLength(folder) == folder.size() ? "*" : "\\*");
    const bool ok = FindEntries(pattern, [&](const std::string& name, DWORD attributes) {
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            names.push_back(name);
    });
    if (!ok)
        error = LastError(folder);
    return ok;
}

std::optional<std::vector<std::string>> MatchWildcard(const std::string& pattern)
{
    // Neither byte can be the second byte of a double-byte character.
    if (pattern.find_first_of("*?") == std::string::npos)
        return std::nullopt;
    // The system's search also matches the short (8.3) names, so "*.bmp"
    // would find "a.bmpx" through "A~1.BMP"; only matches of the long name
    // count.
    const std::string namePattern = FileNameKey(std::string_view(pattern).substr(FolderPartLength(pattern)));
    std::vector<std::string> names;
    FindEntries(pattern, [&](const std::string& name, DWORD) {
        if (MatchesLongName(namePattern, FileNameKey(name)))
            names.push_back(name);
    });
    return names;
}

} // namespace korvane::platform
