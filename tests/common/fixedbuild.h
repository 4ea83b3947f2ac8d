#pragma once

#include "graph/build.h"
#include "graph/random.h"

#include <QColor>
#include <memory>

namespace linfunc::test {

// The same three draws after every seed: curve colour (51, 102, 153).
class FixedRandom final : public RandomSource
{
public:
    void seed(float) override { m_next = 0; }
    double next() override { return kDraws[m_next++ % 3]; }

private:
    static constexpr double kDraws[3] = {0.2, 0.4, 0.6};
    int m_next = 0;
};

inline float noon() { return 43200.0f; }

inline const QRgb kFixedCurve = qRgb(51, 102, 153);

// Build as the program wires it, with a known colour.
inline PlotWindow::BuildCommand fixedBuild()
{
    return makeBuildCommand(noon, std::make_shared<FixedRandom>());
}

} // namespace linfunc::test
