#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QSize>

namespace linfunc {

// Plain rasterising into an image's scanlines, without a painter: filled
// areas, square pens, clipped lines. Everything is in logical pixels and
// clipped to the image; no antialiasing, so a unit grid lands on whole
// pixels. Each drawing function returns the logical area it filled (empty
// when nothing was), which is what a caller has to repaint.

// The pixels of an image opened for rasterising. At a device pixel ratio
// other than 1 each logical pixel covers ratio x ratio device pixels.
struct RasterImage {
    uchar *bits = nullptr;
    qsizetype stride = 0;
    QSize size; // logical pixels
    QSize deviceSize;
    qreal ratio = 1.0;

    // bits() detaches the image from any copy, so that what is drawn stays
    // its own; logicalSize is the image's size in logical pixels.
    static RasterImage open(QImage &image, QSize logicalSize);
};

// Beyond this many pixels from the surface nothing can show, and nearer
// coordinates still convert to int and interpolate exactly enough; farther
// ones never reach integer arithmetic.
constexpr double kPixelRange = 1.0e7;

inline bool inPixelRange(double v) { return v > -kPixelRange && v < kPixelRange; }

// floor(v + 0.5) for v in pixel range. Truncation rounds towards zero, so a
// negative fraction steps one down; cheaper than std::floor without SSE4.1.
inline int roundPixel(double v)
{
    const double w = v + 0.5;
    const int i = int(w);
    return i - int(double(i) > w);
}

// Fills the area; at a fractional ratio its edges round down to device
// pixels.
QRect fillArea(const RasterImage &image, QRect area, QRgb rgb);

// Fills every device pixel the area touches; for clearing what was drawn.
void eraseArea(const RasterImage &image, QRect area, QRgb rgb);

// A square pen of `width` pixels on the pixel nearest to `centre`, which
// must be in pixel range; an even pen reaches one pixel further right and
// down than left and up.
QRect fillSquare(const RasterImage &image, QPointF centre, int width, QRgb rgb);

// A line between two points in logical pixels, drawn with the square pen
// along the pixels Bresenham's algorithm picks between the clipped ends.
// Ends far outside cost no more than a line across the image; a NaN or
// infinite end draws nothing.
QRect drawLine(const RasterImage &image, QPointF from, QPointF to, int width, QRgb rgb);

// A blank image of logicalSize at the given device pixel ratio, measuring
// fonts at dotsPerMeter.
QImage surfaceImage(QSize logicalSize, qreal ratio, int dotsPerMeter, QRgb background);

// The picture of logicalSize drawn again at another device pixel ratio.
QImage atPixelRatio(const QImage &picture, QSize logicalSize, qreal ratio, QRgb background);

} // namespace linfunc
