#pragma once
// The command line: `korvane [KINDS] [-o DIR] [-n NAME] [-j N] [-q] INPUT...`,
// read into the kinds and the output folder of a request and the inputs.

#include "convert/request.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::cli {

struct CommandLine {
    ConversionRequest request;       // the kinds and the output folder; no source or main name
    std::vector<std::string> inputs; // picture files and folders, as given
    std::optional<std::string> name; // -n: the main name of the only picture
    int jobs = 0;                    // -j: worker threads; 0 for one a core
    bool quiet = false;              // -q: failures only
    bool help = false;
    bool version = false;
    std::string error; // set for a usage error; the rest is then meaningless
};

// Reads the arguments after the program's name. The output folder defaults to
// the current folder.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The BMP's file name without folder and extension: "a/b/pic.bmp" -> "pic".
std::string DefaultBaseName(const std::string& bmpPath);

// The option that asks for `kind`: "--flat16" and so on.
std::string_view KindOption(Kind kind);

// The synopsis line, printed after a usage error and first in --help.
extern const char kUsage[];
// The rest of --help: what the program does, the kinds, the options, the exit
// status and examples.
extern const char kHelp[];

} // namespace korvane::cli
