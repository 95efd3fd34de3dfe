#pragma once
// The dialog's language, chosen as the command line's is.

namespace korvane::ui {

// Puts the language KORVANE_LANG or else the system asks for in use; each
// face calls it once before it builds a window.
void UseDialogLanguage();

} // namespace korvane::ui
