#pragma once
// The command line's words for a kind's warning (convert/warnings.hpp), in
// the language in use, with plain decimal numbers.

#include "convert/warnings.hpp"

#include <string>

namespace korvane::cli {

// What `warning` says, without the picture or the kind: "12 pixels have an
// index of 16 or more, the first at (x 3, y 0): ...".
std::string WarningText(const Warning& warning);

} // namespace korvane::cli
