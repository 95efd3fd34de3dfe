#pragma once
// Windows' own pickers and message box behind the dialog's services: the
// common item dialogs (the file-open dialog, and the same dialog picking
// folders) and MessageBox. The thread must have COM initialised (apartment
// threaded), as CKorvaneApp does.

#include "ui/dialog_services.hpp"

namespace korvane::win32 {

// `owner` is the dialog's HWND. Paths come back in the ANSI code page
// (AnsiPathFromWide).
class Win32DialogServices final : public ui::DialogServices {
public:
    std::optional<std::string> GetOpenFileName(void* owner, const std::string& folder,
                                               std::span<const ui::FileFilter> filters) override;
    std::optional<std::string> GetFolder(void* owner, const std::string& folder) override;
    void ShowMessage(void* owner, std::string_view text) override;
};

} // namespace korvane::win32
