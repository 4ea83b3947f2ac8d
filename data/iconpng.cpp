// Writes the program's icon as the files a desktop's icon theme reads:
// OUTDIR/NxN/apps/linfunc.png for every size of iconSizes(), and
// OUTDIR/scalable/apps/linfunc.svg; OUTDIR/linfunc.ico, the icon that
// Windows shows of the program and its installer; and OUTDIR/web/icon-N.png,
// the sizes a web app's manifest names.
#include "toolkit/icon.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QList>
#include <QSaveFile>
#include <QString>
#include <QtEndian>
#include <cstdio>

namespace {

// An .ico file whose images are stored as PNG, which every Windows since
// Vista reads at every size.
bool writeIco(const QString &path, const QList<QImage> &images)
{
    QList<QByteArray> pngs;
    for (const QImage &image : images) {
        QByteArray png;
        QBuffer buffer(&png);
        if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
            return false;
        pngs.append(png);
    }

    QByteArray ico;
    const auto put16 = [&ico](quint16 value) {
        const quint16 le = qToLittleEndian(value);
        ico.append(reinterpret_cast<const char *>(&le), 2);
    };
    const auto put32 = [&ico](quint32 value) {
        const quint32 le = qToLittleEndian(value);
        ico.append(reinterpret_cast<const char *>(&le), 4);
    };
    put16(0); // reserved
    put16(1); // an icon, not a cursor
    put16(quint16(images.size()));
    quint32 offset = 6 + 16 * quint32(images.size());
    for (qsizetype i = 0; i < images.size(); ++i) {
        // A width or height of 256 is written as 0.
        ico.append(char(images[i].width() & 0xff));
        ico.append(char(images[i].height() & 0xff));
        ico.append(char(0)); // no palette
        ico.append(char(0)); // reserved
        put16(1);            // colour planes
        put16(32);           // bits per pixel
        put32(quint32(pngs[i].size()));
        put32(offset);
        offset += quint32(pngs[i].size());
    }
    for (const QByteArray &png : pngs)
        ico.append(png);

    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(ico) == ico.size() && file.commit();
}

} // namespace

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

    // What a browser shows on a home screen and while an installed web app
    // starts.
    const QString webDir = outDir + QStringLiteral("/web");
    if (!QDir().mkpath(webDir))
        return fail(webDir);
    for (int size : {192, 512}) {
        const QString png = QStringLiteral("%1/icon-%2.png").arg(webDir).arg(size);
        if (!linfunc::iconImage(size).save(png, "PNG"))
            return fail(png);
    }

    // The sizes Explorer, the taskbar and the shortcuts ask for.
    QList<QImage> icoImages;
    for (int size : {16, 32, 48, 256})
        icoImages.append(linfunc::iconImage(size).convertToFormat(QImage::Format_ARGB32));
    const QString ico = outDir + QStringLiteral("/linfunc.ico");
    if (!writeIco(ico, icoImages))
        return fail(ico);
    return 0;
}
