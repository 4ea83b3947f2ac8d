#include "fakerandom.h"
#include "graph/build.h"
#include "graph/legibility.h"
#include "graph/random.h"
#include "plot/functionkind.h"
#include "plot/plotwindow.h"
#include "plotarea.h"
#include "testsupport.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScreen>
#include <QTest>
#include <QTime>

#include <algorithm>
#include <array>
#include <clocale>
#include <cmath>
#include <deque>
#include <memory>
#include <vector>

using namespace linfunc;
using namespace linfunc::test;

namespace {

const int kPlotWidth = test::kPlotArea.width();
const int kPlotHeight = test::kPlotArea.height();

const QRgb kGridPx = qRgb(0, 0, 0);
const QRgb kAxisPx = qRgb(0, 255, 0);
const QRgb kClientBack = qRgb(128, 128, 255);

// The x axis covers rows 277..279, the y axis columns 289..291.
const int kAxisRow = plotRow(0);
const int kAxisColumn = plotColumn(0);
bool inXAxis(int y)
{
    return std::abs(y - kAxisRow) <= 1;
}
bool inYAxis(int x)
{
    return std::abs(x - kAxisColumn) <= 1;
}
bool onGridColumn(int x)
{
    return x % 29 == 0;
}
bool onGridRow(int y)
{
    for (int j = -10; j <= 10; ++j)
        if (plotRow(j) == y)
            return true;
    return false;
}

// A dot of three pixels around its rounded centre reaches 1.5 pixels past the
// true point along each axis, so at most 1.5·√2 across the line.
const double kDotReach = 1.5 * std::sqrt(2.0) + 0.01;

// y = |m·x + c| + b when folded, m·x + c + b otherwise.
struct Shape {
    bool folded = false;
    double m = 0;
    double c = 0;
    double b = 0;

    double at(double x) const { return folded ? std::fabs(m * x + c) + b : m * x + c + b; }
    // Where the shape bends, in plot pixels.
    std::vector<QPointF> corners() const
    {
        std::vector<double> xs{-10};
        if (folded && m != 0 && -c / m > -10 && -c / m < 10)
            xs.push_back(-c / m);
        xs.push_back(10);
        std::vector<QPointF> points;
        for (double x : xs)
            points.push_back(toPlot(x, at(x)));
        return points;
    }
};

Shape line(double m, double b)
{
    return {false, m, 0, b};
}
Shape vee(double m, double c, double b)
{
    return {true, m, c, b};
}

double distanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    const double t = std::clamp(QPointF::dotProduct(p - a, ab) / QPointF::dotProduct(ab, ab), 0.0, 1.0);
    const QPointF d = p - (a + t * ab);
    return std::hypot(d.x(), d.y());
}

double distanceToShape(QPointF p, const std::vector<QPointF> &corners)
{
    double nearest = INFINITY;
    for (size_t i = 1; i < corners.size(); ++i)
        nearest = std::min(nearest, distanceToSegment(p, corners[i - 1], corners[i]));
    return nearest;
}

// What is wrong with the curve of one colour: a pixel of it off the shape, or,
// when the whole curve should show, a point of the shape inside the plot that
// no dot covers. Empty when nothing is.
QString curveFault(const QImage &picture, QRgb colour, const Shape &shape, bool whole = true)
{
    const std::vector<QPointF> corners = shape.corners();
    for (int y = 0; y < kPlotHeight; ++y)
        for (int x = 0; x < kPlotWidth; ++x)
            if (pixelAt(picture, x, y) == colour) {
                const double d = distanceToShape(QPointF(x, y), corners);
                if (d > kDotReach)
                    return QStringLiteral("pixel (%1, %2) lies %3 px off the curve").arg(x).arg(y).arg(d);
            }
    if (!whole)
        return {};
    for (double x = -10; x <= 10; x += 1.0 / 256) {
        const QPointF p = toPlot(x, shape.at(x));
        const int px = int(std::floor(p.x() + 0.5));
        const int py = int(std::floor(p.y() + 0.5));
        if (insidePlot(px, py) && pixelAt(picture, px, py) != colour)
            return QStringLiteral("no dot at x = %1 (pixel %2, %3)").arg(x).arg(px).arg(py);
    }
    return {};
}

// Antialiased text mixes its colour into what lies beneath: each channel of
// an ink pixel lies between the two.
bool isBlend(QRgb p, QRgb under, QRgb ink)
{
    const auto between = [](int v, int a, int b) { return v >= std::min(a, b) - 1 && v <= std::max(a, b) + 1; };
    return between(qRed(p), qRed(under), qRed(ink)) && between(qGreen(p), qGreen(under), qGreen(ink))
           && between(qBlue(p), qBlue(under), qBlue(ink));
}

// Nearer the ink than the background in every channel that differs.
bool isDarkInk(QRgb p, QRgb under, QRgb ink)
{
    const auto nearer = [](int v, int a, int b) { return std::abs(v - b) < std::abs(v - a) || a == b; };
    return p != under && isBlend(p, under, ink) && nearer(qRed(p), qRed(under), qRed(ink))
           && nearer(qGreen(p), qGreen(under), qGreen(ink)) && nearer(qBlue(p), qBlue(under), qBlue(ink));
}

// The clock the Build command reads; each test sets the time it wants.
float g_now = 45296.75f; // 12:34:56.75
float testClock()
{
    return g_now;
}

using Draws = FakeRandom::Draws;
const Draws kWine{0.6, 0.1, 0.3}; // 153, 26, 76: 0.3 lies just under 76.5 / 255

// A plot window wired as the program wires it, but with a scripted generator.
struct PlotFixture {
    explicit PlotFixture(int form) : window(functionKind(form), makeBuildCommand(testClock, random)) {}

    bool show()
    {
        window.show();
        return linfunc::test::waitExposed(&window);
    }

    // Fills the boxes the kind has from k, b, c, presses Build and returns the
    // curve colour drawn from r1, r2, r3.
    QRgb build(const QStringList &kbc, const Draws &draws = kWine)
    {
        for (int i = 0; i < 3; ++i)
            if (TextBox *box = window.box(Coefficient(i)))
                box->Text(kbc.value(i));
        random->queue(draws);
        QTest::mouseClick(window.cmd1, Qt::LeftButton);
        return toRgb(window.ForeColor());
    }

    void clear() { QTest::mouseClick(window.Command6, Qt::LeftButton); }

    const QImage &picture() const { return window.Picture1->image(); }
    QRgb pictureBack() const { return toRgb(window.Picture1->BackColor()); }
    QRgb pictureFore() const { return toRgb(window.Picture1->ForeColor()); }
    int legendLineHeight() const { return QFontMetrics(window.surfaceFont(), &window.image()).height(); }

    std::shared_ptr<FakeRandom> random = std::make_shared<FakeRandom>();
    PlotWindow window;
};

// The cells the axis labels are printed in, starting at their ticks; those
// for x = 10 and y = -10 start on the edges and are not seen.
QList<QRect> labelCells(const PictureBox &picture)
{
    const QFontMetrics metrics(picture.surfaceFont(), &picture.image());
    QList<QRect> cells;
    for (int i = -10; i <= 9; ++i)
        cells.append(QRect(plotColumn(i), kAxisRow, metrics.horizontalAdvance(axisLabel(i)), metrics.height()));
    for (int j = -9; j <= 10; ++j)
        if (j != 0)
            cells.append(QRect(kAxisColumn, plotRow(j), metrics.horizontalAdvance(axisLabel(j)), metrics.height()));
    return cells;
}

bool inAnyCell(const QList<QRect> &cells, int x, int y)
{
    for (const QRect &cell : cells)
        if (cell.adjusted(-1, -1, 1, 1).contains(x, y))
            return true;
    return false;
}

// 255·r is exactly n + 0.5.
double halfway(int n)
{
    const double target = n + 0.5;
    double r = target / 255;
    for (int step = 0; step < 8 && 255 * r != target; ++step)
        r = std::nextafter(r, 255 * r < target ? 1.0 : 0.0);
    return r;
}

// The pixels that dots of width 3 cover, each centred where a sample of the
// curve lands: with the point rounded to single precision first, or not.
std::vector<bool> dotsOf(const Shape &shape, bool singlePrecision)
{
    std::vector<bool> covered(size_t(kPlotWidth) * size_t(kPlotHeight));
    for (double x = -10; x <= 10; x += 0.001) {
        const double y = shape.at(x);
        const QPointF p = singlePrecision ? toPlot(float(x), float(y)) : toPlot(x, y);
        const int cx = int(std::floor(p.x() + 0.5));
        const int cy = int(std::floor(p.y() + 0.5));
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (insidePlot(cx + dx, cy + dy))
                    covered[size_t(cy + dy) * size_t(kPlotWidth) + size_t(cx + dx)] = true;
    }
    return covered;
}

QList<QPoint> differences(const std::vector<bool> &a, const std::vector<bool> &b)
{
    QList<QPoint> found;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            found.append(QPoint(int(i % size_t(kPlotWidth)), int(i / size_t(kPlotWidth))));
    return found;
}

} // namespace

Q_DECLARE_METATYPE(Shape)

class tst_Build : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void gridLines();
    void axes();
    void labels();
    void curve();
    void legend_data();
    void legend();
    void secondBuildAddsAndClearStartsAgain();
    void eachKindDrawsItsFormula_data();
    void eachKindDrawsItsFormula();
    void colour_data();
    void colour();
    void colourDifferenceOfPublishedPairs_data();
    void colourDifferenceOfPublishedPairs();
    void contrastOfKnownPairs();
    void hardToSeeColoursAreDrawnAgain_data();
    void hardToSeeColoursAreDrawnAgain();
    void colourTriesAreBounded();
    void reseedsFromTheClockAtEveryBuild();
    void seededGenerator();
    void curveSamplesFromMinusTenByThousandths();
    void hugeInputs_data();
    void hugeInputs();
    void dotsStandAtSinglePrecisionPoints_data();
    void dotsStandAtSinglePrecisionPoints();
};

void tst_Build::initTestCase()
{
    linfunc::test::prepareFonts();
    QCOMPARE(QGuiApplication::primaryScreen()->logicalDotsPerInchY(), 96.0);
#ifdef Q_OS_WIN
    // Qt leaves the C locale alone on Windows; take the user's, as Qt does
    // on Linux, so a Russian run does meet the decimal comma.
    std::setlocale(LC_ALL, "");
#endif
    // A Russian run that silently fell back to "C" would prove nothing.
    if (qEnvironmentVariable("LC_ALL").startsWith(QLatin1String("ru_RU")))
        QCOMPARE(std::localeconv()->decimal_point, ",");
}

void tst_Build::init()
{
    g_now = 45296.75f;
}

void tst_Build::cleanup()
{
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void tst_Build::gridLines()
{
    PlotFixture f(3);
    QVERIFY(f.show());
    const QRgb curve = f.build({"2", "-3"});
    const QImage &picture = f.picture();
    QCOMPARE(f.window.Picture1->surfaceSize(), QSize(kPlotWidth, kPlotHeight));
    // x = 10 and y = -10 lie on the last column and row.
    QCOMPARE(plotColumn(10), kPlotWidth - 1);
    QCOMPARE(plotRow(-10), kPlotHeight - 1);

    // Each line is black from edge to edge, where no axis or curve lies over it.
    for (int i = -10; i <= 10; ++i) {
        if (i == 0)
            continue;
        const int x = plotColumn(i);
        for (int y = 0; y < kPlotHeight; ++y) {
            const QRgb p = pixelAt(picture, x, y);
            QVERIFY2(p == kGridPx || inXAxis(y) || p == curve,
                     qPrintable(QStringLiteral("x = %1 at row %2").arg(i).arg(y)));
        }
        const int y = plotRow(i);
        for (int x = 0; x < kPlotWidth; ++x) {
            const QRgb p = pixelAt(picture, x, y);
            QVERIFY2(p == kGridPx || inYAxis(x) || p == curve,
                     qPrintable(QStringLiteral("y = %1 at column %2").arg(i).arg(x)));
        }
    }

    // Between the lines and away from the labels there is nothing black.
    const QList<QRect> cells = labelCells(*f.window.Picture1);
    const QRgb back = f.pictureBack();
    for (int y = 0; y < kPlotHeight; ++y) {
        for (int x = 0; x < kPlotWidth; ++x) {
            if (onGridColumn(x) || onGridRow(y) || inXAxis(y) || inYAxis(x) || inAnyCell(cells, x, y))
                continue;
            const QRgb p = pixelAt(picture, x, y);
            QVERIFY2(p == back || p == curve,
                     qPrintable(QStringLiteral("pixel (%1, %2) is %3").arg(x).arg(y).arg(p, 8, 16)));
        }
    }
}

void tst_Build::axes()
{
    PlotFixture f(3);
    QVERIFY(f.show());
    const QRgb curve = f.build({"2", "-3"});
    const QImage &picture = f.picture();
    const QRgb tick = f.pictureFore();
    const QList<QRect> cells = labelCells(*f.window.Picture1);

    // Three rows of green; only the ticks on the grid columns and the curve break them.
    for (int x = 0; x < kPlotWidth; ++x) {
        for (int y = kAxisRow - 1; y <= kAxisRow + 1; ++y) {
            const QRgb p = pixelAt(picture, x, y);
            const bool isTick = y == kAxisRow && onGridColumn(x) && p == tick;
            QVERIFY2(p == kAxisPx || isTick || p == curve,
                     qPrintable(QStringLiteral("x axis at (%1, %2)").arg(x).arg(y)));
        }
        if (!inYAxis(x)) {
            QVERIFY2(pixelAt(picture, x, kAxisRow - 2) != kAxisPx, qPrintable(QString::number(x)));
            QVERIFY2(pixelAt(picture, x, kAxisRow + 2) != kAxisPx, qPrintable(QString::number(x)));
        }
    }
    // Three columns of green; the ticks, the curve and the minus signs of the
    // labels below zero, which start on the middle column, break them.
    for (int y = 0; y < kPlotHeight; ++y) {
        for (int x = kAxisColumn - 1; x <= kAxisColumn + 1; ++x) {
            const QRgb p = pixelAt(picture, x, y);
            const bool isTick = x == kAxisColumn && onGridRow(y) && p == tick;
            const bool isLabel = x >= kAxisColumn && inAnyCell(cells, x, y) && y > kAxisRow + 1;
            QVERIFY2(p == kAxisPx || isTick || isLabel || p == curve,
                     qPrintable(QStringLiteral("y axis at (%1, %2)").arg(x).arg(y)));
        }
        if (!inXAxis(y)) {
            QVERIFY2(pixelAt(picture, kAxisColumn - 2, y) != kAxisPx, qPrintable(QString::number(y)));
            QVERIFY2(pixelAt(picture, kAxisColumn + 2, y) != kAxisPx, qPrintable(QString::number(y)));
        }
    }
    // The green is there, not merely unbroken by something else.
    QVERIFY(inkOf(picture, kAxisPx, QRect(0, kAxisRow - 1, kPlotWidth, 3)).count > 3 * kPlotWidth * 9 / 10);
    QVERIFY(inkOf(picture, kAxisPx, QRect(kAxisColumn - 1, 0, 3, kPlotHeight)).count > 3 * kPlotHeight * 8 / 10);
}

void tst_Build::labels()
{
    PlotFixture f(3);
    QVERIFY(f.show());
    const QRgb curve = f.build({"2", "-3"});
    const QImage &picture = f.picture();
    const QRgb back = f.pictureBack();
    const QRgb fore = f.pictureFore();

    // A one-pixel tick in the plot area's own colour on each integer of both axes.
    for (int i = -10; i <= 10; ++i) {
        const QList<QPoint> ticks{{plotColumn(i), kAxisRow}, {kAxisColumn, plotRow(i)}};
        for (const QPoint &t : ticks) {
            if (pixelAt(picture, t.x(), t.y()) == curve)
                continue;
            const QByteArray what = QStringLiteral("tick %1 at (%2, %3)").arg(i).arg(t.x()).arg(t.y()).toUtf8();
            QVERIFY2(pixelAt(picture, t.x(), t.y()) == fore, what);
            const bool onX = t.y() == kAxisRow && t.x() != kAxisColumn;
            const QPoint along = onX ? QPoint(1, 0) : QPoint(0, 1);
            for (const QPoint &n : {t - along, t + along})
                if (insidePlot(n.x(), n.y()) && pixelAt(picture, n.x(), n.y()) != curve)
                    QVERIFY2(pixelAt(picture, n.x(), n.y()) == kAxisPx, what);
        }
    }

    // Each label's ink lies to the right of and below its tick, in the plot
    // area's colour; gridLines shows there is none anywhere else.
    const QList<QRect> cells = labelCells(*f.window.Picture1);
    for (const QRect &cell : cells) {
        int dark = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y) {
            for (int x = cell.left(); x <= cell.right(); ++x) {
                if (!insidePlot(x, y) || onGridColumn(x) || onGridRow(y) || inXAxis(y) || inYAxis(x))
                    continue;
                const QRgb p = pixelAt(picture, x, y);
                if (p == back || p == curve)
                    continue;
                QVERIFY2(isBlend(p, back, fore), qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
                dark += isDarkInk(p, back, fore);
            }
        }
        QVERIFY2(dark >= 3, qPrintable(QStringLiteral("label at (%1, %2)").arg(cell.x()).arg(cell.y())));
    }
}

void tst_Build::curve()
{
    PlotFixture f(3);
    QVERIFY(f.show());
    const QRgb curve = f.build({"2", "-3"});
    QCOMPARE(curve, qRgb(153, 26, 76));
    const QString fault = curveFault(f.picture(), curve, line(2, -3));
    QVERIFY2(fault.isEmpty(), qPrintable(fault));

    // From (-3.5, -10) to (6.5, 10), clipped at the bottom and top edges.
    const QRect bounds = inkOf(f.picture(), curve, surfaceRect(*f.window.Picture1)).box;
    QCOMPARE(bounds.top(), 0);
    QCOMPARE(bounds.bottom(), kPlotHeight - 1);
    QVERIFY2(std::abs(bounds.left() - toPlot(-3.5, 0).x()) <= 2, qPrintable(QString::number(bounds.left())));
    QVERIFY2(std::abs(bounds.right() - toPlot(6.5, 0).x()) <= 2, qPrintable(QString::number(bounds.right())));
}

void tst_Build::legend_data()
{
    QTest::addColumn<int>("form");
    // Form3's window font is bold already, Form4's is not.
    QTest::newRow("Form3") << 3;
    QTest::newRow("Form4") << 4;
}

void tst_Build::legend()
{
    QFETCH(int, form);
    const QString text = QStringLiteral(" k= 2 b=-3");
    PlotFixture f(form);
    QVERIFY(f.show());
    const QRgb curve = f.build({"2", "-3"});
    QCOMPARE(f.window.printedLines(), QStringList{text});
    QVERIFY(f.window.FontBold());

    // One line at the top-left corner, after its leading blank, and nothing
    // else on the client area.
    const QImage &client = f.window.image();
    const int lineHeight = f.legendLineHeight();
    const Ink ink = inkOtherThan(client, kClientBack, surfaceRect(f.window));
    QVERIFY2(ink.box.left() >= 2 && ink.box.left() <= 8, qPrintable(QString::number(ink.box.left())));
    QVERIFY2(ink.box.top() <= 5, qPrintable(QString::number(ink.box.top())));
    QVERIFY2(ink.box.bottom() < lineHeight, qPrintable(QString::number(ink.box.bottom())));

    // In the curve colour.
    for (int y = ink.box.top(); y <= ink.box.bottom(); ++y)
        for (int x = ink.box.left(); x <= ink.box.right(); ++x)
            QVERIFY2(isBlend(pixelAt(client, x, y), kClientBack, curve),
                     qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
    QVERIFY(inkOf(client, curve, ink.box).count >= 20);

    // Bold: more ink than the same text in the plain window font.
    PlotWindow plain(functionKind(form));
    plain.FontBold(false);
    plain.ForeColor(f.window.ForeColor());
    plain.Print(text);
    const Ink plainInk = inkOtherThan(plain.image(), kClientBack, surfaceRect(plain));
    QVERIFY2(ink.count > plainInk.count, qPrintable(QStringLiteral("%1 vs %2").arg(ink.count).arg(plainInk.count)));

    // And the screen shows it, in the strip left of the plot.
    const QRect strip(0, 0, f.window.Picture1->x(), lineHeight);
    const QImage wanted = client.copy(strip).convertToFormat(QImage::Format_RGB32);
    const auto shown = [&] { return f.window.grab().toImage().copy(strip).convertToFormat(QImage::Format_RGB32); };
    for (int i = 0; i < 50 && shown() != wanted; ++i)
        linfunc::test::wait(100);
    QCOMPARE(shown(), wanted);
}

void tst_Build::secondBuildAddsAndClearStartsAgain()
{
    PlotFixture f(3);
    QVERIFY(f.show());
    const QRgb first = f.build({"2", "-3"});
    const int firstPixels = inkOf(f.picture(), first, surfaceRect(*f.window.Picture1)).count;
    // Where the first curve crosses grid lines away from the second one.
    QList<QPoint> crossings;
    for (int i : {-3, -2, -1, 4, 5, 6})
        crossings.append(QPoint(plotColumn(i), plotRow(2 * i - 3)));
    for (const QPoint &c : crossings)
        QCOMPARE(pixelAt(f.picture(), c.x(), c.y()), first);

    const QRgb second = f.build({"-1", "4"}, {0.1, 0.15, 0.4});
    QVERIFY(second != first);
    QCOMPARE(f.window.printedLines(), (QStringList{" k= 2 b=-3", " k=-1 b= 4"}));

    // The second legend line stands one line below the first.
    const QImage &client = f.window.image();
    const int lineHeight = f.legendLineHeight();
    const QRect firstLine = inkOf(client, first, surfaceRect(f.window)).box;
    const QRect secondLine = inkOf(client, second, surfaceRect(f.window)).box;
    QVERIFY(!firstLine.isEmpty() && !secondLine.isEmpty());
    QVERIFY2(firstLine.bottom() < lineHeight, qPrintable(QString::number(firstLine.bottom())));
    QVERIFY2(secondLine.top() >= lineHeight && secondLine.bottom() < 2 * lineHeight,
             qPrintable(QStringLiteral("%1..%2").arg(secondLine.top()).arg(secondLine.bottom())));
    QVERIFY(std::abs(secondLine.left() - firstLine.left()) <= 2);

    // Both curves show; the new grid runs across the first.
    QString fault = curveFault(f.picture(), second, line(-1, 4));
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    fault = curveFault(f.picture(), first, line(2, -3), false);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    const int firstLeft = inkOf(f.picture(), first, surfaceRect(*f.window.Picture1)).count;
    QVERIFY2(firstLeft > firstPixels * 8 / 10, qPrintable(QStringLiteral("%1 of %2").arg(firstLeft).arg(firstPixels)));
    for (const QPoint &c : crossings)
        QCOMPARE(pixelAt(f.picture(), c.x(), c.y()), kGridPx);

    // Clear, then Build: one legend line at the top again, and only the new colour.
    f.clear();
    const QRgb third = f.build({"1", "1"}, {0.4, 0.1, 0.2});
    QCOMPARE(f.window.printedLines(), QStringList{" k= 1 b= 1"});
    const Ink ink = inkOtherThan(client, kClientBack, surfaceRect(f.window));
    QVERIFY2(ink.box.top() <= 5 && ink.box.bottom() < lineHeight, qPrintable(QString::number(ink.box.top())));
    QVERIFY(inkOf(client, third, ink.box).count >= 20);
    for (const QRgb gone : {first, second}) {
        QVERIFY(inkOf(client, gone, surfaceRect(f.window)).count == 0);
        QVERIFY(inkOf(f.picture(), gone, surfaceRect(*f.window.Picture1)).count == 0);
    }
    fault = curveFault(f.picture(), third, line(1, 1));
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void tst_Build::eachKindDrawsItsFormula_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<QStringList>("kbc");
    QTest::addColumn<QString>("legend");
    QTest::addColumn<Shape>("shape");

    const QStringList empty{"", "", ""};
    QTest::newRow("Form1 k=0.5") << 1 << QStringList{"0.5"} << "     k= .5" << line(0.5, 0);
    QTest::newRow("Form1 empty: y = 0") << 1 << empty << "     k= 0" << line(0, 0);
    QTest::newRow("Form1 '2,5' reads as 2") << 1 << QStringList{"2,5"} << "     k= 2" << line(2, 0);
    QTest::newRow("Form2 empty: y = x") << 2 << empty << "     b= 0" << line(1, 0);
    QTest::newRow("Form2 b=-2.5") << 2 << QStringList{"", "-2.5"} << "     b=-2.5" << line(1, -2.5);
    QTest::newRow("Form3 k=2 b=-3") << 3 << QStringList{"2", "-3"} << " k= 2 b=-3" << line(2, -3);
    QTest::newRow("Form3 empty: y = 0") << 3 << empty << " k= 0 b= 0" << line(0, 0);
    QTest::newRow("Form4 k=1 b=-5: vertex (0, -5)") << 4 << QStringList{"1", "-5"} << " k= 1 b=-5" << vee(1, 0, -5);
    QTest::newRow("Form4 k=-2 b=1: vertex (0, 1)") << 4 << QStringList{"-2", "1"} << " k=-2 b= 1" << vee(-2, 0, 1);
    QTest::newRow("Form4 empty: y = 0") << 4 << empty << " k= 0 b= 0" << vee(0, 0, 0);
    QTest::newRow("Form5 k=1 c=2 b=1: vertex (-2, 1)")
            << 5 << QStringList{"1", "1", "2"} << " k= 1 c= 2 b= 1" << vee(1, 2, 1);
    QTest::newRow("Form5 empty: y = 0") << 5 << empty << " k= 0 c= 0 b= 0" << vee(0, 0, 0);
}

void tst_Build::eachKindDrawsItsFormula()
{
    QFETCH(int, form);
    QFETCH(QStringList, kbc);
    QFETCH(QString, legend);
    QFETCH(Shape, shape);

    PlotFixture f(form);
    QVERIFY(f.show());
    const QRgb curve = f.build(kbc);
    QCOMPARE(f.window.printedLines(), QStringList{legend});
    QVERIFY(inkOf(f.window.image(), curve, surfaceRect(f.window)).count >= 20);
    const QString fault = curveFault(f.picture(), curve, shape);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));

    const std::vector<QPointF> corners = shape.corners();
    if (corners.size() == 3) {
        // The lowest dot is the vertex.
        const QRect bounds = inkOf(f.picture(), curve, surfaceRect(*f.window.Picture1)).box;
        const QPointF vertex = corners[1];
        QVERIFY2(std::abs(bounds.bottom() - vertex.y()) <= 2, qPrintable(QString::number(bounds.bottom())));
        const QRect lowest = inkOf(f.picture(), curve, QRect(0, bounds.bottom(), kPlotWidth, 1)).box;
        for (const int x : {lowest.left(), lowest.right()})
            QVERIFY2(std::abs(x - vertex.x()) <= 2, qPrintable(QString::number(x)));
    }
    if (shape.at(-10) == 0 && shape.at(10) == 0) {
        // y = 0 lies over the whole x axis: no green is left there.
        QCOMPARE(inkOf(f.picture(), kAxisPx, QRect(0, kAxisRow - 1, kPlotWidth, 3)).count, 0);
    }
}

void tst_Build::colour_data()
{
    QTest::addColumn<Draws>("draws");
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");

    // Each a colour that stands out from both backgrounds, so that it is the
    // first and only one drawn.
    QTest::newRow("halves to even: 127.5, 26.5, 0.5 x 255")
            << Draws{halfway(127), halfway(26), halfway(0)} << 128 << 26 << 0;
    QTest::newRow("just off a half: nearest")
            << Draws{std::nextafter(halfway(26), 1.0), std::nextafter(halfway(27), 0.0), halfway(254)} << 27 << 27
            << 254;
    QTest::newRow("ends of [0, 1)") << Draws{0.0, 0.0, std::nextafter(1.0, 0.0)} << 0 << 0 << 255;
    QTest::newRow("each channel its own draw") << Draws{10 / 255.0, 60 / 255.0, 120 / 255.0} << 10 << 60 << 120;
}

void tst_Build::colour()
{
    QFETCH(Draws, draws);
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);
    for (int n : {0, 26, 27, 127, 254})
        QCOMPARE(255 * halfway(n), n + 0.5);

    PlotFixture f(4);
    QVERIFY(f.show());
    QVERIFY(!f.window.FontBold());
    const ColorValue pictureFore = f.window.Picture1->ForeColor();
    f.build({"1", "0"}, draws);

    QCOMPARE(f.random->seeds, QList<float>{45296.75f});
    QCOMPARE(f.random->calls, (QStringList{"seed", "next", "next", "next"}));
    QVERIFY(!f.random->ranDry);
    const ColorValue expected = ColorValue(red + 256 * green + 65536 * blue);
    QCOMPARE(f.window.ForeColor(), expected);
    QVERIFY(f.window.FontBold());
    // The labels keep the plot area's own colour.
    QCOMPARE(f.window.Picture1->ForeColor(), pictureFore);
    // The curve and the legend are drawn in it.
    QCOMPARE(pixelAt(f.picture(), plotColumn(5), plotRow(5)), qRgb(red, green, blue));
    QVERIFY(inkOf(f.window.image(), qRgb(red, green, blue), surfaceRect(f.window)).count > 0);

    f.clear();
    QCOMPARE(f.window.ForeColor(), expected);
    QVERIFY(f.window.FontBold());
}

Q_DECLARE_METATYPE(CieLab)

void tst_Build::colourDifferenceOfPublishedPairs_data()
{
    QTest::addColumn<CieLab>("one");
    QTest::addColumn<CieLab>("two");
    QTest::addColumn<double>("difference");
    // From the test data published with the CIEDE2000 formula's
    // implementation notes: near-blue pairs, hue angles on either side of 0
    // and 180 degrees, large differences and near-black.
    QTest::newRow("blue, chroma") << CieLab{50, 2.6772, -79.7751} << CieLab{50, 0, -82.7485} << 2.0425;
    QTest::newRow("blue, more chroma") << CieLab{50, 3.1571, -77.2803} << CieLab{50, 0, -82.7485} << 2.8615;
    QTest::newRow("blue, most chroma") << CieLab{50, 2.8361, -74.0200} << CieLab{50, 0, -82.7485} << 3.4412;
    QTest::newRow("grey to a tint") << CieLab{50, 0, 0} << CieLab{50, -1, 2} << 2.3669;
    QTest::newRow("hues across 180 degrees") << CieLab{50, 2.49, -0.001} << CieLab{50, -2.49, 0.0009} << 7.1792;
    QTest::newRow("hues just past 180 degrees") << CieLab{50, 2.49, -0.001} << CieLab{50, -2.49, 0.0011} << 7.2195;
    QTest::newRow("large, lighter") << CieLab{50, 2.5, 0} << CieLab{73, 25, -18} << 27.1492;
    QTest::newRow("large, yellower") << CieLab{50, 2.5, 0} << CieLab{61, -5, 29} << 22.8977;
    QTest::newRow("large, greener") << CieLab{50, 2.5, 0} << CieLab{56, -27, -3} << 31.9030;
    QTest::newRow("large, redder") << CieLab{50, 2.5, 0} << CieLab{58, 24, 15} << 19.4535;
    QTest::newRow("green pair") << CieLab{60.2574, -34.0099, 36.2677} << CieLab{60.4626, -34.1751, 39.4387} << 1.2644;
    QTest::newRow("near black") << CieLab{2.0776, 0.0795, -1.1350} << CieLab{0.9033, -0.0636, -0.5514} << 0.9082;
}

void tst_Build::colourDifferenceOfPublishedPairs()
{
    QFETCH(CieLab, one);
    QFETCH(CieLab, two);
    QFETCH(double, difference);
    QVERIFY2(std::abs(ciede2000(one, two) - difference) < 5e-5, qPrintable(QString::number(ciede2000(one, two))));
    QVERIFY2(std::abs(ciede2000(two, one) - difference) < 5e-5, qPrintable(QString::number(ciede2000(two, one))));
}

void tst_Build::contrastOfKnownPairs()
{
    QCOMPARE(contrastRatio(qRgb(0, 0, 0), qRgb(255, 255, 255)), 21.0);
    QCOMPARE(contrastRatio(qRgb(128, 128, 255), qRgb(128, 128, 255)), 1.0);
    // #767676 is the lightest grey that keeps 4.5:1 on white.
    QVERIFY(contrastRatio(qRgb(0x76, 0x76, 0x76), qRgb(255, 255, 255)) >= 4.5);
    QVERIFY(contrastRatio(qRgb(255, 255, 255), qRgb(0x77, 0x77, 0x77)) < 4.5);
    // White in CIELAB: L 100, no hue.
    const CieLab white = toCieLab(qRgb(255, 255, 255));
    QVERIFY(std::abs(white.L - 100) < 1e-3 && std::abs(white.a) < 1e-3 && std::abs(white.b) < 1e-3);
}

void tst_Build::hardToSeeColoursAreDrawnAgain_data()
{
    QTest::addColumn<Draws>("first");
    const auto draws = [](int red, int green, int blue) { return Draws{red / 255.0, green / 255.0, blue / 255.0}; };
    // Legend lines that a class could hardly read on the window's #8080FF.
    QTest::newRow("#906CC6 on the window, 1.25:1") << draws(0x90, 0x6C, 0xC6);
    QTest::newRow("#5C77E3 on the window, 1.24:1") << draws(0x5C, 0x77, 0xE3);
    QTest::newRow("#26B9F0 on the window, 1.44:1") << draws(0x26, 0xB9, 0xF0);
    QTest::newRow("the window's own colour") << draws(128, 128, 255);
    QTest::newRow("red as light as the window") << draws(255, 0, 0);
    // Curves that vanish into the plot area.
    QTest::newRow("white on the plot area") << draws(255, 255, 255);
    QTest::newRow("yellow as light as the plot area") << draws(255, 255, 128);
}

// The draw is made again, and only the second colour shows anywhere.
void tst_Build::hardToSeeColoursAreDrawnAgain()
{
    QFETCH(Draws, first);
    PlotFixture f(3);
    QVERIFY(f.show());
    const QRgb rejected = qRgb(int(std::nearbyint(first[0] * 255)), int(std::nearbyint(first[1] * 255)),
                               int(std::nearbyint(first[2] * 255)));
    QVERIFY(!legibleOn(rejected, kClientBack) || !legibleOn(rejected, f.pictureBack()));
    f.random->queue(first);
    const QRgb drawn = f.build({"1", "0"}, kWine);

    QCOMPARE(drawn, qRgb(153, 26, 76));
    QCOMPARE(f.random->calls, (QStringList{"seed", "next", "next", "next", "next", "next", "next"}));
    QCOMPARE(pixelAt(f.picture(), plotColumn(5), plotRow(5)), drawn);
    QVERIFY(inkOf(f.window.image(), drawn, surfaceRect(f.window)).count > 0);
    if (rejected != kClientBack)
        QCOMPARE(inkOf(f.window.image(), rejected, surfaceRect(f.window)).count, 0);
    QCOMPARE(inkOf(f.picture(), rejected, surfaceRect(*f.window.Picture1)).count, 0);
}

// A generator that offers nothing legible still ends the Build, in the most
// legible colour it offered.
void tst_Build::colourTriesAreBounded()
{
    PlotFixture f(3);
    QVERIFY(f.show());
    const Draws white{std::nextafter(1.0, 0.0), std::nextafter(1.0, 0.0), std::nextafter(1.0, 0.0)};
    const Draws lilac{0x90 / 255.0, 0x6C / 255.0, 0xC6 / 255.0};
    for (int i = 0; i < kMostColourTries * 2; ++i)
        f.random->queue(i == 40 ? lilac : white);
    const QRgb drawn = f.build({"1", "0"});
    QCOMPARE(drawn, qRgb(0x90, 0x6C, 0xC6));
    QCOMPARE(f.random->calls.size(), 1 + 3 * kMostColourTries);
    QVERIFY(!f.random->ranDry);
    QCOMPARE(f.window.printedLines().size(), 1);
}

void tst_Build::reseedsFromTheClockAtEveryBuild()
{
    PlotFixture f(2);
    QVERIFY(f.show());
    g_now = 100.25f;
    f.build({});
    g_now = 86399.5f;
    f.build({});
    QCOMPARE(f.random->seeds, (QList<float>{100.25f, 86399.5f}));
    QCOMPARE(f.random->calls, (QStringList{"seed", "next", "next", "next", "seed", "next", "next", "next"}));
}

void tst_Build::seededGenerator()
{
    // One time of day gives one sequence; the fraction of a second counts.
    SeededRandom a, b, other;
    a.seed(45296.75f);
    b.seed(45296.75f);
    other.seed(45296.25f);
    std::array<double, 3> fromA{}, fromB{}, fromOther{};
    for (size_t i = 0; i < 3; ++i) {
        fromA[i] = a.next();
        fromB[i] = b.next();
        fromOther[i] = other.next();
    }
    QVERIFY(fromA == fromB);
    QVERIFY(fromA != fromOther);

    double sum = 0;
    double lowest = 1, highest = 0;
    constexpr int kDraws = 100000;
    for (int i = 0; i < kDraws; ++i) {
        const double v = a.next();
        QVERIFY2(v >= 0 && v < 1, qPrintable(QString::number(v, 'g', 17)));
        sum += v;
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    QVERIFY2(std::abs(sum / kDraws - 0.5) < 0.01, qPrintable(QString::number(sum / kDraws)));
    QVERIFY(lowest < 0.001 && highest > 0.999);

    // The program's clock: seconds since midnight.
    const double now = QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
    const double read = secondsSinceMidnight();
    QVERIFY2(read >= 0 && read < 86400, qPrintable(QString::number(read)));
    QVERIFY2(std::abs(read - now) < 2 || std::abs(read - now) > 86398, qPrintable(QString::number(read - now)));
}

void tst_Build::curveSamplesFromMinusTenByThousandths()
{
    PlotFixture f(3);
    QVERIFY(f.show());
    int visited = 0;
    drawCurve(
            *f.window.Picture1,
            [&visited](double x) {
                ++visited;
                return x;
            },
            kBlack);
    QCOMPARE(visited, 20001);
    f.clear();

    // So steep that a dot shows only where k·x + b is within a few millionths
    // of zero: then it shows where x itself lies.
    const QRect picture = surfaceRect(*f.window.Picture1);
    QRgb curve = f.build({"1e12", "1e13"});
    QCOMPARE(inkOf(f.picture(), curve, picture).box, QRect(0, kAxisRow - 1, 2, 3));

    // The last x is just below 10: 10 itself would put the dot on the axis
    // row, and x past 10 would put none.
    f.clear();
    curve = f.build({"1e12", "-1e13"});
    const QRect last = inkOf(f.picture(), curve, picture).box;
    QCOMPARE(last.left(), kPlotWidth - 2);
    QCOMPARE(last.right(), kPlotWidth - 1);
    QCOMPARE(last.height(), 3);
    const double y = 10 - last.center().y() * 20.0 / (kPlotHeight - 1);
    QVERIFY2(y < -0.02 && y > -0.5, qPrintable(QString::number(y)));

    // One dot for each step of 0.001: at y = 500x they stand 0.5 apart, as
    // separate dots along the y axis.
    f.clear();
    curve = f.build({"500", "0"});
    int dots = 0;
    bool inDot = false;
    for (int row = 10; row < kPlotHeight - 10; ++row) {
        const bool here = pixelAt(f.picture(), kAxisColumn, row) == curve;
        dots += here && !inDot;
        inDot = here;
    }
    QCOMPARE(dots, 39);
}

void tst_Build::hugeInputs_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<QStringList>("kbc");
    QTest::addColumn<QString>("legend");
    // What shows of the first curve; with enormous coefficients y is within
    // the plot only where x is exactly 0 or ±1, which no sample is.
    QTest::addColumn<bool>("shows");
    QTest::addColumn<Shape>("shape");

    const QString largest = QStringLiteral("1.79769313486232E+308");
    const QString megabyte(1 << 20, u'9');
    const Shape none;
    QTest::newRow("Form3 beyond a double")
            << 3 << QStringList{"1e400", "-1e400"} << QStringLiteral(" k= %1 b=-%1").arg(largest) << false << none;
    QTest::newRow("Form3 1e308") << 3 << QStringList{"1e308", "1e308"} << " k= 1E+308 b= 1E+308" << false << none;
    QTest::newRow("Form3 too small for a double")
            << 3 << QStringList{"1e-400", "-1e-400"} << " k= 0 b= 0" << true << line(0, 0);
    QTest::newRow("Form3 long exponent") << 3 << QStringList{"1e99999999999999999999999", "-1e-99999999999999999999"}
                                         << QStringLiteral(" k= %1 b= 0").arg(largest) << false << none;
    QTest::newRow("Form3 a megabyte of digits") << 3 << QStringList{megabyte, "-" + QString(1 << 20, u'0') + "1"}
                                                << QStringLiteral(" k= %1 b=-1").arg(largest) << false << none;
    QTest::newRow("Form3 a megabyte after the point")
            << 3 << QStringList{"." + QString(1 << 20, u'0') + "5", "2." + QString(1 << 20, u'3')}
            << " k= 0 b= 2.33333333333333" << true << line(0, 7.0 / 3);
    QTest::newRow("Form1 beyond a double")
            << 1 << QStringList{"1e400"} << QStringLiteral("     k= %1").arg(largest) << false << none;
    QTest::newRow("Form2 beyond a double")
            << 2 << QStringList{"", "-1e400"} << QStringLiteral("     b=-%1").arg(largest) << false << none;
    QTest::newRow("Form4 1e308 and -1e308")
            << 4 << QStringList{"1e308", "-1e308"} << " k= 1E+308 b=-1E+308" << false << none;
    QTest::newRow("Form5 k=1e308 c=-1e308")
            << 5 << QStringList{"1e308", "", "-1e308"} << " k= 1E+308 c=-1E+308 b= 0" << false << none;
    QTest::newRow("Form5 all beyond a double") << 5 << QStringList{"-1e400", "1e400", "1e400"}
                                               << QStringLiteral(" k=-%1 c= %1 b= %1").arg(largest) << false << none;
}

void tst_Build::hugeInputs()
{
    QFETCH(int, form);
    QFETCH(QStringList, kbc);
    QFETCH(QString, legend);
    QFETCH(bool, shows);
    QFETCH(Shape, shape);

    PlotFixture f(form);
    QVERIFY(f.show());
    const QRgb huge = f.build(kbc);
    for (int i = 0; i < 3; ++i)
        if (TextBox *box = f.window.box(Coefficient(i)))
            QVERIFY(box->Text() == kbc.value(i));
    QCOMPARE(f.window.printedLines().value(0), legend);
    if (shows) {
        const QString fault = curveFault(f.picture(), huge, shape);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    } else {
        QVERIFY(inkOf(f.picture(), huge, surfaceRect(*f.window.Picture1)).count == 0);
    }

    // The next Build is right: y = x in every kind but Form4, which has y = |x|.
    struct Next {
        QStringList kbc;
        QString legend;
        Shape shape;
    };
    static const std::array<Next, 5> next{{
            {{"1"}, "     k= 1", line(1, 0)},
            {{"", "0"}, "     b= 0", line(1, 0)},
            {{"1", "0"}, " k= 1 b= 0", line(1, 0)},
            {{"1", "0"}, " k= 1 b= 0", vee(1, 0, 0)},
            {{"1", "-10", "10"}, " k= 1 c= 10 b=-10", vee(1, 10, -10)},
    }};
    const Next &then = next[size_t(form - 1)];
    const QRgb curve = f.build(then.kbc, {0.1, 0.15, 0.4});
    QVERIFY(curve != huge);
    QCOMPARE(f.window.printedLines(), (QStringList{legend, then.legend}));
    const QString fault = curveFault(f.picture(), curve, then.shape);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void tst_Build::dotsStandAtSinglePrecisionPoints_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<QStringList>("kbc");
    QTest::addColumn<Shape>("shape");
    // Where a dot shows only because its point was rounded to single
    // precision before it was mapped.
    QTest::addColumn<QList<QPoint>>("singleOnly");

    QTest::newRow("Form1 y = x") << 1 << QStringList{"1"} << line(1, 0)
                                 << QList<QPoint>{{509, 71}, {364, 210}, {219, 349}, {74, 488}};
    QTest::newRow("Form3 y = 2x - 3") << 3 << QStringList{"2", "-3"} << line(2, -3) << QList<QPoint>{};
    QTest::newRow("Form4 y = |-2x| + 1") << 4 << QStringList{"-2", "1"} << vee(-2, 0, 1) << QList<QPoint>{};
    QTest::newRow("Form5 y = |0.3x + 1.7| - 4.1")
            << 5 << QStringList{"0.3", "-4.1", "1.7"} << vee(0.3, 1.7, -4.1) << QList<QPoint>{};
}

// Build rounds every point of the curve to single precision before it maps
// it; the dots are exactly those of such points.
void tst_Build::dotsStandAtSinglePrecisionPoints()
{
    QFETCH(int, form);
    QFETCH(QStringList, kbc);
    QFETCH(Shape, shape);
    QFETCH(QList<QPoint>, singleOnly);

    const std::vector<bool> expected = dotsOf(shape, true);
    QCOMPARE(differences(expected, dotsOf(shape, false)), singleOnly);

    PlotFixture f(form);
    QVERIFY(f.show());
    const QRgb curve = f.build(kbc);
    std::vector<bool> drawn(expected.size());
    for (int y = 0; y < kPlotHeight; ++y)
        for (int x = 0; x < kPlotWidth; ++x)
            drawn[size_t(y) * size_t(kPlotWidth) + size_t(x)] = pixelAt(f.picture(), x, y) == curve;
    const QList<QPoint> wrong = differences(drawn, expected);
    if (!wrong.isEmpty()) {
        const QPoint first = wrong.first();
        const bool missing = expected[size_t(first.y()) * size_t(kPlotWidth) + size_t(first.x())];
        QFAIL(qPrintable(QStringLiteral("%1 pixels differ from single-precision dots, the first at (%2, %3): %4")
                                 .arg(wrong.size())
                                 .arg(first.x())
                                 .arg(first.y())
                                 .arg(missing ? "no dot where one belongs" : "a dot where none belongs")));
    }
}

QTEST_MAIN(tst_Build)
#include "tst_build.moc"
