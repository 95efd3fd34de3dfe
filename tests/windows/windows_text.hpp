#pragma once
// Texts and folders for the Windows tests. The test sources are UTF-8, while
// the code under test takes 8-bit texts in the ANSI code page, as Windows
// hands them to CreateFileA; the tests convert, and look at what was written
// through the wide (UTF-16) functions, which show the names as Windows sees them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::test {

// UTF-8 to UTF-16 and back.
std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);

// UTF-8 to the ANSI code page; nullopt when that code page cannot spell it.
std::optional<std::string> Ansi(std::string_view utf8);

// The ANSI code page's number (932 for Japanese).
unsigned AnsiCodePage();

// Whether this run must have the Japanese code page: KORVANE_REQUIRE_ACP=932
// is set by the build's test runner, which starts Wine with a Japanese locale.
bool JapaneseCodePageRequired();

// Names in `folder`, sorted, without "." and "..".
std::vector<std::wstring> ListWide(const std::wstring& folder);

// The bytes of the file at `path`; empty when it cannot be read.
std::vector<unsigned char> ReadWide(const std::wstring& path);

} // namespace korvane::test

// Skips the test when the ANSI code page is not Japanese, or fails it when
// the run was meant to have that code page.
#define KORVANE_NEED_JAPANESE_CODE_PAGE()                                                                              \
    do {                                                                                                               \
        if (::korvane::test::AnsiCodePage() != 932) {                                                                  \
            if (::korvane::test::JapaneseCodePageRequired())                                                           \
                FAIL() << "the ANSI code page is " << ::korvane::test::AnsiCodePage()                                  \
                       << ", not 932; start Wine with LANG=ja_JP.UTF-8 (and the locale generated)";                    \
            GTEST_SKIP() << "needs the Japanese ANSI code page (932) to spell its file names";                         \
        }                                                                                                              \
    } while (false)
