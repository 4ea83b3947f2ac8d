#pragma once

#include "ink.h"
#include "toolkit/fonts.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QImage>
#include <QMenu>
#include <QObject>
#include <QRect>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <functional>

namespace linfunc::test {

// Lets time pass with the events delivered. In the browser, Qt 6.8 exposes
// and paints a window only from the browser's next frame, which Qt Test's
// waits (they sleep between rounds of events) never let come; an event loop
// that waits hands the browser its time.
inline void wait(int ms)
{
#ifdef Q_OS_WASM
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
#else
    QTest::qWait(ms);
#endif
}

inline bool waitExposed(QWidget *widget, int timeoutMs = 5000)
{
#ifdef Q_OS_WASM
    const QDeadlineTimer deadline(timeoutMs);
    const auto exposed = [widget] { return widget->windowHandle() && widget->windowHandle()->isExposed(); };
    while (!exposed() && !deadline.hasExpired())
        wait(10);
    return exposed();
#else
    return QTest::qWaitForWindowExposed(widget, timeoutMs);
#endif
}

// What main() does before building a window, minus the menu.
inline void prepareFonts()
{
    registerFontSubstitutes();
}

// Runs code inside the event loop of a modal window as soon as that window
// is shown: the only way to drive a window whose Show does not return.
class CatchShow : public QObject
{
public:
    using Action = std::function<void(QWidget *)>;

    CatchShow(QString objectName, Action action) : m_name(std::move(objectName)), m_action(std::move(action))
    {
        qApp->installEventFilter(this);
    }
    ~CatchShow() override { qApp->removeEventFilter(this); }

    int caught() const { return m_caught; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType() && watched->objectName() == m_name) {
            auto *widget = static_cast<QWidget *>(watched);
            if (widget->isWindow()) {
                ++m_caught;
                // Queued, so that it runs inside the modal window's own loop.
                QTimer::singleShot(0, widget, [this, widget] { m_action(widget); });
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QString m_name;
    Action m_action;
    int m_caught = 0;
};

// What the platform makes of a right click at a widget's point, or of the
// menu key, then the entry of that text picked from the context menu that
// opens (Escape where it has none). True when the entry was there.
inline bool chooseFromContextMenu(QWidget *widget, const QString &text, QPoint pos = QPoint(300, 300))
{
    bool offered = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        poll.stop();
        for (QAction *action : menu->actions())
            if (action->text() == text) {
                offered = true;
                menu->setActiveAction(action);
            }
        QTest::keyClick(menu, offered ? Qt::Key_Return : Qt::Key_Escape);
    });
    poll.start(10);
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, pos, widget->mapToGlobal(pos));
    QApplication::sendEvent(widget, &rightClick);
    return QTest::qWaitFor([&] { return !poll.isActive(); }) && offered;
}

// Expected pixels of a twips value at 96 dpi, worked out apart from the
// program's own conversion; every value in the layouts is a whole pixel there.
constexpr int px(int twips)
{
    return twips / 15;
}
inline QRect pxRect(int left, int top, int width, int height)
{
    return QRect(px(left), px(top), px(width), px(height));
}

// Pixel of a surface image in logical coordinates.
inline QRgb pixelAt(const QImage &image, int x, int y)
{
    const qreal dpr = image.devicePixelRatio();
    return image.pixel(int(x * dpr), int(y * dpr)) | 0xFF000000u;
}

// A screen of the offscreen platform's configuration, by its name.
inline QScreen *screenNamed(const QString &name)
{
    for (QScreen *screen : QGuiApplication::screens())
        if (screen->name() == name)
            return screen;
    return nullptr;
}

// Shows a window and gives it the keyboard, as a freshly opened one has.
inline bool showActive(QWidget &window)
{
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

} // namespace linfunc::test
