#include "ui/dialog_units.hpp"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

#include <cstdint>

namespace korvane::ui {

namespace {

constexpr int kFontPoints = 9;
constexpr int kPixelsPerInch = 96; // device-independent
constexpr int kPointsPerInch = 72;

// Gothic faces in order of preference: the one the dialogs were drawn with,
// then the IPA faces that setup installs on Debian (the proportional one
// first, like MS UI Gothic), then what Windows and macOS always carry.
constexpr const char* kFamilies[] = {"MS UI Gothic", "IPAPGothic", "IPAGothic", "Yu Gothic UI", "Hiragino Sans"};

} // namespace

QFont DialogFont()
{
    QFont font;
    const QStringList available = QFontDatabase::families();
    for (const char* family : kFamilies) {
        if (available.contains(QString::fromUtf8(family))) {
            font.setFamily(QString::fromUtf8(family));
            break;
        }
    }
    font.setPixelSize(kFontPoints * kPixelsPerInch / kPointsPerInch);
    return font;
}

BaseUnits BaseUnitsOf(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int extent =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return BaseUnits{(extent / 26 + 1) / 2, metrics.height()};
}

int MulDiv(int a, int b, int c)
{
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    const std::int64_t half = (c > 0 ? c : -c) / 2;
    const bool negative = (product < 0) != (c < 0);
    const std::int64_t magnitude = ((product < 0 ? -product : product) + half) / (c > 0 ? c : -c);
    return static_cast<int>(negative ? -magnitude : magnitude);
}

QRect MapDialogRect(const QRect& dialogUnits, BaseUnits units)
{
    const int left = MulDiv(dialogUnits.x(), units.x, 4);
    const int top = MulDiv(dialogUnits.y(), units.y, 8);
    const int right = MulDiv(dialogUnits.x() + dialogUnits.width(), units.x, 4);
    const int bottom = MulDiv(dialogUnits.y() + dialogUnits.height(), units.y, 8);
    return QRect(left, top, right - left, bottom - top);
}

} // namespace korvane::ui
