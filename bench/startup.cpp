// A whole start-up as main() does it, timed from inside the process, then a
// plot window opened from the menu for the memory it takes. Prints:
//   startup_ms           main() entered to the menu painted and flushed
//   shown_at_us          the same moment on the real-time clock, so that a
//                        caller can measure from its exec
//   rss_plot_window_kib  resident memory with Form3 open after 10 builds
#include "support.h"

#include "app/application.h"
#include "app/frm1.h"
#include "plot/plotwindow.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <ctime>

using namespace linfunc::bench;

namespace {

long long realTimeMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec * 1000000LL + now.tv_nsec / 1000;
}

// Builds ten graphs in Form3 as soon as it is shown, notes the memory and
// closes the window again.
class BuildInForm3 : public QObject
{
public:
    BuildInForm3() { qApp->installEventFilter(this); }
    long rssKiB() const { return m_rss; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = qobject_cast<linfunc::PlotWindow *>(watched);
        if (window && event->type() == QEvent::Show && !m_started) {
            m_started = true;
            QTimer::singleShot(0, window, [this, window] {
                window->Text1->Text(QStringLiteral("2"));
                window->Text2->Text(QStringLiteral("-3"));
                for (int i = 0; i < 10; ++i) {
                    QTest::mouseClick(window->cmd1, Qt::LeftButton);
                    settle();
                }
                m_rss = linfunc::bench::rssKiB();
                window->close();
            });
        }
        return false;
    }

private:
    bool m_started = false;
    long m_rss = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    const auto start = Clock::now();
    QApplication app(argc, argv);
    linfunc::prepareApplication();
    linfunc::frm1 menu(linfunc::openPlotWindow);
    if (!showUntilPainted(menu)) {
        std::fprintf(stderr, "linfunc_startup: the menu was never painted\n");
        return 1;
    }
    const double startupMs = secondsBetween(start, Clock::now()) * 1000.0;
    const long long shownAt = realTimeMicroseconds();

    BuildInForm3 form3;
    QTimer::singleShot(0, &menu, [&menu] {
        menu.Command3->click();
        QCoreApplication::quit();
    });
    app.exec();

    std::printf("startup_ms %.2f\nshown_at_us %lld\nrss_plot_window_kib %ld\n", startupMs, shownAt, form3.rssKiB());
    return form3.rssKiB() > 0 ? 0 : 1;
}
