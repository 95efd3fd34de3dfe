/*
 * Looks texts up in the catalogues through one shared atomic pointer, which UseLanguage sets and
 * Tr and LanguageInUse load afresh on each call. ChooseLanguage only turns a setting or system tag
 * into a language name; the result takes effect once it is passed to UseLanguage. While the
 * pointer is null, texts come back as written.
 */
#include "language/language.hpp"

#include "language/catalogue.hpp"

#include <algorithm>
#include <atomic>

namespace korvane::language {

namespace {

std::atomic<const Catalogue*> inUse{nullptr};

const Catalogue* FindCatalogue(std::string_view language)
{
    for (const Catalogue& catalogue : Catalogues()) {
        if (catalogue.language == language)
            return &catalogue;
    }
    return nullptr;
}

// "ja" of "ja_JP.UTF-8", "ja-JP" or "JA"; "c" of "C.UTF-8".
std::string LanguageOfTag(std::string_view tag)
{
    // Without a separator find_first_of gives npos, and substr then takes the whole tag.
    std::string language(tag.substr(0, tag.find_first_of("_-.@:")));
    for (char& c : language)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return language;
}

} // namespace

std::string_view Tr(std::string_view text)
{
    const Catalogue* catalogue = inUse.load(std::memory_order_acquire);
    if (catalogue == nullptr)
        return text;
    const auto entries = catalogue->entries;
    // The binary search relies on the entries' bytewise order. It gives the first entry not below
    // `text`, which may be a different text, hence the equality check after it.
    const auto at = std::lower_bound(entries.begin(), entries.end(), text,
                                     [](const CatalogueEntry& entry, std::string_view t) { return entry.text < t; });
    if (at == entries.end() || at->text != text)
        return text;
    return at->translation;
}

std::string FillIn(std::string_view pattern, std::initializer_list<std::pair<std::string_view, std::string>> values)
{
    std::string text;
    text.reserve(pattern.size());
    // One pass, so that a value holding "{name}" (a file's name) is never filled in again.
    while (!pattern.empty()) {
        const std::size_t open = pattern.find('{');
        text += pattern.substr(0, open);
        if (open == std::string_view::npos)
            break;
        pattern.remove_prefix(open);
        const std::size_t close = pattern.find('}');
        const std::string_view name =
            close == std::string_view::npos ? std::string_view() : pattern.substr(1, close - 1);
        const auto value = std::find_if(values.begin(), values.end(), [&](const auto& v) { return v.first == name; });
        if (value == values.end()) {
            // An unknown name keeps its brace and the scan resumes just behind it. With a value
            // for b alone, "{a {b}" first yields the name "a {b", which matches nothing, and then
            // "{b}" is filled.
            text += '{';
            pattern.remove_prefix(1);
            continue;
        }
        text += value->second;
        pattern.remove_prefix(close + 1);
    }
    return text;
}

std::string Tr(std::string_view pattern, std::initializer_list<std::pair<std::string_view, std::string>> values)
{
    return FillIn(Tr(pattern), values);
}

std::string ChooseLanguage(std::string_view setting, std::string_view systemTag)
{
    const std::string_view tag = setting.empty() ? systemTag : setting;
    const std::string language = LanguageOfTag(tag);
    if (language.empty() || language == "c" || language == "posix")
        return {};
    return FindCatalogue(language) != nullptr ? language : "en";
}

bool UseLanguage(std::string_view language)
{
    const Catalogue* catalogue = language.empty() ? nullptr : FindCatalogue(language);
    // An unknown language stores null too, so the one in use before is dropped. The release pairs
    // with the acquire loads in the readers.
    inUse.store(catalogue, std::memory_order_release);
    return catalogue != nullptr || language.empty();
}

std::string_view LanguageInUse()
{
    const Catalogue* catalogue = inUse.load(std::memory_order_acquire);
    return catalogue != nullptr ? catalogue->language : std::string_view();
}

} // namespace korvane::language
