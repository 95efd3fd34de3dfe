#include "cli/check_command.hpp"

#include "cli/batch.hpp"
#include "cli/command.hpp"
#include "cli/inputs.hpp"
#include "cli/options.hpp"
#include "cli/report.hpp"
#include "convert/converters.hpp"
#include "convert/source.hpp"
#include "image/dib_image.hpp"
#include "platform/console_text.hpp"

#include <optional>
#include <string_view>

namespace korvane::cli {

namespace {

constexpr std::string_view kKindsHeading = "Kinds (all six when none is given):";
constexpr std::string_view kReductionHeading =
    "Colour reduction (the pictures are checked as the convert command reduces\nthem with the same options):";
constexpr std::string_view kOthersHeading = "Other options:";

// Laid out for help2man, as the convert command's text is.
const CommandText kCheckCommand = {
    "korvane check",
    "Usage: korvane check [KINDS] [--colors N | --palette FILE] [-q] INPUT...\n",
    "\n"
    "Tells what the files of each kind would not show as the pictures do, without\n"
    "writing anything: each picture is loaded and converted in memory, and every\n"
    "warning and failure is one line on stderr, as the convert command prints\n"
    "them:\n"
    "  korvane: SOURCE: --KIND: warning: TEXT\n"
    "INPUTs are pictures and folders of pictures, as for the convert command.\n"
    "With --colors or --palette, each kind is checked on the reduced picture, the\n"
    "one the convert command converts with the same options.\n"
    "Build scripts and pre-commit hooks can run it.\n"
    "\n",
    "Exit status:\n"
    "  0  no kind of any picture warns or fails\n"
    "  1  one or more kinds warn or fail\n"
    "  2  usage error; nothing was read\n"
    "\n"
    "Examples:\n"
    "  $ korvane check --rl16 --text-rl art/title_screen.bmp\n"
    "  tells what TITLE_16.RL and TITLE.TRL with TITLE.PAL would lose.\n"
    "\n"
    "  $ korvane check -q art/sprites || exit 1\n"
    "  a pre-commit hook's line: stops the commit when a sprite of the folder\n"
    "  would lose anything in any kind.\n",
};

std::vector<OptionOf<CommandLine>> MakeCheckOptions()
{
    std::vector<OptionOf<CommandLine>> options;
    AddKindOptions(options, kKindsHeading);
    for (OptionOf<CommandLine>& option : ColourReductionOptions<CommandLine>(kReductionHeading))
        options.push_back(std::move(option));
    options.push_back(QuietOption<CommandLine>(kOthersHeading, "print the warnings and failures only"));
    options.push_back(MaxPixelsOption<CommandLine>(kOthersHeading));
    options.push_back(HelpOption<CommandLine>(kOthersHeading));
    options.push_back(VersionOption<CommandLine>(kOthersHeading));
    options.push_back(
        EndOfOptionsHelp<CommandLine>(kOthersHeading, "end of options (for an INPUT whose name starts with -)"));
    return options;
}

std::span<const OptionOf<CommandLine>> CheckOptions()
{
    static const std::vector<OptionOf<CommandLine>> options = MakeCheckOptions();
    return options;
}

std::string CheckLine(CommandLine& line)
{
    if (line.maxPixels) {
        if (std::string error = ParseMaxPixels(*line.maxPixels, line.request.maxPixels); !error.empty())
            return error;
    }
    if (line.operands.empty())
        return "no picture file or folder given";
    if (!AnyKind(line.request)) {
        for (const Kind kind : kKindsInOrder)
            line.request.*KindFlag(kind) = true;
    }
    if (std::string error = CheckReduction(line.reduction, line.request.maxPixels, false); !error.empty())
        return error;
    line.request.reduction = line.reduction.request;
    return {};
}

// One picture: its warnings and failures, kind by kind in their fixed order,
// into `sink`, on the record the convert command would convert. True when
// there was any.
bool CheckPicture(const std::string& path, const ConversionRequest& request, PictureSink& sink)
{
    CDibImage image;
    image.Load(path.c_str(), request.maxPixels);
    CDibImage reduced;
    const CDibImage& converted = PictureToConvert(image, request.reduction, reduced, sink);
    // A picture that did not load or could not be reduced fails every kind.
    bool any = false;
    const IndexCensus census = CensusFor(converted); // counted once for every kind
    for (const Kind kind : kKindsInOrder) {
        if (!(request.*KindFlag(kind)))
            continue;
        const MemoryConversion result = CheckInMemory(kind, converted, &census);
        if (!result.warnings.empty())
            sink.ReportWarnings(result.warnings);
        if (result.failure)
            sink.ReportFailure(*result.failure);
        any = any || !result.warnings.empty() || result.failure;
    }
    return any;
}

} // namespace

int RunCheck(const std::vector<std::string>& args)
{
    CommandLine line;
    if (const std::optional<int> status =
            ReadCommandLine<CommandLine>(kCheckCommand, CheckOptions(), args, line, CheckLine))
        return *status;

    Inputs inputs = ResolveInputs(line.operands);
    const std::vector<Picture>& pictures = inputs.pictures;
    if (pictures.empty() && inputs.failures.empty())
        return UsageError(kCheckCommand, "no BMP or PNG file found in the folders given");

    // The same lines as the convert command's, which start with its name.
    RunReport report({.pictures = pictures.size(),
                      .quiet = line.quiet,
                      .progress = platform::IsTerminal(stderr),
                      .done = "checked",
                      .failed = "with a warning or a failed kind"});
    for (const std::string& note : inputs.notes)
        report.Note(note);
    for (const std::string& failure : inputs.failures)
        report.InputFailed(failure);
    const int jobs = DefaultJobs();
    BuildSharedPalette(pictures, line.request, jobs);
    ForEachItem(pictures.size(), jobs, [&](std::size_t i, std::size_t) {
        PictureSink sink;
        const bool flagged = CheckPicture(pictures[i].path, line.request, sink);
        report.Finished(i, pictures[i].path, sink.Take(), flagged);
    });
    if (pictures.size() > 1)
        report.Summarise();
    return report.AnyFailure() ? kExitFailure : kExitSuccess;
}

} // namespace korvane::cli
