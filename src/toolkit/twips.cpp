/*
 * Converts twips to whole pixels, using the primary screen's vertical DPI for both axes.
 */
#include "toolkit/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtMath>

namespace linfunc {

qreal logicalDpi()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return screen->logicalDotsPerInchY();
    return 96.0;
}

int twipsToPixels(int twips)
{
    // At 96 dpi 1000 twips are 66.67, so 67 pixels.
    return qRound(twips * logicalDpi() / kTwipsPerInch);
}

QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

} // namespace linfunc
