// Writes the program's icon as the PNG files a desktop's icon theme reads,
// OUTDIR/16x16/apps/linfunc.png and OUTDIR/32x32/apps/linfunc.png, and as
// OUTDIR/linfunc.ico, the Windows icon resource.
#include "toolkit/icon.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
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

    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(ico) == ico.size();
}

} // namespace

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
    QList<QImage> icoImages;
    for (int size : {16, 32, 48, 256})
        icoImages.append(linfunc::iconImage(size).convertToFormat(QImage::Format_ARGB32));
    const QString ico = outDir + QStringLiteral("/linfunc.ico");
    if (!writeIco(ico, icoImages)) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], qPrintable(ico));
        return 1;
    }
    return 0;
}
