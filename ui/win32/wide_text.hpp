#pragma once
// Texts between the Win32 face and the rest. Windows' controls speak UTF-16;
// our own texts are UTF-8, and paths are 8-bit texts in the ANSI code page,
// as the file functions of korvane.exe take them: UTF-8, which the manifest
// asks for, or the system's own code page on Windows before 10 version 1903.

#include <string>
#include <string_view>

namespace korvane::win32 {

std::wstring WideFromUtf8(std::string_view utf8);
std::wstring WideFromAnsi(std::string_view ansi);
std::string Utf8FromWide(std::wstring_view wide);

// The ANSI code page's spelling of `wide`. A character the code page lacks
// (under UTF-8, only a lone surrogate) becomes "?", which no file name holds,
// never a look-alike: Windows' best-fit mapping would turn a full-width "＼"
// into a separator and "é" into "e", naming another file than the one the
// user chose.
std::string AnsiFromWide(std::wstring_view wide);

// A path the user chose (a picker, a dropped file) as the ANSI code page spells
// it: as it stands when the code page can (under UTF-8, always but for a lone
// surrogate), else its short name, which is spelled in ASCII where the volume
// keeps short names; else with "?" for what cannot be spelled, which then
// cannot be opened.
std::string AnsiPathFromWide(const std::wstring& path);

} // namespace korvane::win32
