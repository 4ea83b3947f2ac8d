#include "toolkit/controls.h"

#include "toolkit/twips.h"
#include "toolkit/window.h"

#include <QEvent>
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
    setAutoDefault(false);
    setDefault(false);
    setFocusPolicy(Qt::StrongFocus);
    window->setFocusIndex(this, focusIndex);
}

void Button::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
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

PictureBox::PictureBox(Window *window, const QString &name, ControlRect rect, const QFont &font, int focusIndex)
    : QFrame(window), DrawingSurface(kDefaultBackColor, font, kDefaultForeColor)
{
    place(this, name, rect, font);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_StaticContents);
    // Before the window builds its Tab order: setTabOrder skips NoFocus widgets.
    setFocusPolicy(Qt::StrongFocus);
    window->setFocusIndex(this, focusIndex);
    setupSurface(contentsRect().size(), devicePixelRatioF());
}

void PictureBox::paintEvent(QPaintEvent *event)
{
    const QRect inner = contentsRect();
    if (!inner.contains(event->rect()))
        QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect area = event->rect().intersected(inner);
    if (area.isEmpty())
        return;
    const qreal dpr = image().devicePixelRatio();
    const QRect local = area.translated(-inner.topLeft());
    const QRectF source(local.x() * dpr, local.y() * dpr, local.width() * dpr, local.height() * dpr);
    painter.drawImage(QRectF(area), image(), source);
}

void PictureBox::showEvent(QShowEvent *event)
{
    setSurfaceDevicePixelRatio(devicePixelRatioF());
    QFrame::showEvent(event);
}

void PictureBox::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ScreenChangeInternal)
        setSurfaceDevicePixelRatio(devicePixelRatioF());
    QFrame::changeEvent(event);
}

void PictureBox::surfaceChanged()
{
    QMetaObject::invokeMethod(
        this, [this] { update(takeDirtyRect().translated(contentsRect().topLeft())); }, Qt::QueuedConnection);
}

} // namespace linfunc
