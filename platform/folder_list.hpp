#pragma once
// What a folder holds, for the command line's folder and wildcard inputs. Names
// are 8-bit texts in the system's code page, as every path here is.

#include "platform/file_error.hpp"

#include <optional>
#include <string>
#include <vector>

namespace korvane::platform {

// The names of the files directly inside `folder` (links to files included;
// folders and devices left out), in no particular order. False, with `error`
// set, when the folder cannot be read.
bool ListFiles(const std::string& folder, std::vector<std::string>& names, FileError& error);

// Where the shells leave wildcards to the program (Windows): the names
// (without folder) of the entries whose long name matches the last part of
// `pattern`, in which * stands for any run of characters and ? for one; "."
// and ".." left out; an empty list when nothing matches. Nothing when
// `pattern` names a file as it stands: it holds no wildcard, or the system's
// shells expand wildcards before a program sees them (POSIX).
std::optional<std::vector<std::string>> MatchWildcard(const std::string& pattern);

} // namespace korvane::platform
