/*
 * Keeps file identities in a sorted vector without duplicates, so that membership is a binary
 * search; a path is resolved when added and again when asked about.
 */
#include "platform/file_identity.hpp"

#include <algorithm>

namespace korvane::platform {

FileSet::FileSet(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths)
        Add(path);
}

void FileSet::Add(const std::string& path)
{
    if (const std::optional<FileIdentity> identity = IdentifyFile(path))
        Insert(*identity);
}

void FileSet::Add(const FileSet& other)
{
    for (const FileIdentity& identity : other.files_)
        Insert(identity);
}

void FileSet::Insert(const FileIdentity& identity)
{
    // The first identity not less than this one: with 2 and 5 held, 4 goes in before 5, and a
    // second 5 is dropped.
    const auto at = std::lower_bound(files_.begin(), files_.end(), identity);
    if (at == files_.end() || *at != identity)
        files_.insert(at, identity);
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
