#pragma once
// CAboutDlg: the About box on the plain Win32 API, built from template 100's
// table: the icon, the version and one line about the program, and OK.

#include "ui/template_in_language.hpp"
#include "ui/win32/dialog_template.hpp"

#include <windows.h>

namespace korvane::win32 {

class CAboutDlg {
public:
    CAboutDlg();
    // Runs the box modally over `owner`; returns once OK, Escape or the close
    // box has ended it.
    INT_PTR DoModal(HWND owner);

private:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    ui::TemplateInLanguage shown_; // the language in use when the box was made
    DialogTemplateBuffer template_;
};

} // namespace korvane::win32
