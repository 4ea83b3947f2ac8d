#pragma once

#include <QString>
#include <array>
#include <vector>

namespace linfunc {

enum class Coefficient { K = 0, B = 1, C = 2 };

struct Coefficients {
    double k = 0;
    double b = 0;
    double c = 0;

    double operator[](Coefficient which) const
    {
        return which == Coefficient::K ? k : which == Coefficient::B ? b : c;
    }
};

// One piece of a legend line: a literal followed by a coefficient's number text.
struct LegendPart {
    QString literal;
    Coefficient coefficient;
};

// Everything that sets one plot window apart from the others.
struct FunctionKind {
    int form;              // 1 to 5: Form1 ... Form5
    QString name;          // "Form1" ...
    QString caption;
    QString formulaLabel;
    // Which of Text1 (k), Text2 (b) and Text3 (c) the window has.
    std::array<bool, 3> hasBox;
    std::vector<LegendPart> legend;
    double (*formula)(double x, const Coefficients &coefficients);

    bool has(Coefficient which) const { return hasBox[size_t(which)]; }
};

const std::array<FunctionKind, 5> &functionKinds();
// form is 1 to 5.
const FunctionKind &functionKind(int form);

} // namespace linfunc
