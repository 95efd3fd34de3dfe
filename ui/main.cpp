// korvane-gui: the dialog face of the converters.

#include "ui/korvane_app.hpp"

int main(int argc, char** argv)
{
    korvane::CKorvaneApp app(argc, argv);
    app.InitInstance();
    return 0;
}
