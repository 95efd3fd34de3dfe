#pragma once
// The pickers and the message box the main dialog uses, behind one interface,
// so tests can answer them without a person at the screen.

#include <QString>

#include <optional>

class QWidget;

namespace korvane::ui {

class DialogServices {
public:
    virtual ~DialogServices() = default;
    // Asks for an existing file, starting in `folder` and offering `filters`
    // (";;"-separated, the first chosen). The chosen path, or nothing when the
    // user cancels.
    virtual std::optional<QString> GetOpenFileName(QWidget* owner, const QString& folder, const QString& filters) = 0;
    // Asks for a folder, starting in `folder`. The chosen path, or nothing when
    // the user cancels.
    virtual std::optional<QString> GetFolder(QWidget* owner, const QString& folder) = 0;
    // Shows `text` with the application's title as caption and one OK button,
    // owned by `owner`; returns once it is closed.
    virtual void ShowMessage(QWidget* owner, const QString& text) = 0;
};

// The platform's own pickers and message box.
class QtDialogServices final : public DialogServices {
public:
    std::optional<QString> GetOpenFileName(QWidget* owner, const QString& folder, const QString& filters) override;
    std::optional<QString> GetFolder(QWidget* owner, const QString& folder) override;
    void ShowMessage(QWidget* owner, const QString& text) override;
};

} // namespace korvane::ui
