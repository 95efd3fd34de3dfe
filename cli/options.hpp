#pragma once
// The command line: `korvane [options] BMP`, read into a conversion request.

#include "convert/request.hpp"

#include <string>
#include <vector>

namespace korvane::cli {

struct CommandLine {
    ConversionRequest request;
    bool help = false;
    bool version = false;
    std::string error; // set for a usage error; the rest is then meaningless
};

// Reads the arguments after the program's name. The output folder defaults to
// the current folder and the main name to the BMP's file name without its
// extension.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The BMP's file name without folder and extension: "a/b/pic.bmp" -> "pic".
std::string DefaultBaseName(const std::string& bmpPath);

// The synopsis line, printed after a usage error and first in --help.
extern const char kUsage[];
// The rest of --help: what the program does, the kinds, the options, the exit
// status and examples.
extern const char kHelp[];

} // namespace korvane::cli
