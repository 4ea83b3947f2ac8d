#pragma once

// The Build command of a plot window: read the boxes, draw the frame, pick
// the colour, print the legend line and draw the curve.

#include "graph/random.h"
#include "plot/functionkind.h"
#include "plot/plotwindow.h"
#include "toolkit/colorvalue.h"

#include <cfloat>
#include <cmath>
#include <memory>

namespace linfunc {

// Red, green and blue from three uniform numbers, each rounded half to even.
ColorValue curveColour(double r1, double r2, double r3);

// The curve's colour: three draws at a time, drawn again while the colour
// would be hard to tell from the window's background (under the legend line)
// or the plot area's (under the curve). Ends after a bounded number of tries
// with the most legible colour it met, whatever the generator gives.
ColorValue pickCurveColour(RandomSource &random, QRgb windowBack, QRgb plotBack);
constexpr int kMostColourTries = 256;

// Reads the boxes the window's kind has; a coefficient without a box is 0.
Coefficients readCoefficients(const PlotWindow &window);

// The frame: grid, axes and their labels, into Picture1.
void drawFrame(DrawingSurface &picture);

// The curve of a kind as dots of width 3 from x = -10 while x <= 10.
void drawCurve(DrawingSurface &picture, const FunctionKind &kind, const Coefficients &coefficients, ColorValue colour);

// The same for any y = formula(x): x steps by 0.001, and each dot is
// PSet(float(x), float(y)).
template<typename Function>
void drawCurve(DrawingSurface &picture, Function formula, ColorValue colour)
{
    // Nothing in the loop changes the pen, so once gives the same picture.
    picture.DrawWidth(3);
    picture.PSetMany(colour, [&formula](auto &&pset) {
        for (double x = -10; x <= 10; x += 0.001) {
            const double y = formula(x);
            // A y beyond single precision (or not a number at all) lies far
            // outside the plot; it would only overflow the conversion.
            if (!(std::fabs(y) <= FLT_MAX))
                continue;
            pset(float(x), float(y));
        }
    });
}

// The whole Build command on one window.
void Build(PlotWindow &window, Clock clock, RandomSource &random);

// A Build command for PlotWindow that owns its generator; the clock defaults
// to the real time of day.
PlotWindow::BuildCommand makeBuildCommand(Clock clock = secondsSinceMidnight,
                                          std::shared_ptr<RandomSource> random = {});

} // namespace linfunc
