#pragma once
// The catalogues compiled from po/*.po (make_catalogues.py writes their
// definition into the build folder).

#include <span>
#include <string_view>

namespace korvane::language {

struct CatalogueEntry {
    std::string_view text; // as written in the code
    std::string_view translation;
};

struct Catalogue {
    std::string_view language;               // "ja", from po/ja.po
    std::span<const CatalogueEntry> entries; // sorted by `text`, bytewise
};

std::span<const Catalogue> Catalogues();

} // namespace korvane::language
