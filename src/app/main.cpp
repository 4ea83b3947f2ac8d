#include "app/application.h"
#include "app/frm1.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    if (!linfunc::choosePlatform())
        return 1;
    QApplication app(argc, argv);
    linfunc::prepareApplication();
    linfunc::frm1 menu(linfunc::openPlotWindow);
    // As every window: at its place, with a title bar, in a web page too.
    menu.showNormal();
    return app.exec();
}
