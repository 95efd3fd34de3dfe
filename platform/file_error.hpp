#pragma once
// Why a file could not be read or written, kept so that a face can tell the
// user what to fix: the path the failing call concerned and the system's
// error code. The design's messages say only which file kind failed; this
// says why.

#include <string>
#include <string_view>

namespace korvane::platform {

struct FileError {
    std::string path; // as the caller named it (8-bit, the system's code page)
    int code = 0;     // errno, or GetLastError() on Windows; 0: no system call failed
    // Our own words for why the file is refused where no system call failed
    // ("is the source itself"), marked with N_ and shown in the language in
    // use; empty otherwise.
    std::string_view note{};
    explicit operator bool() const { return code != 0 || !note.empty(); }
};

// The calling thread's last error code (errno, or GetLastError() on Windows),
// and the same with the path it concerns; call them before anything else
// that may change the code.
int LastErrorCode();
FileError LastError(std::string_view path);

// The system's words for `code` in UTF-8, without a trailing newline:
// strerror, or FormatMessage on Windows. Not safe to call from two threads at
// once (strerror may share its buffer).
std::string ErrorCodeText(int code);

// "path: reason" in UTF-8 (the system's words as it gives them, or the note
// in the language in use), the path converted from the system's code page.
std::string DescribeFileError(const FileError& error);

} // namespace korvane::platform
