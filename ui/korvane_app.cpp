#include "ui/korvane_app.hpp"

#include "res/texts.hpp"
#include "ui/korvane_dlg.hpp"
#include "ui/qt_dialog_services.hpp"

namespace korvane {

CKorvaneApp::CKorvaneApp(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QString::fromUtf8(res::texts::kAppTitle));
}

bool CKorvaneApp::InitInstance()
{
    ui::QtDialogServices services;
    CKorvaneDlg dialog(services);
    dialog.exec(); // OK, Cancel, Escape and the close box all end the program alike
    return false;
}

} // namespace korvane
