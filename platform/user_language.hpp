#pragma once
// The language the user's system asks for, read where each system keeps it.

#include <functional>
#include <string>

namespace korvane::platform {

// KORVANE_LANG, which wins over the system on every system ("" when unset).
std::string KorvaneLangSetting();

// The system's language tag ("ja_JP.UTF-8", "ja-JP", "en"), or "" when it
// asks for none: on POSIX systems the first of LANGUAGE (its first entry),
// LC_ALL, LC_MESSAGES and LANG that is set and neither empty nor C or POSIX;
// on Windows the user's interface language.
std::string SystemLanguageTag();

// The POSIX variables' order, over `variable` (a getenv).
std::string LocaleVariablesTag(const std::function<const char*(const char*)>& variable);

// Puts the language that KORVANE_LANG or else the system asks for in use;
// each program calls it once as it starts, before any text is shown.
void UseUsersLanguage();

} // namespace korvane::platform
