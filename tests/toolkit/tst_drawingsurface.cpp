/*
 * Draws on a picture box or a window's client area and checks the resulting pixels, mostly through
 * the bounding box and number of inked pixels. A test builds a fresh TestWindow, sets scale, pen
 * and colours, draws with Line, PSet or Print, and compares the picture and the current position
 * with expected values. Position, pen width and colours carry over between calls on one surface,
 * so the order of calls within a test matters. Tables of rows feed most tests, and the rows for
 * PSet, Line and clipping give exact pixel numbers worked out by hand. The last test goes further
 * and checks that the picture reaches the screen and stays there.
 */
#include "plotarea.h"
#include "testwindow.h"
#include "toolkit/colorvalue.h"

#include <QFontMetrics>
#include <QScreen>
#include <QTest>

#include <cmath>
#include <limits>
#include <utility>

using namespace linfunc;
using namespace linfunc::test;

namespace {

// Stands for a coordinate that has no position at all; any comparison with it is false, so a range
// check written the wrong way round would let it through.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr ColorValue kRed = rgbValue(255, 0, 0);
constexpr ColorValue kBlue = rgbValue(0, 0, 255);
constexpr ColorValue kDarkRed = rgbValue(200, 0, 0);
// The same red and blue in the form that pixels are read back in. qRgb sets alpha to 255, so they
// can be compared directly with opaque pixels.
constexpr QRgb kRedRgb = qRgb(255, 0, 0);
constexpr QRgb kBlueRgb = qRgb(0, 0, 255);

// The tables below also contain literal numbers such as 580, 556, 290 and 278, which hold only for
// a drawing area of 581 x 557 pixels. If the plot area changes size, those rows must be worked out
// again.
const int kW = kPlotArea.width();
const int kH = kPlotArea.height();

// One user unit is one pixel.
void pixelScale(DrawingSurface &surface)
{
    // The corners given to Scale are the centres of the edge pixels, not the outer borders, hence
    // the - 1. With kW instead, 580 pixel steps would be spread over 581 units and positions would
    // drift off by up to one pixel.
    surface.Scale(0, 0, kW - 1, kH - 1);
}

void plotScale(DrawingSurface &surface)
{
    // The range of 20 units covers 580 pixel steps across and 556 down, which is 29 pixels per
    // unit in x and 27.8 in y. User (0, 0) therefore lands on pixel (290, 278).
    surface.Scale(-10, 10, 10, -10);
}

// Moves the current position without leaving a mark.
void moveTo(DrawingSurface &surface, double x, double y)
{
    // PSet sets the current position as a side effect. The dot still overwrites what lies under
    // it, as wide as the current DrawWidth, so call this before drawing at that place.
    surface.PSet(x, y, surface.BackColor());
}

// Pixels that differ from an earlier copy of the picture.
Ink inkSince(const DrawingSurface &surface, const QImage &before)
{
    // Needed where the background is not one flat colour, as on the window, since comparing with
    // BackColor would count the background picture as ink. The earlier copy must have the same
    // size as the surface.
    return findInk(surface.image(), surfaceRect(surface),
                   [&before](QRgb p, QPoint at) { return !sameColour(p, pixelAt(before, at.x(), at.y())); });
}

QRgb background(const DrawingSurface &surface)
{
    return toRgb(surface.BackColor());
}

// Sum over the surface of how much darker each pixel is than the background.
qint64 darkness(const DrawingSurface &surface)
{
    const QRgb back = background(surface);
    const int backLevel = qGray(back);
    // Lighter pixels count negative, so the sum is a net value. It measures the weight of strokes
    // even where smoothing spreads them over half-tone pixels, which a plain pixel count can't
    // tell apart from solid ones.
    qint64 sum = 0;
    const QSize size = surface.surfaceSize();
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            sum += backLevel - qGray(pixelAt(surface.image(), x, y));
    return sum;
}

} // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data fills a table
// first, and the slot of the same name then runs once per row, with cleanup() after each run.
class tst_DrawingSurface : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void scaleMapsCornersToEdges_data();
    void scaleMapsCornersToEdges();
    void line_data();
    void line();
    void pset_data();
    void pset();
    void printStartsAtCurrentPosition_data();
    void printStartsAtCurrentPosition();
    void printEndsTheLine_data();
    void printEndsTheLine();
    void printJoinsTexts();
    void printUsesForeColor();
    void printBold();
    void printLeavesBackgroundAroundLetters();
    void clsKeepsSettings_data();
    void clsKeepsSettings();
    void clipping_data();
    void clipping();
    void pictureSurvivesCoveringAndMinimising();
};

void tst_DrawingSurface::initTestCase()
{
    // Runs once before the first test, so that text is measured and printed with the prepared
    // fonts throughout.
    prepareFonts();
}

void tst_DrawingSurface::cleanup()
{
    // The windows are local variables of the tests, and a failing QVERIFY or QCOMPARE returns from
    // the test function, which destroys them too. A widget found here has therefore outlived its
    // test and could disturb the next one.
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void tst_DrawingSurface::scaleMapsCornersToEdges_data()
{
    QTest::addColumn<bool>("onWindow");
    QTest::addColumn<bool>("callScale");
    // QRectF keeps a negative width or height as given, so a scale with y upwards passes through
    // unchanged: (-10, 10) to (10, -10) is stored with height -20 and bottom() gives -10 again.
    // Calling normalized() on it would lose the direction.
    QTest::addColumn<QRectF>("corners"); // left, top, right, bottom as x1, y1, x2, y2
    QTest::addColumn<QPointF>("probe");
    QTest::addColumn<QPoint>("probePixel");

    // At creation: twips from the top-left corner, y growing downwards.
    QTest::newRow("picture box, twips at creation")
            << false << false << QRectF(QPointF(0, 0), QPointF(580 * 15, 556 * 15)) << QPointF(2250, 1500)
            << QPoint(150, 100);
    // Probe x: (3 + 10) / 20 * 580 = 377. Probe y: (10 + 4) / 20 * 556 = 389.2, rounded to 389.
    // The other rows follow the same rule, with the signs of the ranges turning the axis round.
    QTest::newRow("picture box, plot scale -10..10 with y up")
            << false << true << QRectF(QPointF(-10, 10), QPointF(10, -10)) << QPointF(3, -4) << QPoint(377, 389);
    QTest::newRow("picture box, x growing leftwards")
            << false << true << QRectF(QPointF(10, -10), QPointF(-10, 10)) << QPointF(3, -4) << QPoint(203, 167);
    QTest::newRow("picture box, offset with unequal units")
            << false << true << QRectF(QPointF(100, 50), QPointF(300, 0)) << QPointF(200, 25) << QPoint(290, 278);
    // The client area is 700 x 600, so the steps are 699 and 599: 12 / 20 * 699 = 419.4 gives 419,
    // and 7 / 20 * 599 = 209.65 gives 210. This row shows that positions are rounded to the
    // nearest pixel, not cut off.
    QTest::newRow("window client area, plot scale")
            << true << true << QRectF(QPointF(-10, 10), QPointF(10, -10)) << QPointF(2, 3) << QPoint(419, 210);
}

void tst_DrawingSurface::scaleMapsCornersToEdges()
{
    QFETCH(bool, onWindow);
    QFETCH(bool, callScale);
    QFETCH(QRectF, corners);
    QFETCH(QPointF, probe);
    QFETCH(QPoint, probePixel);

    TestWindow fixture;
    // The cast gives both branches of the conditional a common type. Window and PictureBox are
    // different classes, and without it the expression would have no type to settle on.
    DrawingSurface &surface = onWindow ? static_cast<DrawingSurface &>(fixture.window) : fixture.Picture1;
    const QSize size = surface.surfaceSize();
    QCOMPARE(size, onWindow ? QSize(700, 600) : QSize(kW, kH));

    const double x1 = corners.left(), y1 = corners.top(), x2 = corners.right(), y2 = corners.bottom();
    if (callScale)
        surface.Scale(x1, y1, x2, y2);
    QCOMPARE(surface.ScaleLeft(), x1);
    QCOMPARE(surface.ScaleTop(), y1);
    QCOMPARE(surface.ScaleRight(), x2);
    QCOMPARE(surface.ScaleBottom(), y2);

    // The four corners must fall on the four outermost pixels. A scale that is one pixel too large
    // would push the right or bottom dots off the surface, and the count of 4 below would then be
    // missed.
    surface.PSet(x1, y1, kRed);
    surface.PSet(x2, y1, kRed);
    surface.PSet(x1, y2, kRed);
    surface.PSet(x2, y2, kRed);
    surface.PSet(probe.x(), probe.y(), kBlue);

    const int right = size.width() - 1, bottom = size.height() - 1;
    QCOMPARE(pixelAt(surface.image(), 0, 0), kRedRgb);
    QCOMPARE(pixelAt(surface.image(), right, 0), kRedRgb);
    QCOMPARE(pixelAt(surface.image(), 0, bottom), kRedRgb);
    QCOMPARE(pixelAt(surface.image(), right, bottom), kRedRgb);
    QCOMPARE(inkOf(surface, kRedRgb).count, 4);

    const Ink probeInk = inkOf(surface, kBlueRgb);
    QCOMPARE(probeInk.count, 1);
    QCOMPARE(probeInk.box.topLeft(), probePixel);
}

void tst_DrawingSurface::line_data()
{
    QTest::addColumn<bool>("onPlotScale");
    QTest::addColumn<QLineF>("line");
    QTest::addColumn<int>("width");
    QTest::addColumn<QRect>("box");
    // Both ends of a line are painted, so a run from 10 to 100 has 91 pixels. A pen of width 3
    // adds one pixel on every side: 93 x 3 = 279.
    QTest::addColumn<int>("count");

    QTest::newRow("horizontal, width 1") << false << QLineF(10, 20, 100, 20) << 1 << QRect(10, 20, 91, 1) << 91;
    QTest::newRow("horizontal, width 3") << false << QLineF(10, 20, 100, 20) << 3 << QRect(9, 19, 93, 3) << 279;
    QTest::newRow("vertical, width 1") << false << QLineF(50, 60, 50, 10) << 1 << QRect(50, 10, 1, 51) << 51;
    QTest::newRow("vertical, width 3") << false << QLineF(50, 10, 50, 60) << 3 << QRect(49, 9, 3, 53) << 159;
    QTest::newRow("diagonal, width 1") << false << QLineF(10, 10, 60, 60) << 1 << QRect(10, 10, 51, 51) << 51;
    QTest::newRow("diagonal drawn backwards, width 1")
            << false << QLineF(60, 60, 10, 10) << 1 << QRect(10, 10, 51, 51) << 51;
    // Each step of the 3 x 3 pen adds five new pixels to the first nine.
    QTest::newRow("diagonal, width 3") << false << QLineF(10, 10, 60, 60) << 3 << QRect(9, 9, 53, 53) << 9 + 50 * 5;
    // A sloping line of width 1 has one pixel per step along its longer axis: 100 steps across
    // give 101 pixels, although the line also climbs 30 rows.
    QTest::newRow("shallow slope, width 1") << false << QLineF(0, 0, 100, 30) << 1 << QRect(0, 0, 101, 31) << 101;
    QTest::newRow("steep slope rising, width 1") << false << QLineF(30, 0, 0, 100) << 1 << QRect(0, 0, 31, 101) << 101;
    QTest::newRow("grid line x = 10 on the right edge")
            << true << QLineF(10, -10, 10, 10) << 1 << QRect(kW - 1, 0, 1, kH) << kH;
    // Half of the pen falls below the bottom edge.
    QTest::newRow("grid line y = -10 on the bottom edge, width 3")
            << true << QLineF(-10, -10, 10, -10) << 3 << QRect(0, kH - 2, kW, 2) << 2 * kW;
    QTest::newRow("axis y = 0, plot scale") << true << QLineF(-10, 0, 10, 0) << 1 << QRect(0, 278, kW, 1) << kW;
}

void tst_DrawingSurface::line()
{
    QFETCH(bool, onPlotScale);
    QFETCH(QLineF, line);
    QFETCH(int, width);
    QFETCH(QRect, box);
    QFETCH(int, count);

    TestWindow fixture;
    PictureBox &surface = fixture.Picture1;
    if (onPlotScale)
        plotScale(surface);
    else
        pixelScale(surface);
    surface.DrawWidth(width);
    surface.Line(line.x1(), line.y1(), line.x2(), line.y2(), kBlue);

    const Ink ink = inkOf(surface, kBlueRgb);
    QCOMPARE(ink.box, box);
    QCOMPARE(ink.count, count);
    // Equal counts for blue and for anything that is not background mean that no in-between shades
    // were painted, so lines must be drawn without smoothing.
    QCOMPARE(inkOtherThan(surface, background(surface)).count, count);
    // The line leaves the current position at its second end as given, in user units and not
    // rounded to a pixel.
    QCOMPARE(surface.CurrentX(), line.x2());
    QCOMPARE(surface.CurrentY(), line.y2());

    // A thin line keeps to the ideal one: no pixel further than half a
    // diagonal from it.
    if (width == 1 && !onPlotScale) {
        const QPointF d = line.p2() - line.p1();
        const double length = std::hypot(d.x(), d.y());
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                if (pixelAt(surface.image(), x, y) != kBlueRgb)
                    continue;
                // The cross product divided by the length is the distance from the line. For (0,
                // 0) to (100, 30), pixel (48, 15) gives |1500 - 1440| / 104.4 = 0.57 and passes,
                // while (50, 16) gives 0.96 and fails. A row of zero length would divide by zero
                // here.
                const double distance = std::abs(d.x() * (y - line.y1()) - d.y() * (x - line.x1())) / length;
                QVERIFY2(distance <= M_SQRT1_2,
                         qPrintable(QStringLiteral("pixel %1,%2 is %3 off the line").arg(x).arg(y).arg(distance)));
            }
    }
}

void tst_DrawingSurface::pset_data()
{
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("setForeColor");
    QTest::addColumn<bool>("withColour");
    QTest::addColumn<QPoint>("centre");

    QTest::newRow("width 1, default foreground") << QPointF(0, 0) << 1 << false << false << QPoint(290, 278);
    // x: 12.4 / 20 * 580 = 359.6, rounded to 360. y: 13.3 / 20 * 556 = 369.7, rounded to 370.
    QTest::newRow("width 1, foreground set") << QPointF(2.4, -3.3) << 1 << true << false << QPoint(360, 370);
    QTest::newRow("width 1, own colour") << QPointF(2.4, -3.3) << 1 << true << true << QPoint(360, 370);
    QTest::newRow("width 3, default foreground") << QPointF(-7, 6) << 3 << false << false << QPoint(87, 111);
    QTest::newRow("width 3, foreground set") << QPointF(-7, 6) << 3 << true << false << QPoint(87, 111);
    QTest::newRow("width 3, own colour") << QPointF(5, -5) << 3 << true << true << QPoint(435, 417);
}

void tst_DrawingSurface::pset()
{
    QFETCH(QPointF, point);
    QFETCH(int, width);
    QFETCH(bool, setForeColor);
    QFETCH(bool, withColour);
    QFETCH(QPoint, centre);

    TestWindow fixture;
    PictureBox &surface = fixture.Picture1;
    plotScale(surface);
    surface.DrawWidth(width);
    QCOMPARE(surface.ForeColor(), kDefaultForeColor);
    if (setForeColor)
        surface.ForeColor(kDarkRed);
    if (withColour)
        surface.PSet(point.x(), point.y(), kBlue);
    else
        surface.PSet(point.x(), point.y());

    // A colour passed to PSet wins over ForeColor; without one, the foreground colour is used, be
    // it the default or one set before.
    const QRgb expected = withColour ? kBlueRgb : toRgb(setForeColor ? kDarkRed : kDefaultForeColor);
    const Ink ink = inkOf(surface, expected);
    // The pen is a square centred on the pixel, which works out evenly for odd widths. Width 3 at
    // (87, 111) gives a box from (86, 110) to (88, 112) with 9 pixels.
    const int half = (width - 1) / 2;
    QCOMPARE(ink.box, QRect(centre.x() - half, centre.y() - half, width, width));
    QCOMPARE(ink.count, width * width);
    QCOMPARE(inkOtherThan(surface, background(surface)).count, width * width);
    QCOMPARE(surface.CurrentX(), point.x());
    QCOMPARE(surface.CurrentY(), point.y());
}

void tst_DrawingSurface::printStartsAtCurrentPosition_data()
{
    QTest::addColumn<bool>("onPlotScale");
    QTest::addColumn<QPointF>("position");
    QTest::addColumn<QPoint>("offset");

    QTest::newRow("pixel scale") << false << QPointF(120, 200) << QPoint(120, 200);
    QTest::newRow("plot scale") << true << QPointF(0, 0) << QPoint(290, 278);
}

void tst_DrawingSurface::printStartsAtCurrentPosition()
{
    QFETCH(bool, onPlotScale);
    QFETCH(QPointF, position);
    QFETCH(QPoint, offset);
    const QString text = QStringLiteral("Жук k= 2");

    // Printed from the top-left corner where a new surface starts.
    TestWindow corner;
    corner.Picture1.Print(text);
    const Ink atCorner = inkOtherThan(corner.Picture1, background(corner.Picture1));
    // A lower limit on the ink guards the comparisons that follow: two empty pictures would match
    // each other without any text having been printed.
    QVERIFY(atCorner.count > 20);
    // The letters hang below the position, not above it as from a baseline.
    QVERIFY2(atCorner.box.left() <= 2, qPrintable(QString::number(atCorner.box.left())));
    QVERIFY2(atCorner.box.top() <= QFontMetrics(corner.Picture1.surfaceFont()).ascent() / 2,
             qPrintable(QString::number(atCorner.box.top())));

    TestWindow moved;
    PictureBox &surface = moved.Picture1;
    if (onPlotScale)
        plotScale(surface);
    else
        pixelScale(surface);
    moveTo(surface, position.x(), position.y());
    surface.Print(text);
    const Ink there = inkOtherThan(surface, background(surface));
    // The expected position comes from the reference print, so no glyph shapes are written into
    // the test. Both prints start on whole pixels, which lets the letters come out with the same
    // number of pixels.
    QCOMPARE(there.box, atCorner.box.translated(offset));
    QCOMPARE(there.count, atCorner.count);
}

void tst_DrawingSurface::printEndsTheLine_data()
{
    QTest::addColumn<bool>("onWindow");
    QTest::addColumn<bool>("onPlotScale");

    QTest::newRow("picture box, pixel scale") << false << false;
    QTest::newRow("picture box, plot scale with y up") << false << true;
    QTest::newRow("window client area, twips") << true << false;
}

void tst_DrawingSurface::printEndsTheLine()
{
    QFETCH(bool, onWindow);
    QFETCH(bool, onPlotScale);

    TestWindow fixture;
    DrawingSurface &surface = onWindow ? static_cast<DrawingSurface &>(fixture.window) : fixture.Picture1;
    if (onPlotScale)
        plotScale(surface);
    else if (!onWindow)
        pixelScale(surface);
    const int lineHeight = QFontMetrics(surface.surfaceFont()).height();
    QVERIFY(lineHeight > 5);

    // The first line starts 120 pixels in, the next one at the left edge.
    const QPointF start = surface.toUser(QPointF(120, 100));
    moveTo(surface, start.x(), start.y());
    // Taken after the move, so that the dot set by moveTo() belongs to the starting picture and
    // isn't counted as ink.
    const QImage before = surface.image().copy();

    surface.Print(QStringLiteral("Жук"));
    QCOMPARE(surface.CurrentX(), surface.ScaleLeft());
    // The position is converted back to pixels because its user value depends on the scale. The
    // round trip may lose the last digits, which QCOMPARE allows for with its small relative
    // tolerance for doubles.
    QCOMPARE(surface.toPixel(surface.CurrentX(), surface.CurrentY()).y(), 100.0 + lineHeight);
    const Ink first = inkSince(surface, before);
    QVERIFY(first.count > 20);
    QVERIFY(first.box.top() >= 100);

    surface.Print(QStringLiteral("Жук"));
    QCOMPARE(surface.toPixel(surface.CurrentX(), surface.CurrentY()).y(), 100.0 + 2 * lineHeight);
    const Ink both = inkSince(surface, before);
    QCOMPARE(both.count, 2 * first.count);
    // The second line has the same letters, 120 pixels further left and one line height lower. The
    // doubled count also shows that the two lines neither overlap nor wipe out parts of each
    // other.
    QCOMPARE(both.box, first.box.united(first.box.translated(-120, lineHeight)));

    // An empty Print still ends a line.
    surface.Print();
    QCOMPARE(surface.CurrentX(), surface.ScaleLeft());
    QCOMPARE(surface.toPixel(surface.CurrentX(), surface.CurrentY()).y(), 100.0 + 3 * lineHeight);
    QCOMPARE(inkSince(surface, before).count, both.count);
}

void tst_DrawingSurface::printJoinsTexts()
{
    TestWindow parts;
    // The parts carry their own spaces. The whole picture is compared, so a separator added
    // between them, or a line ended after each, would show up.
    parts.Picture1.Print(QStringLiteral(" k= "), QStringLiteral("2"), QStringLiteral(" b="), QStringLiteral("-3"));
    TestWindow whole;
    whole.Picture1.Print(QStringLiteral(" k= 2 b=-3"));

    QVERIFY(inkOtherThan(whole.Picture1, background(whole.Picture1)).count > 20);
    QCOMPARE(parts.Picture1.image(), whole.Picture1.image());
    QCOMPARE(parts.Picture1.CurrentY(), whole.Picture1.CurrentY());
}

void tst_DrawingSurface::printUsesForeColor()
{
    TestWindow fixture;
    PictureBox &surface = fixture.Picture1;
    surface.ForeColor(kDarkRed);
    surface.Print(QStringLiteral("Жжж"));

    // Every changed pixel blends that red into the background: back + a * (red - back).
    const QRgb back = background(surface);
    const QRgb red = toRgb(kDarkRed);
    int changed = 0, strong = 0;
    const QSize size = surface.surfaceSize();
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const QRgb p = pixelAt(surface.image(), x, y);
            // A QRgb comparison includes alpha, so the background is made opaque before it is
            // compared.
            if (p == (back | 0xFF000000u))
                continue;
            ++changed;
            // Green gives the coverage a, because it falls from the background value to 0 as the
            // letter covers the pixel. On a background of 240, green 60 gives a = 0.75, and red
            // should then be 240 + 0.75 * (200 - 240) = 210. The method needs a background whose
            // green is not 0 and equals its blue.
            const double a = double(qGreen(back) - qGreen(p)) / (qGreen(back) - qGreen(red));
            strong += a > 0.8;
            const QString where = QStringLiteral("pixel %1,%2 is %3").arg(x).arg(y).arg(p & 0xFFFFFF, 6, 16);
            // The margins of 2 and 3 levels leave room for rounding in the blend. Letters smoothed
            // with separate coverage for each colour channel would go beyond them.
            QVERIFY2(std::abs(qBlue(p) - qGreen(p)) <= 2, qPrintable(where));
            QVERIFY2(std::abs(qRed(p) - (qRed(back) + a * (qRed(red) - qRed(back)))) <= 3, qPrintable(where));
        }
    QVERIFY(changed > 20);
    // At least some pixels must come close to the full colour; a text printed too pale would
    // otherwise pass the blend check.
    QVERIFY(strong > 5);
}

void tst_DrawingSurface::printBold()
{
    const QString text = QStringLiteral("Жжжжжжжж");
    TestWindow plain;
    plain.Picture1.Print(text);
    const Ink plainInk = inkOtherThan(plain.Picture1, background(plain.Picture1));

    TestWindow bold;
    PictureBox &surface = bold.Picture1;
    pixelScale(surface);
    QVERIFY(!surface.FontBold());
    surface.FontBold(true);
    QVERIFY(surface.FontBold());
    surface.Print(text);
    const Ink boldInk = inkOtherThan(surface, background(surface));

    // Widths are in pixels, so it doesn't matter that the plain text was printed on a different
    // scale.
    QVERIFY2(boldInk.box.width() > plainInk.box.width(),
             qPrintable(QStringLiteral("%1 vs %2").arg(boldInk.box.width()).arg(plainInk.box.width())));
    // Bold must add more than a quarter to the total darkness. Width alone could also grow through
    // wider letter spacing.
    QVERIFY2(darkness(surface) > darkness(plain.Picture1) * 5 / 4,
             qPrintable(QStringLiteral("%1 vs %2").arg(darkness(surface)).arg(darkness(plain.Picture1))));

    // Later lines stay bold.
    surface.Print(text);
    const Ink twoLines = inkOtherThan(surface, background(surface));
    QCOMPARE(twoLines.count, 2 * boldInk.count);
    QCOMPARE(twoLines.box.width(), boldInk.box.width());
}

void tst_DrawingSurface::printLeavesBackgroundAroundLetters()
{
    TestWindow fixture;
    PictureBox &surface = fixture.Picture1;
    pixelScale(surface);
    // A blue band, rows 1 to 60.
    surface.DrawWidth(60);
    surface.Line(0, 30, 300, 30, kBlue);
    surface.DrawWidth(1);
    // A blue dot on the blue band moves the position without a visible trace. The text cell then
    // has its top-left corner at (20, 10).
    surface.PSet(20, 10, kBlue);
    const QString text = QStringLiteral("Ж  Ж");
    surface.Print(text);

    const QFontMetrics metrics(surface.surfaceFont());
    const QRect cell(20, 10, metrics.horizontalAdvance(text), metrics.height());
    // The cell must lie inside the band, whose last row is 60. Otherwise the surface background
    // below it would be counted as ink.
    QVERIFY(cell.bottom() < 60);
    const int blue = inkOf(surface.image(), kBlueRgb, cell).count;
    const int ink = inkOtherThan(surface.image(), kBlueRgb, cell).count;
    QVERIFY(ink > 20);
    // If Print filled the cell with the background colour before drawing the letters, little blue
    // would be left.
    QVERIFY2(blue > cell.width() * cell.height() / 2, qPrintable(QStringLiteral("%1 of %2").arg(blue).arg(ink)));
    QCOMPARE(pixelAt(surface.image(), cell.left(), cell.top()), kBlueRgb);
    // The gap between the letters.
    QCOMPARE(pixelAt(surface.image(), cell.center().x(), cell.center().y()), kBlueRgb);
}

void tst_DrawingSurface::clsKeepsSettings_data()
{
    QTest::addColumn<bool>("onWindow");

    QTest::newRow("picture box") << false;
    QTest::newRow("window client area with background picture") << true;
}

void tst_DrawingSurface::clsKeepsSettings()
{
    QFETCH(bool, onWindow);

    auto setUp = [](DrawingSurface &surface) {
        plotScale(surface);
        surface.DrawWidth(3);
        surface.ForeColor(kDarkRed);
        surface.FontBold(true);
    };
    // The corner dot does not touch the text, so it may come before or after.
    auto drawFromCorner = [](DrawingSurface &surface) {
        surface.Print(QStringLiteral(" k= 2"));
        surface.PSet(-10, 10);
        surface.PSet(0, 0);
    };
    auto drawFromDot = [](DrawingSurface &surface) {
        surface.PSet(-10, 10);
        surface.Print(QStringLiteral(" k= 2"));
        surface.PSet(0, 0);
    };

    TestWindow fresh;
    DrawingSurface &blank = onWindow ? static_cast<DrawingSurface &>(fresh.window) : fresh.Picture1;
    // The clearing check rests on two new windows starting with the same picture. On the window
    // this includes its background picture, which Cls must bring back as well.
    const QImage blankImage = blank.image().copy();

    TestWindow used;
    DrawingSurface &surface = onWindow ? static_cast<DrawingSurface &>(used.window) : used.Picture1;
    setUp(surface);
    surface.Line(-10, -10, 10, 10, kBlue);
    drawFromDot(surface);
    surface.Print(QStringLiteral("вторая строка"));
    QVERIFY(surface.image() != blankImage);

    surface.Cls();
    QCOMPARE(surface.image(), blankImage);
    QCOMPARE(surface.CurrentX(), -10.0);
    QCOMPARE(surface.CurrentY(), 10.0);
    QCOMPARE(surface.ScaleLeft(), -10.0);
    QCOMPARE(surface.ScaleTop(), 10.0);
    QCOMPARE(surface.ScaleRight(), 10.0);
    QCOMPARE(surface.ScaleBottom(), -10.0);
    QCOMPARE(surface.drawWidth(), 3);
    QCOMPARE(surface.ForeColor(), kDarkRed);
    QVERIFY(surface.FontBold());

    // Drawing after Cls looks exactly as on a new surface set up the same way,
    // with the text printed from the top-left corner.
    drawFromCorner(surface);
    setUp(blank);
    drawFromDot(blank);
    // The centre dot alone gives 9 dark red pixels, so more than that shows that other parts were
    // drawn too.
    QVERIFY(inkOf(blank, toRgb(kDarkRed)).count > 9);
    QCOMPARE(surface.image(), blank.image());
}

void tst_DrawingSurface::clipping_data()
{
    QTest::addColumn<QString>("operation");
    // PSet and Print use the first point; the second is filled with zeros in their rows.
    QTest::addColumn<QLineF>("coords");
    QTest::addColumn<int>("width");
    QTest::addColumn<QRect>("box");
    QTest::addColumn<int>("count");

    const QString line = QStringLiteral("Line"), pset = QStringLiteral("PSet"), print = QStringLiteral("Print");
    // Far outside the range of int, and the product of two such values overflows a double to
    // infinity. A line must be clipped before its ends are turned into pixel numbers, and without
    // multiplying the raw coordinates.
    const double far = 1e300;

    QTest::newRow("line across the left edge") << line << QLineF(-50, 100, 40, 100) << 1 << QRect(0, 100, 41, 1) << 41;
    QTest::newRow("line across the right edge")
            << line << QLineF(540, 100, 900, 100) << 1 << QRect(540, 100, 41, 1) << 41;
    QTest::newRow("line across the top edge") << line << QLineF(100, -50, 100, 40) << 1 << QRect(100, 0, 1, 41) << 41;
    QTest::newRow("line across the bottom edge")
            << line << QLineF(100, 516, 100, 900) << 1 << QRect(100, 516, 1, 41) << 41;
    // The 3 x 3 pen moving along a diagonal paints the band |x - y| <= 2.
    QTest::newRow("diagonal of width 3 across the top-left corner")
            << line << QLineF(-20, -20, 10, 10) << 3 << QRect(0, 0, 12, 12) << 12 + 2 * 11 + 2 * 10;
    QTest::newRow("line wholly outside") << line << QLineF(-100, -100, -50, -10) << 3 << QRect() << 0;
    QTest::newRow("line wholly below") << line << QLineF(0, 600, 580, 600) << 3 << QRect() << 0;
    QTest::newRow("horizontal line between -1e300 and 1e300")
            << line << QLineF(-far, 100, far, 100) << 1 << QRect(0, 100, kW, 1) << kW;
    QTest::newRow("vertical line between -1e300 and 1e300")
            << line << QLineF(200, far, 200, -far) << 1 << QRect(200, 0, 1, kH) << kH;
    // The surface is wider than it is high, so the diagonal leaves through the bottom edge and has
    // one pixel for each of the kH rows.
    QTest::newRow("diagonal between -1e300 and 1e300")
            << line << QLineF(-far, -far, far, far) << 1 << QRect(0, 0, kH, kH) << kH;
    QTest::newRow("diagonal between 1e300 and -1e300")
            << line << QLineF(far, far, -far, -far) << 1 << QRect(0, 0, kH, kH) << kH;
    QTest::newRow("diagonal from 1e300 to inside")
            << line << QLineF(far, far, 100, 100) << 1 << QRect(100, 100, kH - 100, kH - 100) << kH - 100;
    // At x = 0 the line has covered 1 / 1.1 of its length, so y = 5 + 295 / 1.1 = 273.2. Across
    // the surface y doesn't change measurably, which leaves one full row at 273.
    QTest::newRow("nearly level line between far ends")
            << line << QLineF(-far, 5, far / 10, 300) << 1 << QRect(0, 273, kW, 1) << kW;
    // Neighbouring doubles near 1e17 are 16 apart, so adding single pixels to such an end has no
    // effect.
    QTest::newRow("horizontal line between -1e17 and 1e17")
            << line << QLineF(-1e17, 100, 1e17, 100) << 1 << QRect(0, 100, kW, 1) << kW;
    QTest::newRow("diagonal from inside to 1e300")
            << line << QLineF(100, 100, far, far) << 1 << QRect(100, 100, kH - 100, kH - 100) << kH - 100;
    // A line with a NaN in either end paints nothing, not even the end that is valid.
    QTest::newRow("line to NaN") << line << QLineF(10, 10, kNaN, 50) << 1 << QRect() << 0;
    QTest::newRow("line from NaN") << line << QLineF(10, kNaN, 50, 50) << 3 << QRect() << 0;
    QTest::newRow("dot of width 3 on the top-left corner") << pset << QLineF(0, 0, 0, 0) << 3 << QRect(0, 0, 2, 2) << 4;
    QTest::newRow("dot of width 3 on the bottom-right corner")
            << pset << QLineF(580, 556, 0, 0) << 3 << QRect(579, 555, 2, 2) << 4;
    // The dot covers columns 581 to 583, just past the last one at 580. Centred on 580 it would
    // still show two columns, as in the row above.
    QTest::newRow("dot of width 3 past the right edge") << pset << QLineF(582, 100, 0, 0) << 3 << QRect() << 0;
    QTest::newRow("dot at 1e300") << pset << QLineF(far, far, 0, 0) << 3 << QRect() << 0;
    QTest::newRow("dot at -1e300") << pset << QLineF(-far, 10, 0, 0) << 1 << QRect() << 0;
    QTest::newRow("dot at NaN") << pset << QLineF(kNaN, kNaN, 0, 0) << 1 << QRect() << 0;
    QTest::newRow("print at 1e300") << print << QLineF(far, far, 0, 0) << 1 << QRect() << 0;
    QTest::newRow("print at -1e300") << print << QLineF(-far, -far, 0, 0) << 1 << QRect() << 0;
    QTest::newRow("print at NaN") << print << QLineF(kNaN, 10, 0, 0) << 1 << QRect() << 0;
    QTest::newRow("print below the bottom edge") << print << QLineF(10, 560, 0, 0) << 1 << QRect() << 0;
}

void tst_DrawingSurface::clipping()
{
    QFETCH(QString, operation);
    QFETCH(QLineF, coords);
    QFETCH(int, width);
    QFETCH(QRect, box);
    QFETCH(int, count);

    TestWindow fixture;
    PictureBox &surface = fixture.Picture1;
    pixelScale(surface);
    surface.DrawWidth(width);
    if (operation == QStringLiteral("Line")) {
        surface.Line(coords.x1(), coords.y1(), coords.x2(), coords.y2(), kBlue);
    } else if (operation == QStringLiteral("PSet")) {
        surface.PSet(coords.x1(), coords.y1(), kBlue);
    } else {
        // For a start outside the surface this dot only sets the position. It uses the same blue
        // as the text, so stray ink from either call would be counted.
        surface.PSet(coords.x1(), coords.y1(), kBlue);
        surface.ForeColor(kBlue);
        surface.Print(QStringLiteral("Жук"));
        // Ending the line puts x back to the left edge even when the start was NaN or far away, so
        // later prints begin at a usable x again.
        QCOMPARE(surface.CurrentX(), 0.0);
    }

    const Ink ink = inkOtherThan(surface, background(surface));
    QCOMPARE(ink.box, box);
    QCOMPARE(ink.count, count);
    QCOMPARE(inkOf(surface, kBlueRgb).count, count);

    // The surface still draws normally afterwards.
    surface.DrawWidth(1);
    surface.PSet(300, 300, kRed);
    QCOMPARE(pixelAt(surface.image(), 300, 300), kRedRgb);
}

void tst_DrawingSurface::pictureSurvivesCoveringAndMinimising()
{
    TestWindow fixture;
    Window &window = fixture.window;
    PictureBox &picture = fixture.Picture1;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    plotScale(picture);
    picture.PSet(-10, 10, kRed);
    picture.PSet(10, -10, kRed);
    picture.DrawWidth(3);
    picture.PSet(0, 0, kBlue);
    // The window's own client area, right of the picture box.
    window.DrawWidth(5);
    // The window keeps its creation scale of 15 twips per pixel, so this is pixel (650, 100). The
    // pen of width 5 covers 648 to 652 and 98 to 102, and the two corners of that square are
    // checked below.
    window.PSet(650 * 15, 100 * 15, kBlue);

    QCOMPARE(picture.surfaceOrigin(), QPoint(2, 2));
    // Position of the surface's first pixel in window coordinates: the picture box's own position
    // plus its frame of 2 pixels.
    const QPoint inner = picture.geometry().topLeft() + picture.surfaceOrigin();
    // Which client-area pixels must show which colour.
    const QList<std::pair<QPoint, QRgb>> expected{
            {inner, kRedRgb},
            {inner + QPoint(kW - 1, kH - 1), kRedRgb},
            {inner + QPoint(289, 277), kBlueRgb},
            {inner + QPoint(291, 279), kBlueRgb},
            {QPoint(648, 98), kBlueRgb},
            {QPoint(652, 102), kBlueRgb},
            {QPoint(0, 0), qRgb(0, 255, 255)},
            {QPoint(600, 300), qRgb(128, 128, 255)},
    };
    // Returns the failing points as text, so an empty string means a match and a failed comparison
    // names the places that are wrong.
    auto mismatches = [&](const QImage &shot) {
        QStringList wrong;
        for (const auto &[point, rgb] : expected)
            if ((shot.pixel(point) | 0xFF000000u) != rgb)
                wrong << QStringLiteral("%1,%2").arg(point.x()).arg(point.y());
        // The frame is not part of the drawing area.
        if (shot.pixel(inner - QPoint(1, 1)) == kRedRgb || shot.pixel(inner + QPoint(kW, kH)) == kRedRgb)
            wrong << QStringLiteral("frame");
        return wrong.join(QLatin1Char(' '));
    };
    // What reached the screen, and what a repaint from scratch paints.
    auto onScreen = [&] { return mismatches(window.screen()->grabWindow(window.winId()).toImage()); };
    auto repainted = [&] { return mismatches(window.grab().toImage()); };

    // Painting reaches the screen some time after the drawing calls, so this comparison is
    // repeated while events are processed. grab() paints at once and needs no waiting.
    QTRY_COMPARE(onScreen(), QString());
    QCOMPARE(repainted(), QString());

    {
        // The block ends the life of the cover, which uncovers the window again. It reaches 20
        // pixels past the window frame on each side, so no part of the window stays visible.
        QWidget cover;
        cover.setGeometry(window.frameGeometry().adjusted(-20, -20, 20, 20));
        cover.setAutoFillBackground(true);
        QPalette palette = cover.palette();
        palette.setColor(QPalette::Window, Qt::black);
        cover.setPalette(palette);
        cover.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cover));
    }
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(onScreen(), QString());
    QCOMPARE(repainted(), QString());

    // Nothing is drawn again after restoring, so the picture must come from what the surface has
    // kept.
    window.showMinimized();
    QTRY_VERIFY(window.isMinimized());
    window.showNormal();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(onScreen(), QString());
    QCOMPARE(repainted(), QString());
}

// Provides main() with a QApplication and runs the class. The generated moc code is included after
// it because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(tst_DrawingSurface)
#include "tst_drawingsurface.moc"
