#pragma once
// `korvane palette`: each picture's colour table, as the target shows it, in
// a palette file for the artist's editor (GIMP, JASC-PAL, Adobe .act,
// lospec's .hex, paint.net's .txt); after reduction when asked, exactly the
// table the kinds write with the same options.

#include <string>
#include <vector>

namespace korvane::cli {

// Runs `korvane palette` on the arguments after "palette". Each picture gives
// DIR/NAME and the format's suffix; a picture that cannot be read or reduced,
// has no colour table, or whose file cannot be written or would replace an
// input, is reported on stderr and the others still run. Returns the exit
// status, as `korvane reduce` does.
int RunPalette(const std::vector<std::string>& args);

} // namespace korvane::cli
