#pragma once
// The converters' and the convert command's texts, as values: each is shown
// through language::Tr by the face that reports it.

#include "image/picture_size.hpp"
#include "language/language.hpp"

#include <string>
#include <string_view>

namespace korvane::messages {

using language::N_;

inline constexpr std::string_view kNot256ColourBmp = N_("256色のBMPファイルを指定してください。");
inline constexpr std::string_view kGrpCreateFailed = N_("GRPファイルのファイルを新規作成できませんでした。");
inline constexpr std::string_view kPal16CreateFailed = N_("16色パレットのファイルを新規作成できませんでした。");
inline constexpr std::string_view kPal256CreateFailed = N_("256色パレットのファイルを新規作成できませんでした。");
inline constexpr std::string_view kRl16CreateFailed = N_("16色RLファイルを新規作成できませんでした。");
inline constexpr std::string_view kRl256CreateFailed = N_("256色RLファイルを新規作成できませんでした。");
inline constexpr std::string_view kTrlCreateFailed = N_("TRLファイルを新規作成できませんでした。");
inline constexpr std::string_view kTextPalCreateFailed = N_("テキストパレットのファイルを新規作成できませんでした。");
inline constexpr std::string_view kOutOfMemory = N_("メモリが不足しているため変換できませんでした。");
inline constexpr std::string_view kWidthNotMultipleOf16 =
    N_("横方向のサイズが16pixelの倍数のBMPファイルを指定してください。");
inline constexpr std::string_view kTransBmpCreateFailed = N_("透過BMPのファイルを新規作成できませんでした。");
// The program's words for a BMP that cannot be read, which the transparent
// pair reports only where a face says more than its message boxes.
inline constexpr std::string_view kBmpReadFailed = N_("BMPファイルの読み込みでエラーが発生しました。");
// A kind whose file would take the place of the source (or of another input
// of the run) writes nothing.
inline constexpr std::string_view kOutputIsSource =
    N_("出力ファイルが元のBMPファイルを上書きしてしまうため変換できませんでした。");
inline constexpr std::string_view kConvertDone = N_("変換処理完了");
inline constexpr std::string_view kConvertFailed = N_("保存処理中にエラーが発生しました");

// Why a picture was refused for its size alone, where a face says more than
// the kinds' own messages (the command line adds how to allow it), in the
// language in use: "8193 × 8192 pixels is more than the limit of 67108864".
inline std::string OversizeText(const OversizePicture& picture)
{
    return language::Tr("{width} × {height} pixels is more than the limit of {limit}",
                        {{"width", std::to_string(picture.width)},
                         {"height", std::to_string(picture.height)},
                         {"limit", std::to_string(picture.limit)}});
}

} // namespace korvane::messages
