/*
 * Reads the numeric options, makes the output folder and prints the usage, help and version texts
 * for whichever command calls. A command hands in its CommandText, whose name starts its error
 * lines and whose other texts are translated only here, when they are shown. Helpers that print a
 * final answer return the exit status with it, while MakeOutputFolder and FailureLine return text
 * without a line end, for the caller to print.
 */
#include "cli/command.hpp"

#include "convert/request.hpp"
#include "image/picture_size.hpp"
#include "language/language.hpp"
#include "platform/console_text.hpp"
#include "platform/folder_make.hpp"
#include "platform/output_file.hpp"
#include "platform/path_text.hpp"
#include "res/version.hpp"

#include <charconv>

namespace korvane::cli {

std::string OutputFolder::File(std::string_view name) const
{
    // Only the folder and the name are set; OutputPath does the joining, so a path made here
    // follows the same rule as those of converted pictures.
    ConversionRequest where;
    where.m_strOutFolder = path;
    where.m_strBaseName = name;
    return OutputPath(where, "");
}

int ParseJobs(std::string_view text)
{
    // Three digits at most keep n at 999 or below, so the sum cannot overflow. "12" gives 12,
    // "004" gives 4, and "0", "257" and "1000" give 0.
    if (text.empty() || text.size() > 3)
        return 0;
    int n = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return 0;
        n = n * 10 + (c - '0');
    }
    return n <= kMaxJobs ? n : 0;
}

std::string ParseMaxPixels(const std::string& text, std::uint64_t& count)
{
    const char* end = text.data() + text.size();
    std::uint64_t value = 0;
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars takes no sign or leading space for an unsigned type, and `stop` short of the end
    // means trailing text, as in "12x". On failure `count` keeps its old value.
    if (error != std::errc() || stop != end || value == 0 || value > kMaxPixelCount)
        return language::Tr("option '--max-pixels' needs a number from 1 to {most}",
                            {{"most", std::to_string(kMaxPixelCount)}});
    count = value;
    return {};
}

std::string MakeOutputFolder(const CommandText& command, const OutputFolder& folder)
{
    platform::FileError error;
    if (!platform::MakeFolders(folder.path, error))
        return FailureLine(command, folder.path, {}, language::Tr("cannot make the output folder"), error);
    // A removed leftover is news, not a failure: the notices go out in one write and the result
    // stays empty.
    std::string said;
    for (const platform::LeftTemporary& left : platform::RemoveLeftTemporaries(folder.path))
        said += std::string(command.name) + ": " + platform::PathToUtf8(left.path) + ": " +
                language::Tr("removed, a temporary file left by process {process}, which ended before it was finished",
                             {{"process", std::to_string(left.process)}}) +
                "\n";
    if (!said.empty())
        platform::WriteText(stderr, said);
    return {};
}

int UsageError(const CommandText& command, const std::string& error)
{
    const std::string name(command.name);
    platform::WriteText(stderr, name + ": " + error + "\n" + std::string(language::Tr(command.synopsis)) +
                                    language::Tr("Try '{command} --help' for more information.", {{"command", name}}) +
                                    "\n");
    return kExitUsage;
}

int ShowHelp(const CommandText& command, std::span<const Option> options)
{
    platform::WriteText(stdout, std::string(language::Tr(command.synopsis)) + std::string(language::Tr(command.about)) +
                                    OptionsHelp(options) + std::string(language::Tr(command.more)));
    return kExitSuccess;
}

int ShowVersion()
{
    platform::WriteText(stdout, std::string("korvane ") + res::kVersion + "\n");
    return kExitSuccess;
}

std::string FailureLine(const CommandText& command, std::string_view subject, std::string_view part,
                        std::string_view message, const platform::FileError& cause)
{
    std::string line = std::string(command.name) + ": " + platform::PathToUtf8(subject) + ": ";
    if (!part.empty())
        line += std::string(part) + ": ";
    line += message;
    if (cause)
        line += " (" + platform::DescribeFileError(cause) + ")";
    return line;
}

} // namespace korvane::cli
