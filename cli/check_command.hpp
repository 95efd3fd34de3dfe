#pragma once
// `korvane check`: what each kind's files would not show as the pictures do,
// found in memory, with nothing written.

#include <string>
#include <vector>

namespace korvane::cli {

// Runs `korvane check` on the arguments after "check": loads each picture,
// runs every kind asked for (all six when none is) in memory and prints each
// warning and failure as the convert command prints them. Returns
// kExitSuccess when there is none, kExitFailure when there is any,
// kExitUsage for a usage error (nothing is read then).
int RunCheck(const std::vector<std::string>& args);

} // namespace korvane::cli
