#include "cli/command.hpp"

#include "convert/request.hpp"
#include "platform/console_text.hpp"
#include "platform/path_text.hpp"
#include "res/version.hpp"

namespace korvane::cli {

std::string OutputFolder::File(std::string_view name) const
{
    ConversionRequest where;
    where.m_strOutFolder = path;
    where.m_strBaseName = name;
    return OutputPath(where, "");
}

int UsageError(const CommandText& command, const std::string& error)
{
    const std::string name(command.name);
    platform::WriteText(stderr, name + ": " + error + "\n" + std::string(command.synopsis) + "Try '" + name +
                                    " --help' for more information.\n");
    return kExitUsage;
}

int ShowHelp(const CommandText& command, std::span<const Option> options)
{
    platform::WriteText(stdout, std::string(command.synopsis) + std::string(command.about) + OptionsHelp(options) +
                                    std::string(command.more));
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
