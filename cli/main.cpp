// korvane: the command-line face of the converters.

#include "cli/console_text.hpp"
#include "cli/options.hpp"
#include "convert/convert_command.hpp"
#include "convert/messages.hpp"
#include "res/version.hpp"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kExitSuccess = 0;
constexpr int kExitConversionFailed = 1;
constexpr int kExitUsage = 2;

// Each converter message becomes one line on stderr.
class StderrSink : public korvane::MessageSink {
public:
    void ShowMessage(std::string_view text) override
    {
        korvane::cli::WriteText(stderr, text);
        korvane::cli::WriteText(stderr, "\n");
    }
};

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    const korvane::cli::CommandLine line = korvane::cli::ParseCommandLine(args);
    if (!line.error.empty()) {
        std::fprintf(stderr, "korvane: %s\n%sTry 'korvane --help' for more information.\n", line.error.c_str(),
                     korvane::cli::kUsage);
        return kExitUsage;
    }
    if (line.help) {
        std::fputs(korvane::cli::kUsage, stdout);
        std::fputs(korvane::cli::kHelp, stdout);
        return kExitSuccess;
    }
    if (line.version) {
        std::printf("korvane %s\n", korvane::res::kVersion);
        return kExitSuccess;
    }

    StderrSink sink;
    const korvane::ConvertOutcome outcome = korvane::RunConverters(line.request, sink);
    // Success only when every requested kind succeeded, so a script cannot
    // miss an early failure hidden behind a later success.
    if (outcome.AllSucceeded()) {
        korvane::cli::WriteText(stdout, korvane::messages::kConvertDone);
        korvane::cli::WriteText(stdout, "\n");
        return kExitSuccess;
    }
    sink.ShowMessage(korvane::messages::kConvertFailed);
    return kExitConversionFailed;
}
