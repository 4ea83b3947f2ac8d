#include "plot/numbertext.h"

#include <QByteArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

// Qt sets the C locale from the environment, so strtod and printf would use a
// Russian desktop's decimal comma. The reader leaves the conversion to Qt's
// C-locale one, which rounds correctly and is there on every platform, the
// browser's included; the writer works the digits out itself, because printf's
// rounding of ties to even is part of what a legend shows.

namespace linfunc {

namespace {

constexpr double kLargest = std::numeric_limits<double>::max();

// For a number found out of range: whether it lies past the
// largest double rather than below the smallest subnormal. Digits and
// exponent decide together: 400 digits followed by "e-5" are still too large.
bool pastLargest(std::string_view number)
{
    const std::size_t e =
            std::find_if(number.begin(), number.end(), [](char c) { return c == 'e' || c == 'E'; }) - number.begin();
    const std::string_view mantissa = number.substr(0, e);
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    // Out of range means some digit is not zero.
    const std::size_t lead = std::find_if(mantissa.begin(), mantissa.end(), [](char c) { return c != '0' && c != '.'; })
                             - mantissa.begin();
    // The magnitude lies in [10^(order-1), 10^order).
    const long long order =
            lead < point ? static_cast<long long>(point - lead) : 1 - static_cast<long long>(lead - point);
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

// The exact decimal digits of a finite, non-negative double, most significant
// first, and the power of ten of the last one: value = digits * 10^scale.
// Every double is m * 2^e with an integer m, so it is m * 2^e (e >= 0) or
// m * 5^-e / 10^-e (e < 0), an integer times a power of ten; the integer
// is kept in base 10^9 limbs.
struct ExactDecimal {
    std::string digits;
    int scale = 0;
};

ExactDecimal exactDecimal(double value)
{
    int binaryExponent = 0;
    const double fraction = std::frexp(value, &binaryExponent);
    auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    int e = binaryExponent - 53;
    while (mantissa != 0 && mantissa % 2 == 0 && e < 0) {
        mantissa /= 2;
        ++e;
    }
    constexpr std::uint32_t kBase = 1000000000;
    std::vector<std::uint32_t> limbs{std::uint32_t(mantissa % kBase), std::uint32_t(mantissa / kBase % kBase),
                                     std::uint32_t(mantissa / kBase / kBase)};
    const auto multiply = [&](std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (std::uint32_t &limb : limbs) {
            const std::uint64_t product = std::uint64_t(limb) * factor + carry;
            limb = std::uint32_t(product % kBase);
            carry = product / kBase;
        }
        while (carry != 0) {
            limbs.push_back(std::uint32_t(carry % kBase));
            carry /= kBase;
        }
    };
    // Powers that keep each product within 64 bits.
    for (int left = std::abs(e); left > 0;) {
        const int step = std::min(left, e > 0 ? 29 : 12);
        std::uint32_t factor = 1;
        for (int k = 0; k < step; ++k)
            factor *= e > 0 ? 2 : 5;
        multiply(factor);
        left -= step;
    }
    ExactDecimal exact;
    exact.scale = e < 0 ? e : 0;
    for (auto limb = limbs.rbegin(); limb != limbs.rend(); ++limb) {
        char group[10];
        const char *groupEnd = std::to_chars(group, group + 9, *limb).ptr;
        if (!exact.digits.empty())
            exact.digits.append(std::size_t(9 - (groupEnd - group)), '0');
        if (!exact.digits.empty() || *limb != 0)
            exact.digits.append(group, std::size_t(groupEnd - group));
    }
    if (exact.digits.empty())
        exact.digits = "0";
    return exact;
}

// printf's %.15G of a finite, non-negative value: 15 significant digits,
// rounded to nearest with ties to even, in exponent form (1E+15, 1E-05)
// where the exponent X after rounding is below -4 or above 14, without
// trailing zeros.
std::string significantDigits(double value)
{
    constexpr int kPrecision = 15;
    if (value == 0.0)
        return "0";
    const ExactDecimal exact = exactDecimal(value);
    std::string kept = exact.digits.substr(0, kPrecision);
    int exponent = int(exact.digits.size()) - 1 + exact.scale;
    if (exact.digits.size() > std::size_t(kPrecision)) {
        const std::string_view rest = std::string_view(exact.digits).substr(kPrecision);
        const bool pastHalf = rest[0] > '5' || (rest[0] == '5' && rest.find_first_not_of('0', 1) != rest.npos);
        const bool half = rest[0] == '5' && !pastHalf;
        if (pastHalf || (half && (kept.back() - '0') % 2 == 1)) {
            int at = kPrecision - 1;
            while (at >= 0 && kept[std::size_t(at)] == '9')
                kept[std::size_t(at--)] = '0';
            if (at < 0) {
                kept.insert(kept.begin(), '1');
                kept.pop_back();
                ++exponent;
            } else {
                ++kept[std::size_t(at)];
            }
        }
    }
    kept.resize(kPrecision, '0');
    while (kept.size() > 1 && kept.back() == '0')
        kept.pop_back();

    std::string text;
    if (exponent < -4 || exponent >= kPrecision) {
        text = kept.substr(0, 1);
        if (kept.size() > 1)
            text += '.' + kept.substr(1);
        char power[8];
        const int magnitude = std::abs(exponent);
        const char *powerEnd = std::to_chars(power, power + 8, magnitude).ptr;
        text += exponent < 0 ? "E-" : "E+";
        if (magnitude < 10)
            text += '0';
        text.append(power, std::size_t(powerEnd - power));
    } else if (exponent < 0) {
        text = "0." + std::string(std::size_t(-exponent - 1), '0') + kept;
    } else if (int(kept.size()) <= exponent + 1) {
        text = kept + std::string(std::size_t(exponent + 1 - int(kept.size())), '0');
    } else {
        text = kept.substr(0, std::size_t(exponent + 1)) + '.' + kept.substr(std::size_t(exponent + 1));
    }
    return text;
}

} // namespace

double coefficientValue(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    // A second sign ends the number before it starts.
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        return 0.0;

    // The number itself: digits with at most one point, then an exponent
    // only if digits follow its sign. No letter but E gets in, so neither do
    // "inf", "nan" nor hexadecimal.
    const auto digitAt = [&](qsizetype at) { return at < text.size() && text[at] >= u'0' && text[at] <= u'9'; };
    qsizetype end = i;
    bool anyDigit = false;
    while (digitAt(end)) {
        ++end;
        anyDigit = true;
    }
    if (end < text.size() && text[end] == u'.') {
        ++end;
        while (digitAt(end)) {
            ++end;
            anyDigit = true;
        }
    }
    if (!anyDigit)
        return 0.0;
    if (end < text.size() && (text[end] == u'e' || text[end] == u'E')) {
        qsizetype exponent = end + 1;
        if (exponent < text.size() && (text[exponent] == u'+' || text[exponent] == u'-'))
            ++exponent;
        if (digitAt(exponent)) {
            end = exponent;
            while (digitAt(end))
                ++end;
        }
    }
    std::string number(std::size_t(end - i), '\0');
    std::transform(text.begin() + i, text.begin() + end, number.begin(), [](QChar c) { return char(c.unicode()); });

    bool inRange = false;
    double magnitude = QByteArray(number.data(), qsizetype(number.size())).toDouble(&inRange);
    // A well-formed number fails only out of range: too small reads as zero.
    if (!inRange)
        magnitude = pastLargest(number) ? kLargest : 0.0;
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

    const std::string digits = significantDigits(std::fabs(value));
    std::string text(1, value < 0 ? '-' : ' ');
    text += digits;
    // A fraction shows no zero before its point: " .5". Zero of either sign is " 0".
    if (digits.size() > 1 && digits[0] == '0')
        text.erase(1, 1);
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

QString labelText(long long value)
{
    char out[24];
    out[0] = value < 0 ? '-' : ' ';
    // Negate as unsigned so LLONG_MIN has a magnitude too.
    const unsigned long long magnitude =
            value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    char *p = std::to_chars(out + 1, std::end(out) - 1, magnitude).ptr;
    *p++ = ' ';
    return QString::fromLatin1(out, p - out);
}

} // namespace linfunc
