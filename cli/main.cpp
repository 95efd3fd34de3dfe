// korvane: the command-line face of the converters.

#include "cli/batch.hpp"
#include "cli/check_command.hpp"
#include "cli/command.hpp"
#include "cli/decode_command.hpp"
#include "cli/depfile.hpp"
#include "cli/inputs.hpp"
#include "cli/options.hpp"
#include "cli/palette_command.hpp"
#include "cli/reduce_command.hpp"
#include "cli/report.hpp"
#include "cli/sheet_run.hpp"
#include "cli/watch.hpp"
#include "convert/messages.hpp"
#include "language/language.hpp"
#include "platform/console_text.hpp"
#include "platform/path_text.hpp"
#include "platform/stop_request.hpp"
#include "platform/user_language.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace korvane;

// `korvane WORD ...`: every command but the convert command, which takes the
// arguments when the first is none of these words.
constexpr cli::Subcommand kSubcommands[] = {
    {"decode", cli::RunDecode},
    {"check", cli::RunCheck},
    {"reduce", cli::RunReduce},
    {"palette", cli::RunPalette},
};

// --dry-run: what the run would say of its INPUTs, then every file it would
// write, one a line, the depfile last. No picture is read: one that would
// fail is listed all the same.
int DryRun(const cli::CommandLine& line, const cli::Inputs& inputs)
{
    cli::RunReport report({inputs.pictures.size(), line.quiet, false});
    for (const std::string& note : inputs.notes)
        report.Note(note);
    for (const std::string& failure : inputs.failures)
        report.InputFailed(failure);
    std::string files;
    for (std::size_t i = 0; i < inputs.pictures.size(); ++i) {
        const cli::Picture& picture = inputs.pictures[i];
        std::vector<std::string> paths;
        if (line.sheet.cut) {
            // A sheet's frames are known from its size alone.
            std::vector<cli::PictureSink::Entry> failure;
            const bool known = cli::SheetOutputsOf(picture, line.request, *line.sheet.cut, paths, failure);
            report.Finished(i, picture.path, std::move(failure), !known);
        } else {
            paths = cli::PictureOutputs(picture, line.request);
        }
        for (const std::string& path : paths)
            files += platform::PathToUtf8(path) + "\n";
    }
    if (line.depfile)
        files += platform::PathToUtf8(*line.depfile) + "\n";
    platform::WriteText(stdout, files);
    return report.AnyFailure() ? cli::kExitFailure : cli::kExitSuccess;
}

// `korvane [KINDS] [--colors N | --palette FILE] [-o DIR] [-n NAME] [-j N] [-q] [--dry-run]
// [--depfile FILE] [--watch] INPUT...`
int Convert(const std::vector<std::string>& args)
{
    const cli::CommandText& command = cli::kConvertCommand;
    cli::CommandLine line;
    if (const std::optional<int> status =
            cli::ReadCommandLine(command, cli::ConvertOptions(), args, line, cli::CheckCommandLine))
        return *status;

    cli::Inputs inputs = cli::ResolveInputs(line.operands);
    std::vector<cli::Picture>& pictures = inputs.pictures;
    if (pictures.empty() && inputs.failures.empty())
        return cli::UsageError(command, "no BMP or PNG file found in the folders given");
    if (line.name) {
        if (pictures.size() != 1)
            return cli::UsageError(command, "option '--name' needs exactly one picture; the inputs give " +
                                                std::to_string(pictures.size()));
        pictures.front().baseName = *line.name;
    }
    // Before anything is written: no two pictures may write one file.
    const std::string clash = cli::FindOutputClash(pictures, line.request);
    if (!clash.empty())
        return cli::UsageError(command, clash);
    if (line.dryRun)
        return DryRun(line, inputs);
    if (const std::string failure = cli::MakeOutputFolder(command, line.outFolder); !failure.empty()) {
        platform::WriteText(stderr, failure + "\n");
        return cli::kExitFailure;
    }

    // A watch is asked to stop rather than ended, and watches the folders
    // from before the first run, so that no save is missed.
    std::optional<platform::StopRequest> stop;
    std::optional<cli::PictureWatch> watch;
    if (line.watch) {
        stop.emplace();
        watch.emplace(line, pictures, inputs.folders, *stop);
        if (const std::string failure = watch->Start(); !failure.empty()) {
            platform::WriteText(stderr, failure + "\n");
            return cli::kExitFailure;
        }
    }

    cli::RunReport report({pictures.size(), line.quiet, platform::IsTerminal(stderr)});
    for (const std::string& note : inputs.notes)
        report.Note(note);
    for (const std::string& failure : inputs.failures)
        report.InputFailed(failure);
    const int jobs = line.jobs > 0 ? line.jobs : cli::DefaultJobs();
    // Every picture's colours first, then every picture mapped to the one
    // palette they give; a watch maps what changes to that palette too.
    cli::BuildSharedPalette(pictures, line.request, jobs);
    std::optional<cli::Sheets> sheets;
    if (line.sheet.cut)
        sheets.emplace().cut = *line.sheet.cut;
    const std::vector<bool> succeeded = cli::ConvertPictures(pictures, line.request, jobs, line.strict, report,
                                                             stop ? &*stop : nullptr, sheets ? &*sheets : nullptr);

    const bool failed = report.AnyFailure();
    if (pictures.size() == 1) {
        // One picture ends as it always has. Success only when every kind
        // succeeded, so a script cannot miss an early failure hidden behind a
        // later success.
        if (failed) {
            platform::WriteText(stderr, std::string(language::Tr(messages::kConvertFailed)) + "\n");
        } else if (!line.quiet) {
            platform::WriteText(stdout, std::string(language::Tr(messages::kConvertDone)) + "\n");
        }
    } else {
        report.Summarise();
    }

    bool depfileFailed = false;
    if (line.depfile) {
        const std::string failure =
            cli::WriteDepfile(command, *line.depfile,
                              cli::PictureRules(pictures, line.request, succeeded, sheets ? &sheets->files : nullptr),
                              cli::RunInputs(pictures, line.request.reduction));
        depfileFailed = !failure.empty();
        if (depfileFailed)
            platform::WriteText(stderr, failure + "\n");
    }
    if (watch)
        return watch->Run(succeeded, sheets ? std::move(sheets->files) : std::vector<std::vector<std::string>>{});
    return failed || depfileFailed ? cli::kExitFailure : cli::kExitSuccess;
}

} // namespace

int main(int argc, char** argv)
{
    platform::UseUsersLanguage();
    const std::vector<std::string> args(argv + 1, argv + argc);
    for (const cli::Subcommand& subcommand : kSubcommands) {
        if (!args.empty() && args.front() == subcommand.word)
            return subcommand.run(std::vector<std::string>(args.begin() + 1, args.end()));
    }
    return Convert(args);
}
