#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include "processstats.h"

#include <chrono>

namespace linfunc::bench {

using Clock = std::chrono::steady_clock;

// From the start of main() to the first menu painted, set before any case runs.
extern double g_firstStartUpMs;

inline double secondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// Counts the paint events of one widget and the pixels they covered.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget *widget) : m_widget(widget) { widget->installEventFilter(this); }
    PaintWatch(const PaintWatch &) = delete;
    PaintWatch &operator=(const PaintWatch &) = delete;
    ~PaintWatch() override
    {
        if (m_widget)
            m_widget->removeEventFilter(this);
    }

    int paints() const { return m_paints; }
    qint64 pixels() const { return m_pixels; }
    void reset()
    {
        m_paints = 0;
        m_pixels = 0;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_widget && event->type() == QEvent::Paint) {
            ++m_paints;
            for (const QRect &r : static_cast<QPaintEvent *>(event)->region())
                m_pixels += qint64(r.width()) * r.height();
        }
        return false;
    }

private:
    QPointer<QWidget> m_widget;
    int m_paints = 0;
    qint64 m_pixels = 0;
};

// Runs the event loop without sleeping until the widget has been painted
// `count` times in all, or five seconds have passed.
inline bool spinUntilPainted(const PaintWatch &watch, int count = 1)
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
    PaintWatch paints(&window);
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
