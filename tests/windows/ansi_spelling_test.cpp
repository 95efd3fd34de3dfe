// Names as Windows reports them (UTF-16) spelled in the ANSI code page, by the
// platform layer (watched folders' names) and by the dialog (picked and
// dropped paths): UTF-8 in a program with the programs' manifest (the dialog's
// tests), 932 in one without (the Windows tests, as on a Windows that ignores
// the manifest). Never a best-fit look-alike; "?" for what has no spelling.

#include "platform/path_text_windows.hpp"
#include "support/bmp_builder.hpp"
#include "ui/win32/wide_text.hpp"
#include "windows_text.hpp"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace korvane {
namespace {

struct SpellingCase {
    std::wstring wide;
    const char* inUtf8; // the spelling under UTF-8, itself UTF-8
    bool completeInUtf8;
    const char* in932; // the spelling under code page 932, as UTF-8; null: not looked at
    bool completeIn932;
};

const SpellingCase kSpellingCases[] = {
    {L"画像ソ\\表.bmp", "画像ソ\\表.bmp", true, "画像ソ\\表.bmp", true},
    {L"café_한글.bmp", "café_한글.bmp", true, "caf?_??.bmp", false},
    {L"straße", "straße", true, "stra?e", false},
    {L"a\xD800z", "a?z", false, "a?z", false},             // a lone high surrogate
    {L"\xDC00z", "?z", false, "?z", false},                // a lone low one
    {L"x\U0001F600", "x\U0001F600", true, nullptr, false}, // a pair, outside the Basic Multilingual Plane
};

TEST(AnsiSpelling, EveryCharacterSpelledOrQuestionMarkedAlikeInThePlatformAndTheDialog)
{
    KORVANE_NEED_JAPANESE_CODE_PAGE();
    const bool utf8 = test::AnsiCodePage() == CP_UTF8;
    for (const SpellingCase& c : kSpellingCases) {
        const std::string label = test::Utf8(c.wide);
        bool complete = utf8 ? !c.completeInUtf8 : !c.completeIn932; // each case must set it
        const std::string spelled = platform::AnsiFromWide(c.wide, complete);
        if (utf8) {
            EXPECT_EQ(spelled, c.inUtf8) << label;
            EXPECT_EQ(complete, c.completeInUtf8) << label;
        } else {
            if (c.in932 != nullptr) {
                EXPECT_EQ(spelled, *test::Ansi(c.in932)) << label;
            }
            EXPECT_EQ(complete, c.completeIn932) << label;
        }
        EXPECT_EQ(win32::AnsiFromWide(c.wide), spelled) << label;
        if (complete) {
            EXPECT_EQ(platform::WideFromAnsi(spelled), c.wide) << label;
        }
    }
}

// A chosen file is taken by a path that names it: as it is where the code
// page spells it, else by its short name, never by a look-alike.
TEST(AnsiSpelling, AChosenPathNamesTheFileChosen)
{
    KORVANE_NEED_JAPANESE_CODE_PAGE();
    test::TempDir dir;
    test::WriteFile(dir / "cafe.bmp", {'B', 'M'}); // the look-alike
    const std::wstring chosen = test::Wide(dir.path() + "\\café_한.bmp");
    test::WriteFile(dir / "source.bmp", {'B', 'M'});
    ASSERT_TRUE(MoveFileW(test::Wide(dir / "source.bmp").c_str(), chosen.c_str()));

    const std::string path = win32::AnsiPathFromWide(chosen);
    EXPECT_NE(path, dir / "cafe.bmp");
    wchar_t longName[MAX_PATH] = {};
    ASSERT_GT(GetLongPathNameW(win32::WideFromAnsi(path).c_str(), longName, MAX_PATH), 0u) << path;
    EXPECT_EQ(std::wstring(longName), chosen);
    if (test::AnsiCodePage() == CP_UTF8) {
        EXPECT_EQ(path, test::Utf8(chosen));
    } else {
        EXPECT_EQ(path.find('?'), std::string::npos) << "the short name";
    }
}

} // namespace
} // namespace korvane
