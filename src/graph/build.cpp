/*
 * Takes a window's boxes to a finished plot. Build seeds the generator, reads the coefficients and
 * draws the frame, then picks one colour that the legend line and the curve share. The frame has
 * to come before the curve, because it sets the scale in which both are drawn. makeBuildCommand
 * binds a clock and a generator to Build, giving a command that needs only the window.
 */
#include "graph/build.h"

#include "graph/legibility.h"
#include "plot/numbertext.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace linfunc {

ColorValue curveColour(double r1, double r2, double r3)
{
    // nearbyint follows the default rounding mode: halves go to the even integer.
    const auto channel = [](double r) { return ColorValue(std::nearbyint(255.0 * r)); };
    // Red takes the lowest byte and blue the highest: (1, 0, 0) gives 255 and (0, 0, 1) gives
    // 16711680.
    return channel(r1) + 256 * channel(r2) + 65536 * channel(r3);
}

ColorValue pickCurveColour(RandomSource &random, QRgb windowBack, QRgb plotBack)
{
    ColorValue best = 0;
    // A contrast ratio is at least 1, so the first rejected try replaces this.
    double bestMargin = -1;
    for (int attempt = 0; attempt < kMostColourTries; ++attempt) {
        // Separate statements fix the order of the draws; as arguments of one call it would be
        // unspecified.
        const double r1 = random.next();
        const double r2 = random.next();
        const double r3 = random.next();
        const ColorValue colour = curveColour(r1, r2, r3);
        const QRgb rgb = toRgb(colour);
        if (legibleOn(rgb, windowBack) && legibleOn(rgb, plotBack))
            return colour;
        // The worse background decides: ratios of 5 and 1.5 score 1.5.
        const double margin = std::min(contrastRatio(rgb, windowBack), contrastRatio(rgb, plotBack));
        if (margin > bestMargin) {
            bestMargin = margin;
            best = colour;
        }
    }
    return best;
}

Coefficients readCoefficients(const PlotWindow &window)
{
    Coefficients coefficients;
    for (const CoefficientBox &place : window.kind().boxes)
        coefficients[place.coefficient] = coefficientValue(window.box(place.coefficient)->Text());
    return coefficients;
}

void drawFrame(DrawingSurface &picture)
{
    picture.Scale(-10, 10, 10, -10);
    for (int i = -10; i <= 10; ++i) {
        picture.DrawWidth(1);
        picture.Line(i, 10, i, -10, kBlack);
    }
    for (int i = -10; i <= 10; ++i) {
        picture.DrawWidth(1);
        picture.Line(-10, i, 10, i, kBlack);
    }
    // Wider and after the grid, so the green axis covers the black line at 0.
    picture.DrawWidth(3);
    picture.Line(-10, 0, 10, 0, kGreen);
    // Each label starts where its tick left the current position: below and
    // to the right of its integer.
    for (int i = -10; i <= 10; ++i) {
        picture.DrawWidth(1);
        picture.PSet(i, 0);
        picture.Print(labelText(i));
    }
    picture.DrawWidth(3);
    picture.Line(0, 10, 0, -10, kGreen);
    for (int i = -10; i <= 10; ++i) {
        picture.DrawWidth(1);
        picture.PSet(0, i);
        picture.Print(labelText(i));
    }
}

void drawCurve(DrawingSurface &picture, const FunctionKind &kind, const Coefficients &coefficients, ColorValue colour)
{
    withFormula(kind.formula, coefficients, [&](auto formula) { drawCurve(picture, formula, colour); });
}

void Build(PlotWindow &window, Clock clock, RandomSource &random)
{
    random.seed(clock());
    const Coefficients coefficients = readCoefficients(window);
    PictureBox &picture = *window.Picture1;
    drawFrame(picture);

    const ColorValue colour = pickCurveColour(random, toRgb(window.BackColor()), toRgb(picture.BackColor()));
    // Colour and weight are set before Print, so that the legend comes out in them.
    window.ForeColor(colour);
    window.FontBold(true);
    QStringList legend;
    for (const LegendPart &part : window.kind().legend) {
        legend.append(part.literal);
        // The number text brings its own sign place: 2 gives " 2" and -0.5 gives "-.5".
        legend.append(numberText(coefficients[part.coefficient]));
    }
    window.Print(legend);
    drawCurve(picture, window.kind(), coefficients, colour);
}

PlotWindow::BuildCommand makeBuildCommand(Clock clock, std::shared_ptr<RandomSource> random)
{
    // The command and its copies share this one generator.
    if (!random)
        random = std::make_shared<SeededRandom>();
    return [clock, random](PlotWindow &window) { Build(window, clock, *random); };
}

} // namespace linfunc
