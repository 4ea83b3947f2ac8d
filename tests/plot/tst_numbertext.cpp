/*
 * Checks the conversions between numbers and text: reading typed coefficients, printing doubles
 * and integers, and printing followed by reading back. Doubles that were read are compared by bit
 * pattern, so an error in the last place or a wrong sign of zero fails. The fixed tables hold
 * results known beforehand, while the round trip takes its expectation from the iostreams. Before
 * any of this, initTestCase confirms that the process runs under the locale the environment asks
 * for, because a decimal comma in the C library must not change a result.
 */
#include "plot/numbertext.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QTest>

#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <limits>
#include <locale>
#include <random>
#include <sstream>
#include <string>

using namespace linfunc;

namespace {

constexpr double kLargest = std::numeric_limits<double>::max();
// For a floating type min() is the smallest positive normal value, about 2.2e-308, and not the
// most negative number.
constexpr double kSmallestNormal = std::numeric_limits<double>::min();
constexpr double kSmallestSubnormal = std::numeric_limits<double>::denorm_min();
// Equals 1048576, which the row with the exponent e-1048576 below spells out; change both
// together.
constexpr qsizetype kMegabyte = 1 << 20;

// 1 + 2^-53, exactly halfway between 1 and the next double up.
const QString kHalfwayAboveOne = QStringLiteral("1.00000000000000011102230246251565404236316680908203125");

// The double next above 1 is 1 + 2^-52, the upper of the two neighbours that the halfway text lies
// between.
const double kAboveOne = std::nextafter(1.0, 2.0);

// The standard libraries of some platforms have no std::bit_cast yet.
quint64 bitsOf(double v)
{
    // Copying the bytes is well defined, whereas reading the double through an integer pointer
    // would break the aliasing rules.
    quint64 bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// Accepts any pattern, including those of NaN and the infinities, so a caller that wants finite
// values has to filter the result.
double fromBits(quint64 bits)
{
    double v = 0.0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

QString describe(double v)
{
    // Seventeen significant digits are enough to tell any two doubles apart, and the bits also
    // show the sign of a zero.
    return QStringLiteral("%1 (bits 0x%2)").arg(v, 0, 'g', 17).arg(bitsOf(v), 16, 16, QLatin1Char('0'));
}

// Stricter than ==, under which +0 and -0 are equal and a NaN differs from itself.
bool sameBits(double a, double b)
{
    return bitsOf(a) == bitsOf(b);
}

// What reading back a 15-digit legend text must give: v rounded to 15
// significant digits, with zero always +0 because the legend prints -0 as " 0".
// The one exception to plain rounding: the largest doubles round to
// 1.79769313486232E+308, which is above DBL_MAX, and the reader saturates that
// to DBL_MAX rather than failing. Worked out by the iostreams under the classic
// locale, so neither the method of the code under test nor a Russian run's
// decimal comma has a say.
double roundedTo15Digits(double v)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    // With no fixed or scientific flag set, the precision counts significant digits, not digits
    // after the point.
    out << std::setprecision(15) << v;
    std::istringstream in(out.str());
    in.imbue(std::locale::classic());
    double rounded = 0.0;
    in >> rounded;
    // Past DBL_MAX the stream reads the largest double of that sign, or an
    // infinity, and fails. Some standard libraries also report the range
    // error of a subnormal result, with the subnormal read.
    if (in.fail() && !(std::fabs(rounded) < 1.0))
        return std::copysign(kLargest, v);
    // The comparison is true for -0 as well, so both zeros leave here as +0.
    return rounded == 0 ? 0.0 : rounded;
}

double parsed(const char *text)
{
    // The stream's state is not checked, so a subnormal that a library reports as a range error
    // still comes back with the value read.
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    double v = 0.0;
    in >> v;
    return v;
}

} // namespace

// Qt Test calls initTestCase first, then runs each test function once for every row that its
// partner ending in _data has added.
class tst_NumberText : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void coefficientValue_data();
    void coefficientValue();

    void numberText_data();
    void numberText();

    void labelText_data();
    void labelText();

    void roundTrip_data();
    void roundTrip();
};

void tst_NumberText::initTestCase()
{
    // On Unix it is the constructor of the application object that sets the C locale from the
    // environment, so without one the checks below would look at the plain "C" locale.
    QVERIFY(QCoreApplication::instance());

    // When the variable is unset or empty none of the branches below applies, and the tests run
    // under whatever locale is present.
    const QByteArray expected = qgetenv("LINFUNC_EXPECT_LOCALE");
#ifdef Q_OS_WIN
    // Qt leaves the C locale alone on Windows; take the user's, as Qt does
    // on Linux, so a Russian run does meet the decimal comma.
    std::setlocale(LC_ALL, "");
#endif
    const char *decimalPoint = std::localeconv()->decimal_point;
    if (expected == "ru_RU.UTF-8") {
        // A missing locale would leave everything in "C" and this run would
        // prove nothing about a Russian desktop.
        QVERIFY2(std::strcmp(decimalPoint, ",") == 0,
                 qPrintable(QStringLiteral("C locale decimal point is \"%1\"; is ru_RU.UTF-8 installed?")
                                    .arg(QString::fromLocal8Bit(decimalPoint))));
        // Proves that the C library's own parser is affected: with a comma as decimal sign it
        // stops at the point and returns 2.
        QVERIFY(std::strtod("2.5", nullptr) == 2.0);
        QCOMPARE(QLocale().language(), QLocale::Russian);
        QCOMPARE(QLocale().decimalPoint(), QStringLiteral(","));
    } else if (expected == "C") {
        QVERIFY(std::strcmp(decimalPoint, ".") == 0);
        QCOMPARE(QLocale().language(), QLocale::C);
    } else if (!expected.isEmpty()) {
        // A misspelt value fails here instead of passing without a locale check.
        QFAIL(qPrintable(
                QStringLiteral("unexpected LINFUNC_EXPECT_LOCALE \"%1\"").arg(QString::fromLocal8Bit(expected))));
    }
}

void tst_NumberText::coefficientValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");

    QTest::newRow("empty") << QString() << 0.0;
    QTest::newRow("integer") << QStringLiteral("2") << 2.0;
    QTest::newRow("negative fraction") << QStringLiteral("-1.5") << -1.5;
    QTest::newRow("no zero before point") << QStringLiteral(".5") << 0.5;
    QTest::newRow("plus and no zero before point") << QStringLiteral("+.5") << 0.5;
    QTest::newRow("leading zeros") << QStringLiteral("007") << 7.0;
    QTest::newRow("digits then point") << QStringLiteral("2.") << 2.0;
    // Thirty digits are more than a double or a 64-bit integer can hold, so the result has to be
    // the nearest double, as the compiler gives it for the literal.
    QTest::newRow("many digits") << QStringLiteral("123456789012345678901234567890")
                                 << 123456789012345678901234567890.0;
    QTest::newRow("one tenth") << QStringLiteral("0.1") << 0.1;

    // The comma ends the number under a Russian locale too, so "2,5" is 2 and not 2.5.
    QTest::newRow("comma ends number") << QStringLiteral("2,5") << 2.0;
    QTest::newRow("letter ends number") << QStringLiteral("3x") << 3.0;
    QTest::newRow("second point ends number") << QStringLiteral("1.2.3") << 1.2;
    QTest::newRow("blank inside number") << QStringLiteral("1 2") << 1.0;
    QTest::newRow("letters only") << QStringLiteral("abc") << 0.0;
    QTest::newRow("sign only") << QStringLiteral("-") << 0.0;
    QTest::newRow("point only") << QStringLiteral(".") << 0.0;
    QTest::newRow("sign and point") << QStringLiteral("+.") << 0.0;
    // One sign is accepted, and a second one in place of a digit leaves no number, which reads as
    // 0.
    QTest::newRow("two signs") << QStringLiteral("+-1") << 0.0;
    QTest::newRow("blank after sign") << QStringLiteral("- 5") << 0.0;

    QTest::newRow("blank and tab skipped") << QStringLiteral(" \t7") << 7.0;
    QTest::newRow("blanks only") << QStringLiteral("   ") << 0.0;
    // Blank and tab are skipped before a number, but other white space counts as a character that
    // cannot start one.
    QTest::newRow("newline is not skipped") << QStringLiteral("\n5") << 0.0;
    QTest::newRow("no-break space is not skipped") << QStringLiteral("\u00a05") << 0.0;
    // Unicode classes this character as a decimal digit with the value 3, yet just the ASCII
    // digits count here.
    QTest::newRow("Arabic-Indic digit") << QStringLiteral("\u0663") << 0.0;
    QTest::newRow("fullwidth digit ends number") << QStringLiteral("1\uff15") << 1.0;

    QTest::newRow("exponent") << QStringLiteral("1e2") << 100.0;
    QTest::newRow("capital exponent with sign") << QStringLiteral("1E+2") << 100.0;
    QTest::newRow("negative exponent") << QStringLiteral("-.5e-1") << -0.05;
    QTest::newRow("exponent after bare point") << QStringLiteral("2.e1") << 20.0;
    // An E without digits behind it is no exponent, so the mantissa read so far stands.
    QTest::newRow("E without digits") << QStringLiteral("1e") << 1.0;
    QTest::newRow("E and sign without digits") << QStringLiteral("1e+") << 1.0;
    QTest::newRow("E and minus then letter") << QStringLiteral("1e-x") << 1.0;
    QTest::newRow("E and two signs") << QStringLiteral("1e--1") << 1.0;
    QTest::newRow("fractional exponent stops") << QStringLiteral("1e2.5") << 100.0;
    QTest::newRow("exponent without mantissa") << QStringLiteral("e5") << 0.0;
    QTest::newRow("point and exponent without mantissa") << QStringLiteral(".e5") << 0.0;
    // The exponent 310 alone is past the range, but 0.001 times 1e310 is 1e307. Range may be
    // judged only after mantissa and exponent are combined.
    QTest::newRow("exponent shifts small mantissa into range") << QStringLiteral("0.001e310") << 1e307;
    QTest::newRow("exponent shifts large mantissa into range") << QStringLiteral("1000e-310") << 1e-307;

    // The digit 0 is read and the x ends the number, so the result is 0 and not 16.
    QTest::newRow("hex prefix") << QStringLiteral("0x10") << 0.0;
    QTest::newRow("ampersand hex prefix") << QStringLiteral("&H10") << 0.0;
    // The C library's strtod would accept these words and return non-finite values, while here
    // they are letters and give 0.
    QTest::newRow("nan") << QStringLiteral("nan") << 0.0;
    QTest::newRow("inf") << QStringLiteral("inf") << 0.0;
    QTest::newRow("negative infinity") << QStringLiteral("-infinity") << 0.0;
    QTest::newRow("legend text of NaN") << QStringLiteral(" NaN") << 0.0;

    // The bitwise comparison makes this row demand +0; a result of -0 would fail.
    QTest::newRow("negative zero is plain zero") << QStringLiteral("-0") << 0.0;
    QTest::newRow("negative zero with exponent") << QStringLiteral("-0.0e5") << 0.0;
    // A zero mantissa has to win over the exponent, or this text would saturate to the largest
    // double.
    QTest::newRow("zero with huge exponent") << QStringLiteral("0e99999999999999999999999") << 0.0;

    QTest::newRow("overflow") << QStringLiteral("1e400") << kLargest;
    QTest::newRow("negative overflow") << QStringLiteral("-1e400") << -kLargest;
    QTest::newRow("underflow") << QStringLiteral("1e-400") << 0.0;
    QTest::newRow("negative underflow") << QStringLiteral("-1e-400") << 0.0;
    // The exponent has 23 digits and does not fit a 64-bit integer, so collecting it without a
    // limit would overflow.
    QTest::newRow("huge exponent saturates") << QStringLiteral("1e99999999999999999999999") << kLargest;
    QTest::newRow("huge negative exponent") << QStringLiteral("1e-99999999999999999999999") << 0.0;
    QTest::newRow("largest double") << QStringLiteral("1.7976931348623157e308") << kLargest;
    // The text is slightly above the largest double but by less than half a step, so plain
    // rounding already gives that double without saturation.
    QTest::newRow("rounds down to largest double") << QStringLiteral("1.7976931348623158e308") << kLargest;
    // Fifteen digits round the largest double up to a value beyond the range, so the program's own
    // legend text depends on saturation to be read back.
    QTest::newRow("legend text of largest double") << QStringLiteral(" 1.79769313486232E+308") << kLargest;
    QTest::newRow("just past range") << QStringLiteral("-1.8e308") << -kLargest;
    QTest::newRow("power of ten at top of range") << QStringLiteral("1e308") << 1e308;
    QTest::newRow("smallest normal") << QStringLiteral("2.2250738585072014e-308") << kSmallestNormal;
    QTest::newRow("subnormal") << QStringLiteral("1e-310") << 1e-310;
    QTest::newRow("smallest subnormal") << QStringLiteral("5e-324") << kSmallestSubnormal;
    // Half of the smallest subnormal is about 2.47e-324. The value 2.5e-324 lies above that and
    // rounds up, while 2e-324 in the next row lies below and becomes 0.
    QTest::newRow("rounds up to smallest subnormal") << QStringLiteral("2.5e-324") << kSmallestSubnormal;
    QTest::newRow("below half the smallest subnormal") << QStringLiteral("2e-324") << 0.0;

    const QString zeros399(399, u'0');
    QTest::newRow("400 digits beyond range") << (QStringLiteral("1") + zeros399) << kLargest;
    // The digits alone mean 1e399, which is out of range, but the exponent brings them back to
    // exactly 1.
    QTest::newRow("400 digits scaled back by exponent")
            << (QStringLiteral("1") + zeros399 + QStringLiteral("e-399")) << 1.0;
    // The 1 is the 400th digit after the point, so the value is 1e-400 and underflows to 0.
    QTest::newRow("400 fraction digits below range") << (QStringLiteral(".") + zeros399 + QStringLiteral("1")) << 0.0;
    QTest::newRow("300 fraction zeros") << (QStringLiteral(".") + QString(300, u'0') + QStringLiteral("1")) << 1e-301;
    // The text falls short of one ninth by about 1e-401, far too little to change which double is
    // nearest.
    QTest::newRow("400 fraction ones") << (QStringLiteral(".") + QString(400, u'1')) << 1.0 / 9.0;
    // At an exact tie the neighbour with an even last bit wins, which is 1.
    QTest::newRow("exact halfway rounds to even") << kHalfwayAboveOne << 1.0;
    QTest::newRow("halfway then zeros rounds to even") << (kHalfwayAboveOne + QString(400, u'0')) << 1.0;
    // A single digit after 400 zeros puts the value above the tie, so a reader that drops far
    // digits must still remember that one of them was not zero.
    QTest::newRow("halfway then 400th digit rounds up")
            << (kHalfwayAboveOne + QString(400, u'0') + QStringLiteral("1")) << kAboveOne;

    // Found by fuzzing: a marker for digits dropped past the kept ones must
    // not move forward into the place of the kept zeros.
    QTest::newRow("digit dropped behind kept zeros")
            << (QStringLiteral(".333333") + QString(900, u'0') + QStringLiteral("1")) << 0.333333;
    QTest::newRow("megabyte of ones") << QString(kMegabyte, u'1') << kLargest;
    QTest::newRow("megabyte of leading zeros") << (QString(kMegabyte, u'0') + QStringLiteral("7")) << 7.0;
    // A million zeros move the 1 to about 1e-1048577, so the position has to be counted although
    // the zeros carry no digits.
    QTest::newRow("megabyte of fraction zeros")
            << (QStringLiteral(".") + QString(kMegabyte, u'0') + QStringLiteral("1")) << 0.0;
    QTest::newRow("megabyte of fraction threes") << (QStringLiteral(".") + QString(kMegabyte, u'3')) << 1.0 / 3.0;
    QTest::newRow("halfway then last of a megabyte rounds up")
            << (kHalfwayAboveOne + QString(kMegabyte, u'0') + QStringLiteral("1")) << kAboveOne;
    QTest::newRow("megabyte scaled back by exponent")
            << (QStringLiteral("1") + QString(kMegabyte, u'0') + QStringLiteral("e-1048576")) << 1.0;
    // Leading zeros of the exponent do not change it, so a limit on its length must not cut off
    // the 2 at the end.
    QTest::newRow("megabyte of exponent zeros")
            << (QStringLiteral("1e") + QString(kMegabyte, u'0') + QStringLiteral("2")) << 100.0;
    QTest::newRow("megabyte of exponent nines") << (QStringLiteral("-1e") + QString(kMegabyte, u'9')) << -kLargest;
    QTest::newRow("megabyte of negative exponent nines") << (QStringLiteral("1e-") + QString(kMegabyte, u'9')) << 0.0;
}

// Runs for every row above, so the time limit covers the short texts as well as the megabyte ones.
void tst_NumberText::coefficientValue()
{
    QFETCH(QString, text);
    QFETCH(double, expected);

    QElapsedTimer timer;
    timer.start();
    // The namespace is needed because the test method of the same name hides the function inside
    // this class.
    const double actual = linfunc::coefficientValue(text);
    // Linear work on a megabyte takes milliseconds; anything quadratic takes hours.
    QVERIFY2(timer.elapsed() < 2000, qPrintable(QStringLiteral("took %1 ms").arg(timer.elapsed())));

    QVERIFY(std::isfinite(actual));
    QVERIFY2(sameBits(actual, expected),
             qPrintable(QStringLiteral("got %1, expected %2").arg(describe(actual), describe(expected))));
}

// The rows fix the legend's form: a blank or minus in front, no zero before the point, up to 15
// significant digits and no trailing zeros in the fraction.
void tst_NumberText::numberText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("positive integer") << 2.0 << QStringLiteral(" 2");
    QTest::newRow("negative integer") << -3.0 << QStringLiteral("-3");
    QTest::newRow("zero") << 0.0 << QStringLiteral(" 0");
    QTest::newRow("negative zero") << -0.0 << QStringLiteral(" 0");
    QTest::newRow("integer with trailing zeros") << 100.0 << QStringLiteral(" 100");
    QTest::newRow("half") << 0.5 << QStringLiteral(" .5");
    QTest::newRow("negative quarter") << -0.25 << QStringLiteral("-.25");
    QTest::newRow("whole and fraction") << 2.5 << QStringLiteral(" 2.5");
    QTest::newRow("mixed digits") << -1234.5678 << QStringLiteral("-1234.5678");
    QTest::newRow("one third") << 1.0 / 3.0 << QStringLiteral(" .333333333333333");
    QTest::newRow("two thirds rounds") << 2.0 / 3.0 << QStringLiteral(" .666666666666667");
    // The sum is 0.30000000000000004 as a double, and the surplus sits in the 17th digit, beyond
    // the 15 printed.
    QTest::newRow("binary noise rounded away") << 0.1 + 0.2 << QStringLiteral(" .3");
    QTest::newRow("just below one rounds to one") << std::nextafter(1.0, 0.0) << QStringLiteral(" 1");

    QTest::newRow("largest plain number") << 123456789012345.0 << QStringLiteral(" 123456789012345");
    QTest::newRow("power of ten below exponent form") << 1e14 << QStringLiteral(" 100000000000000");
    // A value of 1E+15 would need 16 digits before the point, one more than the precision, so the
    // exponent form begins here.
    QTest::newRow("power of ten in exponent form") << 1e15 << QStringLiteral(" 1E+15");
    // The form is chosen after rounding: the value is below 1e15, but at 15 digits it becomes
    // 1E+15.
    QTest::newRow("rounds up into exponent form") << 999999999999999.9 << QStringLiteral(" 1E+15");
    // Exact ties at the sixteenth digit go to the even digit, as %.15G has
    // them, not away from zero.
    QTest::newRow("tie rounds down to even") << 100000000000000.5 << QStringLiteral(" 100000000000000");
    QTest::newRow("tie rounds up to even") << 100000000000001.5 << QStringLiteral(" 100000000000002");
    QTest::newRow("negative tie rounds to even") << -100000000000000.5 << QStringLiteral("-100000000000000");
    QTest::newRow("tie in the fraction") << 12345678901234.25 << QStringLiteral(" 12345678901234.2");
    // The number has 16 digits and ends in 5, an exact tie, and the even digit 0 before it keeps
    // the result at 1E+15.
    QTest::newRow("tie in exponent form") << 1000000000000005.0 << QStringLiteral(" 1E+15");
    QTest::newRow("large") << 1e20 << QStringLiteral(" 1E+20");
    QTest::newRow("three exponent digits") << -1.5e300 << QStringLiteral("-1.5E+300");
    QTest::newRow("smallest plain fraction") << 0.0001 << QStringLiteral(" .0001");
    QTest::newRow("plain fraction digits") << 0.00012345 << QStringLiteral(" .00012345");
    // The double just below 0.0001 would call for the exponent form by its size, but rounding to
    // 15 digits lifts it to 0.0001, which is printed plainly.
    QTest::newRow("rounds up out of exponent form") << std::nextafter(0.0001, 0.0) << QStringLiteral(" .0001");
    // The exponent has at least two digits, hence E-05 and not E-5.
    QTest::newRow("small in exponent form") << 0.00001 << QStringLiteral(" 1E-05");
    QTest::newRow("small with fraction digits") << 1.5e-7 << QStringLiteral(" 1.5E-07");
    QTest::newRow("largest double") << kLargest << QStringLiteral(" 1.79769313486232E+308");
    QTest::newRow("most negative double") << -kLargest << QStringLiteral("-1.79769313486232E+308");
    // Rounding gives 2.22507385850720, and the trailing zero is dropped even in front of an
    // exponent.
    QTest::newRow("smallest normal") << kSmallestNormal << QStringLiteral(" 2.2250738585072E-308");
    QTest::newRow("smallest subnormal") << kSmallestSubnormal << QStringLiteral(" 4.94065645841247E-324");

    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << QStringLiteral(" NaN");
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << QStringLiteral(" Inf");
    QTest::newRow("negative infinity") << -std::numeric_limits<double>::infinity() << QStringLiteral("-Inf");
}

void tst_NumberText::numberText()
{
    QFETCH(double, value);
    QFETCH(QString, expected);

    QCOMPARE(linfunc::numberText(value), expected);
}

// Labels differ from legend numbers in the blank that follows them, whatever the sign.
void tst_NumberText::labelText_data()
{
    QTest::addColumn<qlonglong>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("negative") << -10LL << QStringLiteral("-10 ");
    QTest::newRow("zero") << 0LL << QStringLiteral(" 0 ");
    QTest::newRow("positive") << 7LL << QStringLiteral(" 7 ");
    QTest::newRow("trailing zeros") << 100LL << QStringLiteral(" 100 ");
    QTest::newRow("largest") << LLONG_MAX << QStringLiteral(" 9223372036854775807 ");
    // The magnitude is one more than the largest qlonglong, so code that negates the value in that
    // type before printing would overflow.
    QTest::newRow("most negative") << LLONG_MIN << QStringLiteral("-9223372036854775808 ");
}

void tst_NumberText::labelText()
{
    QFETCH(qlonglong, value);
    QFETCH(QString, expected);

    QCOMPARE(linfunc::labelText(value), expected);
}

// A row carries a whole list of values, which keeps many thousands of checks within a few rows.
void tst_NumberText::roundTrip_data()
{
    QTest::addColumn<QList<double>>("values");

    QList<double> powers;
    QList<double> neighbours;
    // The range starts among the subnormals, which lie below about 2.2e-308, and ends at the
    // largest power of ten a double can hold.
    for (int exponent = -320; exponent <= 308; ++exponent) {
        // The power is read from text because repeated multiplication could be off in the last
        // bit.
        const double power = parsed(("1e" + std::to_string(exponent)).c_str());
        powers << power << -power;
        // At the top of the range the product overflows, for 7e308 is infinity, and such a value
        // has no legend text that reads back.
        if (std::isfinite(7 * power))
            powers << 7 * power;
        neighbours << std::nextafter(power, 0.0) << std::nextafter(power, kLargest);
    }
    QTest::newRow("powers of ten") << powers;
    QTest::newRow("neighbours of powers of ten") << neighbours;

    // The fixed seed yields the same sequence on every run, so a failure can be repeated.
    std::mt19937_64 bits(20240611);
    QList<double> random;
    while (random.size() < 20000) {
        const double v = fromBits(bits());
        // Patterns with all exponent bits set are infinities or NaN, about one in 2048, and the
        // loop draws again for them.
        if (std::isfinite(v))
            random << v;
    }
    QTest::newRow("random bit patterns") << random;

    QList<double> edges;
    // The legend changes between plain and exponent form at 1e-4 and 1e15, so a value and its
    // neighbours may print in different forms.
    for (const double edge : {1e-5, 1e-4, 1e15, 999999999999999.5, 1.0, 0.5}) {
        edges << edge << std::nextafter(edge, 0.0) << std::nextafter(edge, kLargest) << -std::nextafter(edge, 0.0);
    }
    QTest::newRow("exponent-form boundaries") << edges;

    // The last two values lie near the point where rounding to 15 digits starts to lead past the
    // largest double.
    QTest::newRow("range limits") << QList<double>{0.0,
                                                   -0.0,
                                                   kSmallestSubnormal,
                                                   2 * kSmallestSubnormal,
                                                   -kSmallestSubnormal,
                                                   std::nextafter(kSmallestNormal, 0.0),
                                                   kSmallestNormal,
                                                   kLargest,
                                                   -kLargest,
                                                   std::nextafter(kLargest, 0.0),
                                                   1.797693134862315e308,
                                                   1.797693134862314e308};
}

// Printing must lose nothing beyond the 15-digit rounding, and reading must accept all that
// printing produces.
void tst_NumberText::roundTrip()
{
    QFETCH(QList<double>, values);

    for (const double v : values) {
        const QString text = linfunc::numberText(v);
        // The longest form, such as -1.79769313486232E+308, has 22 characters, so 32 leaves room
        // and still catches a run of padding zeros.
        QVERIFY2(text.size() < 32 && (text.startsWith(u' ') || text.startsWith(u'-')),
                 qPrintable(QStringLiteral("\"%1\" for %2").arg(text, describe(v))));

        const double back = linfunc::coefficientValue(text);
        // The expectation is computed from the number and not from the printed text, so an error
        // in printing cannot cancel itself out.
        const double expected = roundedTo15Digits(v);
        QVERIFY2(sameBits(back, expected),
                 qPrintable(QStringLiteral("%1 printed as \"%2\" reads back as %3, expected %4")
                                    .arg(describe(v), text, describe(back), describe(expected))));
    }
}

// No widgets are used, so the core application object is enough and the test runs without a
// display.
QTEST_GUILESS_MAIN(tst_NumberText)
#include "tst_numbertext.moc"
