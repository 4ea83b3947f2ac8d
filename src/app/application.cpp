#include "app/application.h"

#include "graph/build.h"
#include "plot/functionkind.h"
#include "plot/plotwindow.h"
#include "toolkit/fonts.h"
#include "toolkit/icon.h"
#include "toolkit/show.h"

#include <QApplication>
#include <QDir>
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
