#include "ui/warning_text.hpp"

#include "res/texts.hpp"

#include <string_view>
#include <utility>

namespace korvane::ui {

namespace {

// `pattern` with each {name} of `values` replaced by its value.
std::string FillIn(std::string_view pattern, std::initializer_list<std::pair<std::string_view, std::string>> values)
{
    std::string text(pattern);
    for (const auto& [name, value] : values) {
        const std::string key = "{" + std::string(name) + "}";
        for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
            text.replace(at, key.size(), value);
    }
    return text;
}

// "3と7、10と12と14"
std::string Entries(const Warning& warning)
{
    std::string text;
    for (const std::vector<int>& group : warning.groups) {
        if (!text.empty())
            text += "、";
        for (std::size_t i = 0; i < group.size(); ++i)
            text += (i > 0 ? "と" : "") + std::to_string(group[i]);
    }
    return text;
}

std::string_view PatternOf(Loss loss)
{
    switch (loss) {
    case Loss::kNoWordPastSixteen:
        return res::texts::kWarnNoWordPastSixteen;
    case Loss::kNibbleOverflow:
        return res::texts::kWarnNibbleOverflow;
    case Loss::kPastTextPaletteMax:
        return res::texts::kWarnPastTextPaletteMax;
    case Loss::kPastTextPalette:
        return res::texts::kWarnPastTextPalette;
    case Loss::kSharedWord:
        return res::texts::kWarnSharedWord;
    case Loss::kOddWidth:
        return res::texts::kWarnOddWidth;
    case Loss::kNoColours:
        break;
    }
    return res::texts::kWarnNoColours;
}

} // namespace

std::string WarningText(const Warning& warning)
{
    return FillIn(PatternOf(warning.loss), {{"n", std::to_string(warning.pixels)},
                                            {"x", std::to_string(warning.x)},
                                            {"y", std::to_string(warning.y)},
                                            {"limit", std::to_string(warning.limit)},
                                            {"last", std::to_string(warning.limit - 1)},
                                            {"entries", Entries(warning)}});
}

std::string ViewNotes(std::span<const Warning> warnings)
{
    if (warnings.empty())
        return res::texts::kNoWarnings;
    std::string notes;
    for (const Warning& warning : warnings)
        notes += (notes.empty() ? "" : "\n") + WarningText(warning);
    return notes;
}

} // namespace korvane::ui
