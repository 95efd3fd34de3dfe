#pragma once
// The six kinds of output, in the order the convert command runs them, and
// the files each writes, named by their suffixes exactly as the files are
// named.

#include <span>
#include <string_view>

namespace korvane {

// The six kinds, in the fixed order in which the convert command runs them.
enum class Kind { kFlat16, kFlat256, kRl16, kRl256, kTextRl, kTransBmp };
inline constexpr Kind kKindsInOrder[] = {Kind::kFlat16, Kind::kFlat256, Kind::kRl16,
                                         Kind::kRl256,  Kind::kTextRl,  Kind::kTransBmp};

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

// The suffixes of the files that `kind` writes, in the order it writes them.
std::span<const std::string_view> KindSuffixes(Kind kind);

// Whether `suffix` names a palette file ("_16.PAL", "_256.PAL", ".PAL"),
// which a sprite sheet writes once rather than once a frame.
bool IsPaletteSuffix(std::string_view suffix);

} // namespace korvane
