#pragma once
// Which file a path names, however it is reached: through a symbolic link, a
// hard link or another spelling of the same name. Outputs are compared with
// the inputs of a run this way, so that no output replaces an input.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvane::platform {

// Device and inode on POSIX; volume serial number and file index on Windows.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t file = 0;
    friend auto operator<=>(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of the file `path` names, links followed; nothing when no
// file can be found there (a missing file, a dangling link).
std::optional<FileIdentity> IdentifyFile(const std::string& path);

// What tells whether a regular file's bytes may have changed: its identity,
// size and times of last change, as the file system keeps them. Two equal
// stamps a moment apart mean the same bytes, unless the file was rewritten
// within one tick of the file system's clock at the same size.
struct FileStamp {
    FileIdentity identity;
    std::uint64_t size = 0;
    std::int64_t modified = 0; // nanoseconds on POSIX, 100 ns units on Windows
    std::int64_t changed = 0;  // the inode's change time; 0 on Windows
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The stamp of the regular file `path` names, links followed; nothing for a
// missing file or anything but a regular file.
std::optional<FileStamp> StampFile(const std::string& path);
// The same for a file already open comes from each system's own files
// (file_identity_posix.hpp, file_identity_windows.hpp).

// The files of a run that no output may replace. Paths that name no file
// add nothing: a missing file cannot be overwritten by mistake.
class FileSet {
public:
    FileSet() = default;
    explicit FileSet(const std::vector<std::string>& paths);

    void Add(const std::string& path);
    void Add(const FileSet& other);
    // True when `path` names, by any route, a file of the set.
    bool Holds(const std::string& path) const;
    bool Holds(const FileIdentity& identity) const;

private:
    void Insert(const FileIdentity& identity);
    std::vector<FileIdentity> files_; // sorted
};

} // namespace korvane::platform
