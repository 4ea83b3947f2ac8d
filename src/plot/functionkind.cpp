/*
 * Supplies the constant records from which the five plot windows are built and run. Rectangles
 * that several windows share are constants, and the table joins them with each window's own texts,
 * place, font, legend and formula. A form number selects a record through functionKind; Build then
 * reads the boxes it lists, prints its legend and draws its formula. These three parts have to
 * agree, because a coefficient without a box counts as 0 in both legend and curve.
 */
#include "plot/functionkind.h"

#include "plot/plotareasize.h"

namespace linfunc {

namespace {

using enum Coefficient;

// Form1 to Form4 share one layout and keep k and b in the same places whichever
// of them they have; Form5 has a wider legend strip left of the plot area and a
// third box.
constexpr PlotLayout kNarrowLegendLayout{
        .picture = {1320, 120, kPlotAreaWidthTwips, kPlotAreaHeightTwips},
        .instructions = {10200, 2640, 1575, 975},
        .build = {10440, 6600, 1215, 735},
        .clear = {10440, 7680, 1215, 495},
        .formula = {5040, 8760, 2895, 615},
        .formulaBold = false,
};
// The first rectangle is the box, the second its caption, which starts 360 twips further left and
// 120 lower.
constexpr CoefficientBox kNarrowLegendK{K, {10560, 3720, 1095, 495}, {10200, 3840, 495, 495}};
// Sits 960 twips below k's box. Form2 uses it alone, so the place for k stays empty there.
constexpr CoefficientBox kNarrowLegendB{B, {10560, 4680, 1095, 495}, {10200, 4800, 495, 495}};

// The plot area starts at 2400 instead of 1320, which gives the legend 1080 more twips. The
// controls to its right move over too, and Form5's place is wider to hold them.
constexpr PlotLayout kWideLegendLayout{
        .picture = {2400, 120, kPlotAreaWidthTwips, kPlotAreaHeightTwips},
        .instructions = {11280, 2400, 1575, 975},
        .build = {11640, 6240, 1215, 735},
        .clear = {11640, 7440, 1215, 495},
        .formula = {5280, 8640, 2895, 615},
        .formulaBold = true,
};

// Form1's Clear button stands lower than in the other windows.
constexpr PlotLayout withClearTop(PlotLayout layout, int top)
{
    // The layout came by value, so only this copy changes: Form1 gets 7800, while the other narrow
    // windows keep 7680.
    layout.clear.top = top;
    return layout;
}

} // namespace

QString coefficientName(Coefficient which)
{
    // The order must follow the enum's numbers, K = 0, B = 1, C = 2, since the coefficient is used
    // directly as the index.
    static const std::array<QString, 3> names{QStringLiteral("k"), QStringLiteral("b"), QStringLiteral("c")};
    return names[coefficientIndex(which)];
}

// The table is built at the first call and stays until the program ends, so references to its
// records remain valid between calls.
const std::array<FunctionKind, 5> &functionKinds()
{
    // A record's position is its form number less one. Designated initializers must keep the order
    // in which FunctionKind declares its fields. Boxes go in the order of Text1 to Text3, while
    // the legend may use another order, because values are looked up by coefficient.
    static const std::array<FunctionKind, 5> kinds{{
            {
                    .name = QStringLiteral("Form1"),
                    .caption = QStringLiteral("y = kx"),
                    .formulaLabel = QStringLiteral("y = kx"),
                    .place = {2700, 2865, 11880, 9495},
                    .font = {18, true},
                    .layout = withClearTop(kNarrowLegendLayout, 7800),
                    .boxes = {kNarrowLegendK},
                    .legend = {{QStringLiteral("     k="), K}},
                    .formula = Formula::Kx,
            },
            {
                    .name = QStringLiteral("Form2"),
                    .caption = QStringLiteral("y = x + b"),
                    .formulaLabel = QStringLiteral("y = x + b"),
                    .place = {2700, 3045, 11880, 9495},
                    .font = {18, false},
                    .layout = kNarrowLegendLayout,
                    .boxes = {kNarrowLegendB},
                    .legend = {{QStringLiteral("     b="), B}},
                    .formula = Formula::XPlusB,
            },
            {
                    .name = QStringLiteral("Form3"),
                    .caption = QStringLiteral("y = kx + b"),
                    .formulaLabel = QStringLiteral("y = kx + b"),
                    .place = {2700, 3210, 11880, 9495},
                    .font = {12, true},
                    .layout = kNarrowLegendLayout,
                    .boxes = {kNarrowLegendK, kNarrowLegendB},
                    .legend = {{QStringLiteral(" k="), K}, {QStringLiteral(" b="), B}},
                    .formula = Formula::KxPlusB,
            },
            {
                    .name = QStringLiteral("Form4"),
                    .caption = QStringLiteral("y = |kx| + b"),
                    .formulaLabel = QStringLiteral("y = | kx | + b"),
                    .place = {2880, 3555, 11880, 9495},
                    .font = {12, false},
                    .layout = kNarrowLegendLayout,
                    .boxes = {kNarrowLegendK, kNarrowLegendB},
                    .legend = {{QStringLiteral(" k="), K}, {QStringLiteral(" b="), B}},
                    .formula = Formula::AbsKxPlusB,
            },
            {
                    .name = QStringLiteral("Form5"),
                    .caption = QStringLiteral("Form5"),
                    .formulaLabel = QStringLiteral("y = | kx + c | + b"),
                    .place = {2880, 3390, 13050, 9510},
                    .font = {12, true},
                    .layout = kWideLegendLayout,
                    .boxes = {{K, {11760, 3840, 1095, 495}, {11400, 3960, 495, 495}},
                              {B, {11760, 4560, 1095, 495}, {11400, 4680, 495, 495}},
                              {C, {11760, 5280, 1095, 495}, {11400, 5400, 495, 495}}},
                    // c comes before b, as in the formula.
                    .legend = {{QStringLiteral(" k="), K}, {QStringLiteral(" c="), C}, {QStringLiteral(" b="), B}},
                    .formula = Formula::AbsKxPlusCPlusB,
            },
    }};
    return kinds;
}

const FunctionKind &functionKind(int form)
{
    // at() checks the range: form 5 gives index 4, the last record, while 6 throws
    // std::out_of_range. So does 0, whose index of -1 turns into a huge unsigned number.
    return functionKinds().at(size_t(form - 1));
}

} // namespace linfunc
