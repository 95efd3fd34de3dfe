#pragma once
// CAboutDlg: the About box, built on template 100: the icon, the version and
// one line about the program, and OK.

#include "ui/dialog_template.hpp"
#include "ui/dialog_units.hpp"

#include <QDialog>

#include <vector>

class QIcon;

namespace korvane {

class CAboutDlg : public QDialog {
    Q_OBJECT

public:
    CAboutDlg(const QIcon& icon, QWidget* parent = nullptr);

    const std::vector<ui::TemplateControl>& Controls() const { return controls_; }
    ui::BaseUnits Units() const { return units_; }

private:
    ui::BaseUnits units_;
    std::vector<ui::TemplateControl> controls_;
};

} // namespace korvane
