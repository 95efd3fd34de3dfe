// --help and usage errors in the language the environment chooses: every
// command's help in Japanese and English, the texts as written where no
// language is chosen, and the layout help2man reads kept in both.

#include "cli_run.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace korvane {
namespace {

using Environment = std::vector<std::pair<std::string, std::string>>;

enum class Language { kAsWritten, kEnglish, kJapanese };

struct LanguageCase {
    const char* name;
    Environment environment; // every variable that chooses a language, set or unset
    Language expected;
};

// Each case sets or unsets all the variables that could choose, so that the
// environment ctest runs in (KORVANE_LANG=C, the user's LANG) cannot leak in.
Environment Choosing(std::string korvaneLang, std::string lang)
{
    return {{"KORVANE_LANG", std::move(korvaneLang)},
            {"LANGUAGE", ""},
            {"LC_ALL", ""},
            {"LC_MESSAGES", ""},
            {"LANG", std::move(lang)}};
}

const LanguageCase kLanguageCases[] = {
    {"LangEnglish", Choosing("", "en_US.UTF-8"), Language::kEnglish},
    {"LangJapanese", Choosing("", "ja_JP.UTF-8"), Language::kJapanese},
    {"LangC", Choosing("", "C"), Language::kAsWritten},
    {"KorvaneLangC", Choosing("C", "ja_JP.UTF-8"), Language::kAsWritten},
    {"KorvaneLangEnglishOverJapaneseLang", Choosing("en", "ja_JP.UTF-8"), Language::kEnglish},
};

void PrintTo(const LanguageCase& c, std::ostream* out)
{
    *out << c.name;
}

const char* const kCommands[] = {"", "decode", "check", "reduce", "palette"};

test::Result RunIn(const char* command, std::vector<std::string> args, const Environment& environment)
{
    std::vector<std::string> argv = {KORVANE_EXE};
    if (*command != '\0')
        argv.push_back(command);
    argv.insert(argv.end(), args.begin(), args.end());
    test::RunOptions options;
    options.environment = environment;
    return test::RunProgramWith(argv, options);
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The option lines of --help as help2man finds them: two spaces, the
// spellings ("-o, --out-dir DIR"), two spaces or the line's end. Only the
// spellings, in order.
std::vector<std::string> OptionSpellings(const std::string& help)
{
    static const std::regex kOptionLine("  ((-[a-z], )?--[a-z0-9-]*( [A-Za-z]+)?)(  .*)?");
    std::vector<std::string> spellings;
    for (const std::string& line : Lines(help)) {
        std::smatch match;
        if (std::regex_match(line, match, kOptionLine))
            spellings.push_back(match[1]);
    }
    return spellings;
}

// The code points of a UTF-8 text.
std::vector<std::uint32_t> CodePoints(const std::string& text)
{
    std::vector<std::uint32_t> codes;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        std::uint32_t code = length == 1 ? byte : byte & (0x7Fu >> length);
        for (std::size_t k = 1; k < length && i + k < text.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
        codes.push_back(code);
        i += length;
    }
    return codes;
}

// Columns a terminal gives the line: two for the Japanese characters (CJK
// punctuation, kana, kanji and fullwidth forms), one for the others.
std::size_t Columns(const std::string& line)
{
    std::size_t columns = 0;
    for (const std::uint32_t code : CodePoints(line))
        columns += code >= 0x3000 && code <= 0xFFEF ? 2 : 1;
    return columns;
}

// Whether the text has kana in it: Japanese, not English.
bool HasJapanese(const std::string& text)
{
    const std::vector<std::uint32_t> codes = CodePoints(text);
    return std::any_of(codes.begin(), codes.end(), [](std::uint32_t code) { return code >= 0x3040 && code <= 0x30FF; });
}

// Each command's --help with KORVANE_LANG=C, run once for every case.
const test::Result& HelpAsWritten(const std::string& command)
{
    static std::map<std::string, test::Result> helps;
    if (!helps.contains(command))
        helps[command] = RunIn(command.c_str(), {"--help"}, Choosing("C", ""));
    return helps[command];
}

class HelpInLanguage : public testing::TestWithParam<LanguageCase> {};

// The text as written is today's English; English is the same text, read
// from its catalogue; Japanese keeps every option line for help2man, the
// synopsis under help2man's Japanese "使用法:", and 80 columns.
TEST_P(HelpInLanguage, EveryCommandsHelp)
{
    const LanguageCase& c = GetParam();
    for (const char* command : kCommands) {
        SCOPED_TRACE(std::string("korvane ") + command);
        const test::Result& asWritten = HelpAsWritten(command);
        ASSERT_EQ(asWritten.status, 0) << asWritten.err;
        ASSERT_EQ(asWritten.out.rfind("Usage: korvane", 0), 0u) << asWritten.out;
        ASSERT_FALSE(HasJapanese(asWritten.out)) << asWritten.out;
        ASSERT_FALSE(OptionSpellings(asWritten.out).empty()) << asWritten.out;

        const test::Result help = RunIn(command, {"--help"}, c.environment);
        EXPECT_EQ(help.status, 0) << help.err;
        EXPECT_EQ(help.err, "");
        if (c.expected != Language::kJapanese) {
            EXPECT_EQ(help.out, asWritten.out);
            continue;
        }
        EXPECT_EQ(help.out.rfind("使用法: korvane", 0), 0u) << help.out;
        EXPECT_TRUE(HasJapanese(help.out)) << help.out;
        EXPECT_EQ(OptionSpellings(help.out), OptionSpellings(asWritten.out)) << help.out;
        EXPECT_NE(help.out.find("\n終了ステータス:\n"), std::string::npos) << help.out;
        for (const std::string& line : Lines(help.out))
            EXPECT_LE(Columns(line), 80u) << line;
    }
}

// A usage error says the error, the synopsis and where to learn more in the
// chosen language, and exits 2 whatever the language.
TEST_P(HelpInLanguage, UsageError)
{
    const LanguageCase& c = GetParam();
    struct Expected {
        const char* command;
        std::vector<std::string> args;
        std::string english;
        std::string japanese;
    };
    const Expected errors[] = {
        {"", {"--bogus", "a.bmp"}, "korvane: unknown option '--bogus'", "korvane: 不明なオプション '--bogus'"},
        {"check",
         {"--colors", "16", "--palette", "p.gpl", "a.bmp"},
         "korvane check: options '--colors' and '--palette' exclude each other: reduce to N colours, or map to FILE's",
         "korvane check: オプション '--colors' と '--palette' は同時に指定できません: N 色に減色するか、FILE "
         "の色に写像するかのどちらかです"},
        {"reduce",
         {"--colors", "300", "a.bmp"},
         "korvane reduce: option '--colors' wants a number of colours from 2 to 256, not '300'",
         "korvane reduce: オプション '--colors' には 2 から 256 までの色数を指定してください ('300' は不可)"},
        {"decode",
         {"a.GRP"},
         "korvane decode: --width is required: the files do not store their width",
         "korvane decode: --width は必須です: ファイルには幅が記録されていません"},
        {"palette",
         {"--out-dir"},
         "korvane palette: option '--out-dir' needs a value",
         "korvane palette: オプション '--out-dir' には値が必要です"},
    };
    for (const Expected& e : errors) {
        const std::string name = std::string("korvane") + (*e.command ? " " : "") + e.command;
        SCOPED_TRACE(name);
        const test::Result run = RunIn(e.command, e.args, c.environment);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        const std::vector<std::string> lines = Lines(run.err);
        ASSERT_GE(lines.size(), 3u) << run.err;
        const bool japanese = c.expected == Language::kJapanese;
        EXPECT_EQ(lines.front(), japanese ? e.japanese : e.english);
        EXPECT_EQ(lines[1].rfind(japanese ? "使用法: " + name : "Usage: " + name, 0), 0u) << run.err;
        EXPECT_EQ(lines.back(), japanese ? "詳しくは '" + name + " --help' を実行してください。"
                                         : "Try '" + name + " --help' for more information.");
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, HelpInLanguage, testing::ValuesIn(kLanguageCases),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace
} // namespace korvane
