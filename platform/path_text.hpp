#pragma once
// Splitting a path text into its folder and its file name. Paths are 8-bit
// texts in the process's code page. On Windows that is UTF-8 where the
// programs' manifests are honoured (Windows 10 version 1903 on), else the
// system's, which may be a double-byte one (Shift-JIS), whose second bytes
// include 0x5C, the byte of "\": in "ソ" (0x83 0x5C) that byte is part of the
// character, not a separator.

#include <cstddef>
#include <string>
#include <string_view>

namespace korvane::platform {

// The separator that joins a folder and a name: "/", or "\" on Windows. A
// "\" on Linux would be part of a file name, so each system gets its own.
extern const char kPathSeparator;

// Bytes of the folder part of `path`, its last separator included; 0 when the
// path names a file in the current folder. On Windows "\", "/" and the ":" of
// a drive ("C:name") end a folder part; elsewhere only "/" does.
std::size_t FolderPartLength(std::string_view path);

// The file `name` of `folder`: one separator between them unless the folder
// text ends in one (or is empty).
std::string InFolder(const std::string& folder, const std::string& name);

// `path` as UTF-8, for showing it with the program's texts: converted from the
// ANSI code page on Windows, unchanged elsewhere (file names there are bytes,
// and UTF-8 by custom).
std::string PathToUtf8(std::string_view path);

// A key under which two file names compare equal when they name the same file
// in one folder: the name itself on POSIX systems, whose names are bytes; on
// Windows, whose names ignore case, the name upper-cased.
std::string FileNameKey(std::string_view name);

// Whether `path` names an existing folder (following links).
bool IsFolder(const char* path);

} // namespace korvane::platform
