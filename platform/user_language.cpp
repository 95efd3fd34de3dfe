/*
 * Puts the user's language in use: UseUsersLanguage hands KORVANE_LANG and the system's tag to
 * ChooseLanguage, while LocaleVariablesTag searches the POSIX variables through a lookup its
 * caller passes in.
 */
#include "platform/user_language.hpp"

#include "language/language.hpp"

#include <cstdlib>
#include <string_view>

namespace korvane::platform {

namespace {

// "C", "POSIX", "C.UTF-8": the locale of no language, which scripts set.
bool IsNoLanguage(std::string_view value)
{
    // "C.UTF-8" is cut to "C"; with neither mark, find_first_of gives npos and the whole value
    // stays.
    const std::string_view name = value.substr(0, value.find_first_of(".@"));
    return name == "C" || name == "POSIX";
}

} // namespace

std::string KorvaneLangSetting()
{
    const char* value = std::getenv("KORVANE_LANG");
    return value != nullptr ? value : "";
}

std::string LocaleVariablesTag(const std::function<const char*(const char*)>& variable)
{
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* found = variable(name);
        if (found == nullptr)
            continue;
        std::string_view value = found;
        if (std::string_view(name) == "LANGUAGE")
            value = value.substr(0, value.find(':')); // "ja:en": its first entry
        // LANGUAGE="C:ja" leaves "C" here, so the search goes on to LC_ALL and "ja" is not used.
        if (!value.empty() && !IsNoLanguage(value))
            return std::string(value);
    }
    return {};
}

void UseUsersLanguage()
{
    language::UseLanguage(language::ChooseLanguage(KorvaneLangSetting(), SystemLanguageTag()));
}

} // namespace korvane::platform
