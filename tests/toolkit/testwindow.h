#pragma once

#include "plot/plotareasize.h"
#include "testsupport.h"
#include "toolkit/controls.h"
#include "toolkit/fonts.h"
#include "toolkit/window.h"

#include <QImage>
#include <QRect>

namespace linfunc::test {

// The small picture in the corner of the test window's background, as the
// program's own windows have one.
inline QImage cornerPicture()
{
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(qRgb(192, 192, 192));
    for (int i = 0; i < 8; ++i)
        picture.setPixel(i, i, qRgb(0, 255, 255));
    return picture;
}

inline WindowDesign testWindowDesign()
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

// A window of 700 x 600 pixels holding a picture box of the plot windows'
// Picture1 size: the toolkit on its own, without a plot window.
struct TestWindow {
    Window window{testWindowDesign()};
    PictureBox Picture1{&window,
                        QStringLiteral("Picture1"),
                        {120, 120, kPlotAreaWidthTwips, kPlotAreaHeightTwips},
                        designFont(QStringLiteral("MS Sans Serif"), 8.25),
                        0};
};

} // namespace linfunc::test
