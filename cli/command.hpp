#pragma once
// What every command of korvane shares: the exit statuses, the options every
// command spells alike (the output folder, help, version), the usage error and
// the help text, and the failure line that names a file and the system's
// reason. A command is its line (a struct that starts from CommonLine), its
// table of options, its texts and a function that runs it; main.cpp lists the
// subcommands.

#include "cli/option_parser.hpp"
#include "language/language.hpp"
#include "platform/file_error.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::cli {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1; // the work failed, wholly or in part
inline constexpr int kExitUsage = 2;   // the arguments were wrong; nothing was read or written

// A subcommand: `korvane WORD ARGS...` runs `run` with ARGS and returns its
// exit status.
struct Subcommand {
    std::string_view word;
    int (*run)(const std::vector<std::string>& args);
};

// What a command says of itself. The texts are marked with N_ and shown in
// the language in use; the name is the program's and stays as it is.
struct CommandText {
    std::string_view name;     // what its lines start with: "korvane", "korvane decode"
    std::string_view synopsis; // "Usage: ...\n": after a usage error, and first in --help
    std::string_view about;    // --help before the option sections
    std::string_view more;     // --help after them
};

// -o DIR: the folder a command writes into; the current folder unless given.
struct OutputFolder {
    std::string path = ".";
    // The file `name` in the folder, joined as every output path is: folder,
    // one separator, name (OutputPath).
    std::string File(std::string_view name) const;
};

// Makes the output folder, and the folders above it, where they are missing,
// before a command writes into it. Returns the failure line when it cannot
// ("NAME: DIR: cannot make the output folder (PART: REASON)", naming the
// part in the way or that the system refused), or an empty text. In a folder
// that exists, the temporary files that runs ended from outside (SIGKILL, a
// power cut) left are removed first, each said on stderr ("NAME: FILE:
// removed, a temporary file left by process PID, which ended before it was
// finished").
std::string MakeOutputFolder(const CommandText& command, const OutputFolder& folder);

// The part of a command's line that every command has.
struct CommonLine {
    std::vector<std::string> operands; // the files and folders given, in order
    OutputFolder outFolder;
    bool help = false;
    bool version = false;
};

// The options spelled alike in every command: "-o, --out-dir DIR" (with each
// command's own description), "-h, --help", "--version", and the --help line
// of "--", which ends the options of every command.
template <typename Line> OptionOf<Line> OutDirOption(std::string_view heading, std::string_view help)
{
    return {{"-o", "--out-dir", "DIR", heading, help}, [](Line& line, const std::string& value) {
                line.outFolder.path = value;
                return std::string();
            }};
}
template <typename Line> OptionOf<Line> HelpOption(std::string_view heading)
{
    return {{"-h", "--help", "", heading, language::N_("show this text")}, [](Line& line, const std::string&) {
                line.help = true;
                return std::string();
            }};
}
template <typename Line> OptionOf<Line> VersionOption(std::string_view heading)
{
    return {{"", "--version", "", heading, language::N_("show the version")}, [](Line& line, const std::string&) {
                line.version = true;
                return std::string();
            }};
}
// -j N (also "-j4"): pictures at a time, 1 to kMaxJobs, into `line.jobs`;
// `help` says what a job does.
inline constexpr int kMaxJobs = 256; // more threads only take memory: the pictures wait for the disk
// A whole decimal number from 1 to kMaxJobs; 0 otherwise.
int ParseJobs(std::string_view text);
template <typename Line> OptionOf<Line> JobsOption(std::string_view heading, std::string_view help)
{
    return {{.shortName = "-j",
             .longName = "--jobs",
             .valueName = "N",
             .heading = heading,
             .help = help,
             .attachedValue = true},
            [](Line& line, const std::string& value) {
                line.jobs = ParseJobs(value);
                if (line.jobs == 0)
                    return language::Tr("option '--jobs' wants a number from 1 to {most}, not '{value}'",
                                        {{"most", std::to_string(kMaxJobs)}, {"value", value}});
                return std::string();
            }};
}
// -q: failures only (or what `help` says it keeps), into `line.quiet`.
template <typename Line>
OptionOf<Line> QuietOption(std::string_view heading, std::string_view help = language::N_("report failures only"))
{
    return {{"-q", "--quiet", "", heading, help}, [](Line& line, const std::string&) {
                line.quiet = true;
                return std::string();
            }};
}
// --max-pixels N: kept as given in `line.maxPixels`, read by ParseMaxPixels
// once every option is (--help and --version go first).
template <typename Line> OptionOf<Line> MaxPixelsOption(std::string_view heading)
{
    return {{"", "--max-pixels", "N", heading,
             language::N_("refuse pictures of more than N pixels (default: 67108864,\nthat is 8192 x 8192; at most "
                          "2147483647)")},
            [](Line& line, const std::string& value) {
                line.maxPixels = value;
                return std::string();
            }};
}
// A pixel limit from 1 up to the loader's cap, in decimal digits only, into
// `count`; otherwise the usage error's text.
std::string ParseMaxPixels(const std::string& text, std::uint64_t& count);

// Options that more than one command has, each spelled and told alike:
// "--dry-run" (the files a run would write, one a line; nothing written) and
// "--depfile FILE" (the Make rules of what was written), for a line with
// `dryRun` and `depfile`.
template <typename Line> OptionOf<Line> DryRunOption(std::string_view heading, std::string_view help)
{
    return {{"", "--dry-run", "", heading, help}, [](Line& line, const std::string&) {
                line.dryRun = true;
                return std::string();
            }};
}
template <typename Line> OptionOf<Line> DepfileOption(std::string_view heading, std::string_view help)
{
    return {{"", "--depfile", "FILE", heading, help}, [](Line& line, const std::string& value) {
                line.depfile = value;
                return std::string();
            }};
}
template <typename Line> OptionOf<Line> EndOfOptionsHelp(std::string_view heading, std::string_view help)
{
    // ParseArguments takes "--" itself, before any declaration is looked at.
    return {{"", "--", "", heading, help}, [](Line&, const std::string&) { return std::string(); }};
}

// "NAME: ERROR", the synopsis and where to learn more, on stderr. Returns
// kExitUsage.
int UsageError(const CommandText& command, const std::string& error);

// The synopsis and the help text on stdout. Returns kExitSuccess.
int ShowHelp(const CommandText& command, std::span<const Option> options);

// "korvane VERSION" on stdout. Returns kExitSuccess.
int ShowVersion();

// Reads `args` into `line` by the command's `options`; then `check` (the
// usage errors that only the whole line shows) returns an error or an empty
// text. Returns the exit status when the command ends here: after a usage
// error, --help or --version, each printed; nothing when the command goes on.
template <typename Line>
std::optional<int> ReadCommandLine(const CommandText& command, std::span<const OptionOf<Line>> options,
                                   const std::vector<std::string>& args, Line& line, std::string (*check)(Line&))
{
    const std::vector<Option> declared = Declarations(options);
    ParsedArguments parsed = ParseArguments(
        args, declared, [&](std::size_t i, const std::string& value) { return options[i].apply(line, value); });
    if (!parsed.error.empty())
        return UsageError(command, parsed.error);
    line.operands = std::move(parsed.operands);
    if (line.help)
        return ShowHelp(command, declared);
    if (line.version)
        return ShowVersion();
    if (const std::string error = check(line); !error.empty())
        return UsageError(command, error);
    return std::nullopt;
}

// A failure line, UTF-8: "NAME: SUBJECT: PART: MESSAGE (PATH: REASON)". The
// subject is the file given (a picture, a FILE), the part what of it failed
// (a kind's option, its palette), left out when empty; where the system
// refused a file, `cause` names that file and the system's reason.
std::string FailureLine(const CommandText& command, std::string_view subject, std::string_view part,
                        std::string_view message, const platform::FileError& cause);

} // namespace korvane::cli
