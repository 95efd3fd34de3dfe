#include "platform/folder_make.hpp"

#include "language/language.hpp"
#include "platform/folder_make_system.hpp"
#include "platform/path_text.hpp"

namespace korvane::platform {

namespace {

constexpr std::string_view kNotAFolder = language::N_("exists and is not a folder");

// `path` without the separators it ends in ("out/" names the folder "out"),
// down to a root ("/") or a drive ("C:"), which stay as they are.
std::string WithoutTrailingSeparators(std::string path)
{
    // A separator ends the folder part; a last byte that merely looks like
    // one (the second byte of a double-byte character) does not.
    while (path.size() > 1 && (path.back() == '/' || path.back() == kPathSeparator) &&
           FolderPartLength(path) == path.size() && path[path.size() - 2] != ':')
        path.pop_back();
    return path;
}

} // namespace

bool MakeFolders(const std::string& path, FileError& error)
{
    const std::string folder = WithoutTrailingSeparators(path);
    if (folder.empty() || IsFolder(folder.c_str()))
        return true;
    // The folders above it first, from the top down.
    const std::size_t parent = FolderPartLength(folder);
    if (parent > 0 && parent < folder.size() && !MakeFolders(folder.substr(0, parent), error))
        return false;
    switch (folders::MakeOne(folder)) {
    case folders::Made::kMade:
        return true;
    case folders::Made::kExists:
        if (IsFolder(folder.c_str()))
            return true;
        error = FileError{folder, 0, kNotAFolder};
        return false;
    case folders::Made::kFailed:
        break;
    }
    error = LastError(folder);
    return false;
}

} // namespace korvane::platform
