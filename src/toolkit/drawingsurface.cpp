#include "toolkit/drawingsurface.h"

#include "toolkit/twips.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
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

// floor(v + 0.5) for |v| below kFar. Truncation rounds towards zero, so a
// negative fraction steps one down; cheaper than std::floor without SSE4.1.
inline int roundPixel(double v)
{
    const double w = v + 0.5;
    const int i = int(w);
    return i - int(double(i) > w);
}

// A plain colour value needs no look-up in the desktop's palette; this runs
// once for every dot of a curve.
inline QRgb pixelOf(ColorValue colour)
{
    if (isSystemColor(colour))
        return toRgb(colour);
    return 0xFF000000u | ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
}

// Dots are a few pixels wide: for them plain stores beat setting up a
// vectorised fill.
inline void fillRow(QRgb *row, int n, QRgb rgb)
{
    switch (n) {
    case 3: row[2] = rgb; [[fallthrough]];
    case 2: row[1] = rgb; [[fallthrough]];
    case 1: row[0] = rgb; return;
    default: std::fill(row, row + n, rgb);
    }
}

// Callers tend to print the same few dozen texts over and over; this many
// covers them without letting the cache grow.
constexpr qsizetype kTextsKept = 64;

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
    endTextPainter();
    m_image = QImage(int(std::ceil(m_w * m_dpr)), int(std::ceil(m_h * m_dpr)), QImage::Format_RGB32);
    m_image.setDevicePixelRatio(m_dpr);
    m_stride = m_image.bytesPerLine();
    // Point sizes in the picture must match those of the widgets.
    const int dotsPerMeter = qRound(logicalDpi() / 0.0254);
    m_image.setDotsPerMeterX(dotsPerMeter);
    m_image.setDotsPerMeterY(dotsPerMeter);
    clearImage();
    fontChanged();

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
    endTextPainter();
    QImage old = m_image;
    m_dpr = devicePixelRatio;
    m_image = QImage(int(std::ceil(m_w * m_dpr)), int(std::ceil(m_h * m_dpr)), QImage::Format_RGB32);
    m_image.setDevicePixelRatio(m_dpr);
    m_stride = m_image.bytesPerLine();
    m_image.setDotsPerMeterX(old.dotsPerMeterX());
    m_image.setDotsPerMeterY(old.dotsPerMeterY());
    fontChanged();
    m_image.fill(toRgb(m_back));
    QPainter painter(&m_image);
    painter.drawImage(QRectF(0, 0, m_w, m_h), old);
    painter.end();
    markDirty(0, 0, m_w, m_h);
}

void DrawingSurface::clearImage()
{
    endTextPainter();
    m_image.fill(toRgb(m_back));
    paintBackground(m_image);
    m_inked = false;
    m_dirtyIsInk = false;
}

void DrawingSurface::clearArea(int left, int top, int right, int bottom)
{
    // paintBackground brings a painter of its own.
    endTextPainter();
    const int dl = std::max(0, int(std::floor(left * m_dpr)));
    const int dt = std::max(0, int(std::floor(top * m_dpr)));
    const int dr = std::min(m_image.width(), int(std::ceil(right * m_dpr)));
    const int db = std::min(m_image.height(), int(std::ceil(bottom * m_dpr)));
    const QRgb rgb = toRgb(m_back);
    uchar *bits = m_image.bits();
    for (int y = dt; y < db; ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(bits + y * m_stride);
        std::fill(row + dl, row + dr, rgb);
    }
    paintBackground(m_image);
    m_inked = false;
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
    m_userScale = true;
    updateMapping();
}

void DrawingSurface::DrawWidth(int pixels)
{
    m_penWidth = std::clamp(pixels, 1, kMaxPenWidth);
}

inline void DrawingSurface::markDirty(int left, int top, int right, int bottom)
{
    queueRepaint(left, top, right, bottom);
    m_dirtyIsInk = true;
}

void DrawingSurface::keepDirtyAsInk()
{
    if (!m_dirtyPending || !m_dirtyIsInk)
        return;
    m_dirtyIsInk = false;
    if (m_inked) {
        m_inkL = std::min(m_inkL, m_dirtyL);
        m_inkT = std::min(m_inkT, m_dirtyT);
        m_inkR = std::max(m_inkR, m_dirtyR);
        m_inkB = std::max(m_inkB, m_dirtyB);
    } else {
        m_inkL = m_dirtyL;
        m_inkT = m_dirtyT;
        m_inkR = m_dirtyR;
        m_inkB = m_dirtyB;
        m_inked = true;
    }
}

inline void DrawingSurface::queueRepaint(int left, int top, int right, int bottom)
{
    if (m_dirtyPending) {
        m_dirtyL = std::min(m_dirtyL, left);
        m_dirtyT = std::min(m_dirtyT, top);
        m_dirtyR = std::max(m_dirtyR, right);
        m_dirtyB = std::max(m_dirtyB, bottom);
        return;
    }
    startRepaint(left, top, right, bottom);
}

void DrawingSurface::startRepaint(int left, int top, int right, int bottom)
{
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
    keepDirtyAsInk();
    m_dirtyPending = false;
    return QRect(QPoint(m_dirtyL, m_dirtyT), QPoint(m_dirtyR - 1, m_dirtyB - 1));
}

inline void DrawingSurface::fillLogical(int left, int top, int right, int bottom, QRgb rgb)
{
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, m_w);
    bottom = std::min(bottom, m_h);
    if (left >= right || top >= bottom)
        return;
    markDirty(left, top, right, bottom);
    if (m_dpr != 1.0) {
        fillScaled(left, top, right, bottom, rgb);
        return;
    }
    // bits() also detaches the image from any copy handed out by image().
    uchar *bits = m_paintedBits ? m_paintedBits : m_image.bits();
    uchar *row = bits + top * m_stride + left * qsizetype(sizeof(QRgb));
    for (int y = top; y < bottom; ++y, row += m_stride)
        fillRow(reinterpret_cast<QRgb *>(row), right - left, rgb);
}

void DrawingSurface::fillScaled(int left, int top, int right, int bottom, QRgb rgb)
{
    const int dl = int(std::floor(left * m_dpr));
    const int dt = int(std::floor(top * m_dpr));
    const int dr = std::min(int(std::floor(right * m_dpr)), m_image.width());
    const int db = std::min(int(std::floor(bottom * m_dpr)), m_image.height());
    uchar *bits = m_image.bits();
    for (int y = dt; y < db; ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(bits + y * m_stride);
        std::fill(row + dl, row + dr, rgb);
    }
}

// Out of line, so that the many dots that miss the surface return from PSet
// without setting up the frame this needs.
Q_NEVER_INLINE void DrawingSurface::dot(double px, double py, QRgb rgb)
{
    const int back = (m_penWidth - 1) / 2;
    const int left = roundPixel(px) - back;
    const int top = roundPixel(py) - back;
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
    const double px = (x - m_x1) * m_sx;
    const double py = (y - m_y1) * m_sy;
    // A dot this far out cannot touch the surface (most of a steep curve is);
    // the test also keeps huge values and NaN from integer arithmetic.
    const double reach = m_penWidth + 1.0;
    if (px > -reach && px < m_w + reach && py > -reach && py < m_h + reach)
        dot(px, py, pixelOf(colour));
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
    // Interpolating from an end at 1e300 cancels away every digit of where the
    // line crosses the surface, so start from an end near it, or else from the
    // middle; halves keep b - a from overflowing.
    const bool aNear = isNear(a.x()) && isNear(a.y());
    const bool bNear = isNear(b.x()) && isNear(b.y());
    const QPointF anchor = aNear ? a : bNear ? b : a * 0.5 + b * 0.5;
    const double lo = aNear ? 0.0 : bNear ? -2.0 : -1.0, hi = lo + 2.0;
    const double dx = b.x() * 0.5 - a.x() * 0.5, dy = b.y() * 0.5 - a.y() * 0.5;
    double t0 = lo, t1 = hi;
    int edge0 = -1, edge1 = -1;
    auto clipEdge = [&](double p, double q, int edge) {
        if (p == 0.0)
            return q >= 0.0;
        const double r = q / p;
        if (p < 0.0) {
            if (r > t1)
                return false;
            if (r > t0) {
                t0 = r;
                edge0 = edge;
            }
        } else {
            if (r < t0)
                return false;
            if (r < t1) {
                t1 = r;
                edge1 = edge;
            }
        }
        return true;
    };
    if (!clipEdge(-dx, anchor.x() - minX, 0) || !clipEdge(dx, maxX - anchor.x(), 1)
        || !clipEdge(-dy, anchor.y() - minY, 2) || !clipEdge(dy, maxY - anchor.y(), 3))
        return;
    // A clipped end lies exactly on its edge; the clamp bounds what rounding
    // left in the other coordinate.
    auto clippedEnd = [&](double t, int edge, QPointF p) {
        if (edge >= 0) {
            p = anchor + t * QPointF(dx, dy);
            if (edge < 2)
                p.setX(edge == 0 ? minX : maxX);
            else
                p.setY(edge == 2 ? minY : maxY);
        }
        return QPointF(std::clamp(p.x(), minX, maxX), std::clamp(p.y(), minY, maxY));
    };
    const QPointF from = clippedEnd(t0, edge0, a);
    const QPointF to = clippedEnd(t1, edge1, b);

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
    const QFontMetrics &metrics = this->metrics();
    int rowBelow = 0;
    if (isNear(p.x()) && isNear(p.y())) {
        const int left = roundPixel(p.x());
        const int top = roundPixel(p.y());
        rowBelow = top + metrics.height();
        if (!text.isEmpty() && left < m_w && top < m_h && rowBelow > 0) {
            const PrintedText &printed = printedText(text);
            const int baseline = top + metrics.ascent();
            if (printed.runs.isEmpty()) {
                textPainter(true).drawText(QPoint(left, baseline), text);
            } else {
                // The same glyphs at the same places as drawText would put them.
                QPainter &painter = textPainter(false);
                const QPointF origin(left, baseline - printed.runsAscent);
                for (const QGlyphRun &run : printed.runs)
                    painter.drawGlyphRun(origin, run);
            }
            const QRect clipped = printed.box.translated(left, top).intersected(QRect(0, 0, m_w, m_h));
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

const QFontMetrics &DrawingSurface::metrics()
{
    if (!m_metrics)
        m_metrics.emplace(m_font, &m_image);
    return *m_metrics;
}

const DrawingSurface::PrintedText &DrawingSurface::printedText(const QString &text)
{
    const auto known = m_texts.constFind(text);
    if (known != m_texts.constEnd())
        return *known;
    PrintedText printed;
    // The ink box: the glyphs' bounds and the advance, with room for
    // antialiasing.
    const QFontMetrics &fm = metrics();
    printed.box = fm.boundingRect(text)
                      .translated(0, fm.ascent())
                      .united(QRect(0, 0, fm.horizontalAdvance(text), fm.height()))
                      .adjusted(-2, -2, 2, 2);
    QTextLayout layout(text, m_font, &m_image);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    // Anything that is not one plain line (a line break, say) is left to drawText.
    if (line.isValid() && layout.lineCount() == 1 && line.textLength() == text.size()) {
        printed.runs = layout.glyphRuns();
        printed.runsAscent = line.ascent();
    }
    if (m_texts.size() >= kTextsKept)
        m_texts.clear();
    return *m_texts.insert(text, printed);
}

QPainter &DrawingSurface::textPainter(bool withFont)
{
    if (!m_painter) {
        m_painter = std::make_unique<QPainter>(&m_image);
        m_paintedBits = m_image.bits();
        m_painterFontStale = true;
    }
    if (withFont && m_painterFontStale) {
        m_painter->setFont(m_font);
        m_painterFontStale = false;
    }
    const QColor pen = toQColor(m_fore);
    if (m_painter->pen().color() != pen)
        m_painter->setPen(pen);
    return *m_painter;
}

void DrawingSurface::endTextPainter()
{
    m_painter.reset();
    m_paintedBits = nullptr;
}

void DrawingSurface::fontChanged()
{
    m_metrics.reset();
    m_texts.clear();
    m_painterFontStale = true;
}

void DrawingSurface::FontBold(bool bold)
{
    if (m_font.bold() == bold)
        return;
    m_font.setBold(bold);
    fontChanged();
}

void DrawingSurface::Cls()
{
    // Only what was drawn since the surface was last blank can differ from
    // the background, so only that is cleared and repainted.
    keepDirtyAsInk();
    if (m_inked) {
        const int left = m_inkL, top = m_inkT, right = m_inkR, bottom = m_inkB;
        clearArea(left, top, right, bottom);
        queueRepaint(left, top, right, bottom);
    }
    m_curX = m_x1;
    m_curY = m_y1;
    m_printed.clear();
}

} // namespace linfunc
