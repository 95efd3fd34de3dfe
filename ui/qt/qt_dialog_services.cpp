/*
 * Shows Qt's pickers and message box, each run modally over the owner's window. Folders come in
 * and paths go out in the system's 8-bit encoding, while filter labels and messages are UTF-8.
 */
#include "ui/qt/qt_dialog_services.hpp"

#include "res/texts.hpp"
#include "ui/qt/qt_text.hpp"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

namespace korvane::qt {

namespace {

// Paths come back with the system's separators, as a user types them.
std::optional<std::string> Chosen(const QString& path)
{
    // Qt's pickers report a cancelled dialog as an empty path; callers get nullopt, so a returned
    // path is one that was picked.
    if (path.isEmpty())
        return std::nullopt;
    return ToLocal8Bit(QDir::toNativeSeparators(path));
}

} // namespace

std::optional<std::string> QtDialogServices::GetOpenFileName(void* owner, const std::string& folder,
                                                             std::span<const ui::FileFilter> filters)
{
    // Qt reads each filter's patterns from the parentheses of its label.
    QStringList labels;
    for (const ui::FileFilter& filter : filters)
        labels.push_back(QString::fromUtf8(filter.label));
    // Qt expects the filters in one string parted by ";;": "A (*.bmp)" and "B (*.png)" become "A
    // (*.bmp);;B (*.png)".
    return Chosen(QFileDialog::getOpenFileName(static_cast<QWidget*>(owner), QString(), FromLocal8Bit(folder),
                                               labels.join(QStringLiteral(";;"))));
}

std::optional<std::string> QtDialogServices::GetFolder(void* owner, const std::string& folder)
{
    return Chosen(QFileDialog::getExistingDirectory(static_cast<QWidget*>(owner), QString(), FromLocal8Bit(folder)));
}

void QtDialogServices::ShowMessage(void* owner, std::string_view text)
{
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(res::texts::kAppTitle), FromUtf8(text), QMessageBox::Ok,
                    static_cast<QWidget*>(owner));
    box.exec();
}

} // namespace korvane::qt
