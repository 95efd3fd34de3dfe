// Making one folder on POSIX systems: mkdir.

#include "platform/folder_make_system.hpp"

#include <cerrno>
#include <sys/stat.h>

namespace korvane::platform::folders {

Made MakeOne(const std::string& path)
{
    // 0777: the umask takes away what the user does not want others to have.
    if (::mkdir(path.c_str(), 0777) == 0)
        return Made::kMade;
    return errno == EEXIST ? Made::kExists : Made::kFailed;
}

} // namespace korvane::platform::folders
