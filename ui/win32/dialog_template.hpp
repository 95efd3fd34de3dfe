#pragma once
// A dialog template as Windows' dialog manager reads it (DLGTEMPLATEEX and a
// DLGITEMTEMPLATEEX per control), built in memory from the template tables in
// res/ that the Qt face reads too, so the layout is written down once.

#include "res/dialog_templates.hpp"

#include <windows.h>

#include <vector>

namespace korvane::win32 {

// The items a drop-down list shows at once when it drops: more than any list
// of the dialogs holds (表示 has seven), so none scrolls. Their items are the
// dialog logic's, set at run time, so the template cannot count them.
inline constexpr int kDroppedItems = 8;

// What a drop-down list adds to its closed height, in dialog units, so that
// its list shows kDroppedItems items: the system gives a combo box the
// height of its closed field plus the dropped list's.
int DroppedListHeight(const res::ControlTemplate& control);

// The pixels a check box's mark and the gap after it take before its text
// at `dpi`, with the text's font selected into `dc`: the mark 13 pixels at
// 96 an inch, the gap half a digit's width.
int CheckBoxMarkWidth(HDC dc, int dpi);

class DialogTemplateBuffer {
public:
    // `exStyle` adds to the dialog's extended styles (WS_EX_APPWINDOW for a
    // dialog that is the program's window on the task bar).
    DialogTemplateBuffer(const res::DialogTemplate& dialogTemplate, DWORD exStyle);

    // For DialogBoxIndirectParamW and CreateDialogIndirectParamW.
    LPCDLGTEMPLATEW get() const { return reinterpret_cast<LPCDLGTEMPLATEW>(words_.data()); }

private:
    // Kept in 16-bit words, as the format counts: every text is UTF-16 and
    // every field a multiple of two bytes; DWORD alignment is a word's padding.
    std::vector<WORD> words_;
};

} // namespace korvane::win32
