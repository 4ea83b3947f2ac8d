#pragma once

#include "toolkit/colorvalue.h"
#include "toolkit/surfacewidget.h"

#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <map>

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
// readers.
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

protected:
    void showEvent(QShowEvent *event) override;
    void paintBackground(QImage &image) override;
    void linePrinted(const QString &text) override { m_printedLines.append(text); }
    void cleared() override { m_printedLines.clear(); }

private:
    void applyFocusOrder();

    QImage m_picture;
    std::map<int, QWidget *> m_focusOrder;
    bool m_focusApplied = false;
    QStringList m_printedLines;
};

} // namespace linfunc
