/*
 * Paints the picture of one Build straight into image memory, as a baseline for timing the real
 * one. floorScene collects colours, fonts and texts from a window once; drawFloor then works from
 * that scene alone, so no number formatting falls into the timed part. Later steps paint over
 * earlier ones, so their order decides the final pixels.
 */
#include "floor.h"

#include "plot/numbertext.h"
#include "toolkit/raster.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace linfunc::bench {

namespace {

// A raw view of an image with 32-bit pixels; it owns nothing, so the image must outlive it and
// keep its buffer. The scales span the size minus one: at a width of 401, sx is 20 and x = -10 and
// 10 land on columns 0 and 400. sy is negative because rows grow downwards.
struct Plot {
    uchar *bits;
    qsizetype stride;
    int w, h;
    double sx, sy; // pixels per unit, from the corners (-10, 10) and (10, -10)

    int column(double x) const { return roundPixel((x + 10.0) * sx); }
    int row(double y) const { return roundPixel((y - 10.0) * sy); }

    QRgb *line(int y) const { return reinterpret_cast<QRgb *>(bits + y * stride); }

    // Right and bottom are exclusive. The rectangle must overlap the image's columns: clipping one
    // wholly past the right edge would leave left above right, a reversed range for std::fill.
    void fill(int left, int top, int right, int bottom, QRgb rgb) const
    {
        left = std::max(left, 0);
        top = std::max(top, 0);
        right = std::min(right, w);
        bottom = std::min(bottom, h);
        for (int y = top; y < bottom; ++y)
            std::fill(line(y) + left, line(y) + right, rgb);
    }
};

void drawLabels(QImage &plot, const FloorScene &scene, const QFontMetrics &metrics, bool alongX, const Plot &p)
{
    QPainter painter(&plot);
    painter.setFont(scene.labelFont);
    painter.setPen(scene.labelColour);
    for (int i = -10; i <= 10; ++i) {
        const int left = alongX ? p.column(i) : p.column(0);
        const int top = alongX ? p.row(0) : p.row(i);
        // drawText takes the baseline, hence the ascent to bring the text's top to the computed
        // row.
        painter.drawText(QPoint(left, top + metrics.ascent()), scene.labels[size_t(i + 10)]);
    }
}

} // namespace

void drawFloor(QImage &plot, QImage &client, const FloorScene &scene)
{
    const Plot p{plot.bits(),   plot.bytesPerLine(),       plot.width(),
                 plot.height(), (plot.width() - 1) / 20.0, (plot.height() - 1) / -20.0};

    for (int i = -10; i <= 10; ++i) {
        const int x = p.column(i);
        p.fill(x, 0, x + 1, p.h, scene.grid);
    }
    for (int i = -10; i <= 10; ++i) {
        const int y = p.row(i);
        p.fill(0, y, p.w, y + 1, scene.grid);
    }

    const QFontMetrics metrics(scene.labelFont, &plot);
    const int y0 = p.row(0);
    p.fill(0, y0 - 1, p.w, y0 + 2, scene.axis);
    for (int i = -10; i <= 10; ++i)
        p.line(y0)[p.column(i)] = scene.tick;
    drawLabels(plot, scene, metrics, true, p);

    const int x0 = p.column(0);
    // Coming after the x labels, this band covers whatever parts of them it crosses.
    p.fill(x0 - 1, 0, x0 + 2, p.h, scene.axis);
    for (int i = -10; i <= 10; ++i)
        p.line(p.row(i))[x0] = scene.tick;
    drawLabels(plot, scene, metrics, false, p);

    {
        QPainter painter(&client);
        painter.setFont(scene.legendFont);
        painter.setPen(scene.legendColour);
        painter.drawText(QPoint(0, QFontMetrics(scene.legendFont, &client).ascent()), scene.legend);
    }

    for (double x = -10; x <= 10; x += 0.001) {
        const double y = scene.k * x + scene.b;
        // A dot is 3 by 3 pixels around its point: on a 401 by 401 image with k = 2 and b = -3, x
        // = 0 gives column 200 and row 260, so the dot fills columns 199 to 201 and rows 259 to
        // 261.
        const int left = p.column(float(x)) - 1;
        const int top = p.row(float(y)) - 1;
        if (left >= 0 && top >= 0 && left + 3 <= p.w && top + 3 <= p.h) {
            for (int y = top; y < top + 3; ++y) {
                QRgb *row = p.line(y) + left;
                row[0] = row[1] = row[2] = scene.curve;
            }
        } else if (left < p.w && top < p.h && left + 3 > 0 && top + 3 > 0) {
            p.fill(left, top, left + 3, top + 3, scene.curve);
        }
    }
}

FloorScene floorScene(const PlotWindow &window, double k, double b, ColorValue colour)
{
    const PictureBox &picture = *window.Picture1;
    FloorScene scene;
    scene.k = k;
    scene.b = b;
    scene.grid = toRgb(kBlack);
    scene.axis = toRgb(kGreen);
    scene.tick = toRgb(picture.ForeColor());
    scene.curve = toRgb(colour);
    scene.labelColour = toQColor(picture.ForeColor());
    scene.labelFont = picture.surfaceFont();
    for (int i = -10; i <= 10; ++i)
        scene.labels[size_t(i + 10)] = labelText(i);
    scene.legendColour = toQColor(colour);
    scene.legendFont = window.surfaceFont();
    // Set on the scene's own copy, so the window's font stays as it was.
    scene.legendFont.setBold(true);
    scene.legend = QStringLiteral(" k=") + numberText(k) + QStringLiteral(" b=") + numberText(b);
    return scene;
}

} // namespace linfunc::bench
