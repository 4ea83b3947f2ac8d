#include "toolkit/drawingsurface.h"

#include "toolkit/twips.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace linfunc {

namespace {

// Beyond this many pixels from the surface nothing can show; such
// coordinates never reach integer arithmetic.
constexpr double kFar = 1.0e7;
constexpr int kMaxPenWidth = 32767;

inline bool isNear(double v) { return v > -kFar && v < kFar; }

inline int roundPixel(double v) { return int(std::floor(v + 0.5)); }

} // namespace

DrawingSurface::DrawingSurface(ColorValue back, const QFont &font, ColorValue fore)
    : m_back(back), m_fore(fore), m_font(font)
{
}

DrawingSurface::~DrawingSurface() = default;

void DrawingSurface::setupSurface(QSize logicalSize, qreal devicePixelRatio)
{
    m_w = std::max(1, logicalSize.width());
    m_h = std::max(1, logicalSize.height());
    m_dpr = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    m_image = QImage(int(std::ceil(m_w * m_dpr)), int(std::ceil(m_h * m_dpr)), QImage::Format_RGB32);
    m_image.setDevicePixelRatio(m_dpr);
    // Point sizes in the picture must match those of the widgets.
    const int dotsPerMeter = qRound(logicalDpi() / 0.0254);
    m_image.setDotsPerMeterX(dotsPerMeter);
    m_image.setDotsPerMeterY(dotsPerMeter);
    clearImage();

    const double twipsPerPixel = kTwipsPerInch / logicalDpi();
    m_x1 = 0;
    m_y1 = 0;
    m_x2 = (m_w - 1) * twipsPerPixel;
    m_y2 = (m_h - 1) * twipsPerPixel;
    updateMapping();
    m_curX = m_x1;
    m_curY = m_y1;
}

void DrawingSurface::setSurfaceDevicePixelRatio(qreal devicePixelRatio)
{
    if (devicePixelRatio <= 0 || devicePixelRatio == m_dpr || m_image.isNull())
        return;
    QImage old = m_image;
    m_dpr = devicePixelRatio;
    m_image = QImage(int(std::ceil(m_w * m_dpr)), int(std::ceil(m_h * m_dpr)), QImage::Format_RGB32);
    m_image.setDevicePixelRatio(m_dpr);
    m_image.setDotsPerMeterX(old.dotsPerMeterX());
    m_image.setDotsPerMeterY(old.dotsPerMeterY());
    m_image.fill(toRgb(m_back));
    QPainter painter(&m_image);
    painter.drawImage(QRectF(0, 0, m_w, m_h), old);
    painter.end();
    markDirty(0, 0, m_w, m_h);
}

void DrawingSurface::clearImage()
{
    m_image.fill(toRgb(m_back));
    paintBackground(m_image);
}

void DrawingSurface::updateMapping()
{
    // Corners land on the outermost pixels: W pixels span W - 1 steps.
    m_sx = (m_w > 1 ? m_w - 1 : 1) / (m_x2 - m_x1);
    m_sy = (m_h > 1 ? m_h - 1 : 1) / (m_y2 - m_y1);
}

QPointF DrawingSurface::toPixel(double x, double y) const
{
    return QPointF((x - m_x1) * m_sx, (y - m_y1) * m_sy);
}

QPointF DrawingSurface::toUser(QPointF pixel) const
{
    return QPointF(m_x1 + pixel.x() / m_sx, m_y1 + pixel.y() / m_sy);
}

void DrawingSurface::Scale(double x1, double y1, double x2, double y2)
{
    const bool usable = std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2)
                        && x1 != x2 && y1 != y2 && std::isfinite(x2 - x1) && std::isfinite(y2 - y1);
    if (!usable)
        return;
    m_x1 = x1;
    m_y1 = y1;
    m_x2 = x2;
    m_y2 = y2;
    updateMapping();
}

void DrawingSurface::DrawWidth(int pixels)
{
    m_penWidth = std::clamp(pixels, 1, kMaxPenWidth);
}

void DrawingSurface::markDirty(int left, int top, int right, int bottom)
{
    if (m_dirtyPending) {
        m_dirtyL = std::min(m_dirtyL, left);
        m_dirtyT = std::min(m_dirtyT, top);
        m_dirtyR = std::max(m_dirtyR, right);
        m_dirtyB = std::max(m_dirtyB, bottom);
        return;
    }
    m_dirtyL = left;
    m_dirtyT = top;
    m_dirtyR = right;
    m_dirtyB = bottom;
    m_dirtyPending = true;
    surfaceChanged();
}

QRect DrawingSurface::takeDirtyRect()
{
    if (!m_dirtyPending)
        return QRect();
    m_dirtyPending = false;
    return QRect(QPoint(m_dirtyL, m_dirtyT), QPoint(m_dirtyR - 1, m_dirtyB - 1));
}

void DrawingSurface::fillLogical(int left, int top, int right, int bottom, QRgb rgb)
{
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, m_w);
    bottom = std::min(bottom, m_h);
    if (left >= right || top >= bottom)
        return;
    markDirty(left, top, right, bottom);

    int dl = left, dt = top, dr = right, db = bottom;
    if (m_dpr != 1.0) {
        dl = int(std::floor(left * m_dpr));
        dt = int(std::floor(top * m_dpr));
        dr = std::min(int(std::floor(right * m_dpr)), m_image.width());
        db = std::min(int(std::floor(bottom * m_dpr)), m_image.height());
    }
    // bits() also detaches the image from any copy handed out by image().
    uchar *bits = m_image.bits();
    const qsizetype stride = m_image.bytesPerLine();
    for (int y = dt; y < db; ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(bits + y * stride);
        std::fill(row + dl, row + dr, rgb);
    }
}

void DrawingSurface::dot(double x, double y, QRgb rgb)
{
    const QPointF p = toPixel(x, y);
    if (!isNear(p.x()) || !isNear(p.y()))
        return;
    const int left = roundPixel(p.x()) - (m_penWidth - 1) / 2;
    const int top = roundPixel(p.y()) - (m_penWidth - 1) / 2;
    fillLogical(left, top, left + m_penWidth, top + m_penWidth, rgb);
}

void DrawingSurface::PSet(double x, double y)
{
    PSet(x, y, m_fore);
}

void DrawingSurface::PSet(double x, double y, ColorValue colour)
{
    m_curX = x;
    m_curY = y;
    dot(x, y, toRgb(colour));
}

void DrawingSurface::Line(double x1, double y1, double x2, double y2, ColorValue colour)
{
    m_curX = x2;
    m_curY = y2;
    const QRgb rgb = toRgb(colour);
    QPointF a = toPixel(x1, y1);
    QPointF b = toPixel(x2, y2);
    if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) || !std::isfinite(b.y()))
        return;

    // Clip the segment to the surface widened by the pen, so that a line from
    // far outside costs no more than one across the surface.
    const double margin = m_penWidth + 1.0;
    const double minX = -margin, maxX = m_w - 1 + margin;
    const double minY = -margin, maxY = m_h - 1 + margin;
    double t0 = 0.0, t1 = 1.0;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    auto clipEdge = [&](double p, double q) {
        if (p == 0.0)
            return q >= 0.0;
        const double r = q / p;
        if (p < 0.0) {
            if (r > t1)
                return false;
            t0 = std::max(t0, r);
        } else {
            if (r < t0)
                return false;
            t1 = std::min(t1, r);
        }
        return true;
    };
    if (!clipEdge(-dx, a.x() - minX) || !clipEdge(dx, maxX - a.x()) || !clipEdge(-dy, a.y() - minY)
        || !clipEdge(dy, maxY - a.y()))
        return;
    const QPointF from(a.x() + t0 * dx, a.y() + t0 * dy);
    const QPointF to(a.x() + t1 * dx, a.y() + t1 * dy);

    int px0 = roundPixel(from.x()), py0 = roundPixel(from.y());
    const int px1 = roundPixel(to.x()), py1 = roundPixel(to.y());
    const int back = (m_penWidth - 1) / 2;
    const int ahead = m_penWidth - back;

    if (px0 == px1 || py0 == py1) {
        fillLogical(std::min(px0, px1) - back, std::min(py0, py1) - back, std::max(px0, px1) + ahead,
                    std::max(py0, py1) + ahead, rgb);
        return;
    }

    const int sx = px0 < px1 ? 1 : -1;
    const int sy = py0 < py1 ? 1 : -1;
    const int ex = std::abs(px1 - px0);
    const int ey = -std::abs(py1 - py0);
    int err = ex + ey;
    for (;;) {
        fillLogical(px0 - back, py0 - back, px0 + ahead, py0 + ahead, rgb);
        if (px0 == px1 && py0 == py1)
            break;
        const int e2 = 2 * err;
        if (e2 >= ey) {
            err += ey;
            px0 += sx;
        }
        if (e2 <= ex) {
            err += ex;
            py0 += sy;
        }
    }
}

void DrawingSurface::Print(const QStringList &texts)
{
    const QString text = texts.join(QString());
    const QPointF p = toPixel(m_curX, m_curY);
    const QFontMetrics metrics(m_font, &m_image);
    int rowBelow = 0;
    if (isNear(p.x()) && isNear(p.y())) {
        const int left = roundPixel(p.x());
        const int top = roundPixel(p.y());
        rowBelow = top + metrics.height();
        if (!text.isEmpty() && left < m_w && top < m_h && rowBelow > 0) {
            QPainter painter(&m_image);
            painter.setFont(m_font);
            painter.setPen(toQColor(m_fore));
            const QPoint baseline(left, top + metrics.ascent());
            painter.drawText(baseline, text);
            painter.end();
            const QRect box = metrics.boundingRect(text).translated(baseline)
                                  .united(QRect(left, top, metrics.horizontalAdvance(text), metrics.height()))
                                  .adjusted(-2, -2, 2, 2);
            const QRect clipped = box.intersected(QRect(0, 0, m_w, m_h));
            if (!clipped.isEmpty())
                markDirty(clipped.left(), clipped.top(), clipped.right() + 1, clipped.bottom() + 1);
        }
        if (m_recordPrinted && top >= 0 && top < m_h)
            m_printed.append(text);
        m_curY = m_y1 + rowBelow / m_sy;
    } else {
        m_curY += metrics.height() / m_sy;
    }
    m_curX = m_x1;
}

void DrawingSurface::Cls()
{
    clearImage();
    markDirty(0, 0, m_w, m_h);
    m_curX = m_x1;
    m_curY = m_y1;
    m_printed.clear();
}

} // namespace linfunc
