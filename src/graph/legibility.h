#pragma once

// How well a curve's colour stands out from what it is drawn on: the window's
// background under the legend line, and the plot area's under the curve.

#include <QRgb>

namespace linfunc {

struct CieLab {
    double L, a, b;
};

// An sRGB colour in CIELAB, against the D65 white.
CieLab toCieLab(QRgb rgb);

// The CIEDE2000 colour difference: about 1 is the least a trained eye sees
// side by side, and under 10 two colours read as one at a glance.
double ciede2000(const CieLab &one, const CieLab &two);
double colourDifference(QRgb a, QRgb b);

// The ratio of the two colours' relative luminances, each plus 0.05, from 1
// (the same lightness) to 21 (black on white). Lightness is what a
// colour-vision deficiency and a washed-out projector leave of a colour.
double contrastRatio(QRgb a, QRgb b);

// At least this far apart in colour and in lightness.
constexpr double kLeastColourDifference = 15.0;
constexpr double kLeastContrastRatio = 2.0;

bool legibleOn(QRgb colour, QRgb background);

} // namespace linfunc
