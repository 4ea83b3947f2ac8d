/*
 * Integer geometry for fitting a window to a screen: one function shifts a frame into the
 * available area, the other picks the client size and scroll bars. Both leave the request
 * unchanged when the area is empty.
 */
#include "toolkit/placement.h"

#include <algorithm>

namespace linfunc {

namespace {

int placeAlong(int start, int length, int areaStart, int areaLength)
{
    // This must come first: std::clamp needs its upper bound no lower than its lower one, which a
    // length above areaLength would break.
    if (length >= areaLength)
        return areaStart;
    return std::clamp(start, areaStart, areaStart + areaLength - length);
}

} // namespace

QPoint placeWithin(const QRect &frame, const QRect &available)
{
    if (available.isEmpty())
        return frame.topLeft();
    return {placeAlong(frame.x(), frame.width(), available.x(), available.width()),
            placeAlong(frame.y(), frame.height(), available.y(), available.height())};
}

ClientFit fitClient(const QSize &design, const QMargins &frame, const QRect &available, int barExtent)
{
    if (available.isEmpty())
        return {design};
    // Margins wider than the area would leave a negative room; one pixel is the least.
    const int roomWide = std::max(1, available.width() - frame.left() - frame.right());
    const int roomHigh = std::max(1, available.height() - frame.top() - frame.bottom());
    ClientFit fit;
    fit.horizontalBar = design.width() > roomWide;
    fit.verticalBar = design.height() > roomHigh;
    // One bar takes room from the other side, which may then need its own.
    for (int pass = 0; pass < 2; ++pass) {
        // With room 800 x 600, bars of 16 and a design of 790 x 700, the vertical bar makes 806 >
        // 800, so both appear.
        if (fit.verticalBar && design.width() + barExtent > roomWide)
            fit.horizontalBar = true;
        if (fit.horizontalBar && design.height() + barExtent > roomHigh)
            fit.verticalBar = true;
    }
    fit.size = {std::min(design.width() + (fit.verticalBar ? barExtent : 0), roomWide),
                std::min(design.height() + (fit.horizontalBar ? barExtent : 0), roomHigh)};
    return fit;
}

} // namespace linfunc
