/*
 * Draws lines, squares and areas into a 20 x 10 image and measures the ink they leave. blank()
 * makes the image, RasterImage::open lets the drawing functions write into it, and inkIn() then
 * finds the changed pixels by comparing them with the background. The expected boxes are in device
 * pixels, while the area fillArea returns is in logical ones. Qt Test runs a test once for each
 * row of its _data function, and the tests share nothing but constants and helpers.
 */
#include "ink.h"
#include "toolkit/raster.h"

#include <QTest>

#include <limits>

using namespace linfunc;

namespace {

constexpr QRgb kBack = qRgb(255, 255, 255);
constexpr QRgb kInk = qRgb(0, 0, 255);
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Finite, but far beyond the range of int: such a coordinate has to be clipped before it can
// become a pixel number.
constexpr double kFar = 1e300;

// 20 x 10 logical pixels, filled with the background.
QImage blank(qreal ratio = 1.0)
{
    return surfaceImage(QSize(20, 10), ratio, 3780, kBack);
}

// The box and the number of device pixels that are not background.
std::pair<QRect, int> inkIn(const QImage &image)
{
    const auto [box, count] = test::inkOtherThan(test::devicePixels(image), kBack);
    return {box, count};
}

} // namespace

class tst_Raster : public QObject
{
    Q_OBJECT

private slots:
    void draw_data();
    void draw();
    void fractionalRatio_data();
    void fractionalRatio();
    void pictureKeepsItsPlaceAtAnotherRatio();
    void squareDotsAsFillSquare_data();
    void squareDotsAsFillSquare();
};

// QCOMPARE on a QRect compares the corners, so where nothing is drawn the reported area must be
// the default QRect() and not just some empty rectangle.
void tst_Raster::draw_data()
{
    QTest::addColumn<bool>("isLine");
    QTest::addColumn<QLineF>("points"); // a line's ends, or a square's centre in p1
    QTest::addColumn<int>("width");
    QTest::addColumn<QRect>("box");
    QTest::addColumn<int>("count");

    // Both ends belong to a line: columns 5 to 19 remain, which makes 15 pixels.
    QTest::newRow("line end past the right edge") << true << QLineF(5, 4, 100, 4) << 1 << QRect(5, 4, 15, 1) << 15;
    QTest::newRow("line between -1e300 and 1e300")
            << true << QLineF(-kFar, 2, kFar, 2) << 1 << QRect(0, 2, 20, 1) << 20;
    QTest::newRow("diagonal leaving through the bottom")
            << true << QLineF(0, 0, 30, 30) << 1 << QRect(0, 0, 10, 10) << 10;
    QTest::newRow("diagonal entering from far up-left")
            << true << QLineF(-kFar, -kFar, 3, 3) << 1 << QRect(0, 0, 4, 4) << 4;
    QTest::newRow("line just above the top edge") << true << QLineF(0, -1, 19, -1) << 1 << QRect() << 0;
    // Rows -4 to 0: the pen's lowest row is the image's top one.
    QTest::newRow("pen of width 5 reaching in from above")
            << true << QLineF(0, -2, 19, -2) << 5 << QRect(0, 0, 20, 1) << 20;
    // The end at (1, 1) lies on the image, yet one end that is not finite drops the whole line.
    QTest::newRow("line to NaN") << true << QLineF(1, 1, kNaN, 5) << 1 << QRect() << 0;
    QTest::newRow("line from infinity") << true << QLineF(std::numeric_limits<double>::infinity(), 1, 5, 5) << 1
                                        << QRect() << 0;
    // Width 3 around column 19 takes columns 18 to 20 and rows 4 to 6. Column 20 is cut off, which
    // leaves 2 x 3 pixels.
    QTest::newRow("square of width 3 on the right edge")
            << false << QLineF(19, 5, 0, 0) << 3 << QRect(18, 4, 2, 3) << 6;
    QTest::newRow("square of width 3 straddling the top-left corner")
            << false << QLineF(0, 0, 0, 0) << 3 << QRect(0, 0, 2, 2) << 4;
    QTest::newRow("square of width 3 straddling the bottom-right corner")
            << false << QLineF(19.4, 9.4, 0, 0) << 3 << QRect(18, 8, 2, 2) << 4;
    QTest::newRow("even pen reaches right and down") << false << QLineF(5, 5, 0, 0) << 2 << QRect(5, 5, 2, 2) << 4;
    // 4.5 becomes 5 and -0.5 becomes 0, so the dot is at (5, 0). In the next row -0.51 becomes -1,
    // just above the image.
    QTest::newRow("a half rounds up") << false << QLineF(4.5, -0.5, 0, 0) << 1 << QRect(5, 0, 1, 1) << 1;
    QTest::newRow("just below a half rounds down, off the image")
            << false << QLineF(4, -0.51, 0, 0) << 1 << QRect() << 0;
    QTest::newRow("pen wider than the image") << false << QLineF(10, 5, 0, 0) << 41 << QRect(0, 0, 20, 10) << 200;
}

void tst_Raster::draw()
{
    QFETCH(bool, isLine);
    QFETCH(QLineF, points);
    QFETCH(int, width);
    QFETCH(QRect, box);
    QFETCH(int, count);

    QImage image = blank();
    const RasterImage raster = RasterImage::open(image, QSize(20, 10));
    const QRect filled = isLine ? drawLine(raster, points.p1(), points.p2(), width, kInk)
                                : fillSquare(raster, points.p1(), width, kInk);

    const auto [inkBox, inkCount] = inkIn(image);
    QCOMPARE(inkBox, box);
    QCOMPARE(inkCount, count);
    // What a caller repaints is exactly what changed.
    QCOMPARE(filled, box);
}

void tst_Raster::fractionalRatio_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<bool>("erase");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("deviceBox");

    // The area is clipped in logical pixels first: 3 x 3 at (19, 9) shrinks to 1 x 1, which ratio
    // 2 turns into 2 x 2 device pixels at (38, 18).
    QTest::newRow("ratio 2, fill at the bottom-right corner")
            << 2.0 << false << QRect(19, 9, 3, 3) << QRect(38, 18, 2, 2);
    QTest::newRow("ratio 2, erase at the bottom-right corner")
            << 2.0 << true << QRect(19, 9, 3, 3) << QRect(38, 18, 2, 2);
    // Drawing rounds the edges down, so neighbouring dots never overlap;
    // erasing covers every device pixel the area touches.
    QTest::newRow("ratio 1.5, fill one pixel") << 1.5 << false << QRect(0, 0, 1, 1) << QRect(0, 0, 1, 1);
    QTest::newRow("ratio 1.5, erase one pixel") << 1.5 << true << QRect(0, 0, 1, 1) << QRect(0, 0, 2, 2);
    // Left 1 and right 3 become 1.5 and 4.5, rounded down to 1 and 4, hence width 3. Top 1 and
    // bottom 2 become 1.5 and 3, rounded down to 1 and 3, hence height 2.
    QTest::newRow("ratio 1.5, fill from an odd pixel") << 1.5 << false << QRect(1, 1, 2, 1) << QRect(1, 1, 3, 2);
}

void tst_Raster::fractionalRatio()
{
    QFETCH(qreal, ratio);
    QFETCH(bool, erase);
    QFETCH(QRect, area);
    QFETCH(QRect, deviceBox);

    QImage image = blank(ratio);
    const RasterImage raster = RasterImage::open(image, QSize(20, 10));
    if (erase)
        eraseArea(raster, area, kInk);
    else
        QCOMPARE(fillArea(raster, area, kInk), area & QRect(0, 0, 20, 10));

    const auto [inkBox, inkCount] = inkIn(image);
    QCOMPARE(inkBox, deviceBox);
    // An ink count equal to the box's area proves that the box is filled without holes.
    QCOMPARE(inkCount, deviceBox.width() * deviceBox.height());
}

void tst_Raster::pictureKeepsItsPlaceAtAnotherRatio()
{
    QImage image = blank();
    fillArea(RasterImage::open(image, QSize(20, 10)), QRect(3, 2, 1, 1), kInk);

    const QImage sharp = atPixelRatio(image, QSize(20, 10), 2.0, kBack);
    QCOMPARE(sharp.size(), QSize(40, 20));
    QCOMPARE(sharp.devicePixelRatio(), 2.0);
    QCOMPARE(sharp.dotsPerMeterX(), image.dotsPerMeterX());
    // The logical pixel (3, 2) covers 2 x 2 device pixels at ratio 2, starting at (6, 4).
    QCOMPARE(inkIn(sharp), std::make_pair(QRect(6, 4, 2, 2), 4));
}

void tst_Raster::squareDotsAsFillSquare_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<int>("width");
    QTest::addColumn<QList<QPointF>>("centres");

    // Squares at left 0 and 17 and top 0 and 7 just fit the 20 x 10 image;
    // one pixel further they are clipped.
    QTest::newRow("width 3 fitting at every edge, and one step past")
            << 1.0 << 3 << QList<QPointF>{{1, 1}, {18, 8}, {18.6, 5}, {5, 8.5}, {0.4, 4}, {7, 0.4}};
    QTest::newRow("width 3 beyond the corners and off the image")
            << 1.0 << 3 << QList<QPointF>{{0, 0}, {19.4, 9.4}, {-1.4, 5}, {-2, 5}, {30, 30}, {10, -2}};
    QTest::newRow("width 3 with halves rounding up") << 1.0 << 3 << QList<QPointF>{{4.5, 4.5}, {-0.5, 2.5}};
    QTest::newRow("width 3 at ratio 2") << 2.0 << 3 << QList<QPointF>{{5, 5}, {19, 9}, {1, 1}};
    // Centres 5 and 6 differ in device width: logical edges 4 and 7 fall on 6 and 10, edges 5 and
    // 8 on 7 and 12. One square is 4 device pixels wide, the other 5, so a width computed once for
    // all squares would fail here.
    QTest::newRow("width 3 at ratio 1.5") << 1.5 << 3 << QList<QPointF>{{5, 5}, {6, 5}, {18, 8}};
    QTest::newRow("width 1") << 1.0 << 1 << QList<QPointF>{{0, 0}, {19, 9}, {4.5, -0.5}};
    QTest::newRow("width 2 reaching right and down") << 1.0 << 2 << QList<QPointF>{{5, 5}, {19, 9}};
    QTest::newRow("width 5") << 1.0 << 5 << QList<QPointF>{{10, 5}, {1, 1}};
    QTest::newRow("nothing on the image") << 1.0 << 3 << QList<QPointF>{{-3, 5}, {21.5, 5}, {5, 11.6}};
}

// The squares of a curve take a way of their own through the image; they
// must leave what fillSquare leaves, and report what it reports.
void tst_Raster::squareDotsAsFillSquare()
{
    QFETCH(qreal, ratio);
    QFETCH(int, width);
    QFETCH(QList<QPointF>, centres);

    // The same centres go into two images of equal size and ratio, one by fillSquare and one by
    // SquareDots, so that the images can be compared whole.
    QImage expected = blank(ratio);
    const RasterImage expectedRaster = RasterImage::open(expected, QSize(20, 10));
    QRect expectedArea;
    QImage image = blank(ratio);
    SquareDots squares(RasterImage::open(image, QSize(20, 10)), width, kInk);
    for (const QPointF &centre : centres) {
        // Uniting with an empty QRect gives the other operand, so squares that miss the image add
        // nothing to the area.
        expectedArea |= fillSquare(expectedRaster, centre, width, kInk);
        squares.put(centre.x(), centre.y());
    }

    QCOMPARE(squares.filled(), expectedArea);
    QCOMPARE(image, expected);
    QCOMPARE(inkIn(image).first.isEmpty(), expectedArea.isEmpty());
}

// QImage needs no GUI application, so a QCoreApplication is enough here.
QTEST_GUILESS_MAIN(tst_Raster)
#include "tst_raster.moc"
