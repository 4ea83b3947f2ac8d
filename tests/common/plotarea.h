#pragma once

#include "plot/plotareasize.h"
#include "testsupport.h"

#include <QPointF>
#include <QSize>
#include <QString>
#include <cmath>
#include <cstdlib>

namespace linfunc::test {

// Picture1's drawing area: its frame at 96 dpi less a border of 2 pixels
// on each side, 581 x 557 pixels.
inline constexpr QSize kPlotArea(px(kPlotAreaWidthTwips) - 4, px(kPlotAreaHeightTwips) - 4);

// Where a point lands after Build's Scale (-10, 10)-(10, -10): the corners
// fall on the outermost pixels, 29 pixels to a unit across and 27.8 down.
inline QPointF toPlot(double x, double y)
{
    return QPointF((x + 10) * (kPlotArea.width() - 1) / 20.0, (10 - y) * (kPlotArea.height() - 1) / 20.0);
}
inline int plotColumn(double x)
{
    return int(std::floor(toPlot(x, 0).x() + 0.5));
}
inline int plotRow(double y)
{
    return int(std::floor(toPlot(0, y).y() + 0.5));
}
// An axis label: the sign or a blank, the digits, a blank.
inline QString axisLabel(int i)
{
    return QString(i < 0 ? u'-' : u' ') + QString::number(std::abs(i)) + u' ';
}

inline bool insidePlot(int x, int y)
{
    return x >= 0 && x < kPlotArea.width() && y >= 0 && y < kPlotArea.height();
}

} // namespace linfunc::test
