#pragma once
// Runs the built command line as a separate process on real files and catches
// what it says: stdout and stderr in files, or stderr on a terminal of its own.

#include "support/bmp_builder.hpp"

#include <string>
#include <utility>
#include <vector>

namespace korvane::test {

struct Result {
    int status = -1; // exit status, or -1 when the program did not exit normally
    std::string out;
    std::string err;
    std::vector<std::string> ErrLines() const;
};

enum class Stderr { kFile, kTerminal };

struct RunOptions {
    std::string cwd; // the test's own folder when empty
    // A pseudo-terminal as stderr; `err` is then what reached it, with its
    // line ends "\n" again.
    Stderr stderrTo = Stderr::kFile;
    // When the tests run as root: run as "nobody", so that file modes apply.
    bool asNobody = false;
    std::vector<std::pair<std::string, std::string>>
        environment; // set in the child before exec (an empty value unsets the variable)
};

Result RunProgramWith(const std::vector<std::string>& argv, const RunOptions& options = {});

// Runs the built korvane with `args`.
Result Korvane(std::vector<std::string> args, const std::string& cwd = {}, Stderr stderrTo = Stderr::kFile);

Result KorvaneAsNobody(std::vector<std::string> args);

// Runs korvane with files limited to `kib` KiB and SIGXFSZ ignored, so a
// write past the limit fails with EFBIG instead of killing the process.
Result KorvaneWithFileLimit(int kib, std::vector<std::string> args);

// An 8-bit picture of `width` × `height` whose pixels run through indices 0
// to 6 from `first` on; entry 1 of its grey palette is orange.
BmpSpec EightBit(int width, int height, int first = 0);

} // namespace korvane::test
