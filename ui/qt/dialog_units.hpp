#pragma once
// The dialog font in Qt, and the dialog units it gives (see ui/layout.hpp).

#include "ui/layout.hpp"

#include <QFont>
#include <QRect>

namespace korvane::qt {

// The templates' Japanese Gothic face, or a stand-in, at their 9 points, that
// is 12 device-independent pixels, so the dialog scales with the screen like
// every other window.
QFont DialogFont();

// The width of the 52 Latin letters divided by 52 and rounded, and the
// height of a line.
ui::BaseUnits BaseUnitsOf(const QFont& font);

inline QRect ToQRect(const ui::Rect& rect)
{
    return QRect(rect.x, rect.y, rect.width, rect.height);
}

} // namespace korvane::qt
