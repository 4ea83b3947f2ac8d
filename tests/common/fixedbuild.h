#pragma once

#include "fakerandom.h"
#include "graph/build.h"

#include <QColor>
#include <memory>

namespace linfunc::test {

inline const QRgb kFixedCurve = qRgb(51, 76, 153);

// Build as the program wires it, with the curve colour above at every Build.
inline PlotWindow::BuildCommand fixedBuild()
{
    return makeBuildCommand(noon, std::make_shared<FakeRandom>(std::vector<FakeRandom::Draws>{{0.2, 0.3, 0.6}}));
}

} // namespace linfunc::test
