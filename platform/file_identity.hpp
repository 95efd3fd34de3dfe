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

// The files of a run that no output may replace. Paths that name no file
// add nothing: a missing file cannot be overwritten by mistake.
class FileSet {
public:
    FileSet() = default;
    explicit FileSet(const std::vector<std::string>& paths);

    void Add(const std::string& path);
    // True when `path` names, by any route, a file of the set.
    bool Holds(const std::string& path) const;
    bool Holds(const FileIdentity& identity) const;

private:
    std::vector<FileIdentity> files_; // sorted
};

} // namespace korvane::platform
