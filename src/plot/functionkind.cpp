#include "plot/functionkind.h"

#include <cmath>

namespace linfunc {

namespace {

double kx(double x, const Coefficients &c) { return c.k * x; }
double xPlusB(double x, const Coefficients &c) { return x + c.b; }
double kxPlusB(double x, const Coefficients &c) { return c.k * x + c.b; }
double absKxPlusB(double x, const Coefficients &c) { return std::fabs(c.k * x) + c.b; }
double absKxPlusCPlusB(double x, const Coefficients &c) { return std::fabs(c.k * x + c.c) + c.b; }

} // namespace

const std::array<FunctionKind, 5> &functionKinds()
{
    using C = Coefficient;
    static const std::array<FunctionKind, 5> kinds{{
        {1, QStringLiteral("Form1"), QStringLiteral("y = kx"), QStringLiteral("y = kx"),
         {true, false, false}, {{QStringLiteral("     k="), C::K}}, kx},
        {2, QStringLiteral("Form2"), QStringLiteral("y = x + b"), QStringLiteral("y = x + b"),
         {false, true, false}, {{QStringLiteral("     b="), C::B}}, xPlusB},
        {3, QStringLiteral("Form3"), QStringLiteral("y = kx + b"), QStringLiteral("y = kx + b"),
         {true, true, false}, {{QStringLiteral(" k="), C::K}, {QStringLiteral(" b="), C::B}}, kxPlusB},
        {4, QStringLiteral("Form4"), QStringLiteral("y = |kx| + b"), QStringLiteral("y = | kx | + b"),
         {true, true, false}, {{QStringLiteral(" k="), C::K}, {QStringLiteral(" b="), C::B}}, absKxPlusB},
        {5, QStringLiteral("Form5"), QStringLiteral("Form5"), QStringLiteral("y = | kx + c | + b"),
         {true, true, true},
         {{QStringLiteral(" k="), C::K}, {QStringLiteral(" c="), C::C}, {QStringLiteral(" b="), C::B}},
         absKxPlusCPlusB},
    }};
    return kinds;
}

const FunctionKind &functionKind(int form)
{
    return functionKinds().at(size_t(form - 1));
}

} // namespace linfunc
