#include "fakerandom.h"
#include "floor.h"
#include "support.h"

#include "app/application.h"
#include "app/frm1.h"
#include "graph/build.h"
#include "graph/random.h"
#include "plot/functionkind.h"
#include "plot/plotwindow.h"

#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>

namespace linfunc::bench {

namespace {

// The legend of a Form3 runs off the bottom after about thirty lines; from
// then on Print would draw nothing and Build would look cheaper than it is.
constexpr int kLegendLinesKept = 16;

// Form3 with k = 2 and b = -3 typed in, shown and painted once.
struct ShownForm3 {
    PlotWindow window;
    PaintCount picturePaints{window.Picture1};
    PaintCount windowPaints{&window};

    explicit ShownForm3(PlotWindow::BuildCommand build = {}) : window(functionKind(3), std::move(build))
    {
        window.Text1->Text(QStringLiteral("2"));
        window.Text2->Text(QStringLiteral("-3"));
        window.show();
        spinUntilPainted(windowPaints);
        settle();
    }

    // A click on the Build button as the user makes it, up to the moment the
    // new picture has reached the window's backing store.
    bool clickBuild()
    {
        const int before = picturePaints.paints();
        QTest::mouseClick(window.cmd1, Qt::LeftButton);
        return spinUntilPainted(picturePaints, before + 1);
    }
};

ColorValue fixedColour()
{
    SeededRandom random;
    random.seed(test::noon());
    const double r1 = random.next();
    const double r2 = random.next();
    const double r3 = random.next();
    return curveColour(r1, r2, r3);
}

void Build(benchmark::State &state)
{
    ShownForm3 form;
    SeededRandom random;
    int builds = 0;
    for (auto _ : state) {
        linfunc::Build(form.window, test::noon, random);
        state.PauseTiming();
        if (++builds % kLegendLinesKept == 0)
            form.window.Cls();
        settle();
        state.ResumeTiming();
    }
}

void Floor(benchmark::State &state)
{
    ShownForm3 form;
    if (form.window.Picture1->image().devicePixelRatio() != 1.0) {
        state.SkipWithError("the floor writes 1:1 pixels only");
        return;
    }
    QImage plot = form.window.Picture1->image().copy();
    QImage client = form.window.image().copy();
    const FloorScene scene = floorScene(form.window, 2, -3, fixedColour());
    for (auto _ : state) {
        drawFloor(plot, client, scene);
        benchmark::DoNotOptimize(plot.constBits());
        benchmark::DoNotOptimize(client.constBits());
        benchmark::ClobberMemory();
    }
}

// The whole cost of one click: mouse press and release, Build, and the
// repaint of whatever changed, up to the window's backing store.
void BuildClick(benchmark::State &state)
{
    ShownForm3 form(makeBuildCommand(test::noon));
    int builds = 0;
    qint64 picturePaints = 0, windowPaints = 0, windowPixels = 0;
    form.picturePaints.reset();
    form.windowPaints.reset();
    for (auto _ : state) {
        if (!form.clickBuild()) {
            state.SkipWithError("Picture1 was never repainted");
            break;
        }
        state.PauseTiming();
        settle();
        picturePaints += form.picturePaints.paints();
        windowPaints += form.windowPaints.paints();
        windowPixels += form.windowPaints.pixels();
        if (++builds % kLegendLinesKept == 0) {
            form.window.Cls();
            settle();
        }
        form.picturePaints.reset();
        form.windowPaints.reset();
        state.ResumeTiming();
    }
    const auto perBuild = [&](qint64 total) { return benchmark::Counter(double(total) / std::max(builds, 1)); };
    state.counters["picture_paints"] = perBuild(picturePaints);
    state.counters["window_paints"] = perBuild(windowPaints);
    state.counters["window_px"] = perBuild(windowPixels);
}

// Clear after a Build, as the user gets to it: boxes filled, a graph drawn
// and on the screen.
void Clear(benchmark::State &state)
{
    ShownForm3 form;
    SeededRandom random;
    for (auto _ : state) {
        state.PauseTiming();
        form.window.Text1->Text(QStringLiteral("2"));
        form.window.Text2->Text(QStringLiteral("-3"));
        linfunc::Build(form.window, test::noon, random);
        settle();
        state.ResumeTiming();
        form.window.Command6_Click();
    }
}

// The menu built, shown and painted, with the application already running.
// The first start-up of the process is measured in main() and reported as
// first_ms.
void StartUp(benchmark::State &state)
{
    for (auto _ : state) {
        const auto start = Clock::now();
        auto menu = std::make_unique<frm1>(openPlotWindow);
        if (!showUntilPainted(*menu)) {
            state.SkipWithError("the menu was never painted");
            break;
        }
        state.SetIterationTime(secondsBetween(start, Clock::now()));
        menu.reset();
        settle();
    }
    state.counters["first_ms"] = g_firstStartUpMs;
}

// Closes a plot window queued after its first paint, noting when that paint
// had been delivered in full.
class CloseWhenPainted : public QObject
{
public:
    explicit CloseWhenPainted(QString name) : m_name(std::move(name)) { qApp->installEventFilter(this); }
    ~CloseWhenPainted() override { qApp->removeEventFilter(this); }

    bool painted() const { return m_painted; }
    Clock::time_point shownAt() const { return m_shown; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_queued && event->type() == QEvent::Paint && watched->isWidgetType() && watched->objectName() == m_name
            && static_cast<QWidget *>(watched)->isWindow()) {
            m_queued = true;
            auto *window = static_cast<QWidget *>(watched);
            QTimer::singleShot(0, window, [this, window] {
                m_shown = Clock::now();
                m_painted = true;
                window->close();
            });
        }
        return false;
    }

private:
    QString m_name;
    bool m_queued = false;
    bool m_painted = false;
    Clock::time_point m_shown;
};

// The menu's way of opening Form3: built from its design, shown modally,
// painted; the window is closed after each opening.
void OpenPlotWindow(benchmark::State &state)
{
    for (auto _ : state) {
        CloseWhenPainted closer(QStringLiteral("Form3"));
        const auto start = Clock::now();
        openPlotWindow(3);
        if (!closer.painted()) {
            state.SkipWithError("Form3 was never painted");
            break;
        }
        state.SetIterationTime(secondsBetween(start, closer.shownAt()));
    }
}

void Memory(benchmark::State &state)
{
    long after10 = 0, after1000 = 0;
    for (auto _ : state) {
        ShownForm3 form(makeBuildCommand());
        for (int i = 0; i < 1000; ++i) {
            if (!form.clickBuild()) {
                state.SkipWithError("Picture1 was never repainted");
                return;
            }
            if (i + 1 == 10)
                after10 = rssKiB();
        }
        settle();
        after1000 = rssKiB();
    }
    if (after10 < 0 || after1000 < 0) {
        state.SkipWithError("no resident memory figure on this system");
        return;
    }
    state.counters["rss_10_MiB"] = after10 / 1024.0;
    state.counters["rss_1000_MiB"] = after1000 / 1024.0;
    state.counters["growth_KiB"] = double(after1000 - after10);
}

// CPU spent by an open plot window over one second in which nothing happens.
void Idle(benchmark::State &state)
{
    double cpuMs = 0;
    for (auto _ : state) {
        ShownForm3 form(makeBuildCommand());
        form.clickBuild();
        settle();
        const double before = cpuSeconds();
        QEventLoop loop;
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        loop.exec();
        cpuMs = (cpuSeconds() - before) * 1000.0;
    }
    state.counters["cpu_ms"] = cpuMs;
}

// Under valgrind time says nothing and every run is slow:
// LINFUNC_BENCH_ITERATIONS fixes how often a case runs, so that two counts
// of instructions can be told apart per call.
void fixedIterations(benchmark::internal::Benchmark *timed)
{
    if (const char *iterations = std::getenv("LINFUNC_BENCH_ITERATIONS"))
        timed->Iterations(std::atoi(iterations));
}

} // namespace

// Memory goes first, while the process holds nothing but the menu.
BENCHMARK(Memory)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Build)->Unit(benchmark::kMicrosecond)->Apply(fixedIterations);
BENCHMARK(Floor)->Unit(benchmark::kMicrosecond)->Apply(fixedIterations);
BENCHMARK(BuildClick)->Unit(benchmark::kMicrosecond);
BENCHMARK(Clear)->Unit(benchmark::kMicrosecond);
BENCHMARK(StartUp)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(OpenPlotWindow)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Idle)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

} // namespace linfunc::bench
