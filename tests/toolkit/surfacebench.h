#pragma once

#include "testsupport.h"
#include "toolkit/controls.h"
#include "toolkit/fonts.h"
#include "toolkit/window.h"

#include <QImage>
#include <QRect>

namespace linfunc::test {

// A plot-sized picture box in a window of 700 x 600 pixels whose background
// has a small picture in the corner, like the program's own windows.
inline QImage cornerPicture()
{
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(qRgb(192, 192, 192));
    for (int i = 0; i < 8; ++i)
        picture.setPixel(i, i, qRgb(0, 255, 255));
    return picture;
}

inline WindowDesign benchDesign()
{
    WindowDesign design;
    design.caption = QStringLiteral("Проверка рисования");
    design.left = 1500;
    design.top = 1200;
    design.width = 10500;
    design.height = 9000;
    design.backColor = rgbValue(128, 128, 255);
    design.font = designFont(QStringLiteral("MS Sans Serif"), 12, true);
    design.picture = cornerPicture();
    return design;
}

struct Bench {
    Window window{benchDesign()};
    // The size of the plot windows' Picture1.
    PictureBox Picture1{&window, QStringLiteral("Picture1"), {120, 120, 8775, 8415},
                        designFont(QStringLiteral("MS Sans Serif"), 8.25), 0};
};

// Where the pixels of one colour, or all pixels that differ from one colour,
// lie on a surface, counted in logical pixels.
struct Ink {
    QRect box;
    int count = 0;
};

template <typename Match>
Ink findInk(const DrawingSurface &surface, Match match)
{
    Ink ink;
    const QSize size = surface.surfaceSize();
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            if (match(pixelAt(surface.image(), x, y))) {
                ink.box |= QRect(x, y, 1, 1);
                ++ink.count;
            }
    return ink;
}

inline Ink inkOf(const DrawingSurface &surface, QRgb rgb)
{
    return findInk(surface, [rgb](QRgb p) { return p == (rgb | 0xFF000000u); });
}

inline Ink inkOtherThan(const DrawingSurface &surface, QRgb rgb)
{
    return findInk(surface, [rgb](QRgb p) { return p != (rgb | 0xFF000000u); });
}

} // namespace linfunc::test
