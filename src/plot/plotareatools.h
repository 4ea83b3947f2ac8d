#pragma once

// What the plot area offers beyond the window's own controls: copying the
// graph as a picture, the coordinate tooltip and the screen reader's legend.

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>

namespace linfunc {

class DrawingSurface;
class PictureBox;
class PlotWindow;

// The graph for a worksheet: the legend strip of the client area and the plot
// area beside it, as one image at the screen's device resolution.
QImage graphPicture(PlotWindow &window);

// The user coordinates of a pixel of the drawing area as the tooltip shows
// them, "x = 1.00; y = -0.50". Empty while the surface still has the twips it
// started with, or for a pixel outside it.
QString coordinateText(const DrawingSurface &surface, QPoint pixel);

// What a screen reader reads for the legend: one line per build, each with
// its coefficients.
QString legendDescription(const QStringList &printedLines);

// Extras on a plot window's plot area that leave the window's own behaviour
// alone: "Копировать рисунок" in the context menu and on Ctrl+C while the plot
// area has the focus, and a tooltip with the coordinates under the mouse.
class PlotAreaTools : public QObject
{
    Q_OBJECT
public:
    explicit PlotAreaTools(PlotWindow &window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void copyGraph();

    PlotWindow &m_window;
    PictureBox *m_picture;
};

} // namespace linfunc
