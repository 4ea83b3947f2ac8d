// Any bytes as the text of a coefficient box. The reader must give a finite
// double, and the same double as a plain scan of the number's prefix handed
// to the C library's strtod (this process never sets a locale, so strtod
// uses the decimal point).

#include "plot/numbertext.h"

#include <QString>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// The longest prefix that reads as a number: blanks and tabs, a sign, digits
// with at most one point (at least one digit), then an exponent only where a
// digit follows the E and its sign.
std::string numberPrefix(QStringView text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    std::string out;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        out.push_back(char(text[i++].unicode()));
    bool digit = false, point = false;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'.' && !point) {
            point = true;
        } else if (isDigit(c)) {
            digit = true;
        } else {
            break;
        }
        out.push_back(char(c));
    }
    if (!digit)
        return {};
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (text[j] == u'+' || text[j] == u'-'))
            ++j;
        if (j < n && isDigit(text[j].unicode())) {
            while (j < n && isDigit(text[j].unicode()))
                ++j;
            for (qsizetype k = i; k < j; ++k)
                out.push_back(char(text[k].unicode()));
        }
    }
    return out;
}

// What the box should read as: the prefix rounded to nearest, with overflow
// held at the largest double.
double expectedValue(QStringView text)
{
    const std::string prefix = numberPrefix(text);
    if (prefix.empty())
        return 0.0;
    const double v = std::strtod(prefix.c_str(), nullptr);
    if (std::isinf(v))
        return v < 0 ? -DBL_MAX : DBL_MAX;
    return v;
}

void check(QStringView text)
{
    const double value = linfunc::coefficientValue(text);
    if (!std::isfinite(value))
        std::abort();
    // strtod is exact but slow on long texts; short ones give the strongest
    // check per second, long ones are still checked for crashes and range.
    if (text.size() <= 4096 && value != expectedValue(text))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The bytes as typed text, and as raw UTF-16 code units so that lone
    // surrogates and other odd units reach the reader too.
    check(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
    std::u16string units(size / 2, u'\0');
    if (!units.empty())
        std::memcpy(units.data(), data, units.size() * 2);
    check(QStringView(units.data(), qsizetype(units.size())));
    return 0;
}
