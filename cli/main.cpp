// korvane: the command-line face of the converters.

#include "cli/console_text.hpp"
#include "cli/options.hpp"
#include "convert/convert_command.hpp"
#include "convert/messages.hpp"
#include "res/version.hpp"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kExitSuccess = 0;
constexpr int kExitConversionFailed = 1;
constexpr int kExitUsage = 2;

// Each converter message becomes one line on stderr.
class StderrSink : public korvane::MessageSink {
public:
    explicit StderrSink(std::string source) : source_(std::move(source)) {}

    void ShowMessage(std::string_view text) override
    {
        korvane::cli::WriteText(stderr, text);
        korvane::cli::WriteText(stderr, "\n");
    }

    // Every kind refuses the same picture: one line says why, and how to
    // allow it.
    void ShowOversize(const korvane::OversizePicture& picture) override
    {
        if (oversizeShown_)
            return;
        oversizeShown_ = true;
        // The path is the user's own bytes (the ANSI code page on Windows),
        // so it goes to the stream unchanged; the rest is the program's text.
        std::fprintf(stderr, "korvane: %s: ", source_.c_str());
        korvane::cli::WriteText(stderr, std::to_string(picture.width) + " × " + std::to_string(picture.height) +
                                            " pixels is more than the limit of " + std::to_string(picture.limit) +
                                            " (--max-pixels)\n");
    }

private:
    std::string source_;
    bool oversizeShown_ = false;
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

    StderrSink sink(line.request.m_strBmpPath);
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
