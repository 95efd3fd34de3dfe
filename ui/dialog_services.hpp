#pragma once
// The pickers and the message box the main dialog uses, behind one interface
// whatever the toolkit, so tests can answer them without a person at the
// screen. Each face has its own implementation: Qt's dialogs, or the system's
// common item dialogs and MessageBox on Windows.
//
// Paths are 8-bit texts in the system's encoding, as they reach the file
// functions: the ANSI code page on Windows, UTF-8 elsewhere. Messages and
// labels are UTF-8.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace korvane::ui {

// One entry of the file picker's type list: what the user reads, and the
// patterns of the names it shows, separated by ";" ("*.bmp;*.png"). Qt reads
// the patterns from the label's parentheses.
struct FileFilter {
    const char* label;
    const char* pattern;
    friend bool operator==(const FileFilter& a, const FileFilter& b)
    {
        return std::string_view(a.label) == b.label && std::string_view(a.pattern) == b.pattern;
    }
};

class DialogServices {
public:
    virtual ~DialogServices() = default;
    // `owner` is the face's own window, which the picker or message box
    // belongs to: a QWidget* in the Qt face, an HWND in the Win32 face.

    // Asks for an existing file, starting in `folder` (the picker's choice
    // when empty) and offering `filters`, the first chosen. The chosen path,
    // or nothing when the user cancels.
    virtual std::optional<std::string> GetOpenFileName(void* owner, const std::string& folder,
                                                       std::span<const FileFilter> filters) = 0;
    // Asks for a folder, starting in `folder`. The chosen path, or nothing
    // when the user cancels.
    virtual std::optional<std::string> GetFolder(void* owner, const std::string& folder) = 0;
    // Shows `text` with the application's title as caption and one OK button;
    // returns once it is closed.
    virtual void ShowMessage(void* owner, std::string_view text) = 0;
};

} // namespace korvane::ui
