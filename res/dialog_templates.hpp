#pragma once
// The two dialog templates: caption, font, client size and every control's kind, id,
// text, position and size, in dialog units (quarters of the font's average
// character width across, eighths of its height down). The controls are listed
// in tab order.

#include "language/language.hpp"
#include "res/resource_ids.hpp"
#include "res/version.hpp"

#include <iterator>
#include <span>

namespace korvane::res {

using language::N_;

enum class ControlKind {
    Edit, // bordered, scrolls sideways as the text grows
    PushButton,
    DefPushButton, // pressed by Enter
    Static,        // left-aligned label
    BlackFrame,    // a one-pixel black rectangle
    AutoCheckBox,  // ticks and unticks itself when clicked
    Icon,          // the application icon
    DropDownList,  // one of its items chosen from a list that drops down; cy is its closed height.
                   // Its items are the dialog logic's, set when the dialog opens.
    ReadOnlyText,  // bordered text of several lines, wrapped, scrolled up and down
};

struct ControlTemplate {
    ControlKind kind;
    int id;
    const char* text; // UTF-8
    int x;
    int y;
    int cx;
    int cy;
};

struct DialogFont {
    const char* face; // UTF-8
    int points;
};

struct DialogTemplate {
    int id;
    const char* caption; // UTF-8
    DialogFont font;
    int cx; // client area
    int cy;
    std::span<const ControlTemplate> controls;
};

inline constexpr ControlTemplate kMainDialogControls[] = {
    {ControlKind::Edit, kIdBmpPath, "", 53, 7, 205, 14},
    {ControlKind::PushButton, kIdBrowseBmp, N_("参照"), 268, 7, 50, 14},
    {ControlKind::Edit, kIdOutFolder, "", 53, 25, 205, 14},
    {ControlKind::PushButton, kIdBrowseFolder, N_("参照"), 268, 25, 50, 14},
    {ControlKind::Edit, kIdBaseName, "", 53, 43, 160, 14},
    // Colour reduction, beside the main name, right under the browse buttons.
    {ControlKind::Static, kIdStatic, N_("減色"), 220, 46, 17, 8},
    {ControlKind::DropDownList, kIdReduction, "", 240, 43, 78, 14},
    {ControlKind::PushButton, kIdConvert, N_("変換実行"), 211, 496, 50, 14},
    {ControlKind::PushButton, kIdCancel, N_("キャンセル"), 268, 496, 50, 14},
    {ControlKind::Static, kIdStatic, N_("BMPファイル"), 7, 11, 34, 8},
    {ControlKind::Static, kIdStatic, N_("出力先フォルダ"), 7, 28, 45, 8},
    {ControlKind::Static, kIdStatic, N_("主ファイル名"), 7, 46, 34, 8},
    {ControlKind::Static, kIdStatic, N_("出力"), 7, 63, 15, 8},
    {ControlKind::BlackFrame, kIdStatic, "", 7, 78, 311, 361},
    {ControlKind::AutoCheckBox, kIdFlat16, N_("16色ベタ"), 54, 62, 40, 10},
    {ControlKind::AutoCheckBox, kIdFlat256, N_("256色ベタ"), 95, 62, 43, 10},
    {ControlKind::AutoCheckBox, kIdRl16, N_("16色RL"), 139, 62, 38, 10},
    {ControlKind::AutoCheckBox, kIdRl256, N_("256色RL"), 178, 62, 41, 10},
    {ControlKind::AutoCheckBox, kIdTextRl, N_("テキストRL"), 220, 62, 45, 10},
    {ControlKind::AutoCheckBox, kIdTransBmp, N_("透過BMP"), 266, 62, 43, 10},
    // Under the preview: what it shows, and what that kind loses.
    {ControlKind::Static, kIdStatic, N_("表示"), 7, 447, 20, 8},
    {ControlKind::DropDownList, kIdView, "", 30, 445, 90, 14},
    {ControlKind::ReadOnlyText, kIdViewNotes, "", 7, 462, 311, 28},
};

// Where the main dialog's controls go in a language whose words run longer
// than Japanese ones (English): the same controls in the same order, the
// labels wider and the fields beside them narrower. The dialog's size, the
// buttons and the preview's frame stay where they are.
struct ControlPlace {
    int x;
    int y;
    int cx;
    int cy;
};

inline constexpr ControlPlace kMainDialogWidePlaces[] = {
    {63, 7, 195, 14},   // the BMP's path
    {268, 7, 50, 14},   //
    {63, 25, 195, 14},  // the output folder
    {268, 25, 50, 14},  //
    {63, 43, 131, 14},  // the main name
    {198, 46, 40, 8},   // the colour reduction's label
    {240, 43, 78, 14},  //
    {211, 496, 50, 14}, //
    {268, 496, 50, 14}, //
    {7, 11, 54, 8},     // the fields' labels
    {7, 28, 54, 8},     //
    {7, 46, 54, 8},     //
    {7, 63, 30, 8},     // the kinds' label, then the kinds
    {7, 78, 311, 361},  //
    {40, 62, 40, 10},   //
    {82, 62, 44, 10},   //
    {128, 62, 36, 10},  //
    {166, 62, 40, 10},  //
    {208, 62, 40, 10},  //
    {250, 62, 68, 10},  //
    {7, 447, 28, 8},    // what the preview shows
    {37, 445, 100, 14}, //
    {7, 462, 311, 28},  //
};

// The face both dialogs were drawn with.
inline constexpr DialogFont kDialogFont{"MS UI Gothic", 9};

inline constexpr DialogTemplate kMainDialog{kMainDialogId, N_("256色BMPを変換"), kDialogFont, 325,
                                            517,           kMainDialogControls};

static_assert(std::size(kMainDialogWidePlaces) == std::size(kMainDialogControls));

inline constexpr ControlTemplate kAboutDialogControls[] = {
    {ControlKind::Icon, kIdStatic, "", 14, 14, 21, 20},
    {ControlKind::Static, kIdStatic, kVersionLine, 42, 14, 114, 8},
    {ControlKind::Static, kIdStatic, N_("256色BMPの変換ツール"), 42, 26, 114, 8},
    {ControlKind::DefPushButton, kIdOk, N_("OK"), 113, 41, 50, 14},
};

inline constexpr DialogTemplate kAboutDialog{kAboutDialogId,      N_("Korvane について"), kDialogFont, 170, 62,
                                             kAboutDialogControls};

} // namespace korvane::res
