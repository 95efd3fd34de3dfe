/*
 * Measures the dialog font before building, since the units it gives set the size and place of
 * every control.
 */
#include "ui/qt/about_dlg.hpp"

#include "res/dialog_templates.hpp"

#include <QIcon>

namespace korvane::qt {

CAboutDlg::CAboutDlg(const QIcon& icon, QWidget* parent) : QDialog(parent)
{
    const QFont font = DialogFont();
    units_ = BaseUnitsOf(font);
    controls_ = BuildFromTemplate(*this, shown_.Get(), font, units_, icon);
    setWindowIcon(icon);
}

} // namespace korvane::qt
