/*
 * Builds the About box from its template, measuring the dialog units with the same font the
 * builder is given.
 */
#include "ui/about_dlg.hpp"

#include "res/dialog_templates.hpp"

#include <QIcon>

namespace korvane {

CAboutDlg::CAboutDlg(const QIcon& icon, QWidget* parent) : QDialog(parent)
{
    const QFont font = ui::DialogFont();
    units_ = ui::BaseUnitsOf(font);
    controls_ = ui::BuildFromTemplate(*this, res::kAboutDialog, font, units_, icon);
    setWindowIcon(icon);
}

} // namespace korvane
