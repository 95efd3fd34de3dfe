// The options of a command as its table declares them: how arguments are read
// into options and operands, which arguments are usage errors, and how the
// option sections of --help are laid out.

#include "cli/option_parser.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace korvane {
namespace {

using cli::Option;
using Strings = std::vector<std::string>;

// A flag, an option with a value, one whose value may follow its short name
// at once, and a flag with no short name.
const Option kOptions[] = {
    {"-q", "--quiet", "", "Options:", "say less"},
    {"-o", "--out-dir", "DIR", "Options:", "output folder"},
    {"-j", "--jobs", "N", "Options:", "threads", true},
    {"", "--bmp", "", "Options:", "write BMP"},
};

struct Reading {
    const char* name;
    Strings args;
    Strings taken;    // "OPTION=VALUE" for each option met, in order
    Strings operands; // those read before an error, too
    std::string error;
};

void PrintTo(const Reading& r, std::ostream* os)
{
    *os << r.name;
}

class ParseArguments : public testing::TestWithParam<Reading> {};

TEST_P(ParseArguments, ReadsOptionsAndOperandsInOrder)
{
    Strings taken;
    const cli::ParsedArguments parsed =
        cli::ParseArguments(GetParam().args, kOptions, [&](std::size_t i, const std::string& value) {
            taken.push_back(std::string(kOptions[i].longName) + "=" + value);
            return std::string();
        });
    EXPECT_EQ(parsed.error, GetParam().error);
    EXPECT_EQ(taken, GetParam().taken);
    EXPECT_EQ(parsed.operands, GetParam().operands);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParseArguments,
    testing::Values(
        Reading{"ValueAfterTheShortName", {"-o", "out", "a.bmp"}, {"--out-dir=out"}, {"a.bmp"}, ""},
        Reading{"ValueAfterTheLongName", {"a.bmp", "--out-dir", "out"}, {"--out-dir=out"}, {"a.bmp"}, ""},
        Reading{"ValueInsideTheLongName", {"--out-dir=a=b"}, {"--out-dir=a=b"}, {}, ""},
        Reading{"EmptyValueInsideTheLongName", {"--out-dir="}, {"--out-dir="}, {}, ""},
        Reading{"ValueAttachedToTheShortName", {"-j4", "a.bmp"}, {"--jobs=4"}, {"a.bmp"}, ""},
        Reading{"AttachedValueKeepsAnEqualsSign", {"-j=4"}, {"--jobs==4"}, {}, ""},
        Reading{"NoAttachedValueWhereNotDeclared", {"-oout"}, {}, {}, "unknown option '-oout'"},
        Reading{"FlagsMayRepeat", {"-q", "--quiet", "--bmp"}, {"--quiet=", "--quiet=", "--bmp="}, {}, ""},
        Reading{"AFlagTakesNoValue", {"--bmp=yes"}, {}, {}, "unknown option '--bmp=yes'"},
        Reading{"AValueGivenTwice", {"-o", "a", "--out-dir=b"}, {"--out-dir=a"}, {}, "option '--out-dir' given twice"},
        Reading{"AMissingValueNamesTheSpellingUsed", {"a.bmp", "-o"}, {}, {"a.bmp"}, "option '-o' needs a value"},
        Reading{"UnknownOption", {"-q", "--frobnicate", "-o", "x"}, {"--quiet="}, {}, "unknown option '--frobnicate'"},
        Reading{"DoubleDashEndsTheOptions", {"--", "-q", "--x"}, {}, {"-q", "--x"}, ""},
        Reading{"ADashAndAnEmptyTextAreOperands", {"-", "", "-q"}, {"--quiet="}, {"-", ""}, ""},
        Reading{"AValueMayStartWithADash", {"-o", "-q"}, {"--out-dir=-q"}, {}, ""}),
    [](const testing::TestParamInfo<Reading>& param) { return std::string(param.param.name); });

// What the command makes of a value stops the reading where it refuses it.
TEST(ParseArgumentsTake, AnErrorOfTheCommandStopsTheReading)
{
    Strings taken;
    const cli::ParsedArguments parsed =
        cli::ParseArguments({"-j", "x", "-q", "a.bmp"}, kOptions, [&](std::size_t i, const std::string& value) {
            taken.push_back(std::string(kOptions[i].longName));
            return kOptions[i].longName == "--jobs" ? "bad number '" + value + "'" : std::string();
        });
    EXPECT_EQ(parsed.error, "bad number 'x'");
    EXPECT_EQ(taken, Strings{"--jobs"});
}

// Sections in the order of their first option, descriptions in a column two
// spaces past the section's longest spelling, further lines indented to it.
TEST(OptionsHelp, LaysOutEachSectionInItsOwnColumn)
{
    const Option options[] = {
        {"", "--flat", "", "Kinds:", "flat pixels"},
        {"-o", "--out-dir", "DIR", "Other options:", "output folder of every picture (default: the current\nfolder)"},
        {"", "--run-length", "", "Kinds:", "run-length coded"},
        {"-h", "--help", "", "Other options:", "show this text"},
        {"", "--", "", "Other options:", "end of options"},
    };
    EXPECT_EQ(cli::OptionsHelp(options), "Kinds:\n"
                                         "  --flat        flat pixels\n"
                                         "  --run-length  run-length coded\n"
                                         "\n"
                                         "Other options:\n"
                                         "  -o, --out-dir DIR  output folder of every picture (default: the current\n"
                                         "                     folder)\n"
                                         "  -h, --help         show this text\n"
                                         "  --                 end of options\n"
                                         "\n");
}

} // namespace
} // namespace korvane
