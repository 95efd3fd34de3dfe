#pragma once
// `korvane decode`: turns written picture files back into pictures.

#include <string>
#include <vector>

namespace korvane::cli {

// Runs `korvane decode` on the arguments after "decode". Each FILE gives
// DIR/<its file name>.png (or .bmp); a file that cannot be decoded or
// written is reported on stderr, naming it, and the others still run.
// Returns the exit status: kExitSuccess when every file was written,
// kExitFailure when any failed, kExitUsage for a usage error (nothing is read
// or written then).
int RunDecode(const std::vector<std::string>& args);

} // namespace korvane::cli
