/*
 * Builds a window at its design geometry and fits it to the screen the first time it is shown.
 * Where the design is larger than the room, scroll bars are added and m_scroll holds the offset
 * that both the controls' positions and the painted surface follow. The wheel and focus changes
 * act on the bars, and the bars' valueChanged signal drives scrollTo, so the bars and the offset
 * stay in step.
 */
#include "toolkit/window.h"

#include "toolkit/icon.h"
#include "toolkit/placement.h"
#include "toolkit/twips.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

namespace linfunc {

Window::Window(const WindowDesign &design, QWidget *parent)
    : SurfaceWidget(design.backColor, design.font, kDefaultForeColor, parent, Qt::Window)
    , m_picture(design.picture)
{
    setWindowTitle(design.caption);
    setWindowIcon(programIcon());
    setFont(design.font);
    const QRect client = twipsRect(design.left, design.top, design.width, design.height);
    // Kept apart from the widget's size, which fitToScreen may reduce; the scroll ranges are
    // worked out from it.
    m_designSize = client.size();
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
    // The surface has the full design size and is not resized when the window is cut; scrolling
    // shows another part of it.
    setupSurface(client.size(), devicePixelRatioF());
}

void Window::setFocusIndex(QWidget *control, int index)
{
    // An index used twice keeps only the later control. The map's key order is the tab order.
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
    // Showing a hidden window again must not pull the focus back to the first control.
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
    // Before the window is mapped, so that it never shows where it won't stay.
    if (!m_fitted) {
        // Once only: a second run would move a window the user has placed and add further bars.
        m_fitted = true;
        fitToScreen();
    }
    // Comes after fitting, so that the focusChanged handler is already connected when the first
    // control receives the focus.
    applyFocusOrder();
    SurfaceWidget::showEvent(event);
}

// An X11 window manager frames a window only once it is mapped; until then
// the frame of a window already on the screen (the menu, under a plot
// window) is the best guess there is.
QMargins Window::expectedFrameMargins() const
{
    // Null margins count as not yet known.
    if (const QWindow *own = windowHandle(); own && !own->frameMargins().isNull())
        return own->frameMargins();
    for (const QWidget *other : QApplication::topLevelWidgets())
        if (other != this && other->isVisible() && other->windowHandle() && other->windowType() == Qt::Window)
            return other->windowHandle()->frameMargins();
    return {};
}

void Window::fitToScreen()
{
    const QRect client = geometry();
    // The centre decides which screen a window straddling two belongs to; off every screen, the
    // window's own is taken.
    const QScreen *screen = QGuiApplication::screenAt(client.center());
    if (!screen)
        screen = this->screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QMargins margins = expectedFrameMargins();
    const int barExtent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const ClientFit fit = fitClient(m_designSize, margins, available, barExtent);
    // Placement works on the outer frame, so the margins are added here and taken off again below
    // to get the client's corner.
    const QPoint frameTopLeft = placeWithin(QRect(client.topLeft(), fit.size).marginsAdded(margins), available);
    // Before setGeometry, which would otherwise be held to the former fixed size.
    setFixedSize(fit.size);
    setGeometry(QRect(frameTopLeft + QPoint(margins.left(), margins.top()), fit.size));
    if (!fit.horizontalBar && !fit.verticalBar)
        return;

    // A 1000 x 500 design in 800 x 600 of room with bars of 16 gives a size of 800 x 516, a
    // viewport of 800 x 500 and a horizontal range of 200.
    const QSize viewport(fit.size.width() - (fit.verticalBar ? barExtent : 0),
                         fit.size.height() - (fit.horizontalBar ? barExtent : 0));
    const auto makeBar = [&](Qt::Orientation orientation, int range, int page, QRect place) {
        auto *bar = new QScrollBar(orientation, this);
        // Tab keeps going through the controls only; the view follows it.
        bar->setFocusPolicy(Qt::NoFocus);
        bar->setRange(0, range);
        bar->setPageStep(page);
        // 16 pixels at 96 dpi.
        bar->setSingleStep(twipsToPixels(240));
        bar->setGeometry(place);
        // A child created once its parent is visible stays hidden until shown explicitly.
        bar->show();
        bar->raise();
        connect(bar, &QScrollBar::valueChanged, this, [this, orientation](int value) {
            scrollTo(orientation == Qt::Horizontal ? QPoint(value, m_scroll.y()) : QPoint(m_scroll.x(), value));
        });
        return bar;
    };
    if (fit.horizontalBar)
        m_horizontalBar = makeBar(Qt::Horizontal, m_designSize.width() - viewport.width(), viewport.width(),
                                  QRect(0, viewport.height(), viewport.width(), barExtent));
    if (fit.verticalBar)
        m_verticalBar = makeBar(Qt::Vertical, m_designSize.height() - viewport.height(), viewport.height(),
                                QRect(viewport.width(), 0, barExtent, viewport.height()));
    // The ancestor test also guarantees that scrollIntoView's climb through the parents ends at
    // this window.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now && now != this && isAncestorOf(now))
            scrollIntoView(now);
    });
}

// The controls ride with the client area; the bars stay where they are.
void Window::scrollTo(QPoint offset)
{
    const QPoint delta = offset - m_scroll;
    if (delta.isNull())
        return;
    m_scroll = offset;
    // Child windows are skipped because their positions are in screen coordinates. Going from
    // offset 0 to 50 moves a control from 200 to 150.
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child != m_horizontalBar && child != m_verticalBar && !child->isWindow())
            child->move(child->pos() - delta);
    update();
}

// The control must be a descendant of this window. Its outermost container is brought into view,
// not the control alone.
void Window::scrollIntoView(QWidget *control)
{
    QWidget *top = control;
    while (top->parentWidget() != this)
        top = top->parentWidget();
    // Adding the offset gives the unscrolled position, which compares directly with the bars'
    // values.
    const QRect place = top->geometry().translated(m_scroll);
    const auto follow = [](QScrollBar *bar, int start, int length) {
        if (!bar)
            return;
        // With page 300 and value 0, a control at 350 of length 40 sets 90, just showing its end.
        // One longer than the page is aligned by its start instead.
        const int page = bar->pageStep();
        if (start < bar->value())
            bar->setValue(start);
        else if (start + length > bar->value() + page)
            bar->setValue(std::min(start, start + length - page));
    };
    follow(m_horizontalBar, place.x(), place.width());
    follow(m_verticalBar, place.y(), place.height());
}

void Window::wheelEvent(QWheelEvent *event)
{
    const bool sideways = event->angleDelta().x() != 0 && event->angleDelta().y() == 0;
    // Without a vertical bar an ordinary wheel turn moves the horizontal one; a sideways turn
    // never moves the vertical one.
    QScrollBar *bar = sideways || !m_verticalBar ? m_horizontalBar : m_verticalBar;
    if (!bar) {
        SurfaceWidget::wheelEvent(event);
        return;
    }
    QCoreApplication::sendEvent(bar, event);
}

void Window::paintBackground(QImage &image)
{
    if (m_picture.isNull())
        return;
    QPainter painter(&image);
    painter.drawImage(QPoint(0, 0), m_picture);
}

} // namespace linfunc
