#pragma once
// Between output_file.cpp and each system's file: the names of temporaries.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvane::platform::temporary {

// ".korvane-PID-N.tmp" in the folder of `target`: a short name on the same
// file system (so that the final rename is one step) that no other program
// takes, the number of its process in it, so that a later run can tell
// whether the one that made it still runs.
std::string PathFor(const std::string& target, unsigned attempt);

// The process number in `name` when it is exactly such a name (the numbers
// in decimal without leading zeros), or nothing.
std::optional<std::uint64_t> ProcessOf(std::string_view name);

// Each system's own: the number of this process.
std::uint64_t ThisProcess();

} // namespace korvane::platform::temporary
