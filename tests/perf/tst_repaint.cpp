/*
 * Counts the paint events that a click on a real, exposed window causes, and checks where they
 * fall. The counters are attached after the window has settled, so the paints of showing it and of
 * any preparing click stay out of the count. One test covers Build and Clear on five forms, and
 * the other checks that a window left alone stays quiet.
 */
#include "paintcount.h"
#include "testsupport.h"

#include "graph/build.h"
#include "plot/functionkind.h"
#include "plot/plotwindow.h"

#include <QTest>

using namespace linfunc;
using namespace linfunc::test;

namespace {

// Lets every queued update reach the screen.
void settle()
{
    // Handling one event can queue another, as an update request leads to a paint, so a single
    // pass might leave work behind.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace

class tst_Repaint : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { prepareFonts(); }

    // Runs after every data row. The window is a local of the test function and is gone by then,
    // so a top-level widget still found here was left behind.
    void cleanup() { QVERIFY(QApplication::topLevelWidgets().isEmpty()); }

    void oneRepaintOfWhatChanged_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<bool>("clear");

        for (int form = 1; form <= 5; ++form) {
            QTest::addRow("Form%d Build", form) << form << false;
            QTest::addRow("Form%d Clear after Build", form) << form << true;
        }
    }

    // A click redraws Picture1 once and of the window only the legend strip
    // and the buttons; nothing repaints the whole window.
    void oneRepaintOfWhatChanged()
    {
        QFETCH(int, form);
        QFETCH(bool, clear);

        PlotWindow window(functionKind(form), makeBuildCommand());
        // The pointers are tested because a form need not have all three boxes.
        for (TextBox *box : {window.Text1, window.Text2, window.Text3})
            if (box)
                box->Text(QStringLiteral("2"));
        window.show();
        QVERIFY(linfunc::test::waitExposed(&window));
        // Clear needs a graph to remove, so one is built first and its paints are let through
        // before counting starts.
        if (clear) {
            QTest::mouseClick(window.cmd1, Qt::LeftButton);
            settle();
        }
        settle();

        PaintCount picture(window.Picture1);
        PaintCount client(&window);
        QPushButton *button = clear ? window.Command6 : window.cmd1;
        QTest::mouseClick(button, Qt::LeftButton);
        // This waits for the first paint and returns as soon as it arrives. The settling and the
        // second comparison below then catch a surplus paint that comes later.
        QTRY_COMPARE(picture.paints(), 1);
        settle();

        QCOMPARE(picture.paints(), 1);
        QVERIFY(window.Picture1->contentsRect().contains(picture.painted().boundingRect()));
        // The legend strip left of the plot area, the buttons' own feedback
        // and the boxes that Clear empties.
        const QRect legendStrip(0, 0, window.Picture1->x(), 3 * window.fontMetrics().height());
        QRegion allowed = QRegion(legendStrip) + window.cmd1->geometry() + window.Command6->geometry();
        for (TextBox *box : {window.Text1, window.Text2, window.Text3})
            if (box)
                allowed += box->geometry();
        // Subtracting the allowed region leaves just the pixels that had no reason to be painted.
        const QRegion outside = client.painted() - allowed;
        QVERIFY2(outside.isEmpty(),
                 qPrintable(QStringLiteral("window repainted outside the legend and buttons: %1 px")
                                    .arg(outside.boundingRect().width() * outside.boundingRect().height())));
        // A separate cap on the amount: in a window of 800 by 600 the painted area must stay below
        // 24000 pixels, even where painting is allowed.
        QVERIFY(client.paintedArea() < window.width() * window.height() / 20);
    }

    // An open window with a graph does nothing until the user acts.
    void idleWindowRepaintsNothing()
    {
        PlotWindow window(functionKind(3), makeBuildCommand());
        window.show();
        QVERIFY(linfunc::test::waitExposed(&window));
        QTest::mouseClick(window.cmd1, Qt::LeftButton);
        settle();

        PaintCount picture(window.Picture1);
        PaintCount client(&window);
        // The wait gives timers and late updates a chance to fire, since a check made at once
        // would miss them.
        linfunc::test::wait(300);
        QCOMPARE(picture.paints(), 0);
        QCOMPARE(client.paints(), 0);
    }
};

QTEST_MAIN(tst_Repaint)
#include "tst_repaint.moc"
