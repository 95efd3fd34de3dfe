#pragma once
// Texts and folders for the Windows tests. The test sources are UTF-8, while
// the code under test takes 8-bit texts in the ANSI code page (932 for a test
// program without the programs' manifest under a Japanese locale, as on a
// Windows older than 10 version 1903), as Windows hands them to CreateFileA; the tests convert, and look at what was
// written through the wide (UTF-16) functions, which show the names as Windows sees them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::test {

// UTF-8 to UTF-16 and back.
std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);

// UTF-8 to the ANSI code page; nullopt when that code page cannot spell it.
// Under UTF-8, the programs' own code page through their manifests, the text
// is its own spelling.
std::optional<std::string> Ansi(std::string_view utf8);

// The ANSI code page's number: 932 for Japanese, 65001 for UTF-8.
unsigned AnsiCodePage();

// The ANSI code page this run must have, from KORVANE_REQUIRE_ACP, which the
// build's test runner sets as it starts Wine with a Japanese locale (932, or
// 65001 for a program that carries the programs' manifest); 0 when any will do.
unsigned RequiredCodePage();

// Names in `folder`, sorted, without "." and "..".
std::vector<std::wstring> ListWide(const std::wstring& folder);

// The bytes of the file at `path`; empty when it cannot be read.
std::vector<unsigned char> ReadWide(const std::wstring& path);

} // namespace korvane::test

// Skips the test when the ANSI code page cannot spell Japanese (it is neither
// 932 nor UTF-8), or fails it when the run was meant to have another one.
#define KORVANE_NEED_JAPANESE_CODE_PAGE()                                                                              \
    do {                                                                                                               \
        const unsigned acp = ::korvane::test::AnsiCodePage();                                                          \
        const unsigned required = ::korvane::test::RequiredCodePage();                                                 \
        if (required != 0 && acp != required)                                                                          \
            FAIL() << "the ANSI code page is " << acp << ", not " << required                                          \
                   << "; start Wine with LANG=ja_JP.UTF-8 (and the locale generated)";                                 \
        if (acp != 932 && acp != 65001)                                                                                \
            GTEST_SKIP() << "needs an ANSI code page that spells Japanese (932 or UTF-8) for its file names";          \
    } while (false)
