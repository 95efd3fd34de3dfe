#pragma once
// The dialog's own texts, exactly as users see them (UTF-8). The converters'
// texts live with the converters.

namespace korvane::res::texts {

// The caption of every message box.
inline constexpr const char* kAppTitle = "Korvane";

// The About item (string 101); "&A" makes A its mnemonic.
inline constexpr const char* kAboutItem = "Korvaneについて(&A)...";

// What the browse button says of a BMP it does not accept, in the order it checks.
inline constexpr const char* kBmpReadFailed = "BMPファイルの読み込みでエラーが発生しました。";
inline constexpr const char* kNot256Colours = "256色のBMPを指定してください。";
inline constexpr const char* kWidthNot512Or1024 = "幅が512pixelもしくは1024pixelのBMPを指定してください。";

// The file picker's filters: the pictures it takes (BMP and PNG) first, every
// file as the alternative.
inline constexpr const char* kPictureFilter = "BMP・PNGファイル (*.bmp *.png)";
inline constexpr const char* kAllFilesFilter = "すべてのファイル (*)";

} // namespace korvane::res::texts
