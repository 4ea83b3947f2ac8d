#include "numbertext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

// Qt sets the C locale from the environment, so strtod and printf would use a
// Russian desktop's decimal comma. Everything here goes through the
// locale-free std::from_chars / std::to_chars on plain ASCII.

namespace linfunc {

namespace {

constexpr double kLargest = std::numeric_limits<double>::max();

// Deciding between two neighbouring doubles never needs more than 767
// significant digits. Keeping a few more, plus one sticky digit standing for
// anything nonzero beyond them, rounds exactly as the full text would while
// keeping the work on a megabyte of digits linear.
constexpr std::size_t kKeptDigits = 800;

// Far beyond any double whatever the mantissa; stops the exponent growing so a
// long run of exponent digits saturates instead of wrapping.
constexpr long long kExponentCap = 1'000'000'000'000LL;

// With the magnitude in [10^(p-1), 10^p): above this p it is at least 10^309,
// past the largest double; below this p it is under 10^-324, less than half
// the smallest subnormal, so it rounds to zero.
constexpr long long kPointExponentAboveRange = 309;
constexpr long long kPointExponentBelowRange = -323;

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

bool isSign(QChar c)
{
    return c == u'+' || c == u'-';
}

} // namespace

double coefficientValue(QStringView text)
{
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size && (text[i] == u' ' || text[i] == u'\t'))
        ++i;

    bool negative = false;
    if (i < size && isSign(text[i]))
        negative = text[i++] == u'-';

    // The mantissa is kept as 0.<digits> x 10^pointExponent, with the digits
    // stripped of leading zeros so only significant ones take up room.
    std::string digits;
    bool droppedNonZero = false;
    long long pointExponent = 0;
    bool anyDigit = false;
    bool seenPoint = false;
    for (; i < size; ++i) {
        const QChar c = text[i];
        if (c == u'.' && !seenPoint) {
            seenPoint = true;
            continue;
        }
        if (!isAsciiDigit(c))
            break;
        anyDigit = true;
        const char d = static_cast<char>(c.unicode());
        if (digits.empty() && d == '0') {
            if (seenPoint)
                --pointExponent;
            continue;
        }
        if (!seenPoint)
            ++pointExponent;
        if (digits.size() < kKeptDigits)
            digits.push_back(d);
        else if (d != '0')
            droppedNonZero = true;
    }
    if (!anyDigit)
        return 0.0;

    // An E without digits after it (and its sign) is text after the number.
    if (i < size && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        bool exponentNegative = false;
        if (j < size && isSign(text[j]))
            exponentNegative = text[j++] == u'-';
        if (j < size && isAsciiDigit(text[j])) {
            long long exponent = 0;
            for (; j < size && isAsciiDigit(text[j]); ++j)
                exponent = std::min(exponent * 10 + (text[j].unicode() - u'0'), kExponentCap);
            pointExponent += exponentNegative ? -exponent : exponent;
        }
    }

    // Zero in any spelling, "-0" included, is plain +0.
    if (digits.empty())
        return 0.0;

    if (pointExponent > kPointExponentAboveRange)
        return negative ? -kLargest : kLargest;
    if (pointExponent < kPointExponentBelowRange)
        return 0.0;

    // The sticky digit must stand right after the kept ones: behind stripped
    // zeros it would land in a place that counts.
    if (droppedNonZero)
        digits.push_back('1');
    else
        while (digits.back() == '0')
            digits.pop_back();

    char exponentText[24];
    const auto exponentEnd = std::to_chars(std::begin(exponentText), std::end(exponentText),
                                           pointExponent - static_cast<long long>(digits.size()))
                                 .ptr;
    digits.push_back('e');
    digits.append(exponentText, exponentEnd);

    double magnitude = 0.0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    // Left untouched on a range error; the decimal exponent tells which end.
    if (result.ec == std::errc::result_out_of_range) {
        if (pointExponent <= 0)
            return 0.0;
        magnitude = kLargest;
    }
    return negative ? -magnitude : magnitude;
}

QString numberText(double value)
{
    if (std::isnan(value))
        return QStringLiteral(" NaN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-Inf") : QStringLiteral(" Inf");

    char out[32];
    char *p = out;
    *p++ = value < 0 ? '-' : ' ';
    const double magnitude = std::fabs(value);
    if (magnitude == 0) {
        *p++ = '0';
        return QString::fromLatin1(out, p - out);
    }

    // The scientific form has already rounded to 15 digits, so its exponent is
    // the one that picks the layout: 999999999999999.9 becomes 1E+15.
    char scientific[32];
    const char *const sciEnd = std::to_chars(std::begin(scientific), std::end(scientific),
                                             magnitude, std::chars_format::scientific, 14)
                                   .ptr;
    const char *const ePos = std::find(static_cast<const char *>(scientific), sciEnd, 'e');

    char digits[16];
    int count = 0;
    for (const char *q = scientific; q != ePos; ++q) {
        if (*q != '.')
            digits[count++] = *q;
    }
    while (count > 1 && digits[count - 1] == '0')
        --count;

    const char *exponentStart = ePos + 1;
    if (*exponentStart == '+')
        ++exponentStart;
    int exponent = 0;
    std::from_chars(exponentStart, sciEnd, exponent);

    if (exponent < -4 || exponent >= 15) {
        *p++ = digits[0];
        if (count > 1) {
            *p++ = '.';
            p = std::copy(digits + 1, digits + count, p);
        }
        *p++ = 'E';
        *p++ = exponent < 0 ? '-' : '+';
        const int absExponent = std::abs(exponent);
        if (absExponent < 10)
            *p++ = '0';
        p = std::to_chars(p, std::end(out), absExponent).ptr;
    } else if (exponent >= 0) {
        for (int k = 0; k <= exponent; ++k)
            *p++ = k < count ? digits[k] : '0';
        if (count > exponent + 1) {
            *p++ = '.';
            p = std::copy(digits + exponent + 1, digits + count, p);
        }
    } else {
        *p++ = '.';
        p = std::fill_n(p, -exponent - 1, '0');
        p = std::copy(digits, digits + count, p);
    }
    return QString::fromLatin1(out, p - out);
}

QString labelText(long long value)
{
    char out[24];
    out[0] = value < 0 ? '-' : ' ';
    // Negate as unsigned so LLONG_MIN has a magnitude too.
    const unsigned long long magnitude = value < 0
            ? 0ULL - static_cast<unsigned long long>(value)
            : static_cast<unsigned long long>(value);
    char *p = std::to_chars(out + 1, std::end(out) - 1, magnitude).ptr;
    *p++ = ' ';
    return QString::fromLatin1(out, p - out);
}

} // namespace linfunc
