// Writes the program's icon as the files a desktop's icon theme reads:
// OUTDIR/NxN/apps/linfunc.png for every size of iconSizes(), and
// OUTDIR/scalable/apps/linfunc.svg; OUTDIR/linfunc.ico, the icon that
// Windows shows of the program and its installer; OUTDIR/web/icon-N.png,
// the sizes a web app's manifest names; and the Windows installer's
// pictures, OUTDIR/installer/welcome.bmp beside its first and last page
// and OUTDIR/installer/header.bmp in the corner of the others.
#include "toolkit/icon.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QList>
#include <QPainter>
#include <QSaveFile>
#include <QString>
#include <QtEndian>
#include <cstdio>
#include <utility>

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

// The plot windows' own colours: the background, the grid and the axes.
constexpr QRgb kPlotBackground = qRgb(128, 128, 255);
constexpr QRgb kGrid = qRgb(0, 0, 0);
constexpr QRgb kAxis = qRgb(0, 255, 0);

// The icon over a little coordinate plane in the plot windows' colours, with
// the graph of y = 2x - 3 on it.
QImage welcomePicture()
{
    QImage image(164, 314, QImage::Format_RGB32);
    image.fill(kPlotBackground);
    QPainter painter(&image);
    painter.drawImage(18, 8, linfunc::iconImage(128));

    // From -5 to 5 on both axes, 12 pixels to the unit.
    const int left = 22, top = 156, unit = 12;
    const auto at = [&](double x, double y) { return QPointF(left + (x + 5) * unit, top + (5 - y) * unit); };
    painter.setPen(QPen(QColor(kGrid), 1));
    for (int i = -5; i <= 5; ++i) {
        painter.drawLine(at(i, 5), at(i, -5));
        painter.drawLine(at(-5, i), at(5, i));
    }
    painter.setPen(QPen(QColor(kAxis), 3, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(at(-5, 0), at(5, 0));
    painter.drawLine(at(0, 5), at(0, -5));
    painter.setPen(QPen(QColor(255, 0, 0), 3, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(at(-1, -5), at(4, 5));
    return image;
}

// The header band is the window colour, white on a classic desktop.
QImage headerPicture()
{
    QImage image(150, 57, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter(&image).drawImage(51, 4, linfunc::iconImage(48));
    return image;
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

    // Qt writes an RGB32 image as an uncompressed 24-bit BMP, the only kind
    // the installer's pictures may be.
    const QString installerDir = outDir + QStringLiteral("/installer");
    if (!QDir().mkpath(installerDir))
        return fail(installerDir);
    for (const auto &[name, picture] : {std::pair{QStringLiteral("welcome.bmp"), welcomePicture()},
                                        std::pair{QStringLiteral("header.bmp"), headerPicture()}}) {
        const QString bmp = installerDir + QLatin1Char('/') + name;
        if (!picture.save(bmp, "BMP"))
            return fail(bmp);
    }
    return 0;
}
