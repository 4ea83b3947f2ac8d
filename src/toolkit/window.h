#pragma once

#include "toolkit/colorvalue.h"
#include "toolkit/surfacewidget.h"

#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <map>

class QScrollBar;

namespace linfunc {

// Colours a surface starts with when nothing else is set: the desktop's text
// colour on the face colour of buttons.
constexpr ColorValue kDefaultForeColor = 0x80000008;
constexpr ColorValue kDefaultBackColor = 0x8000000F;

struct WindowDesign {
    QString caption;
    // Client area in twips: its screen position and size.
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    ColorValue backColor = kDefaultBackColor;
    QFont font;
    // Shown at its natural size in the top-left corner, beneath everything.
    QImage picture;
};

// A top-level window of fixed size whose client area is a drawing surface,
// painted beneath the controls. It keeps the lines printed on it for screen
// readers. It opens at its design place where that fits the screen's
// available area, and moves into the area where it doesn't; a window larger
// than the area (a small screen with the program enlarged, say) opens as
// large as the area lets it, and scrolls.
class Window : public SurfaceWidget<QWidget>
{
    Q_OBJECT
public:
    explicit Window(const WindowDesign &design, QWidget *parent = nullptr);

    // Tab moves through the controls in rising index; the lowest gets the
    // focus when the window opens.
    void setFocusIndex(QWidget *control, int index);
    QList<QWidget *> focusOrder() const;

    // The visible lines printed since the last Cls.
    const QStringList &printedLines() const { return m_printedLines; }

    QPoint surfaceOrigin() const override { return -m_scroll; }
    // How far the client area is scrolled, in logical pixels; (0, 0) when it
    // is shown whole.
    QPoint scrollOffset() const { return m_scroll; }
    QScrollBar *horizontalScrollBar() const { return m_horizontalBar; }
    QScrollBar *verticalScrollBar() const { return m_verticalBar; }

protected:
    void showEvent(QShowEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintBackground(QImage &image) override;
    void linePrinted(const QString &text) override { m_printedLines.append(text); }
    void cleared() override { m_printedLines.clear(); }

private:
    void applyFocusOrder();
    void fitToScreen();
    QMargins expectedFrameMargins() const;
    void scrollTo(QPoint offset);
    void scrollIntoView(QWidget *control);

    QImage m_picture;
    std::map<int, QWidget *> m_focusOrder;
    bool m_focusApplied = false;
    QStringList m_printedLines;
    QSize m_designSize;
    bool m_fitted = false;
    QPoint m_scroll;
    QScrollBar *m_horizontalBar = nullptr;
    QScrollBar *m_verticalBar = nullptr;
};

} // namespace linfunc
