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
#include <QSettings>
#include <QStyleFactory>
#include <QTranslator>

#include <clocale>
#include <cstdio>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_WASM)
#include <langinfo.h>
#endif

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

// The program keeps no settings, but Qt's file dialog (also the one behind
// the print dialog's file name) reads and writes its recent folders and view
// in the user's settings. Their files are sent under the program's own file,
// where no folder can be made: the dialog finds nothing and keeps nothing.
// Windows keeps those settings in the registry, which this cannot reach.
void keepNoSettings()
{
    const QString nowhere = QCoreApplication::applicationFilePath() + QStringLiteral("/settings");
    for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat})
        for (const auto scope : {QSettings::UserScope, QSettings::SystemScope})
            QSettings::setPath(format, scope, nowhere);
}

} // namespace

void chooseCharacterSet()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_WASM)
    // Qt 6.8 writes four lines to stderr whenever it switches to C.UTF-8, as
    // it must in a session without a locale: a minimal Debian 13, a cron or
    // ssh session. Qt's texts and the program's own are UTF-8 whatever the
    // user's language, and only the character set changes.
    if (!std::setlocale(LC_ALL, ""))
        return;
    const QByteArray codeset(nl_langinfo(CODESET));
    if (qstricmp(codeset.constData(), "UTF-8") == 0 || qstricmp(codeset.constData(), "utf8") == 0)
        return;
    const QByteArray all = qgetenv("LC_ALL");
    if (all.isEmpty())
        qputenv("LC_CTYPE", "C.UTF-8");
    else if (all == "C" || all == "POSIX")
        qputenv("LC_ALL", "C.UTF-8");
    // Any other character set is the user's choice: Qt says what it does.
    std::setlocale(LC_ALL, "");
#endif
}

bool choosePlatform()
{
#ifdef QT_STATIC
    // A program with Qt inside takes its plugins from inside too: one from a
    // system Qt, found through QT_PLUGIN_PATH, would bring a second Qt along.
    QCoreApplication::setLibraryPaths({});
#endif
#if defined(Q_OS_WIN) && QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Qt 6.8 draws text with DirectWrite by default, a shade darker than the
    // GDI text of every earlier release: the windows keep the text they have
    // always shown.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "windows:fontengine=gdi");
#endif
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_WASM)
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return true;
    // Only an X server lets the windows open at their designed places, so it
    // wins whenever one is there, XWayland included; Qt would otherwise follow
    // XDG_SESSION_TYPE=wayland and warn when its wayland plugin is missing.
    // A Wayland session without X runs natively where the program can.
    const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
#ifdef LINFUNC_X11_ONLY
    const bool wayland = false;
    const char *needs = "linfunc: не задан DISPLAY, а программе нужен X-сервер или XWayland"
                        " / DISPLAY is not set, and linfunc needs an X server or XWayland\n";
#else
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    const char *needs = "linfunc: не заданы ни DISPLAY, ни WAYLAND_DISPLAY, а программе нужен X11 или Wayland"
                        " / neither DISPLAY nor WAYLAND_DISPLAY is set, and linfunc needs X11 or Wayland\n";
#endif
    if (x11) {
        qputenv("QT_QPA_PLATFORM", wayland ? "xcb;wayland" : "xcb");
    } else if (wayland) {
        qputenv("QT_QPA_PLATFORM", "wayland");
    } else {
        // Qt would abort with a page about platform plugins instead.
        std::fputs(needs, stderr);
        return false;
    }
#endif
    return true;
}

void prepareApplication()
{
    keepNoSettings();
    registerFontSubstitutes();
    installQtTranslations();
    QApplication::setWindowIcon(programIcon());
    // Qt 6.8 gives Windows 11 a style of its own, with other sizes and
    // shapes of controls: the windows keep the look they are laid out in,
    // the one every earlier Qt gave every Windows.
    if (QStyleFactory::keys().contains(QStringLiteral("windows11"), Qt::CaseInsensitive))
        QApplication::setStyle(QStringLiteral("windowsvista"));
    // Lets the desktop match the windows to the installed menu entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("linfunc"));
}

void openPlotWindow(int form)
{
    Show(new PlotWindow(functionKind(form), makeBuildCommand()), 1);
}

} // namespace linfunc
