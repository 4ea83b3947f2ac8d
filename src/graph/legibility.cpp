/*
 * Decides whether a colour can be told from a background, by two measures that must both pass.
 * Contrast compares luminances only; the colour difference goes through CIELAB and CIEDE2000,
 * which also weigh chroma and hue. Both start from linear, which turns a channel of 0 to 255 into
 * light intensity. The functions keep no state.
 */
#include "graph/legibility.h"

#include <array>
#include <cmath>
#include <numbers>

namespace linfunc {

namespace {

// The sRGB curve undone: channels up to 10 take the straight part (10 / 255 is about 0.039), the
// rest the power; 255 gives 1.
double linear(int channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(QRgb rgb)
{
    return 0.2126 * linear(qRed(rgb)) + 0.7152 * linear(qGreen(rgb)) + 0.0722 * linear(qBlue(rgb));
}

} // namespace

CieLab toCieLab(QRgb rgb)
{
    const double r = linear(qRed(rgb));
    const double g = linear(qGreen(rgb));
    const double bl = linear(qBlue(rgb));
    // sRGB to XYZ, relative to the D65 white.
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * bl) / 0.95047;
    // White already gives 1 here, so y needs no division as x and z do.
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * bl;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * bl) / 1.08883;
    // The two branches meet at epsilon, both giving 6/29; the straight one keeps the slope finite
    // near black.
    const auto f = [](double t) {
        constexpr double epsilon = 216.0 / 24389.0;
        constexpr double kappa = 24389.0 / 27.0;
        return t > epsilon ? std::cbrt(t) : (kappa * t + 16.0) / 116.0;
    };
    const double fx = f(x), fy = f(y), fz = f(z);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

namespace {

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

double degrees(double radians)
{
    return radians * 180.0 / std::numbers::pi;
}

// Hue angle in degrees, 0 for a grey.
double hue(double a, double b)
{
    if (a == 0 && b == 0)
        return 0;
    const double h = degrees(std::atan2(b, a));
    // atan2 gives -180 to 180, so -90 becomes 270.
    return h < 0 ? h + 360.0 : h;
}

double pow7Ratio(double c)
{
    const double c7 = std::pow(c, 7);
    return std::sqrt(c7 / (c7 + std::pow(25.0, 7)));
}

} // namespace

double ciede2000(const CieLab &one, const CieLab &two)
{
    const double cMean = (std::hypot(one.a, one.b) + std::hypot(two.a, two.b)) / 2.0;
    // Stretches a for dull colours: by half when both are grey, hardly at all at high chroma.
    const double g = 0.5 * (1.0 - pow7Ratio(cMean));
    const double a1 = (1.0 + g) * one.a;
    const double a2 = (1.0 + g) * two.a;
    const double c1 = std::hypot(a1, one.b);
    const double c2 = std::hypot(a2, two.b);
    const double h1 = hue(a1, one.b);
    const double h2 = hue(a2, two.b);

    double dh = 0;
    // A grey has no hue, so with one in the pair the hue difference stays 0.
    if (c1 * c2 != 0) {
        dh = h2 - h1;
        // The short way round the circle: from 350 to 10 is 20, not -340.
        if (dh > 180)
            dh -= 360;
        else if (dh < -180)
            dh += 360;
    }
    const double dL = two.L - one.L;
    const double dC = c2 - c1;
    const double dH = 2.0 * std::sqrt(c1 * c2) * std::sin(radians(dh / 2.0));

    const double lMean = (one.L + two.L) / 2.0;
    const double cMeanPrime = (c1 + c2) / 2.0;
    // A grey's hue is 0, so the plain sum is the other colour's hue. Otherwise the mean is taken
    // on the short arc: 350 and 10 give 0, not 180.
    double hMean = h1 + h2;
    if (c1 * c2 != 0) {
        if (std::abs(h1 - h2) <= 180)
            hMean = (h1 + h2) / 2.0;
        else if (h1 + h2 < 360)
            hMean = (h1 + h2 + 360) / 2.0;
        else
            hMean = (h1 + h2 - 360) / 2.0;
    }
    const double t = 1.0 - 0.17 * std::cos(radians(hMean - 30)) + 0.24 * std::cos(radians(2 * hMean))
                     + 0.32 * std::cos(radians(3 * hMean + 6)) - 0.20 * std::cos(radians(4 * hMean - 63));
    const double dTheta = 30.0 * std::exp(-std::pow((hMean - 275.0) / 25.0, 2));
    const double rC = 2.0 * pow7Ratio(cMeanPrime);
    // 1 at mid lightness and about 1.75 at black or white, where a lightness step counts for less.
    const double sL = 1.0 + 0.015 * std::pow(lMean - 50, 2) / std::sqrt(20 + std::pow(lMean - 50, 2));
    const double sC = 1.0 + 0.045 * cMeanPrime;
    const double sH = 1.0 + 0.015 * cMeanPrime * t;
    // Ties chroma and hue together around blue; dTheta peaks at 30 degrees for a mean hue of 275
    // and fades quickly away from it.
    const double rT = -std::sin(radians(2 * dTheta)) * rC;
    const double l = dL / sL, c = dC / sC, h = dH / sH;
    return std::sqrt(l * l + c * c + h * h + rT * c * h);
}

double colourDifference(QRgb a, QRgb b)
{
    return ciede2000(toCieLab(a), toCieLab(b));
}

double contrastRatio(QRgb a, QRgb b)
{
    // The added 0.05 also keeps the division below from meeting a zero for black.
    const double la = luminance(a) + 0.05;
    const double lb = luminance(b) + 0.05;
    return la > lb ? la / lb : lb / la;
}

bool legibleOn(QRgb colour, QRgb background)
{
    // Lightness first: it is the cheaper test, and the one most colours fail.
    return contrastRatio(colour, background) >= kLeastContrastRatio
           && colourDifference(colour, background) >= kLeastColourDifference;
}

} // namespace linfunc
