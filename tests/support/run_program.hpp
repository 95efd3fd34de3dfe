#pragma once
// Runs a program as a separate process, on POSIX and on Windows alike, and
// collects its exit status and what it wrote to stdout and stderr.

#include <string>
#include <vector>

namespace korvane::test {

struct ProgramRun {
    int status = -1; // the exit status; -1 when the program did not start or exit normally
    std::string out; // lines end in "\n", also on Windows
    std::string err;
};

// Runs `argv` (argv[0] is the program's path) in the folder `cwd`, or in the
// test's own when empty. Each argument reaches the program unchanged.
ProgramRun RunProgram(const std::vector<std::string>& argv, const std::string& cwd = {});

// `argv` as one Windows command line that the C run time splits back into
// exactly these arguments (for CreateProcess).
std::string WindowsCommandLine(const std::vector<std::string>& argv);

// Whether this runs under Wine (never on POSIX): where Wine cannot show what
// Windows does, a test says so and skips that case.
bool UnderWine();

} // namespace korvane::test
