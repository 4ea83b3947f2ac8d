/*
 * Measures whether resident memory stays flat under long use. One test presses Build ten thousand
 * times in a single window and then checks the last picture; the other opens five windows in turn
 * from the menu, builds once in each and closes it. Both read the resident size after a warm-up
 * and again at the end. Growth of more than 1 MiB fails, except under AddressSanitizer, where the
 * figures are only printed.
 */
#include "app/application.h"
#include "app/frm1.h"
#include "graph/build.h"
#include "plot/functionkind.h"
#include "plot/plotwindow.h"
#include "plotarea.h"
#include "stresssupport.h"
#include "testsupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <cmath>
#include <memory>

using namespace linfunc;
using linfunc::test::pixelAt;

namespace {

constexpr qint64 kMiB = 1024 * 1024;

// AddressSanitizer's allocator holds freed memory back on purpose, so RSS
// says nothing there; in that build LeakSanitizer checks for leaks instead.
constexpr int kBuilds = 10000;
// Builds left out of both the timing and the memory baseline, so that first-use allocations don't
// count as growth. It must stay below kBuilds, or no baseline is taken.
constexpr int kWarmUpBuilds = 200;
constexpr int kMenuCycles = 100;

} // namespace

class tst_Endurance : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void manyBuildsInOneWindow();
    void openAndCloseFromTheMenu();
    void cleanup();
};

void tst_Endurance::initTestCase()
{
    prepareApplication();
}

void tst_Endurance::cleanup()
{
    // Runs after each test function, when its local windows are already destroyed, so a widget
    // found here was left behind.
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void tst_Endurance::manyBuildsInOneWindow()
{
    auto colours = std::make_shared<test::FakeRandom>(std::vector<test::FakeRandom::Draws>{
            {10 / 255.0, 60 / 255.0, 120 / 255.0},
            {150 / 255.0, 20 / 255.0, 60 / 255.0},
    });
    PlotWindow window(functionKind(3), makeBuildCommand(test::noon, colours));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    qint64 before = 0;
    QElapsedTimer timer;
    for (int i = 0; i < kBuilds; ++i) {
        if (i == kWarmUpBuilds) {
            before = test::residentBytes();
            timer.start();
        }
        // Coefficients that change with every Build, the last one y = 2x - 3.
        const int left = kBuilds - 1 - i;
        // k runs through 2 to 8 and b through -7 to -3; on the last pass left is 0, which gives 2
        // and -3.
        window.Text1->Text(QString::number(2 + left % 7));
        window.Text2->Text(QString::number(-3 - left % 5));
        window.cmd1->click();
        QCoreApplication::processEvents();
    }
    const qint64 after = test::residentBytes();
    // Without this check, two readings of 0 would count as no growth and pass.
    QVERIFY2(before > 0 && after > 0, "no resident memory figure on this system");
    const qint64 growth = after - before;
    qInfo("%d Builds, %.3f ms each after warm-up; RSS %lld KiB -> %lld KiB (%+lld KiB)", kBuilds,
          double(timer.elapsed()) / (kBuilds - kWarmUpBuilds), before / 1024, after / 1024, growth / 1024);
    // Spread over the 9800 Builds after warm-up, the limit leaves about 107 bytes for each, so
    // even a small leak per Build fails.
    if (!test::kSanitized)
        QVERIFY2(growth <= kMiB, qPrintable(QStringLiteral("RSS grew by %1 KiB").arg(growth / 1024)));

    // The last Build is still drawn right: y = 2x - 3 in the second colour.
    const QRgb ink = (kBuilds % 2 == 0) ? qRgb(150, 20, 60) : qRgb(10, 60, 120);
    const QImage picture = window.Picture1->image();
    for (int x : {-3, 0, 1, 6})
        QCOMPARE(pixelAt(picture, test::plotColumn(x), test::plotRow(2 * x - 3)), ink);
    QCOMPARE(window.ForeColor(), kBuilds % 2 == 0 ? rgbValue(150, 20, 60) : rgbValue(10, 60, 120));
}

void tst_Endurance::openAndCloseFromTheMenu()
{
    frm1 menu(openPlotWindow);
    menu.show();
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    const std::array<Button *, 5> buttons{menu.Command1, menu.Command2, menu.Command3, menu.Command4, menu.Command5};

    qint64 before = 0;
    for (int cycle = 0; cycle < kMenuCycles; ++cycle) {
        // The baseline comes after 10 cycles, so 90 cycles, or 450 windows, are measured.
        if (cycle == 10)
            before = test::residentBytes();
        for (int form = 1; form <= 5; ++form) {
            // Each window gets one Build before it is closed, so its pictures
            // and legend are part of what must be freed.
            test::CatchShow closer(QStringLiteral("Form%1").arg(form), [](QWidget *widget) {
                auto *window = static_cast<PlotWindow *>(widget);
                for (TextBox *box : {window->Text1, window->Text2, window->Text3})
                    if (box)
                        box->Text(QStringLiteral("1.5"));
                window->cmd1->click();
                window->close();
            });
            // The catcher has to exist before this click, because its callback fills, builds and
            // closes the window while the click is still running.
            buttons[size_t(form - 1)]->click();
            QCOMPARE(closer.caught(), 1);
            // Show returns only once the window is gone.
            QCOMPARE(QApplication::topLevelWidgets(), QWidgetList{&menu});
        }
    }
    const qint64 after = test::residentBytes();
    QVERIFY2(before > 0 && after > 0, "no resident memory figure on this system");
    qInfo("%d cycles of five windows; RSS %lld KiB -> %lld KiB (%+lld KiB)", kMenuCycles, before / 1024, after / 1024,
          (after - before) / 1024);
    if (!test::kSanitized)
        QVERIFY2(after - before <= kMiB, qPrintable(QStringLiteral("RSS grew by %1 KiB").arg((after - before) / 1024)));
}

QTEST_MAIN(tst_Endurance)
#include "tst_endurance.moc"
