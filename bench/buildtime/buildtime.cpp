// The time of one Build, measured the same way wherever the program runs, so
// that platforms can be compared: natively here and in a browser, from the
// same source. Form3 with k = 2, b = -3, shown; Builds are timed sixteen at a
// time, as many as the legend holds, with the legend cleared (untimed)
// between the groups; the median of the groups' means per Build is printed
// as "build_us MEDIAN" with the count. Browsers round their clocks to 0.1 ms
// or coarser, which a group spreads over its Builds.

#include "graph/build.h"
#include "graph/random.h"
#include "plot/functionkind.h"
#include "plot/plotwindow.h"
#include "toolkit/fonts.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWarmUpGroups = 4;
constexpr int kTimedGroups = 100;
// The legend of a Form3 runs off the bottom after about thirty lines; from
// then on Print would draw nothing and Build would look cheaper than it is.
constexpr int kLegendLinesKept = 16;

float noon()
{
    return 12.0f * 3600.0f;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    linfunc::registerFontSubstitutes();
    linfunc::PlotWindow window(linfunc::functionKind(3));
    window.Text1->Text(QStringLiteral("2"));
    window.Text2->Text(QStringLiteral("-3"));
    window.showNormal();

    // Timed from the event loop, once the window is up, as a user's Build.
    QTimer::singleShot(0, [&] {
        linfunc::SeededRandom random;
        std::vector<double> micros;
        micros.reserve(kTimedGroups);
        for (int group = 0; group < kWarmUpGroups + kTimedGroups; ++group) {
            window.Cls();
            QCoreApplication::processEvents();
            const auto start = Clock::now();
            for (int i = 0; i < kLegendLinesKept; ++i)
                linfunc::Build(window, noon, random);
            const auto end = Clock::now();
            if (group >= kWarmUpGroups)
                micros.push_back(std::chrono::duration<double, std::micro>(end - start).count() / kLegendLinesKept);
        }
        std::nth_element(micros.begin(), micros.begin() + micros.size() / 2, micros.end());
        std::printf("build_us %.1f\nbuilds %d\n", micros[micros.size() / 2], kTimedGroups * kLegendLinesKept);
        std::fflush(stdout);
        QCoreApplication::quit();
    });
    return app.exec();
}
