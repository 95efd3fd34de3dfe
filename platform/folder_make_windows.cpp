// Making one folder on Windows: CreateDirectoryA.

#include "platform/folder_make_system.hpp"

#include <windows.h>

namespace korvane::platform::folders {

Made MakeOne(const std::string& path)
{
    if (CreateDirectoryA(path.c_str(), nullptr))
        return Made::kMade;
    return GetLastError() == ERROR_ALREADY_EXISTS ? Made::kExists : Made::kFailed;
}

} // namespace korvane::platform::folders
