#include "app/frm1.h"
#include "fixedbuild.h"
#include "graph/build.h"
#include "plot/functionkind.h"
#include "plot/plotareatools.h"
#include "plot/plotwindow.h"
#include "plotarea.h"
#include "testsupport.h"

#include <QApplication>
#include <QTest>
#include <QWindow>
#include <memory>

using namespace linfunc;
using linfunc::test::fixedBuild;

// Runs with QT_SCALE_FACTOR=2: every logical pixel is 2 x 2 device pixels.

namespace {

const QRgb kCurve = linfunc::test::kFixedCurve;
const QRgb kBlackPixel = qRgb(0, 0, 0);
const QRgb kGreenPixel = qRgb(0, 255, 0);

QRgb devicePixel(const QImage &image, int x, int y)
{
    return image.pixel(x, y) | 0xFF000000u;
}

// Logical rows and columns of the unit grid after Scale(-10, 10, 10, -10).
int gridColumn(int x)
{
    return test::plotColumn(x);
}
int gridRow(int y)
{
    return test::plotRow(y);
}

// A 2 x 2 block that is not one colour cannot come from blowing up a
// picture drawn at one device pixel per logical pixel.
int mixedBlocks(const QImage &image, const QRect &deviceArea)
{
    int n = 0;
    for (int y = deviceArea.top() & ~1; y + 1 <= deviceArea.bottom(); y += 2)
        for (int x = deviceArea.left() & ~1; x + 1 <= deviceArea.right(); x += 2) {
            const QRgb p = image.pixel(x, y);
            n += image.pixel(x + 1, y) != p || image.pixel(x, y + 1) != p || image.pixel(x + 1, y + 1) != p;
        }
    return n;
}

} // namespace

class tst_HiDpi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void windowsAreTwiceTheSize_data();
    void windowsAreTwiceTheSize();
    void gridAxesAndDotsAreSharp();
    void textIsDrawnAtDeviceResolution();
    void layoutKeepsItsProportions();
    void copiedPictureKeepsDeviceResolution();
};

void tst_HiDpi::initTestCase()
{
    test::prepareFonts();
    QCOMPARE(qgetenv("QT_SCALE_FACTOR"), QByteArray("2"));
}

void tst_HiDpi::windowsAreTwiceTheSize_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<QSize>("logical");

    QTest::newRow("menu frm1") << 0 << QSize(463, 437);
    QTest::newRow("Form1") << 1 << QSize(792, 633);
    QTest::newRow("Form5") << 5 << QSize(870, 634);
}

void tst_HiDpi::windowsAreTwiceTheSize()
{
    QFETCH(int, form);
    QFETCH(QSize, logical);

    std::unique_ptr<Window> window;
    if (form == 0)
        window = std::make_unique<frm1>();
    else
        window = std::make_unique<PlotWindow>(functionKind(form));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    QCOMPARE(window->size(), logical);
    QCOMPARE(window->windowHandle()->devicePixelRatio(), 2.0);
    QCOMPARE(window->grab().size(), logical * 2);
    // The client area's own picture is at device resolution as well.
    QCOMPARE(window->image().size(), logical * 2);
    QCOMPARE(window->image().devicePixelRatio(), 2.0);
}

void tst_HiDpi::gridAxesAndDotsAreSharp()
{
    // y = 5: a horizontal row of dots over the grid line y = 5.
    PlotWindow window(functionKind(3), fixedBuild());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.Text2->Text(QStringLiteral("5"));
    window.cmd1->click();

    const QImage image = window.Picture1->image();
    QCOMPARE(image.size(), QSize(1162, 1114));
    QCOMPARE(image.devicePixelRatio(), 2.0);

    // Between the grid rows of y = 6 and y = 7.
    const int row = 2 * gridRow(6) + 13;
    for (int x : {-9, -3, 4, 9}) {
        const int column = 2 * gridColumn(x);
        QCOMPARE(devicePixel(image, column, row), kBlackPixel);
        QCOMPARE(devicePixel(image, column + 1, row), kBlackPixel);
        QVERIFY2(devicePixel(image, column - 1, row) != kBlackPixel, qPrintable(QString::number(x)));
        QVERIFY2(devicePixel(image, column + 2, row) != kBlackPixel, qPrintable(QString::number(x)));
    }

    // The x axis is 3 logical pixels wide, 6 device pixels, centred on y = 0.
    const int between = 2 * gridColumn(-7) + 29;
    const int axisTop = 2 * (gridRow(0) - 1);
    for (int y = axisTop; y < axisTop + 6; ++y)
        QCOMPARE(devicePixel(image, between, y), kGreenPixel);
    QVERIFY(devicePixel(image, between, axisTop - 1) != kGreenPixel);
    QVERIFY(devicePixel(image, between, axisTop + 6) != kGreenPixel);

    // Dots of pen width 3 make a band 6 device pixels high around y = 5.
    const int curveTop = 2 * (gridRow(5) - 1);
    for (int y = curveTop; y < curveTop + 6; ++y)
        QCOMPARE(devicePixel(image, between, y), kCurve);
    QVERIFY(devicePixel(image, between, curveTop - 1) != kCurve);
    QVERIFY(devicePixel(image, between, curveTop + 6) != kCurve);
}

void tst_HiDpi::textIsDrawnAtDeviceResolution()
{
    PlotWindow window(functionKind(3), fixedBuild());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.Text1->Text(QStringLiteral("2"));
    window.Text2->Text(QStringLiteral("-3"));
    window.cmd1->click();

    // The legend line ' k= 2 b=-3' on the client area, left of the plot area.
    const QImage legend = window.image();
    const QRect strip(0, 0, 2 * window.Picture1->x(), 2 * QFontMetrics(window.surfaceFont()).height());
    const int ink = test::inkOf(test::devicePixels(legend), kCurve, strip).count;
    QVERIFY2(ink > 20, qPrintable(QString::number(ink)));
    QVERIFY(mixedBlocks(legend, strip) > 10);

    // The axis labels in the plot area, right of the y axis and below y = 10.
    const QImage plot = window.Picture1->image();
    const QRect labels(2 * (gridColumn(0) + 2), 2 * gridRow(9), 2 * 25, 2 * 12);
    QVERIFY(mixedBlocks(plot, labels) > 10);
}

void tst_HiDpi::layoutKeepsItsProportions()
{
    PlotWindow window(functionKind(3), fixedBuild());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.cmd1->click();

    // Geometry stays in logical pixels, the same twips / 15 as on a 96 dpi screen.
    QCOMPARE(window.Picture1->geometry(), QRect(88, 8, 585, 561));
    QCOMPARE(window.cmd1->geometry(), QRect(696, 440, 81, 49));
    QCOMPARE(window.Text1->geometry(), QRect(704, 248, 73, 33));
    QCOMPARE(window.Label2->geometry(), QRect(336, 584, 193, 41));

    // On screen the plot area's picture lands at twice its logical place: the
    // y axis at x = 0 and the grid line x = 5 in the grabbed window.
    const QImage shown = window.grab().toImage();
    const QPoint inner = window.Picture1->pos() + window.Picture1->surfaceOrigin();
    const int row = 2 * (inner.y() + gridRow(6) + 13);
    QCOMPARE(devicePixel(shown, 2 * (inner.x() + gridColumn(0)), row), kGreenPixel);
    QCOMPARE(devicePixel(shown, 2 * (inner.x() + gridColumn(5)), row), kBlackPixel);
    QCOMPARE(devicePixel(shown, 2 * (inner.x() + gridColumn(5)) + 1, row), kBlackPixel);
    QVERIFY(devicePixel(shown, 2 * (inner.x() + gridColumn(5)) + 2, row) != kBlackPixel);
}

void tst_HiDpi::copiedPictureKeepsDeviceResolution()
{
    PlotWindow window(functionKind(5), fixedBuild());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.cmd1->click();

    const QImage picture = graphPicture(window);
    QCOMPARE(picture.size(), QSize(745, 569) * 2);
    QCOMPARE(picture.devicePixelRatio(), 2.0);
}

QTEST_MAIN(tst_HiDpi)
#include "tst_hidpi.moc"
