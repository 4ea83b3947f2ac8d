#include "app/application.h"

#include "graph/build.h"
#include "plot/functionkind.h"
#include "plot/plotwindow.h"
#include "toolkit/fonts.h"
#include "toolkit/icon.h"
#include "toolkit/show.h"

#include <QApplication>

namespace linfunc {

void prepareApplication()
{
    registerFontSubstitutes();
    QApplication::setWindowIcon(programIcon());
    // Lets the desktop match the windows to the installed menu entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("linfunc"));
}

void openPlotWindow(int form)
{
    Show(new PlotWindow(functionKind(form), makeBuildCommand()), 1);
}

} // namespace linfunc
