#pragma once
// The program's own texts are UTF-8. A Windows console shows bytes in its own
// code page (932 on a Japanese system), so there they go in as UTF-16; a file,
// a pipe or a POSIX terminal gets the UTF-8 bytes unchanged.

#include <cstdio>
#include <string_view>

namespace korvane::platform {

// Writes `utf8` to `stream`, which is stdout or stderr.
void WriteText(std::FILE* stream, std::string_view utf8);

// Whether `stream` (stdout or stderr) goes to a terminal (a console on
// Windows), where a line may be rewritten in place.
bool IsTerminal(std::FILE* stream);

} // namespace korvane::platform
