#pragma once
// Between folder_make.cpp, which walks up a path, and each system's file,
// which makes one folder.

#include <string>

namespace korvane::platform::folders {

enum class Made { kMade, kExists, kFailed };

// Makes the one folder `path`, whose parent is a folder. kExists when
// something, a folder or not, is already there; kFailed leaves the system's
// reason for LastErrorCode().
Made MakeOne(const std::string& path);

} // namespace korvane::platform::folders
