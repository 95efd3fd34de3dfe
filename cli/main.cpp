// korvane: the command-line face of the converters.

#include "cli/batch.hpp"
#include "cli/command.hpp"
#include "cli/decode_command.hpp"
#include "cli/inputs.hpp"
#include "cli/options.hpp"
#include "cli/report.hpp"
#include "convert/messages.hpp"
#include "platform/console_text.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace korvane;

// `korvane WORD ...`: every command but the convert command, which takes the
// arguments when the first is none of these words.
constexpr cli::Subcommand kSubcommands[] = {
    {"decode", cli::RunDecode},
};

// `korvane [KINDS] [-o DIR] [-n NAME] [-j N] [-q] INPUT...`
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

    cli::RunReport report({pictures.size(), line.quiet, platform::IsTerminal(stderr)});
    for (const std::string& note : inputs.notes)
        report.Note(note);
    for (const std::string& failure : inputs.failures)
        report.InputFailed(failure);
    cli::ConvertPictures(pictures, line.request, line.jobs > 0 ? line.jobs : cli::DefaultJobs(), report);

    const bool failed = report.AnyFailure();
    if (pictures.size() == 1) {
        // One picture ends as it always has. Success only when every kind
        // succeeded, so a script cannot miss an early failure hidden behind a
        // later success.
        if (failed) {
            platform::WriteText(stderr, std::string(messages::kConvertFailed) + "\n");
        } else if (!line.quiet) {
            platform::WriteText(stdout, std::string(messages::kConvertDone) + "\n");
        }
    } else {
        report.Summarise();
    }
    return failed ? cli::kExitFailure : cli::kExitSuccess;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    for (const cli::Subcommand& subcommand : kSubcommands) {
        if (!args.empty() && args.front() == subcommand.word)
            return subcommand.run(std::vector<std::string>(args.begin() + 1, args.end()));
    }
    return Convert(args);
}
