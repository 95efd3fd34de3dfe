#pragma once
// What a folder holds, for the command line's folder and wildcard inputs. Names
// are 8-bit texts in the system's code page, as every path here is.

#include "platform/file_error.hpp"

#include <string>
#include <vector>

namespace korvane::platform {

// The names of the files directly inside `folder` (links to files included;
// folders and devices left out), in no particular order. False, with `error`
// set, when the folder cannot be read.
bool ListFiles(const std::string& folder, std::vector<std::string>& names, FileError& error);

#if defined(_WIN32)
// The names (without folder) of the entries that match `pattern`, whose last
// part may hold the wildcards * and ?; "." and ".." are left out. Windows'
// shells leave wildcards to the program. An empty list when nothing matches.
std::vector<std::string> MatchWildcard(const std::string& pattern);
#endif

} // namespace korvane::platform
