#include "toolkit/controls.h"

#include "toolkit/twips.h"
#include "toolkit/window.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <limits>

namespace linfunc {

namespace {

void place(QWidget *control, const QString &name, ControlRect rect, const QFont &font)
{
    control->setObjectName(name);
    control->setFont(font);
    control->setGeometry(twipsRect(rect.left, rect.top, rect.width, rect.height));
}

} // namespace

Button::Button(Window *window, const QString &name, const QString &caption, ControlRect rect, const QFont &font,
               int focusIndex)
    : QPushButton(caption, window)
{
    place(this, name, rect, font);
    // Qt makes a button in a QDialog auto-default, and it would then answer Enter.
    setAutoDefault(false);
    setDefault(false);
    setFocusPolicy(Qt::StrongFocus);
    window->setFocusIndex(this, focusIndex);
    // A modal window blocks the mouse and the keys only: a screen reader's
    // press action or a call of click() still reaches a button beneath it.
    connect(this, &QPushButton::clicked, this, [this] {
        const QWidget *modal = QApplication::activeModalWidget();
        // Needs this->, since plain window names the constructor's parameter, which the lambda
        // does not capture.
        if (!modal || modal == this->window())
            emit Click();
    });
}

void Button::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    // The style would draw the caption on one line, so it gets none; the saved text is drawn
    // wrapped below.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    // The style shifts only what it draws itself, so the caption has to follow a press here.
    if (isDown())
        area.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                       style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    painter.drawItemText(area, Qt::AlignCenter | Qt::TextWordWrap, palette(), isEnabled(), caption,
                         QPalette::ButtonText);
}

Label::Label(Window *window, const QString &name, const QString &caption, ControlRect rect, const QFont &font,
             ColorValue foreColor, bool centred)
    : QLabel(caption, window)
{
    place(this, name, rect, font);
    setWordWrap(true);
    setAlignment(centred ? (Qt::AlignHCenter | Qt::AlignTop) : (Qt::AlignLeft | Qt::AlignTop));
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(false);
    // WindowText is the role a QLabel draws its text with; the rest of the palette stays as it
    // was.
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, toQColor(foreColor));
    setPalette(pal);
}

TextBox::TextBox(Window *window, const QString &name, ControlRect rect, const QFont &font, int focusIndex)
    : QLineEdit(window)
{
    place(this, name, rect, font);
    // No silent cut at QLineEdit's default 32767 characters: whatever is
    // typed or pasted is what gets read.
    setMaxLength(std::numeric_limits<int>::max());
    setFocusPolicy(Qt::StrongFocus);
    window->setFocusIndex(this, focusIndex);
}

void TextBox::contextMenuEvent(QContextMenuEvent *event)
{
    // QLineEdit's own menu, made and shown from the event loop once the press
    // that asked for it is over, as the plot area's is (see PlotAreaTools): in
    // a browser, a menu opened during the press never hears Escape.
    const QPoint at = event->globalPos();
    QMetaObject::invokeMethod(
            this,
            [this, at] {
                QMenu *menu = createStandardContextMenu();
                if (!menu)
                    return;
                menu->setAttribute(Qt::WA_DeleteOnClose);
                menu->popup(at);
            },
            Qt::QueuedConnection);
    event->accept();
}

PictureBox::PictureBox(Window *window, const QString &name, ControlRect rect, const QFont &font, int focusIndex)
    : SurfaceWidget(kDefaultBackColor, font, kDefaultForeColor, window)
{
    place(this, name, rect, font);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    // Before the window builds its Tab order: setTabOrder skips NoFocus widgets.
    setFocusPolicy(Qt::StrongFocus);
    window->setFocusIndex(this, focusIndex);
    // Must come last: contentsRect depends on the geometry and the frame set above. With a frame
    // of 2 pixels, a control 100 pixels wide gets a picture 96 wide.
    setupSurface(contentsRect().size(), devicePixelRatioF());
}

} // namespace linfunc
