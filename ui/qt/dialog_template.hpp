#pragma once
// Builds a dialog from its template: caption, fixed client size, font, and
// every control at its place, created in tab order.

#include "res/dialog_templates.hpp"
#include "ui/qt/dialog_units.hpp"

#include <vector>

class QDialog;
class QFont;
class QIcon;
class QWidget;

namespace korvane::qt {

struct TemplateControl {
    const res::ControlTemplate* source;
    QWidget* widget; // owned by the dialog
};

// Sets `dialog`'s font, caption and fixed size and creates its controls,
// positioned by `units`. Buttons 1 and 2 end the dialog, as OK and Cancel.
// Returns the controls in template order.
std::vector<TemplateControl> BuildFromTemplate(QDialog& dialog, const res::DialogTemplate& dialogTemplate,
                                               const QFont& font, ui::BaseUnits units, const QIcon& icon);

} // namespace korvane::qt
