#pragma once
// Dialog units and the dialog font. The templates count positions in quarters
// of the font's average character width across and eighths of its height
// down, so a dialog keeps its proportions with any font; these functions turn
// them into device-independent pixels the way the desktop platform the dialogs
// were drawn for does.

#include <QFont>
#include <QRect>
#include <QSize>

namespace korvane::ui {

struct BaseUnits {
    int x = 0; // average character width, pixels
    int y = 0; // character height, pixels
    friend bool operator==(const BaseUnits&, const BaseUnits&) = default;
};

// A Japanese Gothic face at 9 points, that is 12 device-independent pixels, so
// the dialog scales with the screen like every other window.
QFont DialogFont();

// The width of the 52 Latin letters divided by 52 and rounded, and the
// height of a line.
BaseUnits BaseUnitsOf(const QFont& font);

// a × b / c rounded half away from zero; c must not be 0.
int MulDiv(int a, int b, int c);

// The template rectangle (x, y, cx, cy) in pixels. Each edge is mapped on its
// own, so controls that touch in dialog units touch in pixels and never overlap.
QRect MapDialogRect(const QRect& dialogUnits, BaseUnits units);

} // namespace korvane::ui
