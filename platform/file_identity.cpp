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

std::optional<FileStamp> StampFile(const std::string& path)
{
    HANDLE h = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::optional<FileStamp> stamp = StampOpenFile(h);
    CloseHandle(h);
    return stamp;
}

std::optional<FileStamp> StampOpenFile(void* handle)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return std::nullopt;
    FileStamp stamp;
    stamp.identity = {info.dwVolumeSerialNumber,
                      (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
    stamp.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    stamp.modified = static_cast<std::int64_t>((static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
                                               info.ftLastWriteTime.dwLowDateTime);
    return stamp;
}

#else

std::optional<FileIdentity> IdentifyFile(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

std::optional<FileStamp> StampOf(const struct ::stat& st)
{
    if (!S_ISREG(st.st_mode))
        return std::nullopt;
    constexpr std::int64_t kBillion = 1'000'000'000;
    FileStamp stamp;
    stamp.identity = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    stamp.size = static_cast<std::uint64_t>(st.st_size);
#if defined(__APPLE__)
    stamp.modified = st.st_mtimespec.tv_sec * kBillion + st.st_mtimespec.tv_nsec;
    stamp.changed = st.st_ctimespec.tv_sec * kBillion + st.st_ctimespec.tv_nsec;
#else
    stamp.modified = st.st_mtim.tv_sec * kBillion + st.st_mtim.tv_nsec;
    stamp.changed = st.st_ctim.tv_sec * kBillion + st.st_ctim.tv_nsec;
#endif
    return stamp;
}

std::optional<FileStamp> StampFile(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return StampOf(st);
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
