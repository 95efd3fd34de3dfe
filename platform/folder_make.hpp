#pragma once
// Making a command's output folder, with the folders above it, where they are
// missing: a build writes into folders that a clean checkout does not have.

#include "platform/file_error.hpp"

#include <string>

namespace korvane::platform {

// Makes the folder `path` names and every missing folder above it. True when
// it is a folder afterwards, made now or before (by another process a moment
// earlier, too). False, with `error` naming the part that could not be made
// and why: the system's reason, or "exists and is not a folder" for a file in
// the way. Folders made before a failure stay.
bool MakeFolders(const std::string& path, FileError& error);

} // namespace korvane::platform
