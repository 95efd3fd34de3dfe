#pragma once
// CKorvaneApp: the application object. The program's whole life is one modal
// run of the main dialog.

#include <QApplication>

namespace korvane::qt {

class CKorvaneApp : public QApplication {
public:
    // Keeps references to argc and argv, as the application object must.
    CKorvaneApp(int& argc, char** argv);

    // Runs the main dialog modally and returns false once it has closed: there
    // is nothing to do after it, so no further event loop is entered.
    bool InitInstance();
};

} // namespace korvane::qt
