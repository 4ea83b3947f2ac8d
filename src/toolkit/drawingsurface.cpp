/*
 * Draws lines, dots and text into an image and tracks which part of it changed. A drawing call
 * maps user coordinates through the scale, writes the pixels and gives the touched rectangle to
 * drawn, which adds it to the area to repaint. takeDirtyRect empties that area and moves any
 * drawing in it to the ink, from which Cls knows what to erase. setupSurface has to run before the
 * first drawing, since it creates the image.
 */
#include "toolkit/drawingsurface.h"

#include "toolkit/twips.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace linfunc {

namespace {

constexpr int kMaxPenWidth = 32767;

} // namespace

DrawingSurface::DrawingSurface(ColorValue back, const QFont &font, ColorValue fore)
    : m_back(back)
    , m_fore(fore)
    , m_text(m_image, font)
{}

DrawingSurface::~DrawingSurface() = default;

void DrawingSurface::setupSurface(QSize logicalSize, qreal devicePixelRatio)
{
    // An empty size becomes 1 by 1, so there is an image to draw on.
    m_size = QSize(std::max(1, logicalSize.width()), std::max(1, logicalSize.height()));
    m_dpr = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    // The printer's painter must end before the image under it is replaced.
    m_text.close();
    // Point sizes in the picture must match those of the widgets.
    m_image = surfaceImage(m_size, m_dpr, qRound(logicalDpi() / 0.0254), toRgb(m_back));
    m_raster = RasterImage::open(m_image, m_size);
    paintBackground(m_image);
    m_ink = QRect();
    m_dirtyHoldsDrawing = false;
    m_text.imageReplaced();

    const double twipsPerPixel = kTwipsPerInch / logicalDpi();
    // The far corner is the last pixel, not the one past it: at 96 dpi a pixel is 15 twips, so a
    // width of 200 ends at 2985.
    m_scale = ScaleMapping(0, 0, (m_size.width() - 1) * twipsPerPixel, (m_size.height() - 1) * twipsPerPixel, m_size);
    m_curX = m_scale.left();
    m_curY = m_scale.top();
}

void DrawingSurface::setSurfaceDevicePixelRatio(qreal devicePixelRatio)
{
    if (devicePixelRatio <= 0 || devicePixelRatio == m_dpr || m_image.isNull())
        return;
    m_text.close();
    m_dpr = devicePixelRatio;
    m_image = atPixelRatio(m_image, m_size, m_dpr, toRgb(m_back));
    m_raster = RasterImage::open(m_image, m_size);
    m_text.imageReplaced();
    // The whole picture changed, and it all counts as drawing, so the next Cls clears the full
    // surface.
    drawn(QRect(QPoint(0, 0), m_size));
}

void DrawingSurface::Scale(double x1, double y1, double x2, double y2)
{
    // The differences are tested too: -1e308 and 1e308 are finite, but their distance overflows.
    // Reversed axes are allowed; an unusable scale leaves the old one in force.
    const bool usable = std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2) && x1 != x2
                        && y1 != y2 && std::isfinite(x2 - x1) && std::isfinite(y2 - y1);
    if (!usable)
        return;
    m_scale = ScaleMapping(x1, y1, x2, y2, m_size);
    m_userScale = true;
}

void DrawingSurface::DrawWidth(int pixels)
{
    m_penWidth = std::clamp(pixels, 1, kMaxPenWidth);
}

void DrawingSurface::drawn(QRect area)
{
    if (area.isEmpty())
        return;
    queueRepaint(area);
    m_dirtyHoldsDrawing = true;
}

inline void DrawingSurface::queueRepaint(QRect area)
{
    // Drawing mostly lands inside what is already queued (a Build draws the
    // frame first), and the test is cheaper than joining.
    if (area.left() >= m_dirty.left() && area.right() <= m_dirty.right() && area.top() >= m_dirty.top()
        && area.bottom() <= m_dirty.bottom())
        return;
    // Only the step from nothing queued to something is announced; later areas just join until
    // takeDirtyRect.
    const bool queued = !m_dirty.isNull();
    m_dirty |= area;
    if (!queued)
        surfaceChanged();
}

void DrawingSurface::addDrawingToInk()
{
    // Takes the whole dirty rectangle, which may be larger than the drawing but not smaller.
    if (m_dirtyHoldsDrawing) {
        m_ink |= m_dirty;
        m_dirtyHoldsDrawing = false;
    }
}

QRect DrawingSurface::takeDirtyRect()
{
    addDrawingToInk();
    return std::exchange(m_dirty, QRect());
}

void DrawingSurface::PSet(double x, double y)
{
    PSet(x, y, m_fore);
}

void DrawingSurface::PSet(double x, double y, ColorValue colour)
{
    PSetMany(colour, [x, y](auto &&pset) { pset(x, y); });
}

void DrawingSurface::Line(double x1, double y1, double x2, double y2, ColorValue colour)
{
    m_curX = x2;
    m_curY = y2;
    drawn(drawLine(raster(), toPixel(x1, y1), toPixel(x2, y2), m_penWidth, toRgb(colour)));
}

void DrawingSurface::Print(const QStringList &texts)
{
    const QString text = texts.join(QString());
    const QPointF p = toPixel(m_curX, m_curY);
    const int lineHeight = m_text.metrics().height();
    if (inPixelRange(p.x()) && inPixelRange(p.y())) {
        const int left = roundPixel(p.x());
        const int top = roundPixel(p.y());
        const int rowBelow = top + lineHeight;
        // Text wholly outside is not painted, yet the position still moves on. With a line height
        // of 16, a top of -16 is skipped and -15 is painted.
        if (!text.isEmpty() && left < m_size.width() && top < m_size.height() && rowBelow > 0)
            drawn(m_text.print(QPoint(left, top), text, toQColor(m_fore)) & QRect(QPoint(0, 0), m_size));
        // Only the top counts: empty text and text off to the side are reported too.
        if (top >= 0 && top < m_size.height())
            linePrinted(text);
        m_curY = m_scale.y().fromPixel(rowBelow);
    } else {
        m_curY += m_scale.y().toUnits(lineHeight);
    }
    m_curX = m_scale.left();
}

void DrawingSurface::Cls()
{
    // Only what was drawn since the surface was last blank can differ from
    // the background, so only that is cleared and repainted.
    addDrawingToInk();
    if (!m_ink.isNull()) {
        const QRect ink = std::exchange(m_ink, QRect());
        // paintBackground brings a painter of its own.
        m_text.close();
        eraseArea(raster(), ink, toRgb(m_back));
        paintBackground(m_image);
        // Not drawn(), which would count the blank area as ink again.
        queueRepaint(ink);
    }
    m_curX = m_scale.left();
    m_curY = m_scale.top();
    cleared();
}

} // namespace linfunc
