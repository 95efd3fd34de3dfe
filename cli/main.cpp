// korvane: the command-line face of the converters.

#include "cli/batch.hpp"
#include "cli/decode_command.hpp"
#include "cli/inputs.hpp"
#include "cli/options.hpp"
#include "cli/report.hpp"
#include "convert/messages.hpp"
#include "platform/console_text.hpp"
#include "res/version.hpp"

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr int kExitSuccess = 0;
constexpr int kExitConversionFailed = 1;
constexpr int kExitUsage = 2;

int UsageError(const std::string& error)
{
    korvane::platform::WriteText(stderr, "korvane: " + error + "\n" + korvane::cli::kUsage +
                                             "Try 'korvane --help' for more information.\n");
    return kExitUsage;
}

// `korvane [KINDS] [-o DIR] [-n NAME] [-j N] [-q] INPUT...`
int Convert(const std::vector<std::string>& args)
{
    using namespace korvane;
    const cli::CommandLine line = cli::ParseCommandLine(args);
    if (!line.error.empty())
        return UsageError(line.error);
    if (line.help) {
        platform::WriteText(stdout, cli::kUsage);
        platform::WriteText(stdout, cli::kHelp);
        return kExitSuccess;
    }
    if (line.version) {
        std::printf("korvane %s\n", res::kVersion);
        return kExitSuccess;
    }

    cli::Inputs inputs = cli::ResolveInputs(line.inputs);
    std::vector<cli::Picture>& pictures = inputs.pictures;
    if (pictures.empty() && inputs.failures.empty())
        return UsageError("no BMP or PNG file found in the folders given");
    if (line.name) {
        if (pictures.size() != 1)
            return UsageError("option '--name' needs exactly one picture; the inputs give " +
                              std::to_string(pictures.size()));
        pictures.front().baseName = *line.name;
    }
    // Before anything is written: no two pictures may write one file.
    const std::string clash = cli::FindOutputClash(pictures, line.request);
    if (!clash.empty())
        return UsageError(clash);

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
    return failed ? kExitConversionFailed : kExitSuccess;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::string_view(argv[1]) == "decode")
        return korvane::cli::RunDecode(std::vector<std::string>(argv + 2, argv + argc));
    const std::vector<std::string> args(argv + 1, argv + argc);
    return Convert(args);
}
