#include "plot/numbertext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

// Qt sets the C locale from the environment, so strtod and printf would use a
// Russian desktop's decimal comma. std::from_chars and std::to_chars never
// look at the locale.

namespace linfunc {

namespace {

constexpr double kLargest = std::numeric_limits<double>::max();

bool isNumberChar(char16_t c)
{
    return (c >= u'0' && c <= u'9') || c == u'.' || c == u'e' || c == u'E' || c == u'+' || c == u'-';
}

// For a number that from_chars found out of range: whether it lies past the
// largest double rather than below the smallest subnormal. Digits and
// exponent decide together: 400 digits followed by "e-5" are still too large.
bool pastLargest(std::string_view number)
{
    const std::size_t e = std::find_if(number.begin(), number.end(), [](char c) { return c == 'e' || c == 'E'; })
            - number.begin();
    const std::string_view mantissa = number.substr(0, e);
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    // Out of range means some digit is not zero.
    const std::size_t lead =
            std::find_if(mantissa.begin(), mantissa.end(), [](char c) { return c != '0' && c != '.'; })
            - mantissa.begin();
    // The magnitude lies in [10^(order-1), 10^order).
    const long long order = lead < point ? static_cast<long long>(point - lead)
                                          : 1 - static_cast<long long>(lead - point);
    if (e == number.size())
        return order > 0;

    std::string_view exponentText = number.substr(e + 1);
    if (exponentText.front() == '+')
        exponentText.remove_prefix(1);
    long long exponent = 0;
    // Beyond 64 bits the exponent outweighs any number of digits.
    if (std::from_chars(exponentText.begin(), exponentText.end(), exponent).ec == std::errc::result_out_of_range)
        return exponentText.front() != '-';
    return exponent > -order;
}

} // namespace

double coefficientValue(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    // from_chars takes a '-' but no '+', and a second sign must end the number.
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        return 0.0;

    // The run of characters a number can hold, as ASCII; from_chars finds
    // where the number in it ends. No letter but E gets in, so neither do
    // "inf", "nan" nor hexadecimal.
    qsizetype end = i;
    while (end < text.size() && isNumberChar(text[end].unicode()))
        ++end;
    std::string number(std::size_t(end - i), '\0');
    std::transform(text.begin() + i, text.begin() + end, number.begin(), [](QChar c) { return char(c.unicode()); });

    double magnitude = 0.0;
    const auto [numberEnd, ec] = std::from_chars(number.data(), number.data() + number.size(), magnitude);
    if (ec == std::errc::invalid_argument)
        return 0.0;
    // Out of range leaves the magnitude untouched: too small reads as zero.
    if (ec == std::errc::result_out_of_range) {
        const std::string_view read(number.data(), std::size_t(numberEnd - number.data()));
        magnitude = pastLargest(read) ? kLargest : 0.0;
    }
    // Zero in any spelling, "-0" included, is plain +0.
    if (magnitude == 0.0)
        return 0.0;
    return negative ? -magnitude : magnitude;
}

QString numberText(double value)
{
    if (std::isnan(value))
        return QStringLiteral(" NaN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-Inf") : QStringLiteral(" Inf");

    // printf's %.15G, which to_chars writes without the locale: exponent form
    // outside 1E-04 .. 999999999999999, decided after rounding to 15 digits.
    char text[32];
    char *const digits = text + 1;
    char *const end = std::to_chars(digits, std::end(text), std::fabs(value), std::chars_format::general, 15).ptr;
    std::replace(digits, end, 'e', 'E');
    // A fraction shows no zero before its point: " .5". Zero of either sign is " 0".
    char *start = text;
    if (end - digits > 1 && digits[0] == '0')
        ++start;
    *start = value < 0 ? '-' : ' ';
    return QString::fromLatin1(start, end - start);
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
