/*
 * Turns a warning into one translated sentence. WarningText picks the Sentence for the kind of
 * loss, and Say chooses its singular or plural form, has it translated and fills in the warning's
 * numbers. Two losses need one more value, which WarningText works out and hands to Say.
 */
#include "cli/warning_text.hpp"

#include "language/language.hpp"

#include <string_view>
#include <utility>

namespace korvane::cli {

namespace {

using language::N_;

// A warning's sentence in the singular (one pixel, "at {x}, {y}") and in the
// plural ("{pixels} pixels", "the first at {x}, {y}"): whole sentences, as
// languages put the number and the verb in their own places.
struct Sentence {
    std::string_view one;
    std::string_view many;
};

// `extra`, when named, is one more value the sentence takes.
std::string Say(const Sentence& sentence, const Warning& warning, std::pair<std::string_view, std::string> extra = {})
{
    // Only a count of exactly 1 takes the singular; 0 would take the plural. Values are matched by
    // name, so a sentence may leave some out, and an `extra` not given has an empty name that no
    // sentence here uses.
    return language::Tr(warning.pixels == 1 ? sentence.one : sentence.many, {{"pixels", std::to_string(warning.pixels)},
                                                                             {"x", std::to_string(warning.x)},
                                                                             {"y", std::to_string(warning.y)},
                                                                             {"limit", std::to_string(warning.limit)},
                                                                             std::move(extra)});
}

// N_ only marks these texts for translation; Say looks them up when a warning is shown, so they
// follow the language in use then. A placeholder renamed here must be renamed in Say or
// WarningText too.
constexpr Sentence kNoWordPastSixteen{
    N_("1 pixel has an index of {limit} or more, at (x {x}, y {y}): the .GRP keeps their indices, but the _16.PAL "
       "has no word for them"),
    N_("{pixels} pixels have an index of {limit} or more, the first at (x {x}, y {y}): the .GRP keeps their "
       "indices, but the _16.PAL has no word for them")};
// Index 18, for example, is 12 in hexadecimal: four bits hold the 2, and the 1 is the part that is
// lost or spills over.
constexpr Sentence kNibbleOverflow{
    N_("1 pixel has an index of {limit} or more, at (x {x}, y {y}): the _16.RL keeps four bits a pixel, so their "
       "high bits are lost or spill into the neighbouring pixel's nibble"),
    N_("{pixels} pixels have an index of {limit} or more, the first at (x {x}, y {y}): the _16.RL keeps four bits a "
       "pixel, so their high bits are lost or spill into the neighbouring pixel's nibble")};
constexpr Sentence kPastTextPaletteMax{
    N_("1 pixel has an index of {limit} or more, at (x {x}, y {y}): the .PAL holds at most 240 entries, so it has "
       "no word for them"),
    N_("{pixels} pixels have an index of {limit} or more, the first at (x {x}, y {y}): the .PAL holds at most 240 "
       "entries, so it has no word for them")};
// {last} is not a field of the warning: WarningText gives it as the limit less one, so a limit of
// 48 reads "ends at entry 47".
constexpr Sentence kPastTextPalette{
    N_("1 pixel has an index of {limit} or more, at (x {x}, y {y}): the .PAL ends at entry {last}, after the last "
       "block with a colour that is not black, so it has no word for them"),
    N_("{pixels} pixels have an index of {limit} or more, the first at (x {x}, y {y}): the .PAL ends at entry "
       "{last}, after the last block with a colour that is not black, so it has no word for them")};
// The pixel count covers the pixels that use the listed entries; {groups} comes from Groups, and
// the limit is not shown.
constexpr Sentence kSharedWord{
    N_("palette entries of different colours give the same palette word, so the target shows them as one colour: "
       "{groups} (1 pixel uses them, at (x {x}, y {y}))"),
    N_("palette entries of different colours give the same palette word, so the target shows them as one colour: "
       "{groups} ({pixels} pixels use them, the first at (x {x}, y {y}))")};
// Here {limit} is the row's width, not an index. At width 5 a row fills two and a half bytes and
// is padded to three; a reader that expects no padding takes the spare half byte as the first
// pixel of the next row.
constexpr Sentence kOddWidth{
    N_("1 pixel ends a row of odd width ({limit}), at (x {x}, y {y}): each shares its byte with half a byte of "
       "padding, which a reader that takes two pixels a byte with the rows back to back reads as a pixel, shifting "
       "every row after the first"),
    N_("{pixels} pixels end a row of odd width ({limit}), the first at (x {x}, y {y}): each shares its byte with "
       "half a byte of padding, which a reader that takes two pixels a byte with the rows back to back reads as a "
       "pixel, shifting every row after the first")};
// Here {limit} is the picture's bits a pixel.
constexpr Sentence kNoColours{
    N_("1 pixel is written black, at (x {x}, y {y}): this kind takes no colours from a picture of {limit} bits a "
       "pixel"),
    N_("{pixels} pixels are written black, the first at (x {x}, y {y}): this kind takes no colours from a picture "
       "of {limit} bits a pixel")};
// This sentence and the next are the two directions of one mismatch: the kind goes by index 0
// alone, whatever the picture says of transparency.
constexpr Sentence kTransparentWrittenOpaque{
    N_("1 pixel is transparent in the picture but written opaque, at (x {x}, y {y}): this kind makes only the "
       "pixels of index 0 transparent"),
    N_("{pixels} pixels are transparent in the picture but written opaque, the first at (x {x}, y {y}): this kind "
       "makes only the pixels of index 0 transparent")};
constexpr Sentence kOpaqueWrittenTransparent{
    N_("1 pixel is opaque in the picture but written transparent, at (x {x}, y {y}): this kind makes every pixel "
       "of index 0 transparent"),
    N_("{pixels} pixels are opaque in the picture but written transparent, the first at (x {x}, y {y}): this kind "
       "makes every pixel of index 0 transparent")};

// "3 and 7; 10, 12 and 14"
std::string Groups(const Warning& warning)
{
    std::string text;
    for (const std::vector<int>& group : warning.groups) {
        // front() below needs at least one entry; skipping the group also keeps a stray separator
        // out of the text.
        if (group.empty())
            continue;
        std::string list = std::to_string(group.front());
        for (std::size_t i = 1; i < group.size(); ++i) {
            const std::string next = std::to_string(group[i]);
            // The last entry is joined with "and", those before it with a comma: 10, 12, 14 grows
            // from "10" to "10, 12" to "10, 12 and 14". The joining words go through Tr, so a
            // translation can change them.
            list = i + 1 == group.size() ? language::Tr("{first} and {last}", {{"first", list}, {"last", next}})
                                         : language::Tr("{first}, {next}", {{"first", list}, {"next", next}});
        }
        text = text.empty() ? list : language::Tr("{groups}; {group}", {{"groups", text}, {"group", list}});
    }
    return text;
}

} // namespace

std::string WarningText(const Warning& warning)
{
    // A loss without a case falls through to the empty text at the end, so a new one needs both a
    // Sentence and a case here.
    switch (warning.loss) {
    case Loss::kNoWordPastSixteen:
        return Say(kNoWordPastSixteen, warning);
    case Loss::kNibbleOverflow:
        return Say(kNibbleOverflow, warning);
    case Loss::kPastTextPaletteMax:
        return Say(kPastTextPaletteMax, warning);
    case Loss::kPastTextPalette:
        return Say(kPastTextPalette, warning, {"last", std::to_string(warning.limit - 1)});
    case Loss::kSharedWord:
        // Without this extra value, as with {last} above, the sentence would have a placeholder
        // that Say has no value for.
        return Say(kSharedWord, warning, {"groups", Groups(warning)});
    case Loss::kOddWidth:
        return Say(kOddWidth, warning);
    case Loss::kNoColours:
        return Say(kNoColours, warning);
    case Loss::kTransparentWrittenOpaque:
        return Say(kTransparentWrittenOpaque, warning);
    case Loss::kOpaqueWrittenTransparent:
        return Say(kOpaqueWrittenTransparent, warning);
    }
    return {};
}

} // namespace korvane::cli
