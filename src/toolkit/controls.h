#pragma once

#include "toolkit/colorvalue.h"
#include "toolkit/surfacewidget.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

namespace linfunc {

class Window;

// A control's place and size in twips within its window's client area.
struct ControlRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// A push button whose caption wraps at blanks to fit its width. It is never
// a default button, so Enter in a text box presses nothing.
class Button : public QPushButton
{
    Q_OBJECT
public:
    Button(Window *window, const QString &name, const QString &caption, ControlRect rect, const QFont &font,
           int focusIndex);

signals:
    // A press that its window may take: none while a modal window other
    // than its own is open.
    void Click();

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A caption on a transparent background; it never takes the focus.
class Label : public QLabel
{
    Q_OBJECT
public:
    Label(Window *window, const QString &name, const QString &caption, ControlRect rect, const QFont &font,
          ColorValue foreColor, bool centred = false);
};

// One line of editable text; it starts empty.
class TextBox : public QLineEdit
{
    Q_OBJECT
public:
    TextBox(Window *window, const QString &name, ControlRect rect, const QFont &font, int focusIndex);

    QString Text() const { return text(); }
    void Text(const QString &value) { setText(value); }

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
};

// A framed drawing area that takes the focus and keeps the desktop's
// default colours.
class PictureBox : public SurfaceWidget<QFrame>
{
    Q_OBJECT
public:
    PictureBox(Window *window, const QString &name, ControlRect rect, const QFont &font, int focusIndex);

    // The drawing area lies inside the frame.
    QPoint surfaceOrigin() const override { return contentsRect().topLeft(); }
};

} // namespace linfunc
