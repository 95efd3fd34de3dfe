// Folder listings on POSIX systems: opendir, readdir.

#include "platform/folder_list.hpp"

#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>

namespace korvane::platform {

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

std::optional<std::vector<std::string>> MatchWildcard(const std::string&)
{
    // The shell has expanded any wildcard already; what is left is a name.
    return std::nullopt;
}

} // namespace korvane::platform
