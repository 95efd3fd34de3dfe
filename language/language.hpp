#pragma once
// The texts users read, in their language. Every text is written in the code
// as it is shown when no language is chosen (the identifier of its
// translations); `Tr` gives it in the language in use. The translations are
// the catalogues made from po/LANG.po at build time, so no program needs a
// file beside it.

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace korvane::language {

// Marks a text for the catalogues where it cannot be translated yet (a table
// read before the language is chosen); pass it through `Tr` when shown.
constexpr std::string_view N_(std::string_view text)
{
    return text;
}

// The same for tables that keep their texts as C strings (the dialog
// templates), which must stay constant expressions.
constexpr const char* N_(const char* text)
{
    return text;
}

// `text` in the language in use: as written when none is, or when the
// language's catalogue lacks it (a text that is not one of ours, such as a
// system's own words).
std::string_view Tr(std::string_view text);

// `Tr(pattern)` with each {name} replaced by its value.
std::string Tr(std::string_view pattern, std::initializer_list<std::pair<std::string_view, std::string>> values);

// `pattern` with each {name} replaced by its value, without translating it.
std::string FillIn(std::string_view pattern, std::initializer_list<std::pair<std::string_view, std::string>> values);

// The language that `setting` (KORVANE_LANG) or else the system's language
// tag ("ja_JP.UTF-8", "en-US", "de") asks for: a language with a catalogue,
// "en" for any other, or "" (the texts as written) when neither asks for one
// or one is "C" or "POSIX". A setting of "C" keeps the texts as written on
// every system.
std::string ChooseLanguage(std::string_view setting, std::string_view systemTag);

// Puts `language` ("ja", "en", or "" for the texts as written) in use for
// every later `Tr`; false (and the texts as written) when it has no
// catalogue. Threads may translate while another puts a language in use.
bool UseLanguage(std::string_view language);

// The language in use ("" when none).
std::string_view LanguageInUse();

} // namespace korvane::language
