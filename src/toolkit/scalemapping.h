#pragma once

#include <QPointF>
#include <QSize>

namespace linfunc {

// One axis of a user scale: user coordinate u lands on logical pixel
// (u - origin) * pixelsPerUnit. The way back undoes the same two
// coefficients, so the two directions cannot drift apart.
struct AxisMapping {
    double origin = 0;
    double pixelsPerUnit = 1;

    constexpr double toPixel(double u) const { return (u - origin) * pixelsPerUnit; }
    constexpr double fromPixel(double pixel) const { return origin + toUnits(pixel); }
    // A distance in pixels as a distance in user units.
    constexpr double toUnits(double pixels) const { return pixels / pixelsPerUnit; }
};

// The user scale of a drawing surface: the corners given to Scale land on
// the outermost pixels of a surface of `size` logical pixels, so a line drawn
// at the right or bottom edge is still visible.
class ScaleMapping
{
public:
    ScaleMapping() = default;
    ScaleMapping(double left, double top, double right, double bottom, QSize size)
        : m_left(left)
        , m_top(top)
        , m_right(right)
        , m_bottom(bottom)
        ,
        // W pixels span W - 1 steps.
        m_x{left, (size.width() > 1 ? size.width() - 1 : 1) / (right - left)}
        , m_y{top, (size.height() > 1 ? size.height() - 1 : 1) / (bottom - top)}
    {}

    double left() const { return m_left; }
    double top() const { return m_top; }
    double right() const { return m_right; }
    double bottom() const { return m_bottom; }
    const AxisMapping &x() const { return m_x; }
    const AxisMapping &y() const { return m_y; }

    QPointF toPixel(double x, double y) const { return QPointF(m_x.toPixel(x), m_y.toPixel(y)); }
    QPointF fromPixel(QPointF pixel) const { return QPointF(m_x.fromPixel(pixel.x()), m_y.fromPixel(pixel.y())); }

private:
    double m_left = 0, m_top = 0, m_right = 1, m_bottom = 1;
    AxisMapping m_x, m_y;
};

} // namespace linfunc
