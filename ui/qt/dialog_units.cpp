#include "ui/qt/dialog_units.hpp"

#include "res/dialog_templates.hpp"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

namespace korvane::qt {

namespace {

constexpr int kPixelsPerInch = 96; // device-independent
constexpr int kPointsPerInch = 72;

// Stand-ins for the templates' face, in order of preference: the IPA faces
// that setup installs on Debian (the proportional one first, like the
// templates' face), then what Windows and macOS always carry.
constexpr const char* kStandIns[] = {"IPAPGothic", "IPAGothic", "Yu Gothic UI", "Hiragino Sans"};

} // namespace

QFont DialogFont()
{
    QFont font;
    const QStringList available = QFontDatabase::families();
    const auto use = [&](const char* family) {
        if (!available.contains(QString::fromUtf8(family)))
            return false;
        font.setFamily(QString::fromUtf8(family));
        return true;
    };
    if (!use(res::kDialogFont.face)) {
        for (const char* family : kStandIns) {
            if (use(family))
                break;
        }
    }
    font.setPixelSize(ui::MulDiv(res::kDialogFont.points, kPixelsPerInch, kPointsPerInch));
    return font;
}

ui::BaseUnits BaseUnitsOf(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int extent =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return ui::BaseUnits{(extent / 26 + 1) / 2, metrics.height()};
}

} // namespace korvane::qt
