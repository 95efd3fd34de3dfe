#pragma once
// The conversion request — the source BMP, the output folder, the main file
// name and the six kinds — and the rule that names every output file.

#include "format/kinds.hpp"
#include "image/picture_size.hpp"
#include "platform/file_identity.hpp"
#include "platform/path_text.hpp"
#include "reduction/reduce_picture.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace korvane {

struct ConversionRequest {
    std::string m_strBmpPath;   // source BMP, as typed or picked
    std::string m_strOutFolder; // output folder
    std::string m_strBaseName;  // stem of every output file
    bool m_bOutFlat16 = false;
    bool m_bOutFlat256 = false;
    bool m_bOutRl16 = false;
    bool m_bOutRl256 = false;
    bool m_bOutTextRl = false;
    bool m_bOutTransBmp = false;

    // Bounds of the run that the dialog leaves as they are. A source of more
    // pixels is refused (CDibImage::Load).
    std::uint64_t maxPixels = kDefaultMaxPixels;
    // Files that no output may replace besides the source, which is always
    // spared: a run of several pictures names all of them here.
    platform::FileSet inputs;
    // Colour reduction (--colors, --palette, the dialog's 減色): when active,
    // the kinds convert the source's reduced picture (RecordToConvert).
    ReductionRequest reduction;
};

// The separator between the folder and the main name: the system's own.
using platform::kPathSeparator;

// Folder text, one separator, main name, suffix: nothing trimmed, validated or
// normalised. An empty folder gives a path that starts at the root.
std::string OutputPath(const ConversionRequest& request, std::string_view suffix);

// The request's flag that asks for `kind`.
bool ConversionRequest::*KindFlag(Kind kind);

} // namespace korvane
