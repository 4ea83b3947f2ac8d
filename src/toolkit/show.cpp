#include "toolkit/show.h"

#include "toolkit/window.h"

#include <QEventLoop>
#include <QPointer>

namespace linfunc {

void Show(Window *window, int modal)
{
    if (modal != 1) {
        window->show();
        return;
    }
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    QPointer<Window> guard(window);
    window->show();
    if (guard)
        loop.exec(QEventLoop::DialogExec);
}

} // namespace linfunc
