#pragma once

// The five plot windows as data: one FunctionKind record for each of Form1 to
// Form5 holds everything that sets the window apart. plotwindow.cpp builds a
// window from its record; graph/build.cpp reads the boxes and prints the
// legend from it.

#include "toolkit/controls.h"

#include <QString>
#include <QtGlobal>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

namespace linfunc {

// A coefficient's number is its place everywhere: k, b and c are typed into
// Text1, Text2 and Text3, captioned by Label1(0), Label1(1) and Label1(2).
enum class Coefficient { K = 0, B = 1, C = 2 };

constexpr std::size_t coefficientIndex(Coefficient which)
{
    return std::size_t(which);
}

// "k", "b" or "c".
QString coefficientName(Coefficient which);

// The numbers read from a window's boxes; a coefficient it has no box for is 0.
struct Coefficients {
    std::array<double, 3> values{};

    double &operator[](Coefficient which) { return values[coefficientIndex(which)]; }
    double operator[](Coefficient which) const { return values[coefficientIndex(which)]; }
};

// The formulas of the five kinds.
enum class Formula { Kx, XPlusB, KxPlusB, AbsKxPlusB, AbsKxPlusCPlusB };

// Calls use(f) with f the formula as a callable y = f(x) over the
// coefficients, and returns what it returns. The formulas are inline and
// use is compiled once for each, so a loop over many x in use pays no call
// per value.
template<typename Use>
decltype(auto) withFormula(Formula formula, const Coefficients &c, Use &&use)
{
    using enum Coefficient;
    switch (formula) {
    case Formula::Kx: return use([k = c[K]](double x) { return k * x; });
    case Formula::XPlusB: return use([b = c[B]](double x) { return x + b; });
    case Formula::KxPlusB: return use([k = c[K], b = c[B]](double x) { return k * x + b; });
    case Formula::AbsKxPlusB: return use([k = c[K], b = c[B]](double x) { return std::fabs(k * x) + b; });
    case Formula::AbsKxPlusCPlusB: break;
    }
    return use([k = c[K], b = c[B], cc = c[C]](double x) { return std::fabs(k * x + cc) + b; });
}

// Where one coefficient is typed: its box and the caption beside it, in twips.
struct CoefficientBox {
    Coefficient coefficient;
    ControlRect box;
    ControlRect label;
};

// The controls every plot window has, in twips.
struct PlotLayout {
    ControlRect picture;      // Picture1
    ControlRect instructions; // Label3
    ControlRect build;        // cmd1
    ControlRect clear;        // Command6
    ControlRect formula;      // Label2
    bool formulaBold;
};

// The window's own font, in which the legend lines are printed.
struct LegendFont {
    qreal points;
    bool bold;
};

// One piece of a legend line: a literal followed by a coefficient's number text.
struct LegendPart {
    QString literal;
    Coefficient coefficient;
};

// Everything that sets one plot window apart from the others.
struct FunctionKind {
    QString name; // "Form1" ...
    QString caption;
    QString formulaLabel;
    ControlRect place; // the client area on the screen, in twips
    LegendFont font;
    PlotLayout layout;
    std::vector<CoefficientBox> boxes; // in the order of Text1, Text2, Text3
    std::vector<LegendPart> legend;
    Formula formula;
};

const std::array<FunctionKind, 5> &functionKinds();
// form is 1 to 5.
const FunctionKind &functionKind(int form);

} // namespace linfunc
