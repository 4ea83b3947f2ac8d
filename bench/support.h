#pragma once

#include "paintcount.h"
#include "processstats.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <chrono>

namespace linfunc::bench {

using Clock = std::chrono::steady_clock;

// From the start of main() to the first menu painted, set before any case runs.
extern double g_firstStartUpMs;

inline double secondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

using test::PaintCount;

// Runs the event loop without sleeping until the widget has been painted
// `count` times in all, or five seconds have passed.
inline bool spinUntilPainted(const PaintCount &watch, int count = 1)
{
    QElapsedTimer timer;
    timer.start();
    while (watch.paints() < count) {
        if (timer.elapsed() > 5000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return true;
}

// Shows a window and runs the event loop until its first paint.
inline bool showUntilPainted(QWidget &window)
{
    PaintCount paints(&window);
    window.show();
    return spinUntilPainted(paints);
}

// Delivers everything queued, including the repaints it causes.
inline void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Resident set size of this process in KiB, or -1 when it can't be read.
inline long rssKiB()
{
    const long long bytes = test::residentBytes();
    return bytes < 0 ? -1 : long(bytes / 1024);
}

using test::cpuSeconds;

} // namespace linfunc::bench
