/*
 * Matches command-line arguments against a table of options and formats the help text from the
 * same table. ParseArguments walks the arguments once, gathers operands, and passes each option's
 * table index and value to the `take` callback. A non-empty text from `take` becomes the error and
 * ends the parse, as do the parser's own errors. Options accepted before an error have already
 * reached `take`, so a caller should discard its half-filled result.
 */
#include "cli/option_parser.hpp"

#include "language/language.hpp"

#include <algorithm>
#include <optional>

namespace korvane::cli {

namespace {

bool StartsWith(std::string_view text, std::string_view start)
{
    return text.size() >= start.size() && text.substr(0, start.size()) == start;
}

// How `arg` names `option`: not at all, by itself (a flag, or an option whose
// value is the next argument), or with its value inside ("--out-dir=DIR",
// "-j4").
enum class Naming { kNone, kAlone, kWithValue };

Naming NamingOf(std::string_view arg, const Option& option)
{
    if ((!option.shortName.empty() && arg == option.shortName) || arg == option.longName)
        return Naming::kAlone;
    // A flag has no form with a value, so "--flag=1" matches nothing and ends as an unknown
    // option.
    if (option.valueName.empty())
        return Naming::kNone;
    // The "=" must come straight after the name, so an option "--out" does not claim
    // "--out-dir=DIR". Nothing need follow it: "--out-dir=" passes on an empty value.
    if (StartsWith(arg, option.longName) && arg.size() > option.longName.size() && arg[option.longName.size()] == '=')
        return Naming::kWithValue;
    if (option.attachedValue && !option.shortName.empty() && StartsWith(arg, option.shortName))
        return Naming::kWithValue;
    return Naming::kNone;
}

// The value inside an argument of Naming::kWithValue: after the long name's
// "=", or after the short name.
std::string ValueInside(const std::string& arg, const Option& option)
{
    // Both spellings arrive as kWithValue, so the long form is tested again to tell them apart.
    // "--out-dir=DIR" has a name of 9 characters and is cut at 10, giving "DIR"; "-j4" is cut at
    // 2, giving "4".
    if (StartsWith(arg, option.longName) && arg.size() > option.longName.size() && arg[option.longName.size()] == '=')
        return arg.substr(option.longName.size() + 1);
    return arg.substr(option.shortName.size());
}

std::string Spelling(const Option& option)
{
    std::string text;
    if (!option.shortName.empty())
        text = std::string(option.shortName) + ", ";
    text += option.longName;
    if (!option.valueName.empty())
        text += " " + std::string(option.valueName);
    return text;
}

} // namespace

ParsedArguments ParseArguments(const std::vector<std::string>& args, std::span<const Option> options,
                               const std::function<std::string(std::size_t, const std::string&)>& take)
{
    ParsedArguments parsed;
    std::vector<bool> given(options.size(), false);
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An empty argument and a lone "-" are operands. Testing optionsEnded first means that
        // only the first "--" is swallowed; a later one is an operand.
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            parsed.operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        std::optional<std::size_t> found;
        Naming naming = Naming::kNone;
        // The first matching option in the table wins, and the loop ends there so that `naming`
        // still belongs to it.
        for (std::size_t o = 0; o < options.size() && !found; ++o) {
            naming = NamingOf(arg, options[o]);
            if (naming != Naming::kNone)
                found = o;
        }
        if (!found) {
            parsed.error = language::Tr("unknown option '{option}'", {{"option", arg}});
            return parsed;
        }
        const Option& option = options[*found];
        std::string value;
        if (!option.valueName.empty()) {
            if (naming == Naming::kWithValue) {
                value = ValueInside(arg, option);
            } else if (i + 1 < args.size()) {
                // The next argument is taken whatever it looks like, even "--" or one starting
                // with "-", and the increment keeps the loop from reading it again.
                value = args[++i];
            } else {
                parsed.error = language::Tr("option '{option}' needs a value", {{"option", arg}});
                return parsed;
            }
            // A flag may be repeated; a value given twice is a mistake either way.
            if (given[*found]) {
                parsed.error =
                    language::Tr("option '{option}' given twice", {{"option", std::string(option.longName)}});
                return parsed;
            }
            given[*found] = true;
        }
        // Called in argument order; for a flag, `value` is empty.
        parsed.error = take(*found, value);
        if (!parsed.error.empty())
            return parsed;
    }
    return parsed;
}

std::string OptionsHelp(std::span<const Option> options)
{
    // Headings appear in the order the table first mentions them, so options under one heading
    // need not stand together.
    std::vector<std::string_view> headings;
    for (const Option& option : options) {
        if (std::find(headings.begin(), headings.end(), option.heading) == headings.end())
            headings.push_back(option.heading);
    }
    std::string text;
    for (const std::string_view heading : headings) {
        std::size_t widest = 0;
        for (const Option& option : options) {
            if (option.heading == heading)
                widest = std::max(widest, Spelling(option).size());
        }
        // Two spaces of indent, the widest spelling under this heading, and two spaces of gap:
        // "-o, --out-dir DIR" has 17 characters, which puts descriptions at column 21. Each
        // heading gets its own width.
        const std::size_t column = 2 + widest + 2;
        text += std::string(language::Tr(heading)) + "\n";
        for (const Option& option : options) {
            if (option.heading != heading)
                continue;
            // The spellings, then the description's lines, each in the column.
            std::string start = "  " + Spelling(option);
            start.resize(column, ' ');
            std::string_view help = language::Tr(option.help);
            for (;;) {
                // Without a further line break `end` is npos, and substr then takes the whole rest
                // before the loop ends. Later lines start with blanks in place of the spelling, so
                // they line up under the first.
                const std::size_t end = help.find('\n');
                text += start + std::string(help.substr(0, end)) + "\n";
                if (end == std::string_view::npos)
                    break;
                help.remove_prefix(end + 1);
                start.assign(column, ' ');
            }
        }
        text += "\n";
    }
    return text;
}

} // namespace korvane::cli
