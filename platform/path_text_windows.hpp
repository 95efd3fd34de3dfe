#pragma once
// For the Windows files of the platform layer and the Win32 face: path texts
// between the ANSI code page, in which the program holds them, and UTF-16, in
// which Windows reports names. The ANSI code page is the system's (932 on a
// Japanese Windows) or UTF-8, which the programs' manifests ask for.

#include <string>
#include <string_view>

namespace korvane::platform {

// Whether the ANSI code page is UTF-8, which spells every character.
bool AnsiIsUtf8();

std::wstring WideFromAnsi(std::string_view ansi);

// The ANSI code page's spelling of `wide`; `complete` says whether every
// character had one. One that has none becomes "?", which no file name holds,
// never a best-fit look-alike ("é" as "e", a full-width "＼" as "\"), which
// could name another file. Under UTF-8 only a lone surrogate has none.
std::string AnsiFromWide(std::wstring_view wide, bool& complete);

} // namespace korvane::platform
