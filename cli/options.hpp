#pragma once
// The convert command, `korvane [KINDS] [-o DIR] [-n NAME] [-j N] [-q]
// INPUT...`: its line (the kinds and the output folder of a request, the
// inputs), its options and its texts.

#include "cli/command.hpp"
#include "cli/reduction_options.hpp"
#include "cli/sheet_options.hpp"
#include "convert/request.hpp"
#include "language/language.hpp"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::cli {

struct CommandLine : CommonLine {
    ConversionRequest request;            // the kinds, the output folder and the pixel limit; no source or main name
    std::optional<std::string> name;      // -n: the main name of the only picture
    int jobs = 0;                         // -j: worker threads; 0 for one a core
    bool quiet = false;                   // -q: failures and warnings only
    bool strict = false;                  // --strict: a kind that would warn fails
    std::optional<std::string> maxPixels; // --max-pixels as given; read once every option is
    ReductionLine reduction;              // --colors and the others; into the request by CheckCommandLine
    bool dryRun = false;                  // --dry-run: list the files, write none
    std::optional<std::string> depfile;   // --depfile: where the Make rules of what was written go
    bool watch = false;                   // --watch: convert again what changes, until stopped
    SheetLine sheet;                      // --frame, --frames and the others; the cut by CheckCommandLine
};

extern const CommandText kConvertCommand;

// The options of the convert command: each kind's, --all, and the others.
std::span<const OptionOf<CommandLine>> ConvertOptions();

// The usage errors of a line whose options were all read: the pixel limit,
// no INPUT, no kind, options that exclude each other, the colour-reduction
// options (CheckReduction, which reads the palette file). Fills the request's
// output folder and reduction. Empty when none.
std::string CheckCommandLine(CommandLine& line);

// Whether the request asks for any kind.
bool AnyKind(const ConversionRequest& request);

// Each kind's option and --all, under `heading`: the commands that take kinds.
void AddKindOptions(std::vector<OptionOf<CommandLine>>& options, std::string_view heading);

// The option that asks for `kind`: "--flat16" and so on.
std::string_view KindOption(Kind kind);

// The heading of the sheet options in --help, shared with korvane check.
inline constexpr std::string_view kSheetHeading = language::N_("Sprite sheets:");

} // namespace korvane::cli
