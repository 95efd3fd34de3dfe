// The command line's lines in the user's language, chosen by KORVANE_LANG or
// the locale: a failure line, a warning, a note and the final message, the
// same files in every language, and the note after a picture that every kind
// refused for not being an 8-bit picture.

#include "cli_run.hpp"
#include "support/png_builder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace korvane {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Environment = std::vector<std::pair<std::string, std::string>>;
using test::Result;

// What korvane says in one language, each text as the run below shows it.
struct Texts {
    std::string not256; // the kinds' refusal of a picture that is not 8-bit
    std::string hint;   // the note that follows it
    std::string warning;
    std::string emptyFolder; // the note on a folder without pictures
    std::string done;
    std::string failed;
};

const Texts kToday{
    "256色のBMPファイルを指定してください。",
    "note: it is not an 8-bit picture; --colors N or --palette FILE reduces its colours so that every kind converts it",
    "warning: 1 pixel has an index of 16 or more, at (x 1, y 0): the .GRP keeps their indices, but the _16.PAL has no "
    "word for them",
    "no BMP or PNG file in this folder",
    "変換処理完了",
    "保存処理中にエラーが発生しました",
};
const Texts kEnglish{
    "Give a 256-colour BMP file.",    kToday.hint, kToday.warning, kToday.emptyFolder, "Conversion complete",
    "An error occurred while saving",
};
const Texts kJapanese{
    kToday.not256,
    "備考: 8 ビットの画像ではありません。--colors N か --palette FILE を指定すると減色され、どの形式にも変換できます",
    "警告: インデックスが 16 以上のピクセルが 1 個あります（x 1、y 0）。.GRP にはそのインデックスが残りますが、_16.PAL "
    "にはその色のワードがありません",
    "このフォルダーには BMP・PNG ファイルがありません",
    kToday.done,
    kToday.failed,
};

// Every variable that chooses the language, set or unset, so that the
// test's own environment (KORVANE_LANG=C from ctest, the user's LANG) never
// decides.
Environment Choosing(std::string korvaneLang, std::string language, std::string lang)
{
    return {{"KORVANE_LANG", std::move(korvaneLang)},
            {"LANGUAGE", std::move(language)},
            {"LC_ALL", ""},
            {"LC_MESSAGES", ""},
            {"LANG", std::move(lang)}};
}

struct LanguageCase {
    const char* name;
    Environment environment;
    const Texts* texts;
};

std::ostream& operator<<(std::ostream& os, const LanguageCase& c)
{
    return os << c.name;
}

const LanguageCase kLanguageCases[] = {
    {"LangEnglish", Choosing("", "", "en_US.UTF-8"), &kEnglish},
    {"LangJapanese", Choosing("", "", "ja_JP.UTF-8"), &kJapanese},
    {"LangC", Choosing("", "", "C"), &kToday},
    {"NothingSet", Choosing("", "", ""), &kToday},
    {"KorvaneLangCOverJapanese", Choosing("C", "", "ja_JP.UTF-8"), &kToday},
    {"KorvaneLangEnglishOverJapanese", Choosing("en", "", "ja_JP.UTF-8"), &kEnglish},
    {"LanguageListOverLang", Choosing("", "ja:en", "en_US.UTF-8"), &kJapanese},
};

Result KorvaneIn(const Environment& environment, std::vector<std::string> args)
{
    args.insert(args.begin(), KORVANE_EXE);
    test::RunOptions options;
    options.environment = environment;
    return test::RunProgramWith(args, options);
}

// A 24-bit BMP, which no kind but the transparent pair converts.
Bytes TrueColourBmp()
{
    test::BmpSpec spec;
    spec.width = 2;
    spec.height = 2;
    spec.bitCount = 24;
    spec.pixels = {0x102030, 0x405060, 0x708090, 0xA0B0C0};
    return test::BuildBmp(spec);
}

// An 8-bit picture 16 × 2 (a width every kind takes) with one pixel of
// index 20 at (1, 0), past the 16 words of the _16.PAL; its other entries
// give palette words of their own.
Bytes PastSixteenBmp()
{
    test::BmpSpec spec;
    spec.width = 16;
    spec.height = 2;
    for (int i = 0; i < 256; ++i) {
        const auto level = static_cast<std::uint8_t>(i * 8);
        spec.palette.push_back({level, level, level});
    }
    spec.pixels.assign(32, 3);
    spec.pixels[1] = 20;
    return test::BuildBmp(spec);
}

class InLanguage : public testing::TestWithParam<LanguageCase> {};

TEST_P(InLanguage, FailureLineNoteAndFinalMessage)
{
    const Texts& t = *GetParam().texts;
    test::TempDir src;
    test::TempDir out;
    test::WriteFile(src / "photo.bmp", TrueColourBmp());
    const Result r = KorvaneIn(GetParam().environment, {"--flat16", "-o", out.path(), src / "photo.bmp"});
    EXPECT_EQ(r.status, 1);
    const std::string line = "korvane: " + src / "photo.bmp" + ": ";
    EXPECT_EQ(r.err, line + "--flat16: " + t.not256 + "\n" + line + t.hint + "\n" + t.failed + "\n");
    EXPECT_EQ(r.out, "");
}

TEST_P(InLanguage, WarningNoteAndFinalMessage)
{
    const Texts& t = *GetParam().texts;
    test::TempDir src;
    test::TempDir out;
    test::WriteFile(src / "pic.bmp", PastSixteenBmp());
    std::filesystem::create_directory(src / "empty");
    const Result r = KorvaneIn(GetParam().environment, {"--flat16", "-o", out.path(), src / "empty", src / "pic.bmp"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "korvane: " + src / "empty" + ": " + t.emptyFolder + "\n" + "korvane: " + src / "pic.bmp" +
                         ": --flat16: " + t.warning + "\n");
    EXPECT_EQ(r.out, t.done + "\n");
}

INSTANTIATE_TEST_SUITE_P(Cli, InLanguage, testing::ValuesIn(kLanguageCases),
                         [](const testing::TestParamInfo<LanguageCase>& param) { return param.param.name; });

TEST(InEveryLanguage, TheSameFilesAreWritten)
{
    test::TempDir src;
    test::WriteFile(src / "pic.bmp", PastSixteenBmp());
    std::vector<std::pair<std::string, Bytes>> first;
    std::vector<std::string> said;
    for (const LanguageCase& c : kLanguageCases) {
        SCOPED_TRACE(c.name);
        test::TempDir out;
        const Result r = KorvaneIn(c.environment, {"--all", "-o", out.path(), src / "pic.bmp"});
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.err.find(c.texts->warning), std::string::npos) << r.err;
        said.push_back(r.err);
        std::vector<std::pair<std::string, Bytes>> files;
        for (const std::string& name : out.List())
            files.emplace_back(name, test::ReadFile(out / name));
        ASSERT_FALSE(files.empty());
        if (first.empty())
            first = files;
        else
            EXPECT_EQ(files, first);
    }
    // The runs spoke English and Japanese (today's warnings are the English
    // ones), so the files were compared across languages indeed.
    std::sort(said.begin(), said.end());
    EXPECT_EQ(std::unique(said.begin(), said.end()) - said.begin(), 2);
}

// On a terminal the progress line is blanked by as many columns as it
// takes, not bytes: a Japanese character is three bytes and two columns.
TEST(InEveryLanguage, ProgressLineIsBlankedByItsWidth)
{
    test::TempDir src;
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp"})
        test::WriteFile(src / name, PastSixteenBmp());
    test::TempDir out;
    test::RunOptions options;
    options.stderrTo = test::Stderr::kTerminal;
    options.environment = Choosing("ja", "", "");
    const Result shown =
        test::RunProgramWith({KORVANE_EXE, "--flat256", "-j", "1", "-o", out.path(), src.path()}, options);
    EXPECT_EQ(shown.status, 0);
    const std::string last = "\rkorvane: 3 枚中 3 枚を処理済み";
    const std::string blank = "\r" + std::string(30, ' ') + "\r"; // the 30 columns of the line above
    EXPECT_NE(shown.err.find(last + blank + "korvane: 3 枚中 3 枚を変換、0 枚に失敗した形式あり\n"), std::string::npos)
        << shown.err;
}

// When the note on converting a picture that is not 8-bit follows its
// failure lines, and when not.
struct HintCase {
    const char* name;
    std::vector<std::string> args; // before the picture
    Bytes picture;
    const char* file; // the picture's name
    int hints;        // how many times the note comes
};

std::ostream& operator<<(std::ostream& os, const HintCase& c)
{
    return os << c.name;
}

test::PngSpec TrueColourPngSpec()
{
    test::PngSpec png;
    png.width = 2;
    png.height = 2;
    png.colourType = 2;
    png.pixels = {0x102030, 0x405060, 0x708090, 0xA0B0C0};
    return png;
}

class Hint : public testing::TestWithParam<HintCase> {};

TEST_P(Hint, FollowsOnlyARefusalOfEveryKindForTheBitCount)
{
    test::TempDir src;
    test::TempDir out;
    test::WriteFile(src / GetParam().file, GetParam().picture);
    std::vector<std::string> args = GetParam().args;
    if (args.empty() || args.front() != "check")
        args.insert(args.end(), {"-o", out.path()});
    args.push_back(src / GetParam().file);
    const Result r = KorvaneIn(Choosing("C", "", ""), args);
    const std::string hint = "korvane: " + src / GetParam().file + ": " + kToday.hint + "\n";
    int found = 0;
    for (std::size_t at = r.err.find(hint); at != std::string::npos; at = r.err.find(hint, at + 1))
        ++found;
    EXPECT_EQ(found, GetParam().hints) << r.err;
    if (found > 0) {
        // After the failure lines it explains, before the final message.
        const std::size_t at = r.err.find(hint);
        EXPECT_NE(r.err.rfind(kToday.not256, at), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find(kToday.not256, at), std::string::npos) << r.err;
    }
}

Bytes Unreadable()
{
    return Bytes{'B', 'M', 1, 2, 3};
}

const HintCase kHintCases[] = {
    {"TrueColourPngAll", {"--all"}, test::BuildPng(TrueColourPngSpec()), "photo.png", 1},
    {"TrueColourBmpOneKind", {"--rl256"}, TrueColourBmp(), "photo.bmp", 1},
    {"Quiet", {"--all", "-q"}, test::BuildPng(TrueColourPngSpec()), "photo.png", 0},
    {"AnotherKindConvertedIt", {"--flat16", "--trans-bmp"}, TrueColourBmp(), "photo.bmp", 1},
    {"Reduced", {"--all", "--colors", "16"}, test::BuildPng(TrueColourPngSpec()), "photo.png", 0},
    {"Unreadable", {"--all"}, Unreadable(), "broken.bmp", 0},
    {"UnreadableOneKind", {"--flat16"}, Unreadable(), "broken.bmp", 0},
    {"UnreadableCheck", {"check", "--rl16"}, Unreadable(), "broken.bmp", 0},
    {"TooLarge", {"--flat16", "--max-pixels", "3"}, TrueColourBmp(), "photo.bmp", 0},
    {"WidthRuleOfTextRl", {"--text-rl"}, test::BuildBmp(test::EightBit(5, 1)), "narrow.bmp", 0},
    {"CheckTrueColour", {"check", "--all"}, test::BuildPng(TrueColourPngSpec()), "photo.png", 1},
    {"CheckQuiet", {"check", "--all", "-q"}, test::BuildPng(TrueColourPngSpec()), "photo.png", 0},
};

INSTANTIATE_TEST_SUITE_P(Cli, Hint, testing::ValuesIn(kHintCases),
                         [](const testing::TestParamInfo<HintCase>& param) { return param.param.name; });

} // namespace
} // namespace korvane
