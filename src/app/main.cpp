#include "app/application.h"
#include "app/frm1.h"

#include <QApplication>

#ifdef Q_OS_WASM
#include <QTimer>
#include <emscripten.h>
#endif

int main(int argc, char *argv[])
{
    linfunc::chooseCharacterSet();
    if (!linfunc::choosePlatform())
        return 1;
    QApplication app(argc, argv);
    linfunc::prepareApplication();
    linfunc::frm1 menu(linfunc::openPlotWindow);
#ifdef Q_OS_WASM
    // In a browser exec() never returns: the program lives on in the page's
    // event loop. Closing the menu ends it as on the desktop, and only an
    // exit tells the page that it has closed.
    QObject::connect(&app, &QGuiApplication::lastWindowClosed, &app,
                     [] { QTimer::singleShot(0, [] { emscripten_force_exit(0); }); });
#endif
    // As every window: at its place, with a title bar, in a web page too.
    menu.showNormal();
    return app.exec();
}
