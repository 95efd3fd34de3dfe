/*
 * Turns a warning into a sentence in the language in use: its loss picks a pattern, and its
 * numbers go into the pattern's named places as decimal text. The entry numbers come in groups, so
 * they are first folded into one string. The notes for a view are these sentences, one a line.
 */
#include "ui/warning_text.hpp"

#include "language/language.hpp"
#include "res/texts.hpp"

#include <string_view>
#include <utility>

namespace korvane::ui {

namespace {

using language::N_;

// "3と7、10と12と14": the entries of one word joined, then the words'. The
// joins are patterns of their own, since each language lists in its own way.
std::string Entries(const Warning& warning)
{
    std::string text;
    for (const std::vector<int>& group : warning.groups) {
        std::string entries;
        for (const int entry : group) {
            // The first entry stands alone; each later one wraps the text so far, so 10, 12, 14
            // grows as "10", "10と12", "10と12と14". Groups are folded the same way, and no groups
            // give an empty string.
            entries = entries.empty() ? std::to_string(entry)
                                      : language::Tr(N_("{entries}と{entry}"),
                                                     {{"entries", entries}, {"entry", std::to_string(entry)}});
        }
        text = text.empty() ? entries : language::Tr(N_("{groups}、{group}"), {{"groups", text}, {"group", entries}});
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
        return res::texts::kWarnNoColours;
    case Loss::kTransparentWrittenOpaque:
        return res::texts::kWarnTransparentWrittenOpaque;
    // Leaves the switch for the return below it, which also answers a value outside the listed
    // cases.
    case Loss::kOpaqueWrittenTransparent:
        break;
    }
    return res::texts::kWarnOpaqueWrittenTransparent;
}

} // namespace

std::string WarningText(const Warning& warning)
{
    // All six values are passed whatever the loss; "last" is the highest number below the limit,
    // 15 for a limit of 16.
    return language::Tr(PatternOf(warning.loss), {{"n", std::to_string(warning.pixels)},
                                                  {"x", std::to_string(warning.x)},
                                                  {"y", std::to_string(warning.y)},
                                                  {"limit", std::to_string(warning.limit)},
                                                  {"last", std::to_string(warning.limit - 1)},
                                                  {"entries", Entries(warning)}});
}

std::string ViewNotes(std::span<const Warning> warnings)
{
    if (warnings.empty())
        return std::string(language::Tr(res::texts::kNoWarnings));
    std::string notes;
    // The line break goes before every text but the first, so the notes do not end in one.
    for (const Warning& warning : warnings)
        notes += (notes.empty() ? "" : "\n") + WarningText(warning);
    return notes;
}

} // namespace korvane::ui
