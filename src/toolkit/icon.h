#pragma once

#include <QIcon>
#include <QImage>

namespace linfunc {

// The program's icon: a tilted white window with a cyan title bar and a grey
// shadow, in the 16 colours of the classic desktop palette. size is 16 or 32.
QImage iconImage(int size);
QIcon programIcon();

} // namespace linfunc
