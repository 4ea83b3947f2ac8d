// Any 64-bit pattern as a double, NaN, infinities and subnormals included.
// The legend text must stay short and plain ASCII, and for a finite value it
// must read back as the value rounded to 15 significant digits.

#include "plot/numbertext.h"

#include <QString>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// ' ' or '-', then "d.dddddddddddddd" + "E+ddd" at the most.
constexpr qsizetype kLongestText = 22;

// Rounded by glibc's printf rather than the code under test; overflow past
// the largest double is held there, as the reader does.
double roundedTo15Digits(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.14e", value);
    const double v = std::strtod(text, nullptr);
    if (std::isinf(v))
        return v < 0 ? -DBL_MAX : DBL_MAX;
    return v;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    uint64_t bits = 0;
    std::memcpy(&bits, data, size < sizeof bits ? size : sizeof bits);
    double value;
    std::memcpy(&value, &bits, sizeof value);

    const QString text = linfunc::numberText(value);
    if (text.size() < 2 || text.size() > kLongestText)
        std::abort();
    if (text[0] != u' ' && text[0] != u'-')
        std::abort();
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            std::abort();

    if (std::isfinite(value)) {
        if (linfunc::coefficientValue(text) != roundedTo15Digits(value))
            std::abort();
        // The sign is the value's own; zero of either sign shows a blank.
        if ((text[0] == u'-') != (value < 0))
            std::abort();
    }
    return 0;
}
