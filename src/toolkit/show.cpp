#include "toolkit/show.h"

#include "toolkit/window.h"

#include <QEventLoop>
#include <QPointer>

namespace linfunc {

// showNormal, not show: a window in a web page would otherwise fill the
// page with no title bar to close it by; on the desktop the two are the same
// for a window that has never been shown.
void Show(Window *window, int modal)
{
    if (modal != 1) {
        window->showNormal();
        return;
    }
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    QPointer<Window> guard(window);
    window->showNormal();
    if (guard)
        loop.exec(QEventLoop::DialogExec);
}

} // namespace linfunc
