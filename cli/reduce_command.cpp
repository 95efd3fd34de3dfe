#include "cli/reduce_command.hpp"

#include "cli/batch.hpp"
#include "cli/command.hpp"
#include "cli/inputs.hpp"
#include "cli/reduction_options.hpp"
#include "cli/report.hpp"
#include "image/bmp8_writer.hpp"
#include "image/dib_image.hpp"
#include "image/png_writer.hpp"
#include "platform/block_memory.hpp"
#include "platform/console_text.hpp"
#include "platform/file_identity.hpp"
#include "platform/path_text.hpp"

#include <optional>
#include <string_view>

namespace korvane::cli {

namespace {

constexpr std::string_view kReductionHeading = "Colour reduction:";
constexpr std::string_view kOthersHeading = "Other options:";
constexpr std::string_view kPng = ".png";
constexpr std::string_view kBmp = ".bmp";

const CommandText kReduceCommand = {
    "korvane reduce",
    "Usage: korvane reduce [--colors N | --palette FILE] [--dither D]\n"
    "                      [--key-colour C] [--shared-palette] [-o DIR] [--bmp]\n"
    "                      [--dry-run] [-j N] [-q] INPUT...\n",
    "\n"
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
    "\n",
    "Exit status:\n"
    "  0  every picture was written\n"
    "  1  one or more pictures failed; each is named on stderr\n"
    "  2  usage error; nothing was written\n"
    "\n"
    "Examples:\n"
    "  $ korvane reduce --colors 16 -o touched art/sprite.png\n"
    "  writes touched/sprite.png in 16 colours, transparency in entry 0.\n"
    "\n"
    "  $ korvane reduce --colors 16 --shared-palette -o walk16 art/walk\n"
    "  every frame of art/walk with one palette of 16 colours.\n",
};

struct ReduceLine : CommonLine {
    ReductionLine reduction;
    bool bmp = false;
    bool dryRun = false;
    int jobs = 0;
    bool quiet = false;
    std::optional<std::string> maxPixels;
    std::uint64_t pixelLimit = kDefaultMaxPixels;
};

std::vector<OptionOf<ReduceLine>> MakeReduceOptions()
{
    std::vector<OptionOf<ReduceLine>> options = ColourReductionOptions<ReduceLine>(kReductionHeading);
    options.push_back(OutDirOption<ReduceLine>(kOthersHeading, "output folder (default: the current folder)"));
    options.push_back({{"", "--bmp", "", kOthersHeading, "write DIR/NAME.bmp (8 bits) instead of DIR/NAME.png"},
                       [](ReduceLine& line, const std::string&) {
                           line.bmp = true;
                           return std::string();
                       }});
    options.push_back(DryRunOption<ReduceLine>(
        kOthersHeading, "print the file each picture would give, one a line, and\nread and write nothing"));
    options.push_back(JobsOption<ReduceLine>(
        kOthersHeading, "reduce N pictures at a time (default: one per core); the\nfiles are the same for every N"));
    options.push_back(QuietOption<ReduceLine>(kOthersHeading));
    options.push_back(MaxPixelsOption<ReduceLine>(kOthersHeading));
    options.push_back(HelpOption<ReduceLine>(kOthersHeading));
    options.push_back(
        EndOfOptionsHelp<ReduceLine>(kOthersHeading, "end of options (for an INPUT whose name starts with -)"));
    return options;
}

std::span<const OptionOf<ReduceLine>> ReduceOptions()
{
    static const std::vector<OptionOf<ReduceLine>> options = MakeReduceOptions();
    return options;
}

std::string CheckReduceLine(ReduceLine& line)
{
    if (line.maxPixels) {
        if (std::string error = ParseMaxPixels(*line.maxPixels, line.pixelLimit); !error.empty())
            return error;
    }
    if (line.operands.empty())
        return "no picture file or folder given";
    return CheckReduction(line.reduction, line.pixelLimit, true);
}

// Reduces one picture and writes its file; the failures go to `sink`.
// Returns the line that names the file written, or nothing after a failure.
std::optional<std::string> ReduceOne(const ReduceLine& line, const ReductionRequest& request, const Picture& picture,
                                     const platform::FileSet& inputs, PictureSink& sink)
{
    CDibImage image;
    if (!image.Load(picture.path.c_str(), line.pixelLimit)) {
        if (image.Oversize())
            sink.ShowOversize(*image.Oversize());
        else
            sink.ReportFailure({.message = "cannot be read as a BMP or PNG picture", .cause = image.LoadError()});
        return std::nullopt;
    }
    ReducedPicture reduced;
    if (const ReductionError error = ReducePicture(image, request, reduced); error != ReductionError::kNone) {
        sink.ShowReductionFailure(error);
        return std::nullopt;
    }
    image.Release();

    const std::string out = line.outFolder.File(picture.baseName + std::string(line.bmp ? kBmp : kPng));
    const std::optional<platform::FileIdentity> target = platform::IdentifyFile(out);
    if (target && inputs.Holds(*target)) {
        sink.ReportFailure({.message = "its file would replace an input of this run; nothing was written",
                            .cause = {out, 0, "is an input of this run"}});
        return std::nullopt;
    }
    platform::FileError why;
    const int written =
        line.bmp ? WriteIndexedBmp(reduced.picture, out.c_str(), &why)
                 : WriteIndexedPng(reduced.picture, out.c_str(), &why, {.zeroTransparent = reduced.zeroTransparent});
    if (!written) {
        sink.ReportFailure({.message = "cannot be written", .cause = why});
        return std::nullopt;
    }
    return platform::PathToUtf8(out) + ": " + std::to_string(reduced.picture.width) + " x " +
           std::to_string(reduced.picture.height) + ", " + std::to_string(reduced.picture.colours.size()) + " colours" +
           (reduced.zeroTransparent ? ", index 0 transparent" : "");
}

} // namespace

int RunReduce(const std::vector<std::string>& args)
{
    ReduceLine line;
    if (const std::optional<int> status =
            ReadCommandLine<ReduceLine>(kReduceCommand, ReduceOptions(), args, line, CheckReduceLine))
        return *status;

    Inputs inputs = ResolveInputs(line.operands);
    std::vector<Picture>& pictures = inputs.pictures;
    if (pictures.empty() && inputs.failures.empty())
        return UsageError(kReduceCommand, "no BMP or PNG file found in the folders given");
    const std::string_view suffix = line.bmp ? kBmp : kPng;
    const std::string clash = FindOutputClash(pictures, line.outFolder.path, std::span(&suffix, 1));
    if (!clash.empty())
        return UsageError(kReduceCommand, clash);

    RunReport report({.pictures = pictures.size(),
                      .quiet = line.quiet,
                      .progress = !line.dryRun && platform::IsTerminal(stderr),
                      .command = &kReduceCommand,
                      .done = "reduced",
                      .failed = "failed"});
    for (const std::string& note : inputs.notes)
        report.Note(note);
    for (const std::string& failure : inputs.failures)
        report.InputFailed(failure);
    // --dry-run: what the run would say of its INPUTs and every file it
    // would write, one a line; no picture is read.
    if (line.dryRun) {
        std::string files;
        for (const Picture& picture : pictures)
            files += platform::PathToUtf8(line.outFolder.File(picture.baseName + std::string(suffix))) + "\n";
        platform::WriteText(stdout, files);
        return report.AnyFailure() ? kExitFailure : kExitSuccess;
    }
    if (const std::string failure = MakeOutputFolder(kReduceCommand, line.outFolder); !failure.empty()) {
        platform::WriteText(stderr, failure + "\n");
        return kExitFailure;
    }

    // The same request the convert command would make of these options.
    ConversionRequest request;
    request.maxPixels = line.pixelLimit;
    request.reduction = line.reduction.request;
    const int jobs = line.jobs > 0 ? line.jobs : DefaultJobs();
    BuildSharedPalette(pictures, request, jobs);

    platform::KeepBuffersInTheHeap();
    std::vector<std::string> sources;
    for (const Picture& picture : pictures)
        sources.push_back(picture.path);
    const platform::FileSet inputFiles(sources);
    ForEachItem(pictures.size(), jobs, [&](std::size_t i, std::size_t) {
        PictureSink sink;
        const std::optional<std::string> written = ReduceOne(line, request.reduction, pictures[i], inputFiles, sink);
        report.Finished(i, pictures[i].path, sink.Take(), !written, written.value_or(std::string()));
    });
    if (pictures.size() > 1)
        report.Summarise();
    return report.AnyFailure() ? kExitFailure : kExitSuccess;
}

} // namespace korvane::cli
