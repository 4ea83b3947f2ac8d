/*
 * Fills rectangles and draws lines straight into scanlines, and makes the blank images to draw on.
 * RasterImage::open comes first, since the other functions work through its raw pointer. fillArea,
 * fillClippedSquare and drawLine end in fillClipped, which cuts to the logical size, while
 * eraseArea clips in device pixels itself before fillDevicePixels, which checks no bounds.
 */
#include "toolkit/raster.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace linfunc {

void fillDevicePixels(const RasterImage &image, int left, int top, int right, int bottom, QRgb rgb)
{
    for (int y = top; y < bottom; ++y) {
        // stride counts bytes, so it is applied before the cast to QRgb.
        QRgb *row = reinterpret_cast<QRgb *>(image.bits + y * image.stride);
        std::fill(row + left, row + right, rgb);
    }
}

// The result holds a raw pointer: it is usable only while `image` keeps this pixel buffer.
RasterImage RasterImage::open(QImage &image, QSize logicalSize)
{
    return RasterImage{image.bits(), image.bytesPerLine(), logicalSize, image.size(), image.devicePixelRatio()};
}

QRect fillArea(const RasterImage &image, QRect area, QRgb rgb)
{
    // QRect's right and bottom are inclusive, fillClipped's exclusive, hence the + 1.
    return fillClipped(image, area.left(), area.top(), area.right() + 1, area.bottom() + 1, rgb);
}

void fillRow(QRgb *row, int n, QRgb rgb)
{
    std::fill(row, row + n, rgb);
}

QRect fillClippedSquare(RasterImage image, int left, int top, int width, QRgb rgb)
{
    return fillClipped(image, left, top, left + width, top + width, rgb);
}

void eraseArea(const RasterImage &image, QRect area, QRgb rgb)
{
    const qreal r = image.ratio;
    // Rounding outwards catches partly covered pixels: at ratio 1.5 logical pixel 0 ends at 1.5,
    // so device pixels 0 and 1 are cleared, where fillArea stops after 0.
    fillDevicePixels(image, std::max(0, int(std::floor(area.left() * r))), std::max(0, int(std::floor(area.top() * r))),
                     std::min(image.deviceSize.width(), int(std::ceil((area.right() + 1) * r))),
                     std::min(image.deviceSize.height(), int(std::ceil((area.bottom() + 1) * r))), rgb);
}

QRect drawLine(const RasterImage &image, QPointF a, QPointF b, int width, QRgb rgb)
{
    if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) || !std::isfinite(b.y()))
        return QRect();

    // Clip the segment to the image widened by the pen.
    const double margin = width + 1.0;
    const double minX = -margin, maxX = image.size.width() - 1 + margin;
    const double minY = -margin, maxY = image.size.height() - 1 + margin;
    // Interpolating from an end at 1e300 cancels away every digit of where the
    // line crosses the image, so start from an end in pixel range, or else
    // from the middle; halves keep b - a from overflowing.
    const bool aNear = inPixelRange(a.x()) && inPixelRange(a.y());
    const bool bNear = inPixelRange(b.x()) && inPixelRange(b.y());
    const QPointF anchor = aNear ? a : bNear ? b : a * 0.5 + b * 0.5;
    // dx and dy are half of b - a, so the whole segment spans 2 in t: 0 to 2 from a, -2 to 0 from
    // b, -1 to 1 from the middle.
    const double lo = aNear ? 0.0 : bNear ? -2.0 : -1.0, hi = lo + 2.0;
    const double dx = b.x() * 0.5 - a.x() * 0.5, dy = b.y() * 0.5 - a.y() * 0.5;
    double t0 = lo, t1 = hi;
    int edge0 = -1, edge1 = -1;
    auto clipEdge = [&](double p, double q, int edge) {
        if (p == 0.0)
            return q >= 0.0;
        // Keeps the t with p * t <= q: a negative p raises the start, a positive one lowers the
        // end. With maxX 103, a.x 50 and b.x 250, dx is 100 and t1 becomes 0.53.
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
        return QRect();
    // A clipped end lies exactly on its edge; the clamp bounds what rounding
    // left in the other coordinate.
    auto clippedEnd = [&](double t, int edge, QPointF p) {
        // Edge -1 means this end was not clipped, so its own coordinates are kept rather than
        // recomputed.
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
    const int back = (width - 1) / 2;

    // A straight run is one rectangle: x from 2 to 5 with a 3 pixel pen fills columns 1 to 6.
    if (px0 == px1 || py0 == py1)
        return fillArea(image,
                        QRect(QPoint(std::min(px0, px1) - back, std::min(py0, py1) - back),
                              QSize(std::abs(px1 - px0) + width, std::abs(py1 - py0) + width)),
                        rgb);

    const int sx = px0 < px1 ? 1 : -1;
    const int sy = py0 < py1 ? 1 : -1;
    const int ex = std::abs(px1 - px0);
    const int ey = -std::abs(py1 - py0);
    int err = ex + ey;
    QRect filled;
    for (;;) {
        // Squares clipped away return a null QRect, which leaves the union unchanged.
        filled |= fillArea(image, QRect(px0 - back, py0 - back, width, width), rgb);
        if (px0 == px1 && py0 == py1)
            break;
        // Both tests use the same e2, so one pass may step diagonally. From (0, 0) to (4, 2) the
        // pixels are (0, 0), (1, 1), (2, 1), (3, 2), (4, 2).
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
    return filled;
}

QImage surfaceImage(QSize logicalSize, qreal ratio, int dotsPerMeter, QRgb background)
{
    // Rounded up so a fractional last pixel still has room: 101 at ratio 1.5 gives 152.
    QImage image(int(std::ceil(logicalSize.width() * ratio)), int(std::ceil(logicalSize.height() * ratio)),
                 QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(background);
    return image;
}

QImage atPixelRatio(const QImage &picture, QSize logicalSize, qreal ratio, QRgb background)
{
    QImage image = surfaceImage(logicalSize, ratio, picture.dotsPerMeterX(), background);
    QPainter painter(&image);
    // The painter works in logical pixels here, so the target is logicalSize whatever the ratio.
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(logicalSize)), picture);
    return image;
}

} // namespace linfunc
