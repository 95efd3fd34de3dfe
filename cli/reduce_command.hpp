#pragma once
// `korvane reduce`: each picture reduced as --colors or --palette asks,
// written as an indexed PNG (or an 8-bit BMP) for touching up; the same
// indices and palette the convert command converts with those options.

#include <string>
#include <vector>

namespace korvane::cli {

// Runs `korvane reduce` on the arguments after "reduce". Each picture gives
// DIR/NAME.png (or NAME.bmp); a picture that cannot be read, reduced or
// written, or whose file would replace an input, is reported on stderr and
// the others still run. Returns the exit status: kExitSuccess when every
// picture was written, kExitFailure when any failed, kExitUsage for a usage
// error (nothing is written then).
int RunReduce(const std::vector<std::string>& args);

} // namespace korvane::cli
