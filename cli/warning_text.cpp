#include "cli/warning_text.hpp"

#include <string_view>

namespace korvane::cli {

namespace {

std::string FirstPixel(const Warning& warning)
{
    return "(x " + std::to_string(warning.x) + ", y " + std::to_string(warning.y) + ")";
}

// "N pixels VERB ..., the first at (x X, y Y)"; one pixel takes the singular.
std::string Pixels(const Warning& warning, std::string_view one, std::string_view many)
{
    if (warning.pixels == 1)
        return "1 pixel " + std::string(one) + ", at " + FirstPixel(warning);
    return std::to_string(warning.pixels) + " pixels " + std::string(many) + ", the first at " + FirstPixel(warning);
}

std::string IndexPixels(const Warning& warning)
{
    const std::string index = " an index of " + std::to_string(warning.limit) + " or more";
    return Pixels(warning, "has" + index, "have" + index);
}

// "3 and 7; 10, 12 and 14"
std::string Groups(const Warning& warning)
{
    std::string text;
    for (const std::vector<int>& group : warning.groups) {
        if (!text.empty())
            text += "; ";
        for (std::size_t i = 0; i < group.size(); ++i) {
            if (i > 0)
                text += i + 1 == group.size() ? " and " : ", ";
            text += std::to_string(group[i]);
        }
    }
    return text;
}

} // namespace

std::string WarningText(const Warning& warning)
{
    switch (warning.loss) {
    case Loss::kNoWordPastSixteen:
        return IndexPixels(warning) + ": the .GRP keeps their indices, but the _16.PAL has no word for them";
    case Loss::kNibbleOverflow:
        return IndexPixels(warning) +
               ": the _16.RL keeps four bits a pixel, so their high bits are lost or spill into the neighbouring "
               "pixel's nibble";
    case Loss::kPastTextPaletteMax:
        return IndexPixels(warning) + ": the .PAL holds at most 240 entries, so it has no word for them";
    case Loss::kPastTextPalette:
        return IndexPixels(warning) + ": the .PAL ends at entry " + std::to_string(warning.limit - 1) +
               ", after the last block with a colour that is not black, so it has no word for them";
    case Loss::kSharedWord:
        return "palette entries of different colours give the same palette word, so the target shows them as one "
               "colour: " +
               Groups(warning) + " (" + Pixels(warning, "uses them", "use them") + ")";
    case Loss::kOddWidth: {
        const std::string row = " a row of odd width (" + std::to_string(warning.limit) + ")";
        return Pixels(warning, "ends" + row, "end" + row) +
               ": each shares its byte with half a byte of padding, which a reader that takes two pixels a byte "
               "with the rows back to back reads as a pixel, shifting every row after the first";
    }
    case Loss::kNoColours:
        return Pixels(warning, "is written black", "are written black") +
               ": this kind takes no colours from a picture of " + std::to_string(warning.limit) + " bits a pixel";
    }
    return {};
}

} // namespace korvane::cli
