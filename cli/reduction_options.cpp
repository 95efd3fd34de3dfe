/*
 * Turns the colour-reduction options into a ReductionRequest in two stages. While the line is
 * parsed, the functions in the option table store each value and refuse only what is wrong by
 * itself. CheckReduction then judges the combinations, may fill in a default colour count and
 * reads the palette file, so it must run after the last option and before the request is used.
 * Errors travel as translated text, and an empty text means success. The two describing functions
 * at the end turn error codes into such text.
 */
#include "cli/reduction_options.hpp"

#include "cli/command.hpp"
#include "language/language.hpp"
#include "platform/path_text.hpp"

namespace korvane::cli {

using language::N_;

// `colours` is written only on success, so a refused text leaves the caller's number as it was.
bool ParseColourCount(std::string_view text, int& colours)
{
    // Three digits are enough for 256 and keep `n` at 999 or less, so the sum below cannot
    // overflow. "016" passes as 16, but "0016" is refused for its length.
    if (text.empty() || text.size() > 3)
        return false;
    int n = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        // "256" goes through 2 and 25 to 256. A sign or a space has already failed the digit test.
        n = n * 10 + (c - '0');
    }
    if (n < kMinReducedColours || n > kMaxReducedColours)
        return false;
    colours = n;
    return true;
}

std::optional<RgbColour> ParseKeyColour(std::string_view text)
{
    // The exact length also refuses "#ff00ff", which has seven characters, and makes the indexing
    // below stay inside the text.
    if (text.size() != 6)
        return std::nullopt;
    std::uint8_t components[3] = {};
    for (std::size_t i = 0; i < 3; ++i) {
        const int high = HexDigitValue(text[2 * i]);
        const int low = HexDigitValue(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // Two digits make one component: "ff00ff" gives 15 * 16 + 15 = 255, then 0, then 255.
        components[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return RgbColour{components[0], components[1], components[2]};
}

// The match is exact, so "None" or an empty text gives nothing. A new word must also be added to
// ApplyDither's message and to the help in the option table.
std::optional<Dither> ParseDither(std::string_view text)
{
    if (text == "none")
        return Dither::kNone;
    if (text == "ordered")
        return Dither::kOrdered;
    if (text == "diffusion")
        return Dither::kDiffusion;
    return std::nullopt;
}

// Nothing is returned for an unknown word, which keeps a mistake apart from the valid answer
// "none".
std::optional<PaletteOrder> ParsePaletteOrder(std::string_view text)
{
    if (text == "luminance")
        return PaletteOrder::kLuminance;
    if (text == "use")
        return PaletteOrder::kUse;
    if (text == "none")
        return PaletteOrder::kNone;
    return std::nullopt;
}

// Parses straight into the request. A stored count is at least 2, which leaves 0 free to mean that
// --colors was not given; CheckReduction relies on that.
std::string ApplyColours(ReductionLine& line, const std::string& value)
{
    if (!ParseColourCount(value, line.request.colours))
        return language::Tr("option '--colors' wants a number of colours from {least} to {most}, not '{value}'",
                            {{"least", std::to_string(kMinReducedColours)},
                             {"most", std::to_string(kMaxReducedColours)},
                             {"value", value}});
    return {};
}

std::string ApplyPalette(ReductionLine& line, const std::string& value)
{
    // An empty name must be refused here, since CheckReduction takes an empty `paletteFile` to
    // mean that the option was not given.
    if (value.empty())
        return std::string(language::Tr("option '--palette' wants a file"));
    // Read once every option is: --help and --version go first.
    line.request.paletteFile = value;
    return {};
}

std::string ApplyKeepPalette(ReductionLine& line, const std::string& value)
{
    // Refused for the same reason as in ApplyPalette: an empty name would pass for no option at
    // all.
    if (value.empty())
        return std::string(language::Tr("option '--keep-palette' wants a file"));
    line.request.keepPaletteFile = value;
    return {};
}

// No flag records that --sort was given. "--sort none" therefore looks like no --sort to
// CheckReduction and goes with every combination, --palette included.
std::string ApplySort(ReductionLine& line, const std::string& value)
{
    const std::optional<PaletteOrder> order = ParsePaletteOrder(value);
    if (!order)
        return language::Tr("option '--sort' wants luminance, use or none, not '{value}'", {{"value", value}});
    line.request.order = *order;
    return {};
}

std::string ApplyDither(ReductionLine& line, const std::string& value)
{
    const std::optional<Dither> dither = ParseDither(value);
    if (!dither)
        return language::Tr("option '--dither' wants none, ordered or diffusion, not '{value}'", {{"value", value}});
    line.request.dither = *dither;
    // The value alone cannot show that the option was given, because "none" is also the default.
    // With the flag, "--dither none" without --colors or --palette is still refused where no
    // default count applies.
    line.ditherGiven = true;
    return {};
}

std::string ApplyKeyColour(ReductionLine& line, const std::string& value)
{
    // Assigned before it is tested, so a bad value also clears a key colour set earlier; the error
    // text returned is what stops the line.
    line.request.keyColour = ParseKeyColour(value);
    if (!line.request.keyColour)
        return language::Tr(
            "option '--key-colour' wants a colour as six hexadecimal digits RRGGBB (ff00ff for magenta), not '{value}'",
            {{"value", value}});
    line.keyGiven = true;
    return {};
}

// The option takes no value; the unnamed parameter is there to fit the function type of the table.
std::string ApplySharedPalette(ReductionLine& line, const std::string&)
{
    line.request.sharedPalette = true;
    return {};
}

// ColourReductionOptions turns every entry into an option of each command that calls it, so an
// entry added here reaches them all. The size also stands in the header and must change with the
// table: with too few entries the rest would hold a null `apply`.
const ReductionOptionText kReductionOptionTexts[7] = {
    {"--colors", "N",
     N_("reduce each picture to at most N colours (2 to 256)\n"
        "that the target shows; a BMP or palette PNG whose\n"
        "indices all lie below N keeps them"),
     ApplyColours},
    {"--palette", "FILE",
     N_("map each picture to the colours of FILE: a palette\n"
        "of Korvane's (_16.PAL, _256.PAL, .PAL), JASC-PAL,\n"
        "GIMP .gpl, Adobe .act, lospec's .hex, paint.net's\n"
        ".txt, or a picture with a colour table"),
     ApplyPalette},
    {"--keep-palette", "FILE",
     N_("with --colors N: FILE's colours (as the target shows\n"
        "them) keep their indices, and the entries after them,\n"
        "up to N, are chosen for the picture; a pixel of an\n"
        "entry's colour takes that entry, so an edited picture\n"
        "keeps its old indices"),
     ApplyKeepPalette},
    {"--dither", "D",
     N_("none (the default, for pixel art), ordered (an 8 x 8\n"
        "pattern) or diffusion (Floyd-Steinberg);\n"
        "transparent pixels are never dithered"),
     ApplyDither},
    {"--key-colour", "RRGGBB",
     N_("pixels of exactly this colour are transparent, as\n"
        "those of alpha below 128 are; transparent pixels\n"
        "take index 0, which holds this colour (black\n"
        "without it)"),
     ApplyKeyColour},
    {"--shared-palette", "",
     N_("with --colors: one palette built from all the\n"
        "pictures of the run, the same for each"),
     ApplySharedPalette},
    {"--sort", "S",
     N_("the order of a palette built with --colors: luminance\n"
        "(darkest first), use (most pixels first) or none\n"
        "(the default); entry 0 stays first when it holds the\n"
        "transparent pixels"),
     ApplySort},
};

// The checks run from the line alone to the disk: exclusions first, then the default count, then
// the options that need a count, and the file last, so a wrong combination is reported without
// reading anything. The order also decides which message a line with several mistakes gets.
std::string CheckReduction(ReductionLine& line, std::uint64_t maxPixels, bool colorsByDefault)
{
    ReductionRequest& request = line.request;
    const bool paletteGiven = !request.paletteFile.empty();
    const bool keepGiven = !request.keepPaletteFile.empty();
    if (keepGiven && paletteGiven)
        return std::string(language::Tr("options '--palette' and '--keep-palette' exclude each other: map to FILE's "
                                        "colours, or keep them and add more"));
    if (request.colours != 0 && paletteGiven)
        return std::string(language::Tr(
            "options '--colors' and '--palette' exclude each other: reduce to N colours, or map to FILE's"));
    // Set before the tests below, so that with `colorsByDefault` a line with just --shared-palette
    // or --keep-palette passes them with 256 colours. A given --palette keeps the count at 0,
    // which marks the request as a mapping to a file's colours.
    if (colorsByDefault && request.colours == 0 && !paletteGiven)
        request.colours = kMaxReducedColours;
    // This refuses --shared-palette with --palette too, as the count is 0 then.
    if (request.sharedPalette && request.colours == 0)
        return std::string(language::Tr("option '--shared-palette' needs '--colors N'"));
    if (keepGiven && request.colours == 0)
        return std::string(language::Tr("option '--keep-palette' needs '--colors N'"));
    // Must come before the next test: with --palette the count is 0, and the user would be told to
    // add --colors, which --palette excludes.
    if (request.order != PaletteOrder::kNone && (paletteGiven || keepGiven))
        return language::Tr("option '--sort' orders a palette Korvane builds; the order of '{option}' is FILE's",
                            {{"option", paletteGiven ? "--palette" : "--keep-palette"}});
    if (request.order != PaletteOrder::kNone && request.colours == 0)
        return std::string(language::Tr("option '--sort' needs '--colors N'"));
    // When both options were given, only --dither is named.
    if (request.colours == 0 && !paletteGiven && (line.ditherGiven || line.keyGiven))
        return language::Tr("option '{option}' needs '--colors N' or '--palette FILE'",
                            {{"option", line.ditherGiven ? "--dither" : "--key-colour"}});
    // The count is not 0 here, by the test above, and ReadKeptPalette needs it as the upper limit.
    // `--palette` cannot be set as well, so nothing remains to be read after this.
    if (keepGiven)
        return ReadKeptPalette(request.keepPaletteFile, request.colours, maxPixels, request.kept, line.paletteRead);
    if (!paletteGiven)
        return {};

    // Read into a local first, so a failed read leaves the request's palette untouched.
    Palette palette;
    if (std::string error = ReadGivenPalette(request.paletteFile, maxPixels, palette, line.paletteRead); !error.empty())
        return error;
    request.palette = std::move(palette);
    return {};
}

namespace {

// The palette file `path` read for `option`, its stamp taken before; the
// error's text, or an empty text.
std::string ReadOptionFile(const std::string& path, std::string_view option, std::uint64_t maxPixels,
                           PaletteFileResult& read, std::optional<platform::FileStamp>& stamp)
{
    // Before reading, so that a save while it is read is a change.
    stamp = platform::StampFile(path);
    // `read` matters after a failure too: DescribePaletteFileError takes its line and numbers from
    // it. The stamp is likewise set whether or not the read succeeds.
    read = ReadPaletteFileAt(path, maxPixels);
    if (read.error == PaletteFileError::kNone)
        return {};
    return platform::PathToUtf8(path) + ": " + std::string(option) + ": " + DescribePaletteFileError(read) +
           (read.cause ? " (" + platform::DescribeFileError(read.cause) + ")" : std::string());
}

} // namespace

std::string ReadGivenPalette(const std::string& path, std::uint64_t maxPixels, Palette& palette,
                             std::optional<platform::FileStamp>& stamp)
{
    PaletteFileResult read;
    if (std::string error = ReadOptionFile(path, "--palette", maxPixels, read, stamp); !error.empty())
        return error;
    // The colours go in as the file holds them, whereas ReadKeptPalette passes each through
    // ShownColour.
    palette = Palette{read.colours, false};
    return {};
}

std::string ReadKeptPalette(const std::string& path, int colours, std::uint64_t maxPixels,
                            std::vector<bmp::RGBQUAD>& kept, std::optional<platform::FileStamp>& stamp)
{
    PaletteFileResult read;
    if (std::string error = ReadOptionFile(path, "--keep-palette", maxPixels, read, stamp); !error.empty())
        return error;
    // As many colours as the count is allowed: 16 with --colors 16 leaves no entry to choose, and
    // 17 is refused. The cast needs a count that is not negative, which CheckReduction ensures.
    if (read.colours.size() > static_cast<std::size_t>(colours))
        return language::Tr("{file}: --keep-palette: holds {count} colours, more than '--colors {colours}' leaves "
                            "room for",
                            {{"file", platform::PathToUtf8(path)},
                             {"count", std::to_string(read.colours.size())},
                             {"colours", std::to_string(colours)}});
    kept.clear();
    // One entry is added for each colour, in the file's order, so that entry 5 of the file stays
    // index 5. Colours that become equal through ShownColour must not be merged, or the later
    // indices would move.
    for (const bmp::RGBQUAD& colour : read.colours)
        kept.push_back(ShownColour(colour));
    return {};
}

std::string DescribeReductionError(ReductionError error)
{
    switch (error) {
    case ReductionError::kNone:
        return {};
    case ReductionError::kNoOpaqueEntry:
        return std::string(language::Tr("cannot be mapped to the palette: its one colour is taken by the transparent "
                                        "pixels (index 0), and none is left for the others"));
    case ReductionError::kTooLarge:
        return std::string(language::Tr(
            "cannot be reduced: its rows at 8 bits a pixel would take more than 1 GiB, the most a picture may take"));
    case ReductionError::kOutOfMemory:
        return std::string(language::Tr("cannot be reduced: there is not enough memory"));
    // These three share the general text after the switch, which also answers a value that has no
    // case.
    case ReductionError::kBadPicture:
    case ReductionError::kBadColourCount:
    case ReductionError::kBadPalette:
        break;
    }
    return std::string(language::Tr("cannot be reduced"));
}

// The meaning of `r.value` depends on the error: a size in bytes, a word's number, a count of
// colours, a pixel limit or bits a pixel. Whoever sets an error must fill the numbers its case
// prints. `r.count` is the number of colours a JASC-PAL file announces.
std::string DescribePaletteFileError(const PaletteFileResult& r)
{
    using language::Tr;
    const std::string line = std::to_string(r.line);
    const std::string value = std::to_string(r.value);
    const std::string count = std::to_string(r.count);
    switch (r.error) {
    case PaletteFileError::kNone:
        return "";
    case PaletteFileError::kEmpty:
        return std::string(Tr("is empty"));
    case PaletteFileError::kPicture:
        return std::string(Tr("is a picture, not a palette file"));
    // The sizes in the text follow from two bytes a word, so 16 words are 32 bytes and 256 words
    // are 512, and from three bytes a colour, so 256 colours are 768.
    case PaletteFileError::kNotAPalette:
        return Tr("is not a palette file ({bytes} bytes): not a JASC-PAL, GIMP, hexadecimal (RRGGBB) or paint.net "
                  "(AARRGGBB) text palette, not an Adobe colour table (768 or 772 bytes), not Korvane's palette words "
                  "(16 to 256 words in whole blocks of 16: 32 to 512 bytes in steps of 32)",
                  {{"bytes", value}});
    case PaletteFileError::kWordBitSet:
        return Tr("is not a palette file of Korvane's: word {word} has bit 0 set, which no palette word has",
                  {{"word", value}});
    case PaletteFileError::kAdobeCount:
        return Tr("is an Adobe colour table of {colours} colours; it must name 1 to 256", {{"colours", value}});
    case PaletteFileError::kJascVersion:
        return Tr("line {line}: a JASC-PAL palette must have the version 0100 here", {{"line", line}});
    case PaletteFileError::kJascCount:
        return Tr("line {line}: a JASC-PAL palette must have its number of colours here, 1 to 256", {{"line", line}});
    case PaletteFileError::kColourLine:
        return Tr("line {line}: a colour must be three numbers from 0 to 255 (red, green, blue)", {{"line", line}});
    // A value of 12 with a count of 16 reads "ends after 12 of its 16 colours".
    case PaletteFileError::kJascMissingColours:
        return Tr("ends after {read} of its {colours} colours", {{"read", value}, {"colours", count}});
    case PaletteFileError::kJascExtraLine:
        return Tr("line {line}: more colours than the {colours} it announces", {{"line", line}, {"colours", count}});
    case PaletteFileError::kGimpNoColours:
        return std::string(Tr("is a GIMP palette of no colours"));
    case PaletteFileError::kTooManyColours:
        return Tr("line {line}: more than 256 colours; a palette holds at most 256", {{"line", line}});
    case PaletteFileError::kHexLine:
        return Tr("line {line}: a colour must be six hexadecimal digits RRGGBB, with or without a # before them",
                  {{"line", line}});
    case PaletteFileError::kPaintNetLine:
        return Tr("line {line}: a line must be a comment (;) or a colour as eight hexadecimal digits AARRGGBB",
                  {{"line", line}});
    case PaletteFileError::kTextNoColours:
        return std::string(Tr("is a text palette of no colours"));
    case PaletteFileError::kUnreadable:
        return std::string(Tr("cannot be read"));
    case PaletteFileError::kPictureNotLoaded:
        // A value other than 0 is the pixel limit that was exceeded; 0 means the picture failed
        // for another reason, so that number must stay 0 then.
        if (r.value != 0)
            return Tr("is a picture of more pixels than the limit of {limit} (--max-pixels)", {{"limit", value}});
        return std::string(Tr("is a picture that cannot be read (damaged, or of a kind Korvane does not read)"));
    case PaletteFileError::kPictureWithoutTable:
        return Tr("is a picture of {bits} bits a pixel, which has no colour table; give a palette file or a picture "
                  "of 256 colours at most",
                  {{"bits", value}});
    }
    // Each case above returns, so only an error without a case of its own ends here.
    return std::string(Tr("cannot be read as a palette"));
}

} // namespace korvane::cli
