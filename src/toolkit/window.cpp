#include "toolkit/window.h"

#include "toolkit/icon.h"
#include "toolkit/twips.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

namespace linfunc {

Window::Window(const WindowDesign &design, QWidget *parent)
    : QWidget(parent, Qt::Window), DrawingSurface(design.backColor, design.font, kDefaultForeColor),
      m_picture(design.picture)
{
    setWindowTitle(design.caption);
    setWindowIcon(programIcon());
    setFont(design.font);
    // Everything is painted from the backing image.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_StaticContents);
    const QRect client = twipsRect(design.left, design.top, design.width, design.height);
    setFixedSize(client.size());
    // setGeometry places the client area, move() would place the frame.
    setGeometry(client);
    setupSurface(client.size(), devicePixelRatioF());
    recordPrintedLines(true);
}

void Window::setFocusIndex(QWidget *control, int index)
{
    m_focusOrder[index] = control;
    m_focusApplied = false;
}

QList<QWidget *> Window::focusOrder() const
{
    QList<QWidget *> order;
    for (const auto &[index, control] : m_focusOrder)
        order.append(control);
    return order;
}

void Window::applyFocusOrder()
{
    if (m_focusApplied)
        return;
    m_focusApplied = true;
    QWidget *previous = nullptr;
    for (const auto &[index, control] : m_focusOrder) {
        if (previous)
            setTabOrder(previous, control);
        previous = control;
    }
    if (!m_focusOrder.empty())
        m_focusOrder.begin()->second->setFocus(Qt::OtherFocusReason);
}

void Window::showEvent(QShowEvent *event)
{
    applyFocusOrder();
    setSurfaceDevicePixelRatio(devicePixelRatioF());
    QWidget::showEvent(event);
}

void Window::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ScreenChangeInternal)
        setSurfaceDevicePixelRatio(devicePixelRatioF());
    QWidget::changeEvent(event);
}

void Window::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect area = event->rect();
    const qreal dpr = image().devicePixelRatio();
    const QRectF source(area.x() * dpr, area.y() * dpr, area.width() * dpr, area.height() * dpr);
    painter.drawImage(QRectF(area), image(), source);
}

void Window::surfaceChanged()
{
    // Many drawing calls in a row become one repaint of what they touched.
    QMetaObject::invokeMethod(this, [this] { update(takeDirtyRect()); }, Qt::QueuedConnection);
}

void Window::paintBackground(QImage &image)
{
    if (m_picture.isNull())
        return;
    QPainter painter(&image);
    painter.drawImage(QPoint(0, 0), m_picture);
}

} // namespace linfunc
