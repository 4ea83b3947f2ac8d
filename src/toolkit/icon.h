#pragma once

#include <QByteArray>
#include <QIcon>
#include <QImage>

namespace linfunc {

// The program's icon: a tilted white window with a cyan title bar and a grey
// shadow. Up to 32 pixels it is drawn pixel by pixel in the 16 colours of the
// classic desktop palette; from 48 pixels on it is the smooth drawing that
// iconSvg() also writes.
QImage iconImage(int size);

// The smooth drawing as an SVG document for the scalable icon theme folder.
QByteArray iconSvg();

// Every size the program offers a window manager or a launcher.
QList<int> iconSizes();
QIcon programIcon();

} // namespace linfunc
