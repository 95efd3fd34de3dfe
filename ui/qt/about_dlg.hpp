#pragma once
// CAboutDlg: the About box, built on template 100: the icon, the version and
// one line about the program, and OK.

#include "ui/qt/dialog_template.hpp"
#include "ui/qt/dialog_units.hpp"
#include "ui/template_in_language.hpp"

#include <QDialog>

#include <vector>

class QIcon;

namespace korvane::qt {

class CAboutDlg : public QDialog {
    Q_OBJECT

public:
    CAboutDlg(const QIcon& icon, QWidget* parent = nullptr);

    const std::vector<TemplateControl>& Controls() const { return controls_; }
    ui::BaseUnits Units() const { return units_; }
    // The template as shown, in the language in use when the box was made.
    const res::DialogTemplate& Template() const { return shown_.Get(); }

private:
    ui::TemplateInLanguage shown_{res::kAboutDialog};
    ui::BaseUnits units_;
    std::vector<TemplateControl> controls_;
};

} // namespace korvane::qt
