#include "fixedbuild.h"
#include "graph/build.h"
#include "ink.h"
#include "plot/functionkind.h"
#include "plot/plotwindow.h"
#include "plotarea.h"
#include "testsupport.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>

using namespace linfunc;
using linfunc::test::screenNamed;

// Runs on the offscreen platform with two screens side by side: "plain" at
// one device pixel per logical pixel and "sharp" at two. "sharp" is a screen
// of 192 dpi, which Qt scales twice, as a user's 200 % setting on Windows or
// a HiDPI desktop does: the ratio then comes from Qt's own scaling, which
// every Qt applies alike, not from the platform's window, which the
// offscreen platform of newer Qts leaves at one.

namespace {

// The curve's colour at user point (x, y) of Picture1, in device pixels.
QRgb curveAt(const PictureBox &picture, double x, double y)
{
    const qreal dpr = picture.image().devicePixelRatio();
    const QPointF at = test::toPlot(x, y) * dpr;
    return picture.image().pixel(int(at.x()), int(at.y())) | 0xFF000000u;
}

} // namespace

class tst_ScreenChange : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pictureFollowsTheScreen();
};

void tst_ScreenChange::initTestCase()
{
    test::prepareFonts();
    QVERIFY2(screenNamed(QStringLiteral("plain")) && screenNamed(QStringLiteral("sharp")),
             "the offscreen platform did not read the two-screen configuration");
    QCOMPARE(screenNamed(QStringLiteral("plain"))->devicePixelRatio(), 1.0);
    QCOMPARE(screenNamed(QStringLiteral("sharp"))->devicePixelRatio(), 2.0);
}

void tst_ScreenChange::pictureFollowsTheScreen()
{
    QScreen *plain = screenNamed(QStringLiteral("plain"));
    QScreen *sharp = screenNamed(QStringLiteral("sharp"));
    PlotWindow window(functionKind(3), test::fixedBuild());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.windowHandle()->setScreen(plain);
    window.Text1->Text(QStringLiteral("2"));
    window.Text2->Text(QStringLiteral("-3"));
    window.cmd1->click();
    QCOMPARE(window.Picture1->image().devicePixelRatio(), 1.0);
    QCOMPARE(curveAt(*window.Picture1, 1.5, 0.0), test::kFixedCurve);

    // Moved to the sharp screen, both pictures are drawn again at two device
    // pixels per logical one, and what was drawn is still there.
    window.windowHandle()->setScreen(sharp);
    QTRY_COMPARE(window.Picture1->image().devicePixelRatio(), 2.0);
    QCOMPARE(window.image().devicePixelRatio(), 2.0);
    QCOMPARE(window.Picture1->image().size(), test::kPlotArea * 2);
    QCOMPARE(curveAt(*window.Picture1, 1.5, 0.0), test::kFixedCurve);
    QCOMPARE(curveAt(*window.Picture1, -1.0, -5.0), test::kFixedCurve);
    QVERIFY(test::inkOf(test::devicePixels(window.image()), test::kFixedCurve, QRect(0, 0, 2 * 88, 60)).count > 0);

    // A Build there draws at the new resolution, and back on the plain screen
    // the picture has its old size again.
    window.cmd1->click();
    QCOMPARE(curveAt(*window.Picture1, 3.0, 3.0), test::kFixedCurve);
    window.windowHandle()->setScreen(plain);
    QTRY_COMPARE(window.Picture1->image().devicePixelRatio(), 1.0);
    QCOMPARE(window.Picture1->image().size(), test::kPlotArea);
    QCOMPARE(curveAt(*window.Picture1, 3.0, 3.0), test::kFixedCurve);
}

int main(int argc, char *argv[])
{
    // Before the application object reads it.
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + LINFUNC_TWO_SCREENS);
    QApplication app(argc, argv);
    tst_ScreenChange test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screenchange.moc"
