#pragma once
// `korvane decode`: turns written picture files back into pictures.

#include <string>
#include <vector>

namespace korvane::cli {

// Runs `korvane decode` on the arguments after "decode". Each FILE gives
// DIR/<its file name>.png (or .bmp); a file that cannot be decoded or
// written is reported on stderr, naming it, and the others still run.
// Returns the exit status: 0 when every file was written, 1 when any failed,
// 2 for a usage error (nothing is read or written then).
int RunDecode(const std::vector<std::string>& args);

extern const char kDecodeUsage[];

} // namespace korvane::cli
