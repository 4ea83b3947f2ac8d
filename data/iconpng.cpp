// Writes the program's icon as the files a desktop's icon theme reads:
// OUTDIR/NxN/apps/linfunc.png for every size of iconSizes(), and
// OUTDIR/scalable/apps/linfunc.svg.
#include "toolkit/icon.h"

#include <QDir>
#include <QSaveFile>
#include <QString>
#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
        return 2;
    }
    // The icon is drawn into images: no application object and no display
    // are needed.
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    auto fail = [&](const QString &path) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], qPrintable(path));
        return 1;
    };
    for (int size : linfunc::iconSizes()) {
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(outDir).arg(size);
        if (!QDir().mkpath(dir) || !linfunc::iconImage(size).save(dir + QStringLiteral("/linfunc.png"), "PNG"))
            return fail(dir);
    }
    const QString dir = outDir + QStringLiteral("/scalable/apps");
    QSaveFile svg(dir + QStringLiteral("/linfunc.svg"));
    if (!QDir().mkpath(dir) || !svg.open(QIODevice::WriteOnly) || svg.write(linfunc::iconSvg()) < 0 || !svg.commit())
        return fail(svg.fileName());
    return 0;
}
