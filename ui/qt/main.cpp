// korvane-gui: the dialog face of the converters.

#include "language/language.hpp"
#include "res/version.hpp"
#include "ui/dialog_language.hpp"
#include "ui/qt/korvane_app.hpp"

#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// Laid out for help2man, which makes the korvane-gui(1) manual page from it.
constexpr std::string_view kHelp =
    korvane::language::N_("Usage: korvane-gui [options]\n"
                          "\n"
                          "Opens the Korvane dialog, which converts one 256-colour (8 bits per pixel) BMP,\n"
                          "or a palette PNG, into the headerless picture and palette files that programs\n"
                          "for older computers load. Pick the picture with the first browse button (it\n"
                          "accepts pictures 512 or 1024 pixels wide and shows them in the preview), pick or\n"
                          "type the output folder, type the main file name, tick the kinds and press\n"
                          "the convert button. The dialog speaks Japanese or English, as the locale (or\n"
                          "KORVANE_LANG=ja or en) chooses; every message appears in a message box. The\n"
                          "kinds and the files they write are those of korvane(1), the command line,\n"
                          "which runs the same conversions.\n"
                          "\n"
                          "Options:\n"
                          "  -h, --help  show this text\n"
                          "  --version   show the version\n"
                          "\n"
                          "Qt's own options, such as -platform NAME, are accepted too.\n");

} // namespace

// Options that only print are answered before the application object exists. Each path returns 0,
// however the dialog was closed.
int main(int argc, char** argv)
{
    // Comes first because the help text below is already translated, and the dialog picks its
    // template by the language in use when it is made.
    korvane::ui::UseDialogLanguage();
    // Answered before Qt starts, so they need no display.
    for (int i = 1; i < argc; ++i) {
        // Each argument is compared whole, and the first match wins: "--version --help" prints the
        // version. Others are passed over here and left to Qt.
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            const std::string_view help = korvane::language::Tr(kHelp);
            // Written by length, as a string_view need not end in a null character.
            std::fwrite(help.data(), 1, help.size(), stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("korvane-gui %s\n", korvane::res::kVersion);
            return 0;
        }
    }

    // QApplication removes the options it knows from argc and argv, so the loop above saw them
    // all. It must exist before any widget is made.
    korvane::qt::CKorvaneApp app(argc, argv);
    // False is the normal end here, not a failure, so the result is not turned into an exit code.
    app.InitInstance();
    return 0;
}
