/*
 * Feeds oversized, overflowing, malformed and blank text to the five kinds of plot window and
 * checks that each still works afterwards. Every data row gets its own window and goes through
 * three stages: a Build with the hostile text, which must log no message and print one legend line
 * of finite numbers; a Build of a plain function over it, checked pixel by pixel; and Clear. The
 * two Builds draw in different colours, so the second line can't be mistaken for the first.
 */
#include "graph/build.h"
#include "plot/functionkind.h"
#include "plot/plotwindow.h"
#include "plotarea.h"
#include "stresssupport.h"
#include "testsupport.h"

#include <QApplication>
#include <QRegularExpression>
#include <QTest>

#include <array>
#include <cmath>
#include <memory>

using namespace linfunc;
using linfunc::test::pixelAt;

namespace {

// Typed key by key, or pasted: Tab moves the focus instead of typing itself,
// and nobody types a megabyte.
enum class Entry { Typed, Pasted };

// Texts for Text1, Text2 and Text3 in that order. A null string, written {}, leaves its box
// untouched.
struct Boxes {
    QString k, b, c;
};

// Equals the second draw given to the fake random source, which is the colour of the second Build.
const QRgb kLineInk = qRgb(150, 20, 60);

// What the legend of each kind writes before its numbers, and its line for
// y = x (y = |x| in Form4, y = |x + 0| + 0 in Form5).
struct Legend {
    // In the order the legend prints them, which for Form5 is k, c, b and so differs from the
    // order in Boxes.
    QStringList literals;
    QString identity;
};
const std::array<Legend, 5> kLegends{{
        {{"     k="}, "     k= 1"},
        {{"     b="}, "     b= 0"},
        {{" k=", " b="}, " k= 1 b= 0"},
        {{" k=", " b="}, " k= 1 b= 0"},
        {{" k=", " c=", " b="}, " k= 1 c= 0 b= 0"},
}};

// The legend line of a kind with every coefficient a finite number text.
QRegularExpression finiteLegend(const Legend &legend)
{
    // A blank or minus sign, then a whole number, a decimal that may lack its leading digit, or an
    // exponent form with two or three exponent digits. " 1", "-.5" and " 1E+308" match; "inf" and
    // "nan" don't.
    const QString number = QStringLiteral("[ -](?:\\d+|\\d*\\.\\d+|\\d(?:\\.\\d+)?E[+-]\\d{2,3})");
    QString pattern = QStringLiteral("^");
    for (const QString &literal : legend.literals)
        pattern += QRegularExpression::escape(literal) + number;
    // Anchored at both ends, so extra text after the last number fails the match too.
    return QRegularExpression(pattern + u'$');
}

void enter(TextBox *box, const QString &text, Entry entry)
{
    // A kind without this box has a null pointer here. The test is for null, not empty, so only an
    // unset text is skipped.
    if (!box || text.isNull())
        return;
    box->setFocus();
    if (entry == Entry::Typed)
        QTest::keyClicks(box, text);
    else
        box->insert(text);
}

QString megabyteOfDigits()
{
    QString digits;
    digits.reserve(1 << 20);
    // Ten digits at a time overshoot: 104858 rounds give 1048580 characters, and the truncation
    // below drops the last 4.
    while (digits.size() < (1 << 20))
        digits += QStringLiteral("9876543210");
    digits.truncate(1 << 20);
    return digits;
}

} // namespace

// Lets the test table hold these types in its columns; the macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(Boxes)
Q_DECLARE_METATYPE(Entry)

class tst_HostileInput : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void buildSurvives_data();
    void buildSurvives();
    void cleanup();
};

void tst_HostileInput::initTestCase()
{
    test::prepareFonts();
}

void tst_HostileInput::cleanup()
{
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void tst_HostileInput::buildSurvives_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<Boxes>("boxes");
    QTest::addColumn<Entry>("entry");

    QTest::newRow("1 MB of digits pasted into k of Form3")
            << 3 << Boxes{megabyteOfDigits(), QStringLiteral("2"), {}} << Entry::Pasted;
    QTest::newRow("1 MB of digits pasted into every box of Form5")
            << 5 << Boxes{megabyteOfDigits(), megabyteOfDigits(), megabyteOfDigits()} << Entry::Pasted;
    QTest::newRow("1e400 in k of Form1") << 1 << Boxes{"1e400", {}, {}} << Entry::Typed;
    QTest::newRow("-1e400 in k of Form1") << 1 << Boxes{"-1e400", {}, {}} << Entry::Typed;
    QTest::newRow("-1e400 in b of Form2") << 2 << Boxes{{}, "-1e400", {}} << Entry::Typed;
    // Each coefficient fits in a double, whose limit is about 1.8e308, but k + b at x = 1 is
    // already 2e308.
    QTest::newRow("1e308 in k and b of Form3") << 3 << Boxes{"1e308", "1e308", {}} << Entry::Typed;
    QTest::newRow("1e308 in k and b of Form4") << 4 << Boxes{"1e308", "1e308", {}} << Entry::Typed;
    QTest::newRow("Form5 with k = 1e308 and c = -1e308") << 5 << Boxes{"1e308", {}, "-1e308"} << Entry::Typed;
    // Smaller than the smallest double above zero, about 4.9e-324, so this row tests underflow.
    QTest::newRow("1e-400 in k of Form1") << 1 << Boxes{"1e-400", {}, {}} << Entry::Typed;
    QTest::newRow("-1e-400 in every box of Form5") << 5 << Boxes{"-1e-400", "-1e-400", "-1e-400"} << Entry::Typed;

    // Each odd text goes into every box of one kind, the kinds taken in turn.
    const QStringList odd{"nan", "inf", "0x10", "&H10", "-", ".", "+.", "1e", "1e+"};
    for (qsizetype i = 0; i < odd.size(); ++i) {
        // "nan" goes to Form1, "-" to Form5, "." to Form1 again, and the ninth text, "1e+", to
        // Form4.
        const int form = int(i % 5) + 1;
        const QString &t = odd[i];
        QTest::addRow("'%s' in every box of Form%d", qPrintable(t), form) << form << Boxes{t, t, t} << Entry::Typed;
    }

    QTest::newRow("blanks in every box of Form5") << 5 << Boxes{"   ", "   ", "   "} << Entry::Typed;
    QTest::newRow("tabs and blanks pasted into Form4") << 4 << Boxes{"\t \t", " \t\t ", {}} << Entry::Pasted;
    QTest::newRow("tabs before a number pasted into Form3") << 3 << Boxes{"\t\t 2", "\t-3", {}} << Entry::Pasted;
}

void tst_HostileInput::buildSurvives()
{
    QFETCH(int, form);
    QFETCH(Boxes, boxes);
    QFETCH(Entry, entry);

    const FunctionKind &kind = functionKind(form);
    auto colours = std::make_shared<test::FakeRandom>(std::vector<test::FakeRandom::Draws>{
            {10 / 255.0, 60 / 255.0, 120 / 255.0},
            {150 / 255.0, 20 / 255.0, 60 / 255.0},
    });
    PlotWindow window(kind, makeBuildCommand(test::noon, colours));
    window.show();
    QVERIFY(linfunc::test::waitExposed(&window));

    {
        // The catcher lives only for this block, so messages from setting up the window don't
        // count, and the previous handler is back before the later checks.
        test::MessageCatcher catcher;
        enter(window.Text1, boxes.k, entry);
        enter(window.Text2, boxes.b, entry);
        enter(window.Text3, boxes.c, entry);
        QTest::mouseClick(window.cmd1, Qt::LeftButton);
        // Handles pending events, repaints among them, while the catcher is still installed, so
        // that their messages are caught too.
        QCoreApplication::processEvents();
        QVERIFY2(catcher.messages().isEmpty(), qPrintable(catcher.messages().join(u'\n')));
    }
    QCOMPARE(window.printedLines().size(), 1);
    const QString legend = window.printedLines().last();
    const Legend &expected = kLegends[size_t(form - 1)];
    QVERIFY2(finiteLegend(expected).match(legend).hasMatch(), qPrintable(legend));

    // y = x, typed over whatever the boxes hold, drawn over the hostile Build.
    for (TextBox *box : {window.Text1, window.Text2, window.Text3}) {
        if (!box)
            continue;
        // With everything selected, the typed digit replaces the hostile text instead of being
        // added to it.
        box->selectAll();
        QTest::keyClicks(box, box == window.Text1 ? QStringLiteral("1") : QStringLiteral("0"));
    }
    QTest::mouseClick(window.cmd1, Qt::LeftButton);
    // The legend keeps its earlier line, so the second Build adds to it.
    QCOMPARE(window.printedLines().size(), 2);
    QCOMPARE(window.printedLines().last(), expected.identity);

    const QImage picture = window.Picture1->image();
    const bool absolute = form >= 4;
    for (int i = -9; i <= 9; ++i) {
        // At i = -3 the line is expected at -3 in Form1 to Form3, and at 3 in Form4 and Form5.
        const int y = absolute ? std::abs(i) : i;
        QCOMPARE(pixelAt(picture, test::plotColumn(i), test::plotRow(y)), kLineInk);
    }
    // A point far from the line, where y would be 5.5, so a picture flooded with ink fails.
    QVERIFY(pixelAt(picture, test::plotColumn(5.5), test::plotRow(-4.7)) != kLineInk);
    // The frame is drawn anew: a grid line above the axes, and the x axis
    // just above where its labels start.
    QCOMPARE(pixelAt(picture, test::plotColumn(-5), test::plotRow(9.5)), qRgb(0, 0, 0));
    QCOMPARE(pixelAt(picture, test::plotColumn(-7.5), test::plotRow(0) - 1), qRgb(0, 255, 0));

    // The window still answers: Clear empties boxes, plot and legend.
    QTest::mouseClick(window.Command6, Qt::LeftButton);
    for (TextBox *box : {window.Text1, window.Text2, window.Text3})
        if (box)
            QCOMPARE(box->Text(), QString());
    QVERIFY(window.printedLines().isEmpty());
    // The point (3, 3) lies on both y = x and y = |x|, so it was inked in every kind before Clear.
    QVERIFY(pixelAt(window.Picture1->image(), test::plotColumn(3), test::plotRow(3)) != kLineInk);
}

QTEST_MAIN(tst_HostileInput)
#include "tst_hostileinput.moc"
