#include "fixedbuild.h"
#include "graph/build.h"
#include "ink.h"
#include "plot/functionkind.h"
#include "plot/plotwindow.h"
#include "plotarea.h"
#include "testsupport.h"

#include <QApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

using namespace linfunc;
using linfunc::test::screenNamed;

// Runs on the offscreen platform with a 1024x768 projector, a 1366x768 laptop
// and a 1280x1024 desktop side by side; as tst_smallscreens[enlarged], with
// everything enlarged twice as well, so that no plot window fits a screen.

namespace {

// A plot window at its design place on the named screen, as if that screen
// were the only one.
struct WindowOnScreen {
    WindowOnScreen(int form, QScreen *screen) : window(functionKind(form), test::fixedBuild())
    {
        window.setGeometry(window.geometry().translated(screen->geometry().topLeft()));
        design = window.geometry();
    }
    PlotWindow window;
    QRect design;
};

// What of the client area is not covered by a scroll bar.
QRect viewport(const Window &window)
{
    QRect view = window.rect();
    if (const QScrollBar *bar = window.horizontalScrollBar(); bar && bar->isVisible())
        view.setBottom(bar->geometry().top() - 1);
    if (const QScrollBar *bar = window.verticalScrollBar(); bar && bar->isVisible())
        view.setRight(bar->geometry().left() - 1);
    return view;
}

} // namespace

class tst_SmallScreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void placeOnEachScreen_data();
    void placeOnEachScreen();
};

void tst_SmallScreens::initTestCase()
{
    test::prepareFonts();
    QVERIFY2(screenNamed(QStringLiteral("projector")) && screenNamed(QStringLiteral("laptop")),
             "the offscreen platform did not read the screen configuration");
}

void tst_SmallScreens::cleanup()
{
    QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
}

void tst_SmallScreens::placeOnEachScreen_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("form");
    for (const char *screen : {"desktop", "laptop", "projector"})
        for (int form = 1; form <= 5; ++form)
            QTest::addRow("%s, Form%d", screen, form) << QString::fromLatin1(screen) << form;
}

// A window keeps its place where it fits, and is otherwise moved no further
// than it takes to lie inside the screen, at its own size.
void tst_SmallScreens::placeOnEachScreen()
{
    QFETCH(QString, screen);
    QFETCH(int, form);
    QScreen *target = screenNamed(screen);
    WindowOnScreen placed(form, target);
    PlotWindow &window = placed.window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QRect available = target->availableGeometry();
    const QRect frame = window.frameGeometry();
    const QMargins margins(window.geometry().left() - frame.left(), window.geometry().top() - frame.top(),
                           frame.right() - window.geometry().right(), frame.bottom() - window.geometry().bottom());
    const QRect designFrame = placed.design.marginsAdded(margins);
    QVERIFY2(available.contains(frame), qPrintable(QStringLiteral("frame %1,%2 %3x%4 outside the screen")
                                                           .arg(frame.x())
                                                           .arg(frame.y())
                                                           .arg(frame.width())
                                                           .arg(frame.height())));
    QCOMPARE(window.size(), placed.design.size());
    QVERIFY(!window.horizontalScrollBar() && !window.verticalScrollBar());
    if (available.contains(designFrame)) {
        QCOMPARE(window.geometry(), placed.design);
        return;
    }
    // Moved: along each side either not at all, or just onto the screen's edge.
    QVERIFY(designFrame.right() > available.right() || designFrame.bottom() > available.bottom());
    if (designFrame.right() > available.right())
        QCOMPARE(frame.right(), available.right());
    else
        QCOMPARE(frame.left(), designFrame.left());
    if (designFrame.bottom() > available.bottom())
        QCOMPARE(frame.bottom(), available.bottom());
    else
        QCOMPARE(frame.top(), designFrame.top());
}

class tst_EnlargedScreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void everyControlWithinReach_data();
    void everyControlWithinReach();
    void scrolledViewShowsTheDrawing();
};

void tst_EnlargedScreens::initTestCase()
{
    test::prepareFonts();
    QCOMPARE(qgetenv("QT_SCALE_FACTOR"), QByteArray("2"));
    QCOMPARE(screenNamed(QStringLiteral("projector"))->geometry().size(), QSize(512, 384));
}

void tst_EnlargedScreens::cleanup()
{
    QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
}

void tst_EnlargedScreens::everyControlWithinReach_data()
{
    QTest::addColumn<int>("form");
    for (int form = 1; form <= 5; ++form)
        QTest::addRow("Form%d", form) << form;
}

// Too large for the screen, a window opens as large as the screen lets it,
// with scroll bars; Tab reaches every control and scrolls it into sight, and
// Build from the keyboard works there.
void tst_EnlargedScreens::everyControlWithinReach()
{
    QFETCH(int, form);
    QScreen *projector = screenNamed(QStringLiteral("projector"));
    WindowOnScreen placed(form, projector);
    PlotWindow &window = placed.window;
    QVERIFY(test::showActive(window));

    const QRect available = projector->availableGeometry();
    QVERIFY(available.contains(window.frameGeometry()));
    QVERIFY(window.width() < placed.design.width() && window.height() < placed.design.height());
    QVERIFY(window.horizontalScrollBar() && window.verticalScrollBar());

    const QList<QWidget *> order = window.focusOrder();
    QCOMPARE(QApplication::focusWidget(), order.first());
    for (int step = 0; step < order.size() * 2; ++step) {
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(order.contains(focused));
        // The plot area is larger than the view: as much of it shows as fits.
        const QRect place(focused->mapTo(&window, QPoint(0, 0)), focused->size());
        QVERIFY2((viewport(window) & place).size() == place.size().boundedTo(viewport(window).size()),
                 qPrintable(focused->objectName() + " is out of sight"));
        QTest::keyClick(focused, Qt::Key_Tab);
    }

    TextBox *box = window.box(window.kind().boxes.front().coefficient);
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("2"));
    window.cmd1->setFocus();
    QVERIFY(viewport(window).contains(QRect(window.cmd1->mapTo(&window, QPoint(0, 0)), window.cmd1->size())));
    QTest::keyClick(window.cmd1, Qt::Key_Space);
    QCOMPARE(window.printedLines().size(), 1);
}

// The view and the controls move together, and what is drawn shows where it
// belongs; the wheel scrolls too.
void tst_EnlargedScreens::scrolledViewShowsTheDrawing()
{
    WindowOnScreen placed(3, screenNamed(QStringLiteral("projector")));
    PlotWindow &window = placed.window;
    QVERIFY(test::showActive(window));
    window.Text1->Text(QStringLiteral("-1"));
    window.Text2->Text(QStringLiteral("0"));
    window.cmd1->click();

    QScrollBar *down = window.verticalScrollBar();
    QScrollBar *across = window.horizontalScrollBar();
    down->setValue(0);
    across->setValue(0);
    const QPoint pictureAtTop = window.Picture1->pos();

    QWheelEvent wheel(QPointF(50, 50), window.mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&window, &wheel);
    QVERIFY(down->value() > 0);
    down->setValue(down->maximum());
    across->setValue(across->maximum());
    QCOMPARE(window.scrollOffset(), QPoint(across->maximum(), down->maximum()));
    QCOMPARE(window.Picture1->pos(), pictureAtTop - window.scrollOffset());

    // The line y = -x, seen in the window where Picture1 now lies.
    const QImage shot = window.grab().toImage();
    const QPoint line = window.Picture1->mapTo(&window, test::toPlot(3, -3).toPoint());
    QVERIFY(viewport(window).contains(line));
    const qreal dpr = shot.devicePixelRatio();
    QCOMPARE(shot.pixel(int(line.x() * dpr), int(line.y() * dpr)) | 0xFF000000u, test::kFixedCurve);
    // The legend line is printed on the window, at the top-left corner of its
    // client area, which is scrolled out of sight now and back in sight at the top.
    across->setValue(0);
    down->setValue(0);
    const QImage top = window.grab().toImage();
    QVERIFY(test::inkOf(test::devicePixels(top), test::kFixedCurve, QRect(0, 0, 60 * 2, 20 * 2)).count > 0);
}

int main(int argc, char *argv[])
{
    // Before the application object reads it.
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + LINFUNC_SMALL_SCREENS);
    QApplication app(argc, argv);
    if (qgetenv("QT_SCALE_FACTOR") == "2") {
        tst_EnlargedScreens test;
        return QTest::qExec(&test, argc, argv);
    }
    tst_SmallScreens test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_smallscreens.moc"
