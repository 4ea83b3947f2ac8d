#include "toolkit/icon.h"

#include <QPixmap>
#include <QVector>
#include <cmath>

namespace linfunc {

namespace {

enum PaletteIndex { Black = 0, Grey = 8, Cyan = 14, White = 15, Transparent = 16 };

QVector<QRgb> sixteenColours()
{
    return {
        qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
        qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
        qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
        qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
        qRgba(0, 0, 0, 0),
    };
}

struct TiltedRect {
    double cx, cy, halfW, halfH, cosA, sinA;

    // Position of a point in the rectangle's own frame, origin at its top-left.
    void local(double x, double y, double &u, double &v) const
    {
        const double dx = x - cx, dy = y - cy;
        u = dx * cosA + dy * sinA + halfW;
        v = -dx * sinA + dy * cosA + halfH;
    }
    bool contains(double x, double y) const
    {
        double u, v;
        local(x, y, u, v);
        return u >= 0 && u < 2 * halfW && v >= 0 && v < 2 * halfH;
    }
};

} // namespace

QImage iconImage(int size)
{
    QImage image(size, size, QImage::Format_Indexed8);
    image.setColorTable(sixteenColours());
    image.fill(Transparent);

    const double s = size / 32.0;
    const double angle = -14.0 * M_PI / 180.0;
    const TiltedRect window{15.0 * s, 15.0 * s, 12.0 * s, 9.5 * s, std::cos(angle), std::sin(angle)};
    TiltedRect shadow = window;
    shadow.cx += 2.5 * s;
    shadow.cy += 2.5 * s;
    const double border = size >= 32 ? 1.0 : 0.75;
    const double titleHeight = 5.0 * s;

    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            int colour = Transparent;
            if (shadow.contains(px, py))
                colour = Grey;
            if (window.contains(px, py)) {
                double u, v;
                window.local(px, py, u, v);
                const bool edge = u < border || v < border || u >= 2 * window.halfW - border
                                  || v >= 2 * window.halfH - border;
                if (edge)
                    colour = Black;
                else if (v < titleHeight)
                    colour = Cyan;
                else
                    colour = White;
            }
            image.setPixel(x, y, uint(colour));
        }
    }
    return image;
}

QIcon programIcon()
{
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(iconImage(16)));
    icon.addPixmap(QPixmap::fromImage(iconImage(32)));
    return icon;
}

} // namespace linfunc
