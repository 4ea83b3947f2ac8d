/*
 * Runs the registered benchmark cases inside a live Qt application and prints a closing table of
 * their times. main() starts the application, paints a menu and times that first start-up into a
 * global before Google Benchmark takes over. The library then hands each batch of results to
 * MedianTable, which passes them on to the usual console output and keeps one row per case. Once
 * the cases are done, Finalize turns those rows into the table, headed by the machine's
 * description.
 */
#include "support.h"

#include "app/application.h"
#include "app/frm1.h"

#include <QApplication>
#include <QFile>
#include <QSettings>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace linfunc::bench {

double g_firstStartUpMs = 0;

namespace {

QString cpuModel()
{
#ifdef Q_OS_WIN
    const QSettings processor(QStringLiteral(R"(HKEY_LOCAL_MACHINE\HARDWARE\DESCRIPTION\System\CentralProcessor\0)"),
                              QSettings::NativeFormat);
    const QString name = processor.value(QStringLiteral("ProcessorNameString")).toString().trimmed();
    if (!name.isEmpty())
        return name;
#endif
    // /proc files report no size, so read them whole rather than by atEnd().
    QFile info(QStringLiteral("/proc/cpuinfo"));
    // The first matching line wins, since the file repeats it for each logical CPU. Where no line
    // starts with "model name", the fallback below is returned.
    if (info.open(QIODevice::ReadOnly))
        for (const QByteArray &line : info.readAll().split('\n'))
            if (line.startsWith("model name"))
                return QString::fromUtf8(line.mid(line.indexOf(':') + 1)).trimmed();
    return QStringLiteral("unknown CPU");
}

// Google Benchmark 1.8 put the kind of skip in place of a run's error flag
// (Debian 12 has 1.7, Debian 13 1.9). A skipped run has no figures.
template<typename BenchmarkRun>
bool skipped(const BenchmarkRun &run)
{
    // The member named in the branch not taken may not exist; it compiles only because the check
    // depends on the template parameter, so the other branch is discarded.
    if constexpr (requires { run.error_occurred; })
        return run.error_occurred;
    else
        return run.skipped != decltype(run.skipped){};
}

// The usual console output, then one table of medians (or of the single run
// where a case is not repeated) with the Build / floor ratio.
class MedianTable : public benchmark::ConsoleReporter
{
public:
    // Colours only on a terminal; a log file gets plain text.
    MedianTable() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run> &reports) override
    {
        ConsoleReporter::ReportRuns(reports);
        for (const Run &run : reports) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            // With five repetitions the library reports five single runs plus aggregates, and only
            // the median is kept. Without repetitions there are no aggregates, so the run itself
            // stands in.
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if ((median || single) && !skipped(run))
                m_rows.push_back(run);
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::FILE *out = stdout;
        std::fflush(out);
        std::fprintf(out, "\nMachine: %s, %u cores, Qt %s, platform %s\n", qPrintable(cpuModel()),
                     std::thread::hardware_concurrency(), qVersion(), qPrintable(QGuiApplication::platformName()));
        std::fprintf(out, "\n| case | runs | median | figures |\n|---|---|---|---|\n");
        std::map<std::string, double> ms;
        for (const Run &run : m_rows) {
            const std::string name = run.run_name.function_name;
            // The adjusted time is per iteration in the case's own unit: 250 in microseconds
            // becomes 250 * 1e-3 = 0.250 ms.
            const double value = run.GetAdjustedRealTime() * toMs(run.time_unit);
            ms[name] = value;
            std::string figures;
            for (const auto &[key, counter] : run.counters) {
                char text[64];
                std::snprintf(text, sizeof text, "%s%s %.4g", figures.empty() ? "" : ", ", key.c_str(),
                              double(counter));
                figures += text;
            }
            std::fprintf(out, "| %s | %lld | %.3f ms | %s |\n", name.c_str(), static_cast<long long>(run.repetitions),
                         value, figures.c_str());
        }
        // A filter on the command line can leave either case out. count() is asked first because
        // operator[] would insert a zero entry.
        if (ms.count("Build") && ms.count("Floor") && ms["Floor"] > 0)
            std::fprintf(out, "\nBuild / floor: %.2f\n", ms["Build"] / ms["Floor"]);
        std::fflush(out);
    }

private:
    static double toMs(benchmark::TimeUnit unit)
    {
        switch (unit) {
        case benchmark::kNanosecond: return 1e-6;
        case benchmark::kMicrosecond: return 1e-3;
        case benchmark::kMillisecond: return 1.0;
        case benchmark::kSecond: return 1e3;
        }
        return 1.0;
    }

    std::vector<Run> m_rows;
};

} // namespace

} // namespace linfunc::bench

int main(int argc, char *argv[])
{
    using namespace linfunc::bench;
    const auto start = Clock::now();
    // Has to precede QApplication, which picks its platform plugin on construction. A value
    // already set by the caller wins.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    linfunc::prepareApplication();
    // Stays open throughout, as the menu does in the program.
    linfunc::frm1 menu(linfunc::openPlotWindow);
    if (!showUntilPainted(menu)) {
        std::fprintf(stderr, "linfunc_bench: the menu was never painted\n");
        return 1;
    }
    g_firstStartUpMs = secondsBetween(start, Clock::now()) * 1000.0;
    // Drains events left over from showing the menu, so that they aren't charged to the first
    // case.
    settle();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    MedianTable table;
    benchmark::RunSpecifiedBenchmarks(&table);
    benchmark::Shutdown();
    return 0;
}
