#pragma once
// For the Windows files of the platform layer: the stamp of a file already
// open.

#include "platform/file_identity.hpp"

namespace korvane::platform {

// From the file's handle; nothing for anything but a file on a disk.
std::optional<FileStamp> StampOpenFile(void* handle);

} // namespace korvane::platform
