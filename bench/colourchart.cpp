// The curve colours a class gets, drawn as the program draws them, beside the
// ones it draws again, and how often that happens. Writes a PNG and prints:
//   draws          Builds tried, each from its own time of day
//   rejected_pct   first colours drawn again, and of those the share that was
//                  too close to the window's background, to the plot area's
//   mean_tries     colours drawn per Build
//   most_tries     the most any Build needed
// Usage: linfunc_colourchart OUT.png
#include "graph/build.h"
#include "graph/legibility.h"
#include "plot/functionkind.h"
#include "plot/plotwindow.h"
#include "toolkit/fonts.h"

#include <QApplication>
#include <QPainter>
#include <QTest>
#include <cstdio>

using namespace linfunc;

namespace {

// The program's generator, with each Build's first three draws kept.
class Watched final : public RandomSource
{
public:
    void seed(float seconds) override
    {
        m_inner.seed(seconds);
        m_count = 0;
    }
    double next() override
    {
        const double v = m_inner.next();
        if (m_count < 3)
            first[size_t(m_count)] = v;
        ++m_count;
        return v;
    }
    int count() const { return m_count; }
    std::array<double, 3> first{};

private:
    SeededRandom m_inner;
    int m_count = 0;
};

QString legendOf(int k, int b)
{
    return QStringLiteral(" k=%1 b=%2")
            .arg(k < 0 ? QString::number(k) : " " + QString::number(k),
                 b < 0 ? QString::number(b) : " " + QString::number(b));
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.png\n", argv[0]);
        return 2;
    }
    registerFontSubstitutes();

    // The figures: one Build for every tenth of a second of a day.
    const QRgb windowBack = qRgb(128, 128, 255);
    PlotWindow probe(functionKind(3));
    const QRgb plotBack = toRgb(probe.Picture1->BackColor());
    Watched random;
    long long draws = 0, rejected = 0, onWindow = 0, onPlot = 0, tries = 0;
    int mostTries = 0;
    for (int tenth = 0; tenth < 864000; ++tenth) {
        random.seed(float(tenth / 10.0));
        pickCurveColour(random, windowBack, plotBack);
        const int used = random.count() / 3;
        ++draws;
        tries += used;
        mostTries = std::max(mostTries, used);
        if (used > 1) {
            ++rejected;
            const QRgb first = toRgb(curveColour(random.first[0], random.first[1], random.first[2]));
            onWindow += !legibleOn(first, windowBack);
            onPlot += !legibleOn(first, plotBack);
        }
    }
    std::printf("draws %lld\nrejected_pct %.1f (window %.1f, plot area %.1f)\nmean_tries %.2f\nmost_tries %d\n", draws,
                100.0 * rejected / draws, 100.0 * onWindow / draws, 100.0 * onPlot / draws, double(tries) / draws,
                mostTries);

    // The picture: Form3 with twelve curves and legend lines in the colours
    // the program picks, and beside it the first colours it drew again,
    // drawn anyway.
    PlotWindow kept(functionKind(3));
    PlotWindow dropped(functionKind(3));
    kept.show();
    dropped.show();
    if (!QTest::qWaitForWindowExposed(&kept) || !QTest::qWaitForWindowExposed(&dropped))
        return 1;
    for (PlotWindow *window : {&kept, &dropped}) {
        drawFrame(*window->Picture1);
        window->FontBold(true);
    }
    const auto draw = [](PlotWindow &window, int k, int b, ColorValue colour) {
        Coefficients coefficients;
        coefficients[Coefficient::K] = k;
        coefficients[Coefficient::B] = b;
        window.ForeColor(colour);
        window.Print(legendOf(k, b));
        drawCurve(*window.Picture1, window.kind(), coefficients, colour);
    };
    int shownKept = 0, shownDropped = 0;
    for (int n = 0; shownKept < 12 || shownDropped < 12; ++n) {
        const int k = n % 9 - 4, b = n % 7 - 3;
        random.seed(float(n * 7.3));
        const ColorValue colour = pickCurveColour(random, windowBack, plotBack);
        if (shownKept < 12) {
            draw(kept, k, b, colour);
            ++shownKept;
        }
        if (random.count() > 3 && shownDropped < 12) {
            draw(dropped, k, b, curveColour(random.first[0], random.first[1], random.first[2]));
            ++shownDropped;
        }
    }
    QApplication::processEvents();
    const QImage left = kept.grab().toImage();
    const QImage right = dropped.grab().toImage();
    const int caption = 28;
    QImage chart(left.width() + right.width() + 16, std::max(left.height(), right.height()) + caption,
                 QImage::Format_RGB32);
    chart.fill(Qt::white);
    QPainter painter(&chart);
    painter.setFont(designFont(QStringLiteral("MS Sans Serif"), 12, true));
    painter.drawText(QRect(0, 0, left.width(), caption), Qt::AlignCenter,
                     QStringLiteral("Цвета, которые рисует программа"));
    painter.drawText(QRect(left.width() + 16, 0, right.width(), caption), Qt::AlignCenter,
                     QStringLiteral("Цвета, которые она отбрасывает и выбирает заново"));
    painter.drawImage(0, caption, left);
    painter.drawImage(left.width() + 16, caption, right);
    painter.end();
    return chart.save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
