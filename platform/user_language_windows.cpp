#include "platform/user_language.hpp"

#include <windows.h>

namespace korvane::platform {

std::string SystemLanguageTag()
{
    // The interface language the user reads, not the regional format.
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    if (LCIDToLocaleName(MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT), name, LOCALE_NAME_MAX_LENGTH, 0) == 0)
        return {};
    std::string tag;
    for (const wchar_t* c = name; *c != 0; ++c)
        tag += static_cast<char>(*c < 0x80 ? *c : '?'); // "ja-JP": ASCII by definition
    return tag;
}

} // namespace korvane::platform
