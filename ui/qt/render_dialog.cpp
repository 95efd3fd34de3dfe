// korvane-dialog-shot: renders the main dialog, with a BMP picked through its
// browse button and, when VIEW is given, that item of 表示 chosen (1 for the
// first kind), to a PNG file, for the README. With --texts it prints what the
// dialog says instead: its caption, then each control's text and each
// drop-down's items, one a line. It speaks the language korvane-gui would.
// Needs no screen: run it with QT_QPA_PLATFORM=offscreen.
//
//   korvane-dialog-shot OUT.png BMP [OUTPUT_FOLDER MAIN_NAME [VIEW]]
//   korvane-dialog-shot --texts

#include "res/resource_ids.hpp"
#include "ui/dialog_language.hpp"
#include "ui/qt/korvane_app.hpp"
#include "ui/qt/korvane_dlg.hpp"
#include "ui/qt/qt_text.hpp"
#include "ui/shot_services.hpp"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>

#include <cstdio>

namespace {

void PrintTexts(const korvane::qt::CKorvaneDlg& dialog)
{
    std::printf("%s\n", dialog.windowTitle().toUtf8().constData());
    for (const korvane::qt::TemplateControl& control : dialog.Controls()) {
        if (*control.source->text != '\0')
            std::printf("%s\n", control.source->text);
        if (const auto* list = qobject_cast<const QComboBox*>(control.widget)) {
            for (int i = 0; i < list->count(); ++i)
                std::printf("%s\n", list->itemText(i).toUtf8().constData());
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    korvane::ui::UseDialogLanguage();
    korvane::qt::CKorvaneApp app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 2 && args.at(1) == QStringLiteral("--texts")) {
        korvane::ui::ShotServices services("");
        const korvane::qt::CKorvaneDlg dialog(services);
        PrintTexts(dialog);
        return 0;
    }
    if (args.size() != 3 && args.size() != 5 && args.size() != 6) {
        std::fputs("usage: korvane-dialog-shot OUT.png BMP [OUTPUT_FOLDER MAIN_NAME [VIEW]]\n"
                   "       korvane-dialog-shot --texts\n",
                   stderr);
        return 2;
    }
    korvane::ui::ShotServices services(korvane::qt::ToLocal8Bit(args.at(2)));
    korvane::qt::CKorvaneDlg dialog(services);
    if (args.size() >= 5) {
        qobject_cast<QLineEdit*>(dialog.Control(korvane::res::kIdOutFolder))->setText(args.at(3));
        qobject_cast<QLineEdit*>(dialog.Control(korvane::res::kIdBaseName))->setText(args.at(4));
    }
    for (int id = korvane::res::kIdFlat16; id <= korvane::res::kIdTransBmp; ++id)
        qobject_cast<QCheckBox*>(dialog.Control(id))->setChecked(true);
    qobject_cast<QAbstractButton*>(dialog.Control(korvane::res::kIdBrowseBmp))->click();
    if (services.messages != 0)
        return 1;
    if (args.size() == 6)
        qobject_cast<QComboBox*>(dialog.Control(korvane::res::kIdView))->setCurrentIndex(args.at(5).toInt());
    if (!dialog.grab().toImage().save(args.at(1), "PNG")) {
        std::fprintf(stderr, "korvane-dialog-shot: cannot write %s\n", args.at(1).toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
