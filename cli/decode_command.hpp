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

// The synopsis line, printed after a usage error and first in --help.
extern const char kDecodeUsage[];
// The rest of --help: the kinds and their palettes, the options, the exit status.
extern const char kDecodeHelp[];

} // namespace korvane::cli
