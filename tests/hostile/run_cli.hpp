#pragma once
// Runs the built command line in a child process, where limits and a lower
// privilege can be set without touching the test program itself.

#include <string>
#include <vector>

namespace korvane::test {

struct CliRun {
    int exitCode = -1;      // -1 when the child did not exit normally
    long peakMemoryKiB = 0; // the child's peak resident memory (ru_maxrss)
    std::string out;
    std::string err;
    std::vector<std::string> ErrLines() const;
};

struct CliLimits {
    // RLIMIT_FSIZE in bytes (0: none). SIGXFSZ is ignored, so writes past
    // the limit fail with EFBIG instead of killing the program.
    unsigned long fileSizeLimit = 0;
    // Run as the unprivileged user "nobody" when the tests run as root, so
    // that file permissions apply.
    bool dropRoot = false;
};

CliRun RunKorvane(const std::vector<std::string>& args, const CliLimits& limits = {});

// The uid and gid RunKorvane drops to when it runs as root.
inline constexpr unsigned kNobody = 65534;

bool RunningAsRoot();

} // namespace korvane::test
