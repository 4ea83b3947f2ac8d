#pragma once

#include <QRect>

namespace linfunc {

// Window geometry is given in twips, 1440 to the inch, and mapped through the
// screen's logical DPI: 15 twips make one pixel at 96 dpi.
constexpr int kTwipsPerInch = 1440;

qreal logicalDpi();
int twipsToPixels(int twips);
QRect twipsRect(int left, int top, int width, int height);

} // namespace linfunc
