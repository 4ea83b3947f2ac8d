#pragma once

// Printing the graph. Qt's print support is a module of its own that a Qt
// build may leave out, as the browser's does (a browser prints the page
// itself); where it is there, its own feature tests say what it offers.

#include <QtWidgets/qtwidgetsglobal.h>
#ifdef QT_PRINTSUPPORT_LIB
#include <QtPrintSupport/qtprintsupportglobal.h>
#endif

#if defined(QT_PRINTSUPPORT_LIB) && QT_CONFIG(printer)
class QPrinter;

namespace linfunc {

class PlotWindow;

// The window's formula label as a heading over its graph picture, which fills
// the rest of the printer's page with its proportions kept. False when the
// printer would not start, such as a PDF file that can't be written.
bool printGraph(PlotWindow &window, QPrinter &printer);

} // namespace linfunc
#endif

#if defined(QT_PRINTSUPPORT_LIB) && QT_CONFIG(printdialog) && QT_CONFIG(filedialog)
namespace linfunc {

class PlotWindow;

// "Печать…": the print dialog, then the page. Where the dialog can't open,
// as the system's own dialog can't with no printer set up, it says so and
// offers a PDF file to print later.
void printGraphFromDialog(PlotWindow &window);

} // namespace linfunc
#endif
