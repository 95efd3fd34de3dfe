#pragma once
// The numbers that name the dialogs' resources and controls, as the templates
// and the handlers share them.

namespace korvane::res {

inline constexpr int kAboutDialogId = 100;
inline constexpr int kAboutItemStringId = 101;
inline constexpr int kMainDialogId = 102;
inline constexpr int kIconId = 128;

// The About item's command in the window's system menu. The low four bits of
// a system command belong to the system, so the value leaves them clear.
inline constexpr int kAboutCommand = 0x0010;

enum ControlId : int {
    kIdStatic = -1, // labels, frames and icons: nothing refers to them
    kIdOk = 1,
    kIdCancel = 2,
    kIdBmpPath = 1000,
    kIdBrowseBmp = 1001,
    kIdOutFolder = 1002,
    kIdBrowseFolder = 1003,
    kIdConvert = 1004,
    kIdBaseName = 1005,
    kIdFlat16 = 1013,
    kIdFlat256 = 1014,
    kIdRl16 = 1015,
    kIdRl256 = 1016,
    kIdTextRl = 1017,
    kIdTransBmp = 1018,
    kIdReduction = 1019, // the 減色 drop-down: colour reduction of the picked picture
    kIdView = 1030,      // 表示: what the preview shows, the picture or a kind's files
    kIdViewNotes = 1031, // what the kind shown loses, in words
};

} // namespace korvane::res
