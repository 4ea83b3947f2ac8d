// Writes the program's icon as the PNG files a desktop's icon theme reads:
// OUTDIR/16x16/apps/linfunc.png and OUTDIR/32x32/apps/linfunc.png.
#include "toolkit/icon.h"

#include <QDir>
#include <QString>
#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
        return 2;
    }
    // The icon is drawn pixel by pixel into images: no application object
    // and no display are needed.
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    for (int size : {16, 32}) {
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(outDir).arg(size);
        if (!QDir().mkpath(dir) || !linfunc::iconImage(size).save(dir + QStringLiteral("/linfunc.png"), "PNG")) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], qPrintable(dir));
            return 1;
        }
    }
    return 0;
}
