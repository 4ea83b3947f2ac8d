#include "app/application.h"

#include "graph/build.h"
#include "plot/functionkind.h"
#include "plot/plotwindow.h"
#include "toolkit/fonts.h"
#include "toolkit/icon.h"
#include "toolkit/show.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QTranslator>

namespace linfunc {

namespace {

// Context menus of the text boxes, shortcut names and whatever else Qt itself
// writes come in Russian like every other text, whatever the user's locale.
// Debian keeps the file in Qt's translations folder; where there is none, the
// program carries it as a resource.
void installQtTranslations()
{
    auto *translator = new QTranslator(QCoreApplication::instance());
    const QString file = QStringLiteral("qtbase_ru.qm");
    for (const QString &folder :
         {QLibraryInfo::path(QLibraryInfo::TranslationsPath), QStringLiteral(":/translations")}) {
        const QString path = QDir(folder).filePath(file);
        if (QFile::exists(path) && translator->load(path)) {
            QCoreApplication::installTranslator(translator);
            return;
        }
    }
    delete translator;
}

} // namespace

void choosePlatform()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return;
    // Only an X server lets the windows open at their designed places, so it
    // wins whenever one is there, XWayland included; Qt would otherwise follow
    // XDG_SESSION_TYPE=wayland and warn when its wayland plugin is missing.
    // A Wayland session without X runs natively.
    const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (x11)
        qputenv("QT_QPA_PLATFORM", wayland ? "xcb;wayland" : "xcb");
    else if (wayland)
        qputenv("QT_QPA_PLATFORM", "wayland");
#endif
}

void prepareApplication()
{
    registerFontSubstitutes();
    installQtTranslations();
    QApplication::setWindowIcon(programIcon());
    // Lets the desktop match the windows to the installed menu entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("linfunc"));
}

void openPlotWindow(int form)
{
    Show(new PlotWindow(functionKind(form), makeBuildCommand()), 1);
}

} // namespace linfunc
