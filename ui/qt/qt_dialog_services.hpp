#pragma once
// Qt's own pickers and message box behind the dialog's services.

#include "ui/dialog_services.hpp"

namespace korvane::qt {

// `owner` is the dialog's QWidget*.
class QtDialogServices final : public ui::DialogServices {
public:
    std::optional<std::string> GetOpenFileName(void* owner, const std::string& folder,
                                               std::span<const ui::FileFilter> filters) override;
    std::optional<std::string> GetFolder(void* owner, const std::string& folder) override;
    void ShowMessage(void* owner, std::string_view text) override;
};

} // namespace korvane::qt
