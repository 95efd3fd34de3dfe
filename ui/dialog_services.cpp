/*
 * Answers the main dialog's requests with Qt's own modal dialogs, turning a cancelled picker into
 * nullopt and a chosen path into the system's spelling.
 */
#include "ui/dialog_services.hpp"

#include "res/texts.hpp"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

namespace korvane::ui {

std::optional<QString> QtDialogServices::GetOpenFileName(QWidget* owner, const QString& folder, const QString& filters)
{
    const QString path = QFileDialog::getOpenFileName(owner, QString(), folder, filters);
    // Qt returns an empty string when the user cancels.
    if (path.isEmpty())
        return std::nullopt;
    // Qt separates folders with "/", which becomes "\" on Windows.
    return QDir::toNativeSeparators(path);
}

std::optional<QString> QtDialogServices::GetFolder(QWidget* owner, const QString& folder)
{
    const QString path = QFileDialog::getExistingDirectory(owner, QString(), folder);
    if (path.isEmpty())
        return std::nullopt;
    return QDir::toNativeSeparators(path);
}

void QtDialogServices::ShowMessage(QWidget* owner, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(res::texts::kAppTitle), text, QMessageBox::Ok, owner);
    // Blocks until the box is closed.
    box.exec();
}

} // namespace korvane::ui
