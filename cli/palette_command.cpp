/*
 * Runs korvane palette: reads the line, then writes one palette file for each picture. RunPalette
 * has ReadCommandLine fill and check a PaletteLine, then gives RunOneFileEach a callback into
 * WriteOne, which takes the colours from ShownTable, refuses a target that is an input, and writes
 * the exported bytes. The calls share the line, which they only read, while the image and the
 * table belong to a single call. A picture's failure goes to its sink and comes back as an empty
 * optional.
 */
#include "cli/palette_command.hpp"

#include "cli/command.hpp"
#include "cli/inputs.hpp"
#include "cli/one_file_command.hpp"
#include "cli/reduction_options.hpp"
#include "cli/report.hpp"
#include "image/byte_sink.hpp"
#include "image/dib_image.hpp"
#include "language/language.hpp"
#include "platform/file_identity.hpp"
#include "platform/path_text.hpp"
#include "reduction/palette_export.hpp"

#include <optional>
#include <string_view>

namespace korvane::cli {

using language::N_;

namespace {

constexpr std::string_view kFormatHeading = N_("Palette file:");
constexpr std::string_view kReductionHeading = N_("Colour reduction:");
constexpr std::string_view kOthersHeading = N_("Other options:");

// These texts repeat facts held in code: gpl as the default is the initial value of
// PaletteLine::format, and the five format words are the ones ParseExportFormat has to know. A new
// format needs its word here and in the help of --format.
const CommandText kPaletteCommand = {
    "korvane palette",
    N_("Usage: korvane palette [--format gpl|jasc|act|hex|txt]\n"
       "                       [--colors N [--keep-palette FILE] | --palette FILE]\n"
       "                       [--shared-palette] [--key-colour C] [--dither D]\n"
       "                       [--sort S] [-o DIR] [-j N] [-q] INPUT...\n"),
    N_("\n"
       "Writes each picture's colour table, entry for entry, as the target machine\n"
       "shows it (each component the 5-bit level expanded as the target does), in a\n"
       "palette file for a paint program: after reduction when --colors, --palette or\n"
       "--keep-palette is given, exactly the table the kinds write with the same\n"
       "options. Given back with --palette or --keep-palette, the file maps a picture\n"
       "Korvane reduced to the same indices.\n"
       "\n"
       "  gpl   DIR/NAME.gpl, a GIMP palette (the default; most pixel-art editors\n"
       "        read it too)\n"
       "  jasc  DIR/NAME.jasc.pal, JASC-PAL\n"
       "  act   DIR/NAME.act, an Adobe colour table: 768 bytes, or 772 with the\n"
       "        count (and entry 0 as the transparent index when it holds the\n"
       "        transparent pixels) when there are fewer than 256 entries\n"
       "  hex   DIR/NAME.hex, one rrggbb a line (lospec)\n"
       "  txt   DIR/NAME.txt, FFRRGGBB lines after a ; comment (paint.net)\n"
       "\n"
       "INPUTs, NAMEs, the output folder (made when missing), failure lines and the\n"
       "summary are the convert command's (see 'korvane --help'). A picture with no\n"
       "colour table (true colour) needs --colors N or --palette FILE. A file that\n"
       "would replace an input of the run fails its picture and writes nothing.\n"
       "\n"),
    N_("Exit status:\n"
       "  0  every picture's palette was written\n"
       "  1  one or more pictures failed; each is named on stderr\n"
       "  2  usage error; nothing was written\n"
       "\n"
       "Examples:\n"
       "  $ korvane palette --colors 16 -o pal art/sprite.png\n"
       "  writes pal/sprite.gpl, the 16 colours 'korvane --colors 16' converts with.\n"
       "\n"
       "  $ korvane --colors 16 --keep-palette pal/sprite.gpl art/sprite.png\n"
       "  converts the edited sprite: its old colours keep their indices.\n"),
};

// The fields reduction, jobs, quiet and maxPixels are named as in the convert command's
// CommandLine. The option builders both commands use are templates over the line type, so renaming
// a field here can break them.
struct PaletteLine : CommonLine {
    ReductionLine reduction;
    ExportFormat format = ExportFormat::kGimp;
    int jobs = 0;
    bool quiet = false;
    // The text as typed, turned into pixelLimit by CheckPaletteLine; when unset, the default limit
    // stands.
    std::optional<std::string> maxPixels;
    std::uint64_t pixelLimit = kDefaultMaxPixels;
};

std::vector<OptionOf<PaletteLine>> MakePaletteOptions()
{
    std::vector<OptionOf<PaletteLine>> options;
    // An unknown word, as in "--format png", leaves line.format alone and returns a usage error
    // that quotes it. The lambda declares no return type, so its returns must agree on one: hence
    // std::string() and not {}.
    options.push_back({{"", "--format", "F", kFormatHeading, N_("gpl (the default), jasc, act, hex or txt")},
                       [](PaletteLine& line, const std::string& value) {
                           const std::optional<ExportFormat> format = ParseExportFormat(value);
                           if (!format)
                               return language::Tr("option '--format' wants gpl, jasc, act, hex or txt, not '{value}'",
                                                   {{"value", value}});
                           line.format = *format;
                           return std::string();
                       }});
    for (OptionOf<PaletteLine>& option : ColourReductionOptions<PaletteLine>(kReductionHeading))
        options.push_back(std::move(option));
    options.push_back(OutDirOption<PaletteLine>(kOthersHeading, N_("output folder (default: the current folder)")));
    options.push_back(JobsOption<PaletteLine>(
        kOthersHeading, N_("read N pictures at a time (default: one per core); the\nfiles are the same for every N")));
    options.push_back(QuietOption<PaletteLine>(kOthersHeading));
    options.push_back(MaxPixelsOption<PaletteLine>(kOthersHeading));
    options.push_back(HelpOption<PaletteLine>(kOthersHeading));
    options.push_back(
        EndOfOptionsHelp<PaletteLine>(kOthersHeading, N_("end of options (for an INPUT whose name starts with -)")));
    return options;
}

std::span<const OptionOf<PaletteLine>> PaletteOptions()
{
    static const std::vector<OptionOf<PaletteLine>> options = MakePaletteOptions();
    return options;
}

// No reduction option is demanded: a picture with a colour table can do without, and one that has
// none is refused later by ShownTable, when its bit count is known. The limit is parsed first
// because CheckReduction takes it.
std::string CheckPaletteLine(PaletteLine& line)
{
    if (line.maxPixels) {
        if (std::string error = ParseMaxPixels(*line.maxPixels, line.pixelLimit); !error.empty())
            return error;
    }
    if (line.operands.empty())
        return std::string(language::Tr("no picture file or folder given"));
    return CheckReduction(line.reduction, line.pixelLimit, false);
}

// The colour table the kinds write for `picture`, as the target shows it,
// and whether entry 0 holds its transparent pixels; nothing after a failure,
// which goes to `sink`.
std::optional<std::vector<bmp::RGBQUAD>> ShownTable(const PaletteLine& line, const ReductionRequest& request,
                                                    const Picture& picture, bool& zeroTransparent, PictureSink& sink)
{
    CDibImage image;
    // LoadPictureOrSay has its own access to the sink and reports there, so a second report here
    // would count one failure twice.
    if (!LoadPictureOrSay(image, picture, line.pixelLimit, sink))
        return std::nullopt;
    std::vector<bmp::RGBQUAD> table;
    if (const ReductionError error = ShownColourTable(image, request, table, zeroTransparent);
        error != ReductionError::kNone) {
        sink.ShowReductionFailure(error);
        return std::nullopt;
    }
    // Reached when there was no error and yet no entries, as with a true-colour picture and no
    // reduction to give it a table. A 24-bit picture is told "has no colour table (24 bits a
    // pixel)". The test also means that ExportPalette is not handed an empty table.
    if (table.empty()) {
        sink.ReportFailure({.message = language::Tr("has no colour table ({bits} bits a pixel); give --colors N or "
                                                    "--palette FILE",
                                                    {{"bits", std::to_string(image.GetBitCount())}})});
        return std::nullopt;
    }
    return table;
}

// Writes one picture's palette file; the failures go to `sink`. Returns the
// line that names the file written, or nothing after a failure.
std::optional<std::string> WriteOne(const PaletteLine& line, const ReductionRequest& request, const Picture& picture,
                                    const platform::FileSet& inputs, PictureSink& sink)
{
    // Needs a value here, since ShownTable can return before anything assigns it.
    bool zeroTransparent = false;
    const std::optional<std::vector<bmp::RGBQUAD>> table = ShownTable(line, request, picture, zeroTransparent, sink);
    if (!table)
        return std::nullopt;
    // With -o pal, a picture named sprite and the format gpl, this is pal/sprite.gpl. RunPalette
    // passes RunOneFileEach a suffix from the same ExportSuffix, and the two have to agree.
    const std::string out = line.outFolder.File(picture.baseName + std::string(ExportSuffix(line.format)));
    // Has to precede the write: afterwards an input of that name would already be replaced.
    if (WouldReplaceAnInput(out, inputs, sink))
        return std::nullopt;
    const std::vector<std::uint8_t> bytes = ExportPalette(line.format, *table, picture.baseName, zeroTransparent);
    platform::FileError why;
    // The bytes are complete before the file is begun, so the callback merely hands them over and
    // returns 1. A result of 0 from WriteThroughFile means failure, with the cause in `why`.
    const int written = WriteThroughFile(out.c_str(), &why, [&](ByteSink& file) {
        file.Write(bytes.data(), bytes.size());
        return 1;
    });
    if (!written) {
        sink.ReportFailure({.message = language::N_("cannot be written"), .cause = why});
        return std::nullopt;
    }
    const std::string colours = std::to_string(table->size());
    return platform::PathToUtf8(out) + ": " +
           (zeroTransparent ? language::Tr("{colours} colours, index 0 transparent", {{"colours", colours}})
                            : language::Tr("{colours} colours", {{"colours", colours}}));
}

} // namespace

int RunPalette(const std::vector<std::string>& args)
{
    PaletteLine line;
    // A status means the command ends here, as after a usage error; an empty optional means the
    // line was read and passed CheckPaletteLine, and only then are its values used below.
    if (const std::optional<int> status =
            ReadCommandLine<PaletteLine>(kPaletteCommand, PaletteOptions(), args, line, CheckPaletteLine))
        return *status;

    // The callback works with the `request` it is handed and not with line.reduction.request, so
    // the reduction RunOneFileEach settles on is the one applied to the picture. It holds `line`
    // by reference, which therefore has to outlive the run.
    return RunOneFileEach({.command = kPaletteCommand,
                           .operands = line.operands,
                           .outFolder = line.outFolder,
                           .suffix = ExportSuffix(line.format),
                           .reduction = line.reduction.request,
                           .pixelLimit = line.pixelLimit,
                           .jobs = line.jobs,
                           .quiet = line.quiet,
                           .summary = language::N_("{done} of {pictures} pictures written, {failed} failed")},
                          [&](const ReductionRequest& request, const Picture& picture, const platform::FileSet& inputs,
                              PictureSink& sink) { return WriteOne(line, request, picture, inputs, sink); });
}

} // namespace korvane::cli
