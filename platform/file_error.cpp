/*
 * Pairs a path with the system's last error code and words the pair as one line.
 */
#include "platform/file_error.hpp"

#include "language/language.hpp"
#include "platform/path_text.hpp"

namespace korvane::platform {

FileError LastError(std::string_view path)
{
    // Read first, since copying the path may allocate and change it.
    const int code = LastErrorCode();
    return FileError{std::string(path), code, {}};
}

std::string DescribeFileError(const FileError& error)
{
    return PathToUtf8(error.path) + ": " +
           (error.code != 0 ? ErrorCodeText(error.code) : std::string(language::Tr(error.note)));
}

} // namespace korvane::platform
