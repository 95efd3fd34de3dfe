#pragma once
// The converters' and the convert command's texts, exactly as users see them.

#include "image/picture_size.hpp"

#include <string>
#include <string_view>

namespace korvane::messages {

inline constexpr std::string_view kNot256ColourBmp = "256色のBMPファイルを指定してください。";
inline constexpr std::string_view kGrpCreateFailed = "GRPファイルのファイルを新規作成できませんでした。";
inline constexpr std::string_view kPal16CreateFailed = "16色パレットのファイルを新規作成できませんでした。";
inline constexpr std::string_view kPal256CreateFailed = "256色パレットのファイルを新規作成できませんでした。";
inline constexpr std::string_view kRl16CreateFailed = "16色RLファイルを新規作成できませんでした。";
inline constexpr std::string_view kRl256CreateFailed = "256色RLファイルを新規作成できませんでした。";
inline constexpr std::string_view kTrlCreateFailed = "TRLファイルを新規作成できませんでした。";
inline constexpr std::string_view kTextPalCreateFailed = "テキストパレットのファイルを新規作成できませんでした。";
inline constexpr std::string_view kOutOfMemory = "メモリが不足しているため変換できませんでした。";
inline constexpr std::string_view kWidthNotMultipleOf16 =
    "横方向のサイズが16pixelの倍数のBMPファイルを指定してください。";
inline constexpr std::string_view kTransBmpCreateFailed = "透過BMPのファイルを新規作成できませんでした。";
// The program's words for a BMP that cannot be read, which the transparent
// pair reports only where a face says more than its message boxes.
inline constexpr std::string_view kBmpReadFailed = "BMPファイルの読み込みでエラーが発生しました。";
// A kind whose file would take the place of the source (or of another input
// of the run) writes nothing.
inline constexpr std::string_view kOutputIsSource =
    "出力ファイルが元のBMPファイルを上書きしてしまうため変換できませんでした。";
inline constexpr std::string_view kConvertDone = "変換処理完了";
inline constexpr std::string_view kConvertFailed = "保存処理中にエラーが発生しました";

// Why a picture was refused for its size alone, where a face says more than
// the kinds' own messages (the command line adds how to allow it):
// "8193 × 8192 pixels is more than the limit of 67108864".
inline std::string OversizeText(const OversizePicture& picture)
{
    return std::to_string(picture.width) + " × " + std::to_string(picture.height) +
           " pixels is more than the limit of " + std::to_string(picture.limit);
}

} // namespace korvane::messages
