/*
 * Builds a dialog template in memory at construction, then runs it modally with a procedure that
 * uses no object state.
 */
#include "ui/win32/about_dlg.hpp"

namespace korvane::win32 {

// shown_ must stay declared before template_, whose constructor reads it.
CAboutDlg::CAboutDlg() : shown_(res::kAboutDialog), template_(shown_.Get(), 0) {}

INT_PTR CAboutDlg::DoModal(HWND owner)
{
    return DialogBoxIndirectParamW(GetModuleHandleW(nullptr), template_.get(), owner, DialogProc, 0);
}

INT_PTR CALLBACK CAboutDlg::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_COMMAND:
        // Escape and the close box arrive as IDCANCEL.
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(hwnd, LOWORD(wParam));
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace korvane::win32
