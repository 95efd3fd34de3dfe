#include "ui/qt/korvane_app.hpp"

#include "res/texts.hpp"
#include "ui/qt/korvane_dlg.hpp"
#include "ui/qt/qt_dialog_services.hpp"

namespace korvane::qt {

CKorvaneApp::CKorvaneApp(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QString::fromUtf8(res::texts::kAppTitle));
}

bool CKorvaneApp::InitInstance()
{
    QtDialogServices services;
    CKorvaneDlg dialog(services);
    dialog.exec(); // OK, Cancel, Escape and the close box all end the program alike
    return false;
}

} // namespace korvane::qt
