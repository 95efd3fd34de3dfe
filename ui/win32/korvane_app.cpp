#include "ui/win32/korvane_app.hpp"

#include "ui/win32/korvane_dlg.hpp"
#include "ui/win32/win32_dialog_services.hpp"

#include <commctrl.h>
#include <objbase.h>

namespace korvane::win32 {

BOOL CKorvaneApp::InitInstance()
{
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    // The common item dialogs are COM objects of this, the only, thread.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    {
        Win32DialogServices services;
        CKorvaneDlg dialog(services);
        dialog.DoModal(); // OK, Cancel, Escape and the close box all end the program alike
    }
    if (SUCCEEDED(com))
        CoUninitialize();
    return FALSE;
}

} // namespace korvane::win32
