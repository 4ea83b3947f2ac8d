/*
 * Draws the same line twice, once by Build in a PlotWindow and once by drawFloor on plain images,
 * and demands equal pixels from both. The images are copied from the window before the first
 * Build, so both sides start from the same blank state. The window gets its coefficients as text
 * and the scene gets them as numbers, so a data row has to state both forms alike. Colour, legend
 * and axis labels of the scene are fixed by the test, which makes a wrong text from Build show up
 * as a pixel difference.
 */
#include "fakerandom.h"
#include "floor.h"
#include "plotarea.h"
#include "testsupport.h"

#include "graph/build.h"
#include "plot/functionkind.h"
#include "plot/plotwindow.h"

#include <QTest>

using namespace linfunc;
using namespace linfunc::test;
using namespace linfunc::bench;

namespace {

// Where two pictures first differ, or an empty string when they do not.
QString firstDifference(const QImage &actual, const QImage &expected)
{
    // Sizes are compared first because the loops below use the coordinates of actual to read
    // expected, which must not be smaller.
    if (actual.size() != expected.size())
        return QStringLiteral("size %1x%2, expected %3x%4")
                .arg(actual.width())
                .arg(actual.height())
                .arg(expected.width())
                .arg(expected.height());
    // Rows are the outer loop, so the pixel reported is the topmost difference and, within that
    // row, the leftmost.
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            if (actual.pixel(x, y) != expected.pixel(x, y))
                return QStringLiteral("pixel (%1, %2) is %3, expected %4")
                        .arg(x)
                        .arg(y)
                        .arg(actual.pixel(x, y), 8, 16, QLatin1Char('0'))
                        .arg(expected.pixel(x, y), 8, 16, QLatin1Char('0'));
    return QString();
}

} // namespace

class tst_FloorPixels : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { prepareFonts(); }

    void sameAsBuild_data()
    {
        QTest::addColumn<QString>("kText");
        QTest::addColumn<QString>("bText");
        QTest::addColumn<double>("k");
        QTest::addColumn<double>("b");
        QTest::addColumn<int>("builds");
        QTest::addColumn<QString>("legendText");

        // The legend text holds a blank where a minus sign would stand, so 2 appears as " 2" while
        // -3 follows its equals sign directly.
        QTest::newRow("the benchmark's k=2 b=-3") << "2"
                                                  << "-3" << 2.0 << -3.0 << 1 << " k= 2 b=-3";
        QTest::newRow("steep, dots apart and clipped at top and bottom") << "40"
                                                                         << "5" << 40.0 << 5.0 << 1 << " k= 40 b= 5";
        QTest::newRow("k=0 along the x axis, over its labels") << "0"
                                                               << "0" << 0.0 << 0.0 << 1 << " k= 0 b= 0";
        // With two builds the second curve lands on a picture that already has one, which shows
        // whether old pixels are treated alike.
        QTest::newRow("fraction, second build over the first") << "-.25"
                                                               << "7.5" << -0.25 << 7.5 << 2 << " k=-.25 b= 7.5";
    }

    // Build and the floor, each on a blank Form3, must leave identical
    // pictures and legends; otherwise the benchmark compares unlike work.
    void sameAsBuild()
    {
        QFETCH(QString, kText);
        QFETCH(QString, bText);
        QFETCH(double, k);
        QFETCH(double, b);
        QFETCH(int, builds);
        QFETCH(QString, legendText);

        PlotWindow window(functionKind(3));
        if (window.Picture1->image().devicePixelRatio() != 1.0)
            QSKIP("the floor writes 1:1 pixels only");
        // These copies have to be taken before Build draws, or the floor would start from a
        // finished graph.
        QImage plot = window.Picture1->image().copy();
        QImage client = window.image().copy();
        const QImage blankClient = client.copy();

        window.Text1->Text(kText);
        window.Text2->Text(bText);
        // 255 times the draws, halves to even: 51, 63.75 and 229.5.
        FakeRandom random({{0.2, 0.25, 0.9}});
        const ColorValue colour = rgbValue(51, 64, 230);
        // The texts as this test expects them, not as the program makes them.
        FloorScene scene = floorScene(window, k, b, colour);
        scene.legend = legendText;
        // Labels run from -10 to 10 and the array from 0 to 20, so the label for -10 goes to index
        // 0 and the one for 0 to index 10.
        for (int i = -10; i <= 10; ++i)
            scene.labels[size_t(i + 10)] = axisLabel(i);
        for (int i = 0; i < builds; ++i) {
            Build(window, noon, random);
            // The floor prints every legend at the top; Build moves later
            // lines down, so only the first line is compared.
            QImage scratch = blankClient.copy();
            // The plot image collects the curves of all rounds, as Picture1 does, but the legend
            // of a later round goes to a scratch image that is thrown away.
            drawFloor(plot, i == 0 ? client : scratch, scene);
        }
        if (builds > 1) {
            const int lineHeight = QFontMetrics(window.surfaceFont(), &client).height();
            client = client.copy(0, 0, client.width(), lineHeight);
        }

        // Two blank pictures would also be equal, so this check and the next prove that the floor
        // drew something before the comparison counts.
        QVERIFY2(inkOf(plot, toRgb(colour)).count > 300, "the curve is missing from the floor's picture");
        // The blank image is cut to the same rectangle because images of different sizes are
        // unequal whatever they show.
        QVERIFY(client != blankClient.copy(client.rect()));
        const QString plotDiff = firstDifference(window.Picture1->image(), plot);
        QVERIFY2(plotDiff.isEmpty(), qPrintable(QStringLiteral("Picture1: ") + plotDiff));
        const QImage legend = window.image().copy(client.rect());
        const QString legendDiff = firstDifference(legend, client);
        QVERIFY2(legendDiff.isEmpty(), qPrintable(QStringLiteral("legend: ") + legendDiff));
    }
};

// The test creates a window, so it needs the application object that this macro sets up before the
// tests run.
QTEST_MAIN(tst_FloorPixels)
#include "tst_floorpixels.moc"
