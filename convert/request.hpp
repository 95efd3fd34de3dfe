#pragma once
// The conversion request — the source BMP, the output folder, the main file
// name and the six kinds — and the rule that names every output file.

#include "image/picture_size.hpp"
#include "platform/file_identity.hpp"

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
};

// The separator between the folder and the main name. A "\" on Linux would be
// part of a file name, so each system gets its own.
#if defined(_WIN32)
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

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

} // namespace korvane
