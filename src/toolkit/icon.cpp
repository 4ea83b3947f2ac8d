/*
 * Draws the program's icon, a tilted window with a title bar and a shadow. Sizes up to 32 are set
 * pixel by pixel from a small palette, without smoothing. Larger ones are painted from a list of
 * vector layers, and iconSvg writes the same list out as SVG text, so a change to the layers shows
 * in both. programIcon collects the images of the sizes in iconSizes into one QIcon.
 */
#include "toolkit/icon.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTransform>
#include <QVector>
#include <algorithm>
#include <cmath>
#include <vector>

namespace linfunc {

namespace {

// Positions in the table of sixteenColours; the two must change together. Transparent is the extra
// entry after the sixteen colours.
enum PaletteIndex { Black = 0, Grey = 8, Cyan = 14, White = 15, Transparent = 16 };

QVector<QRgb> sixteenColours()
{
    return {
            qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),     qRgb(128, 128, 0),   qRgb(0, 0, 128),
            qRgb(128, 0, 128),   qRgb(0, 128, 128), qRgb(192, 192, 192), qRgb(128, 128, 128), qRgb(255, 0, 0),
            qRgb(0, 255, 0),     qRgb(255, 255, 0), qRgb(0, 0, 255),     qRgb(255, 0, 255),   qRgb(0, 255, 255),
            qRgb(255, 255, 255), qRgba(0, 0, 0, 0),
    };
}

// A rectangle given by its centre, half its sides and the cosine and sine of its tilt.
struct TiltedRect {
    double cx, cy, halfW, halfH, cosA, sinA;

    // Position of a point in the rectangle's own frame, origin at its top-left.
    void local(double x, double y, double &u, double &v) const
    {
        const double dx = x - cx, dy = y - cy;
        // Turns the offset back by the tilt, then moves the origin from the centre to the corner:
        // the centre itself gives u = halfW and v = halfH.
        u = dx * cosA + dy * sinA + halfW;
        v = -dx * sinA + dy * cosA + halfH;
    }
    bool contains(double x, double y) const
    {
        double u, v;
        local(x, y, u, v);
        // The near edges belong to the rectangle and the far ones do not.
        return u >= 0 && u < 2 * halfW && v >= 0 && v < 2 * halfH;
    }
};

QImage pixelIcon(int size)
{
    QImage image(size, size, QImage::Format_Indexed8);
    image.setColorTable(sixteenColours());
    image.fill(Transparent);

    const double s = size / 32.0;
    // With y growing downwards, a negative angle lifts the right end.
    const double angle = -14.0 * M_PI / 180.0;
    // At size 32, s is 1 and the window is 24 by 19 pixels around (15, 15); at 16 it is 12 by 9.5
    // around (7.5, 7.5).
    const TiltedRect window{15.0 * s, 15.0 * s, 12.0 * s, 9.5 * s, std::cos(angle), std::sin(angle)};
    TiltedRect shadow = window;
    shadow.cx += 2.5 * s;
    shadow.cy += 2.5 * s;
    // In pixels, not scaled by s: at size 16 that would give 0.5, and many pixel centres along the
    // edge would miss so thin a border.
    const double border = size >= 32 ? 1.0 : 0.75;
    const double titleHeight = 5.0 * s;

    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // A pixel is judged by its centre.
            const double px = x + 0.5, py = y + 0.5;
            int colour = Transparent;
            // The shadow is tested first, so the window overwrites it where they overlap.
            if (shadow.contains(px, py))
                colour = Grey;
            if (window.contains(px, py)) {
                double u, v;
                window.local(px, py, u, v);
                const bool edge =
                        u < border || v < border || u >= 2 * window.halfW - border || v >= 2 * window.halfH - border;
                if (edge)
                    colour = Black;
                else if (v < titleHeight)
                    colour = Cyan;
                else
                    colour = White;
            }
            image.setPixel(x, y, uint(colour));
        }
    }
    return image;
}

// The smooth drawing is a list of layers in a 128-unit square, painted in
// order; the PNGs and the SVG are both written from it.
constexpr double kUnits = 128;

struct Layer {
    QPainterPath path;
    QColor fill;   // invalid: not filled
    QColor stroke; // invalid: not stroked
    double strokeWidth = 0;
    // A blurred layer needs a fill and no stroke, since paintBlurredLayer reads only the path and
    // the fill.
    double blur = 0; // standard deviation of a Gaussian blur, in units
};

QVector<Layer> smoothIconLayers()
{
    // The window untilted around its centre; the title bar is rounded only
    // where the window is.
    const QRectF window(-44, -34, 88, 68);
    const double radius = 6, outline = 3, titleHeight = 21;

    QPainterPath frame;
    frame.addRoundedRect(window, radius, radius);

    QPainterPath titleBar;
    titleBar.moveTo(window.left(), window.top() + titleHeight);
    titleBar.lineTo(window.left(), window.top() + radius);
    // Qt counts angles anticlockwise from three o'clock: 180 with a sweep of -90 runs from the
    // left edge round the corner to the top.
    titleBar.arcTo(QRectF(window.left(), window.top(), 2 * radius, 2 * radius), 180, -90);
    titleBar.lineTo(window.right() - radius, window.top());
    titleBar.arcTo(QRectF(window.right() - 2 * radius, window.top(), 2 * radius, 2 * radius), 90, -90);
    titleBar.lineTo(window.right(), window.top() + titleHeight);
    titleBar.closeSubpath();

    QPainterPath titleEdge;
    titleEdge.moveTo(window.left(), window.top() + titleHeight);
    titleEdge.lineTo(window.right(), window.top() + titleHeight);

    // The call made last acts first: points are turned about the origin, which is the window's
    // centre, and then moved to (58, 56).
    QTransform place;
    place.translate(58, 56);
    place.rotate(-14);
    // The light comes from the upper left whatever the tilt.
    const QTransform shadowPlace = place * QTransform::fromTranslate(6, 8);

    // Half-transparent black is the palette's grey on a white background
    // and still a shadow on a dark panel.
    const QColor black(0, 0, 0), shadow(0, 0, 0, 128), cyan(0, 255, 255), white(255, 255, 255);
    // Back to front: the outline comes last and covers the edges of the fills.
    return {
            {shadowPlace.map(frame), shadow, {}, 0, 3}, {place.map(frame), white, {}, 0, 0},
            {place.map(titleBar), cyan, {}, 0, 0},      {place.map(titleEdge), {}, black, 2, 0},
            {place.map(frame), {}, black, outline, 0},
    };
}

// Separable Gaussian blur of a coverage mask; outside it is empty.
void gaussianBlur(QImage &mask, double sigma)
{
    // Sigma is in pixels and must be above zero, as it divides below. Three sigmas are taken on
    // each side: at size 48 the blur of 3 units becomes 1.125, which gives a radius of 4 and 9
    // weights.
    const int radius = int(std::ceil(3 * sigma));
    std::vector<float> kernel(2 * radius + 1);
    float sum = 0;
    for (int i = -radius; i <= radius; ++i)
        sum += kernel[i + radius] = float(std::exp(-i * i / (2 * sigma * sigma)));
    // With weights that add up to 1, the inside of a large shape keeps its full coverage.
    for (float &k : kernel)
        k /= sum;

    const int w = mask.width(), h = mask.height();
    // Floats between the two passes, so rounding happens once, at the end. The mask must have one
    // byte per pixel.
    std::vector<float> across(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        const uchar *in = mask.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            // Neighbours beyond the row are left out and count as zero: at x = 2 with radius 4, i
            // starts at -2.
            float c = 0;
            for (int i = std::max(-radius, -x); i <= std::min(radius, w - 1 - x); ++i)
                c += kernel[i + radius] * in[x + i];
            across[size_t(y) * w + x] = c;
        }
    }
    for (int y = 0; y < h; ++y) {
        uchar *out = mask.scanLine(y);
        for (int x = 0; x < w; ++x) {
            float c = 0;
            for (int i = std::max(-radius, -y); i <= std::min(radius, h - 1 - y); ++i)
                c += kernel[i + radius] * across[size_t(y + i) * w + x];
            // The added half rounds to the nearest value; the cap keeps the result within a byte.
            out[x] = uchar(std::min(255.0f, c + 0.5f));
        }
    }
}

void paintLayer(QImage &image, const Layer &layer, double scale)
{
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Scales pen widths along with the paths: the outline of 3 units is 1.125 pixels wide at size
    // 48.
    painter.scale(scale, scale);
    if (layer.fill.isValid())
        painter.fillPath(layer.path, layer.fill);
    if (layer.stroke.isValid())
        painter.strokePath(layer.path,
                           QPen(layer.stroke, layer.strokeWidth, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
}

// A blurred layer is a filled shape: its coverage is blurred, then tinted.
void paintBlurredLayer(QImage &image, const Layer &layer, double scale)
{
    QImage mask(image.size(), QImage::Format_Alpha8);
    mask.fill(0);
    // The mask stores alpha alone, so any opaque colour would do for the fill.
    paintLayer(mask, {layer.path, QColor(0, 0, 0), {}, 0, 0}, scale);
    gaussianBlur(mask, layer.blur * scale);

    // Left unfilled, because the loop below writes each pixel.
    QImage tinted(image.size(), QImage::Format_ARGB32_Premultiplied);
    const QRgb colour = layer.fill.rgba();
    for (int y = 0; y < image.height(); ++y) {
        const uchar *coverage = mask.constScanLine(y);
        auto *out = reinterpret_cast<QRgb *>(tinted.scanLine(y));
        // Coverage scales the alpha: a fill alpha of 128 at coverage 100 gives 12800 / 255 = 50.
        // The image format expects premultiplied colours.
        for (int x = 0; x < image.width(); ++x)
            out[x] = qPremultiply(
                    qRgba(qRed(colour), qGreen(colour), qBlue(colour), qAlpha(colour) * coverage[x] / 255));
    }
    QPainter(&image).drawImage(0, 0, tinted);
}

QImage smoothIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // kUnits is a double, so this is no integer division: 48 gives 0.375.
    const double scale = size / kUnits;
    for (const Layer &layer : smoothIconLayers()) {
        if (layer.blur > 0)
            paintBlurredLayer(image, layer, scale);
        else
            paintLayer(image, layer, scale);
    }
    return image;
}

QByteArray svgNumber(double v)
{
    // Rounds to three decimals, and 'g' drops trailing zeros: 0.50196 becomes 0.502 and 128 stays
    // 128.
    return QByteArray::number(std::round(v * 1000) / 1000, 'g', 10);
}

QByteArray svgPoint(const QPointF &p)
{
    return svgNumber(p.x()) + ' ' + svgNumber(p.y());
}

// QPainterPath closes a subpath with a line back to its start; SVG needs the
// Z so that the stroke joins there instead of ending in two caps.
QByteArray svgPathData(const QPainterPath &path)
{
    QByteArray d;
    QPointF start;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            start = e;
            d += 'M' + svgPoint(e);
            break;
        case QPainterPath::LineToElement: d += 'L' + svgPoint(e); break;
        // Qt stores a curve as this element and two data elements, which together supply the three
        // points after the C.
        case QPainterPath::CurveToElement: d += 'C' + svgPoint(e); break;
        case QPainterPath::CurveToDataElement: d += ' ' + svgPoint(e); break;
        }
        const bool subpathEnds =
                i + 1 == path.elementCount() || path.elementAt(i + 1).type == QPainterPath::MoveToElement;
        // The title bar's lower line ends away from its start and stays open. The test of i keeps
        // a lone first move from being closed.
        if (subpathEnds && i > 0 && QPointF(e) == start)
            d += 'Z';
    }
    return d;
}

QByteArray svgColour(const QColor &c)
{
    // This form drops the alpha, which iconSvg writes as fill-opacity instead.
    return c.name(QColor::HexRgb).toLatin1();
}

} // namespace

QImage iconImage(int size)
{
    return size <= 32 ? pixelIcon(size) : smoothIcon(size);
}

QByteArray iconSvg()
{
    const QByteArray side = svgNumber(kUnits);
    QByteArray svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\""
                     + side + "\" height=\"" + side + "\" viewBox=\"0 0 " + side + ' ' + side + "\">\n";
    const QVector<Layer> layers = smoothIconLayers();
    for (int i = 0; i < layers.size(); ++i) {
        const Layer &layer = layers[i];
        QByteArray attributes;
        if (layer.fill.isValid()) {
            attributes += " fill=\"" + svgColour(layer.fill) + '"';
            if (layer.fill.alpha() != 255)
                attributes += " fill-opacity=\"" + svgNumber(layer.fill.alphaF()) + '"';
        } else {
            attributes += " fill=\"none\"";
        }
        // No line cap is written, since SVG's default, butt, matches the flat cap in paintLayer.
        if (layer.stroke.isValid())
            attributes += " stroke=\"" + svgColour(layer.stroke) + "\" stroke-width=\"" + svgNumber(layer.strokeWidth)
                          + "\" stroke-linejoin=\"round\"";
        if (layer.blur > 0) {
            // The layer's index keeps the ids distinct within the document.
            const QByteArray id = "blur" + QByteArray::number(i);
            // The filter's region reaches a quarter of the shape's size beyond it on each side, so
            // the blur is not cut off: about 25 units for the shadow, against a blur reach of 9.
            svg += "  <filter id=\"" + id
                   + "\" x=\"-25%\" y=\"-25%\" width=\"150%\" height=\"150%\">"
                     "<feGaussianBlur stdDeviation=\""
                   + svgNumber(layer.blur) + "\"/></filter>\n";
            attributes += " filter=\"url(#" + id + ")\"";
        }
        svg += "  <path d=\"" + svgPathData(layer.path) + '"' + attributes + "/>\n";
    }
    svg += "</svg>\n";
    return svg;
}

QList<int> iconSizes()
{
    return {16, 32, 48, 64, 128};
}

QIcon programIcon()
{
    // Every window carries the icon; the smooth sizes are drawn only once.
    static const QList<QImage> images = [] {
        // Only the images are kept; the pixmaps below are made anew on each call and need the
        // application object to exist.
        QList<QImage> list;
        for (int size : iconSizes())
            list.append(iconImage(size));
        return list;
    }();
    QIcon icon;
    for (const QImage &image : images)
        icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}

} // namespace linfunc
