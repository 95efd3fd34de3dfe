#pragma once
// The colour-reduction options, declared once for every command that takes
// them (the convert command, `korvane check`, `korvane reduce` and `korvane
// palette`): --colors, --palette, --keep-palette, --dither, --key-colour,
// --shared-palette and --sort, what each does to the
// command's line, and the checks the whole line needs before a picture is
// read (the combinations, the palette file).

#include "cli/option_parser.hpp"
#include "platform/file_identity.hpp"
#include "reduction/given_palette.hpp"
#include "reduction/reduce_picture.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::cli {

// The options as given. Each goes into the request as it comes (--palette
// only its file's name, which CheckReduction reads); the line keeps only
// what the checks of the whole line need besides.
struct ReductionLine {
    ReductionRequest request;
    bool ditherGiven = false;
    bool keyGiven = false;
    // The --palette (or --keep-palette) file as it was just before
    // CheckReduction read it: a save after that is a change the watch must see.
    std::optional<platform::FileStamp> paletteRead;
};

// "--colors N": 2 to 256 in decimal. False for anything else.
bool ParseColourCount(std::string_view text, int& colours);
// "RRGGBB": six hexadecimal digits, either case.
std::optional<RgbColour> ParseKeyColour(std::string_view text);
// "none", "ordered" or "diffusion".
std::optional<Dither> ParseDither(std::string_view text);
// "luminance", "use" or "none".
std::optional<PaletteOrder> ParsePaletteOrder(std::string_view text);

// The five options' declarations, for a Line with a `ReductionLine
// reduction` member, in the section `heading` of --help.
template <typename Line> std::vector<OptionOf<Line>> ColourReductionOptions(std::string_view heading);

// The usage errors only the whole line shows (--shared-palette or
// --keep-palette without --colors, --colors or --keep-palette with --palette,
// --dither or --key-colour with neither, --sort of a palette not built), then
// the palette file: read under the pixel limit `maxPixels` (a picture's
// colour table), its colours put into the request (a kept file's as the
// target shows them, no more of them than --colors N). With `colorsByDefault`
// (korvane reduce), a line of neither --colors nor --palette reduces to 256
// colours. Returns the error's text ("FILE: --palette: REASON (PATH: REASON)"
// for the palette file), or an empty text.
std::string CheckReduction(ReductionLine& line, std::uint64_t maxPixels, bool colorsByDefault);

// The colours of the palette file `path`, read as --palette reads it (under
// the pixel limit `maxPixels`), into `palette`, and in `stamp` the file's
// stamp taken before it was read (nothing when it is not a file). Returns the
// error's text ("FILE: --palette: REASON (PATH: REASON)"), or an empty text.
std::string ReadGivenPalette(const std::string& path, std::uint64_t maxPixels, Palette& palette,
                             std::optional<platform::FileStamp>& stamp);
// The same for --keep-palette: the colours as the target shows them into
// `kept`, refused when there are more than `colours` (--colors N).
std::string ReadKeptPalette(const std::string& path, int colours, std::uint64_t maxPixels,
                            std::vector<bmp::RGBQUAD>& kept, std::optional<platform::FileStamp>& stamp);

// What a command line says when a picture cannot be reduced.
std::string DescribeReductionError(ReductionError error);

// Why a palette file was refused, in words that follow its name on a line
// ("sprites.pal: line 4: ..."): what is wrong and what was expected.
std::string DescribePaletteFileError(const PaletteFileResult& result);

// --- the declarations -------------------------------------------------------

// What each option does to a ReductionLine.
std::string ApplyColours(ReductionLine& line, const std::string& value);
std::string ApplyPalette(ReductionLine& line, const std::string& value);
std::string ApplyKeepPalette(ReductionLine& line, const std::string& value);
std::string ApplySort(ReductionLine& line, const std::string& value);
std::string ApplyDither(ReductionLine& line, const std::string& value);
std::string ApplyKeyColour(ReductionLine& line, const std::string& value);
std::string ApplySharedPalette(ReductionLine& line, const std::string& value);

// Each option's spelling, value and description in --help.
struct ReductionOptionText {
    std::string_view longName;
    std::string_view valueName;
    std::string_view help;
    std::string (*apply)(ReductionLine&, const std::string&);
};
extern const ReductionOptionText kReductionOptionTexts[7];

template <typename Line> std::vector<OptionOf<Line>> ColourReductionOptions(std::string_view heading)
{
    std::vector<OptionOf<Line>> options;
    for (const ReductionOptionText& text : kReductionOptionTexts) {
        options.push_back(
            {{"", text.longName, text.valueName, heading, text.help},
             [apply = text.apply](Line& line, const std::string& value) { return apply(line.reduction, value); }});
    }
    return options;
}

} // namespace korvane::cli
