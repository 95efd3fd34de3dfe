#include "platform/folder_list.hpp"

#include "platform/path_text.hpp"

#if defined(_WIN32)
#include <windows.h>
#else
#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>
#endif

namespace korvane::platform {

#if defined(_WIN32)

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

std::vector<std::string> MatchWildcard(const std::string& pattern)
{
    std::vector<std::string> names;
    FindEntries(pattern, [&](const std::string& name, DWORD) { names.push_back(name); });
    return names;
}

#else

bool ListFiles(const std::string& folder, std::vector<std::string>& names, FileError& error)
{
    names.clear();
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        error = LastError(folder);
        return false;
    }
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (entry == nullptr)
            break;
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        // Only a link or an entry of unknown type needs a look at what it is.
        bool file = entry->d_type == DT_REG;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat st {};
            file = ::stat((prefix + name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
        }
        if (file)
            names.push_back(name);
    }
    const int code = errno;
    ::closedir(dir);
    if (code != 0) {
        error = FileError{folder, code, {}};
        return false;
    }
    return true;
}

#endif

} // namespace korvane::platform
