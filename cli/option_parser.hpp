#pragma once
// The options of a command, each declared once: its spellings, its value, its
// lines in --help and what it does to the command's line. Reading the
// arguments and writing the help text both go by the declaration, so they
// cannot disagree, and a new option is one more entry in a command's table.

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::cli {

// An option takes its value as "-o DIR", "--out-dir DIR" or "--out-dir=DIR",
// and with attachedValue also as "-j4". A flag takes none and is spelled
// exactly.
struct Option {
    std::string_view shortName; // "-o"; empty when it has none
    std::string_view longName;  // "--out-dir"
    std::string_view valueName; // "DIR" for an option that takes a value; empty for a flag
    std::string_view heading;   // the section of --help that lists it (marked with N_)
    std::string_view help;      // its description there (marked with N_); "\n" where a line breaks
    bool attachedValue = false;
};

struct ParsedArguments {
    std::vector<std::string> operands; // the arguments that are no options, in order
    std::string error;                 // a usage error; reading stopped at it
};

// Reads `args`: "--" ends the options, "-" and anything not starting with
// "-" is an operand. For each option met, in order, calls `take` with its
// index in `options` and its value (empty for a flag); `take` returns a usage
// error, or an empty text to go on. An unknown option, a missing value and an
// option with a value given twice are usage errors of their own.
ParsedArguments ParseArguments(const std::vector<std::string>& args, std::span<const Option> options,
                               const std::function<std::string(std::size_t, const std::string&)>& take);

// The option sections of --help: for each heading, in the order it first
// comes, the heading's line and then a line for each of its options: two
// spaces, the option's spellings and value, its description in a column two
// spaces past the longest of the section's spellings (a description's further
// lines indented to that column). An empty line ends each section. Headings
// and descriptions are given in the language in use; a translation breaks its
// lines where its language needs, the spellings stay as they are.
std::string OptionsHelp(std::span<const Option> options);

// An option of a command whose arguments are read into a `Line`: what it does
// to the line, given its value (empty for a flag). Returns a usage error, or
// an empty text.
template <typename Line> struct OptionOf {
    Option option;
    std::function<std::string(Line& line, const std::string& value)> apply;
};

// The declarations of a command's options, for ParseArguments and OptionsHelp.
template <typename Line> std::vector<Option> Declarations(std::span<const OptionOf<Line>> options)
{
    std::vector<Option> declared;
    declared.reserve(options.size());
    for (const OptionOf<Line>& entry : options)
        declared.push_back(entry.option);
    return declared;
}

} // namespace korvane::cli
