// Which file a path names on POSIX systems: device and inode.

#include "platform/file_identity_posix.hpp"

#include <sys/stat.h>

namespace korvane::platform {

std::optional<FileIdentity> IdentifyFile(const std::string& path)
{
    struct stat st {};
    // stat follows links, so a link and its target give the same pair. A failure of whatever kind,
    // not just a missing file, gives nothing.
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
    // The same pair IdentifyFile builds, so the two can be compared.
    stamp.identity = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    stamp.size = static_cast<std::uint64_t>(st.st_size);
#if defined(__APPLE__)
    // Seconds and the rest joined in one count: 2 s and 5 ns give 2,000,000,005.
    stamp.modified = st.st_mtimespec.tv_sec * kBillion + st.st_mtimespec.tv_nsec;
    stamp.changed = st.st_ctimespec.tv_sec * kBillion + st.st_ctimespec.tv_nsec;
#else
    stamp.modified = st.st_mtim.tv_sec * kBillion + st.st_mtim.tv_nsec;
    // Moves on even when a program sets the modification time back after a write of equal size.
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

} // namespace korvane::platform
