/*
 * Derives each picture's main name from its path and finds the first picture whose output name
 * shares a key with an earlier one's; the overload taking a request only gathers its kinds'
 * suffixes for the one that searches.
 */
#include "convert/output_names.hpp"

#include <map>
#include <vector>

namespace korvane {

std::string DefaultBaseName(const std::string& bmpPath)
{
    // The folder goes first, so that a dot in its name cannot be taken for the extension's:
    // "a.b/pic" gives "pic".
    std::string name = bmpPath.substr(platform::FolderPartLength(bmpPath));
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}

std::optional<OutputClash> FindOutputClash(std::span<const std::string> baseNames, const ConversionRequest& request,
                                           FileNameKeyOf key)
{
    // Both flat kinds of one picture write its ".GRP": that is no clash.
    std::vector<std::string_view> suffixes;
    for (const Kind kind : kKindsInOrder) {
        if (request.*KindFlag(kind))
            suffixes.insert(suffixes.end(), KindSuffixes(kind).begin(), KindSuffixes(kind).end());
    }
    return FindOutputClash(baseNames, suffixes, key);
}

std::optional<OutputClash> FindOutputClash(std::span<const std::string> baseNames,
                                           std::span<const std::string_view> suffixes, FileNameKeyOf key)
{
    std::map<std::string, std::size_t> writer; // output name's key -> picture
    for (std::size_t i = 0; i < baseNames.size(); ++i) {
        for (const std::string_view suffix : suffixes) {
            // emplace keeps the picture already under a key, so `first` is the earliest writer:
            // main names a, b, a give first 0, second 2.
            const auto [other, added] = writer.emplace(key(baseNames[i] + std::string(suffix)), i);
            if (!added && other->second != i)
                return OutputClash{other->second, i, suffix};
        }
    }
    return std::nullopt;
}

} // namespace korvane
