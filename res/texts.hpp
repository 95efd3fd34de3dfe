#pragma once
// The dialog's own texts (UTF-8), as written: each is shown through
// language::Tr, in the language in use. The converters' texts live with the
// converters.

#include "language/language.hpp"

namespace korvane::res::texts {

using language::N_;

// The caption of every message box: the program's name in every language.
inline constexpr const char* kAppTitle = "Korvane";

// The About item (string 101); "&A" makes A its mnemonic.
inline constexpr const char* kAboutItem = N_("Korvaneについて(&A)...");

// What the browse button says of a BMP it does not accept, in the order it checks.
inline constexpr const char* kBmpReadFailed = N_("BMPファイルの読み込みでエラーが発生しました。");
inline constexpr const char* kNot256Colours = N_("256色のBMPを指定してください。");
inline constexpr const char* kWidthNot512Or1024 = N_("幅が512pixelもしくは1024pixelのBMPを指定してください。");

// The file picker's filters: the pictures it takes (BMP and PNG) first, every
// file as the alternative.
inline constexpr const char* kPictureFilter = N_("BMP・PNGファイル (*.bmp *.png)");
inline constexpr const char* kAllFilesFilter = N_("すべてのファイル (*)");

// The 減色 drop-down's items: no reduction (the picked picture as it is),
// or reduced to 16 or to 256 colours.
inline constexpr const char* kReductionItems[] = {N_("しない"), N_("16色"), N_("256色")};

// The preview's choice (drop-down 表示): the picture as it is, then each
// kind by its check box's label.
inline constexpr const char* kViewOriginal = N_("元の画像");

// Under the preview, for a kind shown without warnings.
inline constexpr const char* kNoWarnings = N_("警告はありません。");

// What a kind shown loses, one text a warning. {n} is the number of pixels,
// {x} and {y} the first of them (from 0 at the top left), {limit} the index,
// width or bit count the loss turns on, {last} the ".PAL"'s last entry and
// {entries} the palette entries that give one word ("3と7、10と12と14").
inline constexpr const char* kWarnNoWordPastSixteen =
    N_("インデックスが16以上の画素が{n}個あります（最初は x {x}, y {y}）。GRPファイルは番号をそのまま保ちますが、"
       "16色パレットにはその色がありません。");
inline constexpr const char* kWarnNibbleOverflow =
    N_("インデックスが16以上の画素が{n}個あります（最初は x {x}, y {y}）。16色RLは1画素4ビットのため、"
       "上位のビットは失われるか隣の画素に混ざります。");
inline constexpr const char* kWarnPastTextPaletteMax =
    N_("インデックスが240以上の画素が{n}個あります（最初は x {x}, y {y}）。テキストパレットは240色までのため、"
       "その色がありません。");
inline constexpr const char* kWarnPastTextPalette =
    N_("インデックスが{limit}以上の画素が{n}個あります（最初は x {x}, y {y}）。テキストパレットは黒でない最後の色の"
       "ブロックまで（{last}番まで）のため、その色がありません。");
inline constexpr const char* kWarnSharedWord =
    N_("パレットの{entries}番は色が違うのに同じパレットワードになり、同じ色で表示されます（画素{n}個、最初は x {x}, "
       "y {y}）。");
inline constexpr const char* kWarnOddWidth =
    N_("幅が奇数（{limit}pixel）のため、各行の最後の画素{n}個（最初は x {x}, y {y}）が半バイトの詰め物と同じ"
       "バイトに入ります。行を続けて読むと2行目からずれます。");
inline constexpr const char* kWarnNoColours =
    N_("{limit}ビットの画像の色はこの形式に入らないため、画素{n}個が黒になります（最初は x {x}, y {y}）。");
inline constexpr const char* kWarnTransparentWrittenOpaque =
    N_("透明な画素{n}個（最初は x {x}, y {y}）がパレット番号0でないため、不透明になります。");
inline constexpr const char* kWarnOpaqueWrittenTransparent =
    N_("不透明な画素{n}個（最初は x {x}, y {y}）がパレット番号0のため、透明になります。");

} // namespace korvane::res::texts
