/*
 * Joins folder and name texts by each system's own FolderPartLength and kPathSeparator.
 */
#include "platform/path_text.hpp"

namespace korvane::platform {

std::string InFolder(const std::string& folder, const std::string& name)
{
    if (FolderPartLength(folder) == folder.size())
        return folder + name;
    return folder + kPathSeparator + name;
}

} // namespace korvane::platform
