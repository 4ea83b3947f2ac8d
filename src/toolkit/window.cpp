#include "toolkit/window.h"

#include "toolkit/icon.h"
#include "toolkit/twips.h"

#include <QPainter>

namespace linfunc {

Window::Window(const WindowDesign &design, QWidget *parent)
    : SurfaceWidget(design.backColor, design.font, kDefaultForeColor, parent, Qt::Window)
    , m_picture(design.picture)
{
    setWindowTitle(design.caption);
    setWindowIcon(programIcon());
    setFont(design.font);
    const QRect client = twipsRect(design.left, design.top, design.width, design.height);
    setFixedSize(client.size());
#ifdef Q_OS_WASM
    // A desktop's window manager offers no maximise box to a window of fixed
    // size; Qt's browser windows would, and maximising one there only grows
    // its frame round the same client area.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
#endif
    // setGeometry places the client area, move() would place the frame.
    setGeometry(client);
    setupSurface(client.size(), devicePixelRatioF());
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
    SurfaceWidget::showEvent(event);
}

void Window::paintBackground(QImage &image)
{
    if (m_picture.isNull())
        return;
    QPainter painter(&image);
    painter.drawImage(QPoint(0, 0), m_picture);
}

} // namespace linfunc
