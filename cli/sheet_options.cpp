/*
 * Checks the sheet options in two stages and words their errors. ParseSize reads one value while
 * the line is being parsed; CheckSheetLine runs after the whole line, when it can see which
 * options came together. Both return an empty string for success.
 */
#include "cli/sheet_options.hpp"

#include "language/language.hpp"

#include <charconv>

namespace korvane::cli {

namespace {

// A size of the BMP format's 16-bit era, and far past any sheet's frame.
constexpr int kMaxFrameSide = 65535;

bool ParseSide(std::string_view text, int& side)
{
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, side);
    // The empty test must come before front(), which needs a character. `stop == end` refuses
    // trailing text such as "32a". `side` may have been written even when the result is false, as
    // with 70000.
    return !text.empty() && text.front() != '+' && text.front() != '-' && error == std::errc() && stop == end &&
           side >= 1 && side <= kMaxFrameSide;
}

} // namespace

std::string ParseSize(std::string_view option, const std::string& value, int& first, int& second)
{
    const std::size_t x = value.find('x');
    // The first x splits the value: "32x48" gives 32 and 48, while "1x2x3" leaves "2x3" for the
    // second number and is refused. "32x" leaves an empty second part, refused too.
    if (x == std::string::npos || !ParseSide(std::string_view(value).substr(0, x), first) ||
        !ParseSide(std::string_view(value).substr(x + 1), second))
        return language::Tr("option '{option}' needs two whole numbers from 1 to 65535 with an x between them, such "
                            "as 32x48; got '{value}'",
                            {{"option", std::string(option)}, {"value", value}});
    return {};
}

std::string CheckSheetLine(SheetLine& line)
{
    // Judged by the flags, since the later of the two options has replaced the earlier one's cut.
    if (line.frameSize && line.counts)
        return std::string(language::Tr("options '--frame' and '--frames' exclude each other"));
    if (!line.cut) {
        for (const auto& [given, name] :
             {std::pair{line.skipEmpty, "--skip-empty"}, std::pair{line.skipDuplicates, "--skip-duplicates"},
              std::pair{line.manifest, "--manifest"}}) {
            if (given)
                return language::Tr("option '{option}' needs '--frame' or '--frames'", {{"option", name}});
        }
        return {};
    }
    // Copied only now because options come in any order: --frame after --skip-empty makes a new
    // cut, which would lose a flag set on it earlier.
    line.cut->skipEmpty = line.skipEmpty;
    line.cut->skipDuplicates = line.skipDuplicates;
    line.cut->manifest = line.manifest;
    return {};
}

std::string DoesNotDivideText(const SheetCut& cut, int width, int height)
{
    const std::string picture = std::to_string(width) + "x" + std::to_string(height);
    const std::string asked = std::to_string(cut.first) + "x" + std::to_string(cut.second);
    // Tested before the general case, which would also fit. For a 100x96 picture, 128x48 is
    // larger, while 32x48 fits but leaves 4 columns over.
    if (cut.by == SheetCut::By::kFrameSize && (cut.first > width || cut.second > height))
        return language::Tr("frame size {frame} is larger than the picture's size {picture}",
                            {{"frame", asked}, {"picture", picture}});
    if (cut.by == SheetCut::By::kFrameSize)
        return language::Tr("frame size {frame} does not divide the picture's size {picture}",
                            {{"frame", asked}, {"picture", picture}});
    return language::Tr("{frames} frames (--frames) do not divide the picture's size {picture} into whole frames",
                        {{"frames", asked}, {"picture", picture}});
}

} // namespace korvane::cli
