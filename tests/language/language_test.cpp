// Which language a user gets, and the catalogues' texts.

#include "convert/messages.hpp"
#include "language/language.hpp"
#include "platform/user_language.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace korvane {
namespace {

struct Chosen {
    const char* setting; // KORVANE_LANG
    const char* systemTag;
    const char* language;
};

TEST(ChooseLanguage, SettingWinsThenTheSystemThenNone)
{
    const Chosen cases[] = {
        {"", "", ""},                // nothing asks: the texts as written
        {"", "ja_JP.UTF-8", "ja"},   // POSIX locale
        {"", "ja-JP", "ja"},         // Windows' interface language
        {"", "en_US.UTF-8", "en"},   //
        {"", "de_DE.UTF-8", "en"},   // a language without a catalogue reads English
        {"", "C", ""},               //
        {"", "POSIX", ""},           //
        {"en", "ja_JP.UTF-8", "en"}, // KORVANE_LANG wins
        {"ja", "en_US.UTF-8", "ja"}, //
        {"ja", "", "ja"},            //
        {"C", "ja_JP.UTF-8", ""},    // and can ask for the texts as written
        {"JA", "", "ja"},            // case ignored
    };
    for (const Chosen& c : cases)
        EXPECT_EQ(language::ChooseLanguage(c.setting, c.systemTag), c.language) << c.setting << " / " << c.systemTag;
}

TEST(LocaleVariables, FirstThatNamesALanguageInPosixOrder)
{
    using Env = std::map<std::string, std::string>;
    struct Case {
        Env env;
        const char* tag;
    };
    const Case cases[] = {
        {{}, ""},
        {{{"LANG", "ja_JP.UTF-8"}}, "ja_JP.UTF-8"},
        {{{"LANG", "ja_JP.UTF-8"}, {"LC_MESSAGES", "en_GB.UTF-8"}}, "en_GB.UTF-8"},
        {{{"LANG", "ja_JP.UTF-8"}, {"LC_ALL", "en_US.UTF-8"}, {"LC_MESSAGES", "de_DE"}}, "en_US.UTF-8"},
        {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "ja:en"}}, "ja"},
        // Set but empty, or C/POSIX: passed over for the next.
        {{{"LANG", "ja_JP.UTF-8"}, {"LC_ALL", ""}, {"LANGUAGE", ""}}, "ja_JP.UTF-8"},
        {{{"LANG", "ja_JP.UTF-8"}, {"LC_ALL", "C.UTF-8"}}, "ja_JP.UTF-8"},
        {{{"LANG", "C"}, {"LC_MESSAGES", "POSIX"}}, ""},
    };
    for (const Case& c : cases) {
        const std::string tag = platform::LocaleVariablesTag([&](const char* name) -> const char* {
            const auto found = c.env.find(name);
            return found != c.env.end() ? found->second.c_str() : nullptr;
        });
        EXPECT_EQ(tag, c.tag);
    }
}

// A language in use for the length of one test.
class InUse {
public:
    explicit InUse(const char* language) { EXPECT_TRUE(language::UseLanguage(language)); }
    ~InUse() { language::UseLanguage(""); }
    InUse(const InUse&) = delete;
    InUse& operator=(const InUse&) = delete;
};

TEST(Tr, EachLanguageFromItsCatalogueAndTheTextAsWrittenWithoutOne)
{
    EXPECT_EQ(language::Tr(messages::kConvertDone), "変換処理完了");
    {
        const InUse english("en");
        EXPECT_EQ(language::LanguageInUse(), "en");
        EXPECT_EQ(language::Tr(messages::kConvertDone), "Conversion complete");
        // A text that is not one of ours (a system's own words) stays as it is.
        EXPECT_EQ(language::Tr("No such file or directory"), "No such file or directory");
    }
    {
        const InUse japanese("ja");
        EXPECT_EQ(language::Tr(messages::kConvertDone), "変換処理完了");
    }
    EXPECT_EQ(language::LanguageInUse(), "");
    EXPECT_FALSE(language::UseLanguage("xx"));
    EXPECT_EQ(language::Tr(messages::kConvertDone), "変換処理完了");
}

TEST(FillIn, ReplacesEachNameOnceAndLeavesOtherBraces)
{
    EXPECT_EQ(language::FillIn("{file}: {n} of {n}", {{"file", "a{n}.bmp"}, {"n", "3"}}), "a{n}.bmp: 3 of 3");
    EXPECT_EQ(language::FillIn("{unknown} {", {{"n", "3"}}), "{unknown} {");
}

} // namespace
} // namespace korvane
