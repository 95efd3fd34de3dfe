#pragma once
// A picture's colour table as a palette file for the artist's editor: the
// colours the target shows for each entry, entry for entry, in one of the
// formats palette editors read. Each is also one --palette reads back, to
// the same colours.

#include "image/dib_format.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

enum class ExportFormat {
    kGimp,     // "GIMP Palette", a line "R G B\tIndex N" an entry
    kJasc,     // JASC-PAL, CR LF lines
    kAdobe,    // .act: 768 bytes, or 772 with the count when fewer than 256 entries
    kHex,      // lospec's .hex: "rrggbb" a line
    kPaintNet, // paint.net's .txt: "FFRRGGBB" lines after a ";" comment
};

// "gpl", "jasc", "act", "hex" or "txt".
std::optional<ExportFormat> ParseExportFormat(std::string_view word);

// The suffix of the format's file: ".gpl", ".jasc.pal" (which never meets a
// text-plane ".PAL", even where case is ignored), ".act", ".hex", ".txt".
std::string_view ExportSuffix(ExportFormat format);

// The file of `colours` (1 to 256 entries, each already a colour the target
// shows) in `format`. `name` names the palette where the format has a name
// (control characters become spaces, so that it stays one line);
// `zeroTransparent` says that entry 0 belongs to transparent pixels, which an
// Adobe table of fewer than 256 entries records as its transparent index.
std::vector<std::uint8_t> ExportPalette(ExportFormat format, std::span<const bmp::RGBQUAD> colours,
                                        std::string_view name, bool zeroTransparent);

} // namespace korvane
