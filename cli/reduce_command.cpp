/*
 * Parses one command line into a ReduceLine and writes one indexed picture file for an input
 * picture. The option table fills the line, then CheckReduceLine judges it as a whole and reads
 * the palette file, so mistakes on the line end the run before a picture is opened. RunOneFileEach
 * receives ReduceOne as the work for one picture. ReduceOne loads, reduces and writes, sends its
 * failures to the picture's sink and returns the line that names the file. The parsed line is
 * shared by the pictures and is only read by then.
 */
#include "cli/reduce_command.hpp"

#include "cli/command.hpp"
#include "cli/inputs.hpp"
#include "cli/one_file_command.hpp"
#include "cli/reduction_options.hpp"
#include "cli/report.hpp"
#include "image/bmp8_writer.hpp"
#include "image/dib_image.hpp"
#include "image/png_writer.hpp"
#include "language/language.hpp"
#include "platform/file_identity.hpp"
#include "platform/path_text.hpp"

#include <optional>
#include <string_view>

namespace korvane::cli {

using language::N_;

namespace {

constexpr std::string_view kReductionHeading = N_("Colour reduction:");
constexpr std::string_view kOthersHeading = N_("Other options:");
// The path ReduceOne writes and the suffix RunReduce hands to RunOneFileEach are both chosen from
// these two by `bmp`. Change the choice in both places, or the runner is told of another file than
// the one written.
constexpr std::string_view kPng = ".png";
constexpr std::string_view kBmp = ".bmp";

// The default of 256 colours promised here comes from CheckReduction, which CheckReduceLine calls
// with `colorsByDefault` set.
const CommandText kReduceCommand = {
    "korvane reduce",
    N_("Usage: korvane reduce [--colors N [--keep-palette FILE] | --palette FILE]\n"
       "                      [--dither D] [--key-colour C] [--shared-palette]\n"
       "                      [-o DIR] [--bmp] [--dry-run] [-j N] [-q] INPUT...\n"),
    N_("\n"
       "Writes each picture reduced to the colours the target machine shows, to touch\n"
       "up before converting: DIR/NAME.png, an indexed PNG whose palette is the\n"
       "picture's (a tRNS chunk makes entry 0 transparent when index 0 holds the\n"
       "transparent pixels), or with --bmp DIR/NAME.bmp, an 8-bit BMP. These are the\n"
       "indices and colour table that 'korvane --colors N' or '--palette FILE' converts\n"
       "with the same options: converting the written file without them gives the same\n"
       "files. Without --colors and --palette, pictures are reduced to 256 colours.\n"
       "\n"
       "INPUTs, NAMEs, the output folder (made when missing), failure lines and the\n"
       "summary are the convert command's (see 'korvane --help'). A picture whose file\n"
       "would replace an input of the run (the picture itself, say) fails and writes\n"
       "nothing.\n"
       "\n"),
    N_("Exit status:\n"
       "  0  every picture was written\n"
       "  1  one or more pictures failed; each is named on stderr\n"
       "  2  usage error; nothing was written\n"
       "\n"
       "Examples:\n"
       "  $ korvane reduce --colors 16 -o touched art/sprite.png\n"
       "  writes touched/sprite.png in 16 colours, transparency in entry 0.\n"
       "\n"
       "  $ korvane reduce --colors 16 --shared-palette -o walk16 art/walk\n"
       "  every frame of art/walk with one palette of 16 colours.\n"),
};

// `operands` and `outFolder` come from CommonLine.
struct ReduceLine : CommonLine {
    // ColourReductionOptions reaches this member by its name, so it must stay `reduction`.
    ReductionLine reduction;
    bool bmp = false;
    bool dryRun = false;
    int jobs = 0;
    bool quiet = false;
    // The limit's text as given, turned into `pixelLimit` by CheckReduceLine; without it
    // `pixelLimit` keeps its default.
    std::optional<std::string> maxPixels;
    std::uint64_t pixelLimit = kDefaultMaxPixels;
};

std::vector<OptionOf<ReduceLine>> MakeReduceOptions()
{
    std::vector<OptionOf<ReduceLine>> options = ColourReductionOptions<ReduceLine>(kReductionHeading);
    options.push_back(OutDirOption<ReduceLine>(kOthersHeading, N_("output folder (default: the current folder)")));
    options.push_back({{"", "--bmp", "", kOthersHeading, N_("write DIR/NAME.bmp (8 bits) instead of DIR/NAME.png")},
                       [](ReduceLine& line, const std::string&) {
                           // An empty text means the option was accepted; other text would be the
                           // error to show.
                           line.bmp = true;
                           return std::string();
                       }});
    options.push_back(DryRunOption<ReduceLine>(
        kOthersHeading, N_("print the file each picture would give, one a line, and\nread and write nothing")));
    options.push_back(JobsOption<ReduceLine>(
        kOthersHeading,
        N_("reduce N pictures at a time (default: one per core); the\nfiles are the same for every N")));
    options.push_back(QuietOption<ReduceLine>(kOthersHeading));
    options.push_back(MaxPixelsOption<ReduceLine>(kOthersHeading));
    options.push_back(HelpOption<ReduceLine>(kOthersHeading));
    options.push_back(
        EndOfOptionsHelp<ReduceLine>(kOthersHeading, N_("end of options (for an INPUT whose name starts with -)")));
    return options;
}

// The span points into the static vector, which is built on the first call and lives to the end of
// the program, so callers may keep the span.
std::span<const OptionOf<ReduceLine>> ReduceOptions()
{
    static const std::vector<OptionOf<ReduceLine>> options = MakeReduceOptions();
    return options;
}

// The order matters: the pixel limit must be known before CheckReduction, which may read a
// picture's colour table under it, and a line without inputs is refused before the palette file is
// touched.
std::string CheckReduceLine(ReduceLine& line)
{
    if (line.maxPixels) {
        if (std::string error = ParseMaxPixels(*line.maxPixels, line.pixelLimit); !error.empty())
            return error;
    }
    if (line.operands.empty())
        return std::string(language::Tr("no picture file or folder given"));
    return CheckReduction(line.reduction, line.pixelLimit, true);
}

// Reduces one picture and writes its file; the failures go to `sink`.
// Returns the line that names the file written, or nothing after a failure.
std::optional<std::string> ReduceOne(const ReduceLine& line, const ReductionRequest& request, const Picture& picture,
                                     const platform::FileSet& inputs, PictureSink& sink)
{
    CDibImage image;
    if (!LoadPictureOrSay(image, picture, line.pixelLimit, sink))
        return std::nullopt;
    ReducedPicture reduced;
    if (const ReductionError error = ReducePicture(image, request, reduced); error != ReductionError::kNone) {
        sink.ShowReductionFailure(error);
        return std::nullopt;
    }
    // Nothing below reads `image`, so it is let go before the file is written; code added after
    // this must work from `reduced`.
    image.Release();

    // With the folder "touched", a base name "sprite" gives touched/sprite.png, or
    // touched/sprite.bmp with --bmp.
    const std::string out = line.outFolder.File(picture.baseName + std::string(line.bmp ? kBmp : kPng));
    // This must come before either writer opens `out`: with the output folder art, art/sprite.png
    // would otherwise be written over itself. The sink goes along, so no failure is reported here.
    if (WouldReplaceAnInput(out, inputs, sink))
        return std::nullopt;
    platform::FileError why;
    // Only the PNG writer is told that index 0 is transparent; a BMP gets the same indices and
    // colours without that mark. Zero means failure, with the cause in `why`.
    const int written =
        line.bmp ? WriteIndexedBmp(reduced.picture, out.c_str(), &why)
                 : WriteIndexedPng(reduced.picture, out.c_str(), &why, {.zeroTransparent = reduced.zeroTransparent});
    if (!written) {
        sink.ReportFailure({.message = language::N_("cannot be written"), .cause = why});
        return std::nullopt;
    }
    const std::string width = std::to_string(reduced.picture.width);
    const std::string height = std::to_string(reduced.picture.height);
    // The entries of the palette written, which can be fewer than --colors asked for.
    const std::string colours = std::to_string(reduced.picture.colours.size());
    return platform::PathToUtf8(out) + ": " +
           (reduced.zeroTransparent ? language::Tr("{width} x {height}, {colours} colours, index 0 transparent",
                                                   {{"width", width}, {"height", height}, {"colours", colours}})
                                    : language::Tr("{width} x {height}, {colours} colours",
                                                   {{"width", width}, {"height", height}, {"colours", colours}}));
}

} // namespace

int RunReduce(const std::vector<std::string>& args)
{
    ReduceLine line;
    // A status here means the run is already over, as after a usage error; otherwise `line` is
    // filled and has passed CheckReduceLine.
    if (const std::optional<int> status =
            ReadCommandLine<ReduceLine>(kReduceCommand, ReduceOptions(), args, line, CheckReduceLine))
        return *status;

    // The lambda holds `line` by reference, which is sound only while RunOneFileEach finishes its
    // pictures before it returns. ReduceOne reduces by the request passed to it and takes just the
    // pixel limit, folder and format from `line`.
    return RunOneFileEach({.command = kReduceCommand,
                           .operands = line.operands,
                           .outFolder = line.outFolder,
                           .suffix = line.bmp ? kBmp : kPng,
                           .reduction = line.reduction.request,
                           .pixelLimit = line.pixelLimit,
                           .jobs = line.jobs,
                           .quiet = line.quiet,
                           .dryRun = line.dryRun,
                           .summary = language::N_("{done} of {pictures} pictures reduced, {failed} failed")},
                          [&](const ReductionRequest& request, const Picture& picture, const platform::FileSet& inputs,
                              PictureSink& sink) { return ReduceOne(line, request, picture, inputs, sink); });
}

} // namespace korvane::cli
