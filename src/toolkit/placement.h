#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

namespace linfunc {

// Where a frame of this size and wanted place goes within a screen's
// available area: at its place when it fits, otherwise moved as little as
// needed to lie inside. A frame wider or taller than the area starts at the
// area's edge, so that its title bar and its top-left corner stay in sight.
QPoint placeWithin(const QRect &frame, const QRect &available);

// How a client area of the design's size is shown when its frame, with these
// margins, must fit the available area: whole when it fits; otherwise in a
// smaller window with scroll bars of the given thickness along the sides
// that are cut.
struct ClientFit {
    QSize size;
    bool horizontalBar = false;
    bool verticalBar = false;

    bool operator==(const ClientFit &) const = default;
};
ClientFit fitClient(const QSize &design, const QMargins &frame, const QRect &available, int barExtent);

} // namespace linfunc
