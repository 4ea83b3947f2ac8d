#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QSize>

#include <algorithm>
#include <cmath>
#include <limits>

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

inline bool inPixelRange(double v)
{
    return v > -kPixelRange && v < kPixelRange;
}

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

// The area from left, top to right, bottom (exclusive) clipped to the
// image and filled; what fillArea and fillSquare do.
inline QRect fillClipped(const RasterImage &image, int left, int top, int right, int bottom, QRgb rgb);

// A square pen of `width` pixels on the pixel nearest to `centre`, which
// must be in pixel range; an even pen reaches one pixel further right and
// down than left and up.
inline QRect fillSquare(const RasterImage &image, QPointF centre, int width, QRgb rgb)
{
    const int back = (width - 1) / 2;
    const int left = roundPixel(centre.x()) - back;
    const int top = roundPixel(centre.y()) - back;
    return fillClipped(image, left, top, left + width, top + width, rgb);
}

// Squares of one pen width and colour, each as fillSquare draws it, for the
// thousands of dots of a curve: the pen and the clip are worked out once, a
// square of the curve's pen (3 pixels at 1:1) that lies wholly inside is
// three row stores, and the area to repaint is gathered as they go.
class SquareDots
{
public:
    SquareDots(const RasterImage &image, int width, QRgb rgb);

    // fillSquare(image, centre, width, rgb) for centre (x, y).
    void put(double x, double y);
    // The union of what the squares so far filled.
    QRect filled() const;

private:
    static constexpr int kInlineWidth = 3;

    RasterImage m_image;
    int m_width;
    int m_back;
    QRgb m_rgb;
    // The largest left and top of an inline square that fits; -1 when the
    // pen or the pixel ratio sends every square through fillClipped.
    int m_lastLeft, m_lastTop;
    // Bounds of what was filled, kept as plain numbers: a QRect would be
    // joined by a call that takes its address, and then nothing of this
    // stays in registers.
    int m_left, m_top, m_right, m_bottom;

    void filledToo(int left, int top, int right, int bottom);
};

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

// The rest is inline because it runs for every dot of a curve: a call per
// dot, and handing its rectangle back through memory, cost more than the
// stores themselves.

// Device pixels from left, top to right, bottom (exclusive).
void fillDevicePixels(const RasterImage &image, int left, int top, int right, int bottom, QRgb rgb);
// A row of more than three pixels.
void fillRow(QRgb *row, int n, QRgb rgb);

inline QRect fillClipped(const RasterImage &image, int left, int top, int right, int bottom, QRgb rgb)
{
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, image.size.width());
    bottom = std::min(bottom, image.size.height());
    if (left >= right || top >= bottom)
        return QRect();
    if (image.ratio != 1.0) {
        const qreal r = image.ratio;
        fillDevicePixels(image, int(std::floor(left * r)), int(std::floor(top * r)),
                         std::min(int(std::floor(right * r)), image.deviceSize.width()),
                         std::min(int(std::floor(bottom * r)), image.deviceSize.height()), rgb);
        return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    }
    const int n = right - left;
    uchar *row = image.bits + top * image.stride + left * qsizetype(sizeof(QRgb));
    for (int y = top; y < bottom; ++y, row += image.stride) {
        QRgb *pixels = reinterpret_cast<QRgb *>(row);
        // Dots are a few pixels wide: for them plain stores beat setting up
        // a vectorised fill.
        switch (n) {
        case 3: pixels[2] = rgb; [[fallthrough]];
        case 2: pixels[1] = rgb; [[fallthrough]];
        case 1: pixels[0] = rgb; break;
        default: fillRow(pixels, n, rgb);
        }
    }
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

// Out of line, and taking the image as a copy, so that the squares' state
// stays in registers around it.
QRect fillClippedSquare(RasterImage image, int left, int top, int width, QRgb rgb);

inline SquareDots::SquareDots(const RasterImage &image, int width, QRgb rgb)
    : m_image(image)
    , m_width(width)
    , m_back((width - 1) / 2)
    , m_rgb(rgb)
    , m_lastLeft(width == kInlineWidth && image.ratio == 1.0 ? image.size.width() - kInlineWidth : -1)
    , m_lastTop(width == kInlineWidth && image.ratio == 1.0 ? image.size.height() - kInlineWidth : -1)
    , m_left(std::numeric_limits<int>::max())
    , m_top(std::numeric_limits<int>::max())
    , m_right(std::numeric_limits<int>::min())
    , m_bottom(std::numeric_limits<int>::min())
{}

inline void SquareDots::filledToo(int left, int top, int right, int bottom)
{
    m_left = std::min(m_left, left);
    m_top = std::min(m_top, top);
    m_right = std::max(m_right, right);
    m_bottom = std::max(m_bottom, bottom);
}

// Inlined even where the compiler would rather call it (-O2 does): a call
// per dot costs more than its stores.
Q_ALWAYS_INLINE void SquareDots::put(double x, double y)
{
    const int left = roundPixel(x) - m_back;
    const int top = roundPixel(y) - m_back;
    if (left >= 0 && top >= 0 && left <= m_lastLeft && top <= m_lastTop) {
        uchar *row = m_image.bits + top * m_image.stride + left * qsizetype(sizeof(QRgb));
        for (int i = 0; i < kInlineWidth; ++i, row += m_image.stride) {
            QRgb *pixels = reinterpret_cast<QRgb *>(row);
            pixels[0] = pixels[1] = pixels[2] = m_rgb;
        }
        filledToo(left, top, left + kInlineWidth - 1, top + kInlineWidth - 1);
    } else {
        const QRect clipped = fillClippedSquare(m_image, left, top, m_width, m_rgb);
        if (!clipped.isNull())
            filledToo(clipped.left(), clipped.top(), clipped.right(), clipped.bottom());
    }
}

inline QRect SquareDots::filled() const
{
    return m_left > m_right ? QRect() : QRect(QPoint(m_left, m_top), QPoint(m_right, m_bottom));
}

} // namespace linfunc
