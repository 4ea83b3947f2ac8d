#pragma once

// The program's number texts, all free of the C locale: what a coefficient
// box reads as, a coefficient in a legend line, and an axis label.

#include <QString>
#include <QStringView>

namespace linfunc {

// Reads the number at the start of a coefficient box: optional leading blanks
// and tabs, an optional sign, digits with at most one '.', and an optional
// exponent. Whatever follows is ignored; text with no digits reads as 0.
// The result is always finite: too large gives the largest double of that
// sign, too small gives 0.
double coefficientValue(QStringView text);

// A coefficient as it appears in a legend line: ' ' or '-', then at most 15
// significant digits, switching to exponent form (1E+15, 1E-05) outside
// 1E-04 .. 999999999999999.
QString numberText(double value);

// An axis label: ' ' or '-', the digits, and one trailing blank.
QString labelText(long long value);

} // namespace linfunc
