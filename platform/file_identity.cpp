#include "platform/file_identity.hpp"

#include <algorithm>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace korvane::platform {

#if defined(_WIN32)

std::optional<FileIdentity> IdentifyFile(const std::string& path)
{
    // No access asked for: only the file's information is read, which even a
    // file that another program holds without sharing gives. Links are
    // followed; backup semantics lets a folder be opened too.
    HANDLE h = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(h, &info) != 0;
    CloseHandle(h);
    if (!known)
        return std::nullopt;
    return FileIdentity{info.dwVolumeSerialNumber,
                        (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

#else

std::optional<FileIdentity> IdentifyFile(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

#endif

FileSet::FileSet(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths)
        Add(path);
}

void FileSet::Add(const std::string& path)
{
    const std::optional<FileIdentity> identity = IdentifyFile(path);
    if (!identity)
        return;
    const auto at = std::lower_bound(files_.begin(), files_.end(), *identity);
    if (at == files_.end() || *at != *identity)
        files_.insert(at, *identity);
}

bool FileSet::Holds(const std::string& path) const
{
    const std::optional<FileIdentity> identity = IdentifyFile(path);
    return identity && Holds(*identity);
}

bool FileSet::Holds(const FileIdentity& identity) const
{
    return std::binary_search(files_.begin(), files_.end(), identity);
}

} // namespace korvane::platform
