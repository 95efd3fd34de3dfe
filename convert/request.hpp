#pragma once
// The conversion request — the source BMP, the output folder, the main file
// name and the six kinds — and the rule that names every output file.

#include "convert/reduce_picture.hpp"
#include "image/picture_size.hpp"
#include "platform/file_identity.hpp"
#include "platform/path_text.hpp"

#include <cstdint>
#include <span>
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

// Output file suffixes, exactly as the files are named.
namespace suffix {
inline constexpr std::string_view kGrp = ".GRP";
inline constexpr std::string_view kPal16 = "_16.PAL";
inline constexpr std::string_view kPal256 = "_256.PAL";
inline constexpr std::string_view kRl16 = "_16.RL";
inline constexpr std::string_view kRl256 = "_256.RL";
inline constexpr std::string_view kTrl = ".TRL";
inline constexpr std::string_view kTextPal = ".PAL";
inline constexpr std::string_view kTransColour = "_F.bmp";
inline constexpr std::string_view kTransMask = "_F_a.bmp";
} // namespace suffix

// Folder text, one separator, main name, suffix: nothing trimmed, validated or
// normalised. An empty folder gives a path that starts at the root.
std::string OutputPath(const ConversionRequest& request, std::string_view suffix);

// The six kinds, in the fixed order in which the convert command runs them.
enum class Kind { kFlat16, kFlat256, kRl16, kRl256, kTextRl, kTransBmp };
inline constexpr Kind kKindsInOrder[] = {Kind::kFlat16, Kind::kFlat256, Kind::kRl16,
                                         Kind::kRl256,  Kind::kTextRl,  Kind::kTransBmp};

// The request's flag that asks for `kind`.
bool ConversionRequest::*KindFlag(Kind kind);
// The suffixes of the files that `kind` writes, in the order it writes them.
std::span<const std::string_view> KindSuffixes(Kind kind);

} // namespace korvane
