#pragma once

// What the plot area offers beyond the window's own controls: copying, saving
// and printing the graph as a picture, the coordinate tooltip and the screen
// reader's legend.

#include <QImage>
#include <QKeySequence>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>

class QAction;
class QMenu;

namespace linfunc {

class DrawingSurface;
class PictureBox;
class PlotWindow;

// The graph for a worksheet: the legend strip of the client area and the plot
// area beside it, as one image at the screen's device resolution.
QImage graphPicture(PlotWindow &window);

// The name, without its extension, that a saved or printed graph of a
// formula is offered under: one that every file system takes, so "| kx |"
// becomes "abs(kx)".
QString graphFileBaseName(const QString &formula);

// Writes the window's graph picture as PNG, all or nothing: when it fails, a
// file that was there is left as it was. Returns what went wrong, as a
// sentence for the user, or an empty text.
QString saveGraph(PlotWindow &window, const QString &fileName);

// The same for any picture: nothing is written unless the PNG encoder takes
// it whole.
QString savePicture(const QImage &picture, const QString &fileName);

// Where the save dialogs open: the folder of the last save in this session,
// at first the user's pictures. Nothing of it is kept after the program ends.
QString &saveFolder();

// The user coordinates of a pixel of the drawing area as the tooltip shows
// them, "x = 1.00; y = -0.50". Empty while the surface still has the twips it
// started with, or for a pixel outside it.
QString coordinateText(const DrawingSurface &surface, QPoint pixel);

// What a screen reader reads for the legend: one line per build, each with
// its coefficients.
QString legendDescription(const QStringList &printedLines);

// Extras on a plot window's plot area that leave the window's own behaviour
// alone: "Копировать рисунок" (Ctrl+C), "Сохранить рисунок…" (Ctrl+S) and
// "Печать…" (Ctrl+P, where Qt can print: not in a browser, which prints the
// page itself) in the context menu and on their keys while the plot area has
// the focus, and a tooltip with the coordinates under the mouse.
class PlotAreaTools : public QObject
{
    Q_OBJECT
public:
    explicit PlotAreaTools(PlotWindow &window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void copyGraph();
    void saveGraphAs();
    QAction *addCommand(const QString &text, QKeySequence::StandardKey key);
    void warn(const QString &title, const QString &text);

    PlotWindow &m_window;
    PictureBox *m_picture;
    QMenu *m_menu;
};

} // namespace linfunc
