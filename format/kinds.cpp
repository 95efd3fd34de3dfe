/*
 * Answers from static constexpr tables, so the spans it hands out stay valid for the whole run and
 * callers may keep them.
 */
#include "format/kinds.hpp"

namespace korvane {

std::span<const std::string_view> KindSuffixes(Kind kind)
{
    static constexpr std::string_view kFlat16[] = {suffix::kGrp, suffix::kPal16};
    static constexpr std::string_view kFlat256[] = {suffix::kGrp, suffix::kPal256};
    static constexpr std::string_view kRl16[] = {suffix::kRl16};
    static constexpr std::string_view kRl256[] = {suffix::kRl256};
    static constexpr std::string_view kTextRl[] = {suffix::kTrl, suffix::kTextPal};
    static constexpr std::string_view kTransBmp[] = {suffix::kTransColour, suffix::kTransMask};
    switch (kind) {
    case Kind::kFlat16:
        return kFlat16;
    case Kind::kFlat256:
        return kFlat256;
    case Kind::kRl16:
        return kRl16;
    case Kind::kRl256:
        return kRl256;
    case Kind::kTextRl:
        return kTextRl;
    // Leaves the switch instead of returning, so the function ends in a return on every path.
    case Kind::kTransBmp:
        break;
    }
    return kTransBmp;
}

bool IsPaletteSuffix(std::string_view suffix)
{
    // Compares whole suffixes, so "_16.PAL" matches by its own entry and not because it ends in
    // ".PAL".
    return suffix == suffix::kPal16 || suffix == suffix::kPal256 || suffix == suffix::kTextPal;
}

} // namespace korvane
