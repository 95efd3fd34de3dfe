// korvane-gui.exe: the dialog face of the converters on Windows.

#include "ui/dialog_language.hpp"
#include "ui/win32/korvane_app.hpp"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    korvane::ui::UseDialogLanguage();
    korvane::win32::CKorvaneApp app;
    app.InitInstance();
    return 0;
}
