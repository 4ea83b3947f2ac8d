#pragma once

#include "plot/plotwindow.h"
#include "toolkit/colorvalue.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <array>

namespace linfunc::bench {

// Everything one Build of y = kx + b puts on screen, worked out beforehand.
struct FloorScene {
    double k = 0;
    double b = 0;
    QRgb grid = 0;
    QRgb axis = 0;
    QRgb tick = 0;
    QRgb curve = 0;
    QColor labelColour;
    QFont labelFont;
    // Label texts of -10 ... 10.
    std::array<QString, 21> labels;
    QColor legendColour;
    QFont legendFont;
    QString legend;
};

// The least work that yields the pixels of one Build: plain stores into the
// scanlines of the plot image for the grid, the axes, the ticks and the 20 001
// dots, and QPainter only for the text. The plot image is a whole 1:1 drawing
// area scaled to -10 ... 10 on both axes; the legend goes at the top-left
// corner of the client image.
void drawFloor(QImage &plot, QImage &client, const FloorScene &scene);

// What Build in this window (a Form3) shows for k and b in the given colour.
FloorScene floorScene(const PlotWindow &window, double k, double b, ColorValue colour);

} // namespace linfunc::bench
