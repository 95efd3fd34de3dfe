#pragma once
// For the POSIX files of the platform layer: the stamp of a file from what
// stat or fstat gave.

#include "platform/file_identity.hpp"

#include <sys/stat.h>

namespace korvane::platform {

// Nothing for anything but a regular file.
std::optional<FileStamp> StampOf(const struct ::stat& st);

} // namespace korvane::platform
