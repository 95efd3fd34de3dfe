#pragma once
// CKorvaneApp: the application object of the Win32 face. The program's whole
// life is one modal run of the main dialog.

#include <windows.h>

namespace korvane::win32 {

class CKorvaneApp {
public:
    // Sets up the common controls (version 6, by the manifest) and COM for
    // the pickers, runs the main dialog modally, and returns FALSE once it has
    // closed: there is nothing to do after it.
    BOOL InitInstance();
};

} // namespace korvane::win32
