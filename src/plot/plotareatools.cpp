#include "plot/plotareatools.h"

#include "plot/plotwindow.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QToolTip>

namespace linfunc {

namespace {

QString coordinate(double value)
{
    QString text = QString::number(value, 'f', 2);
    // A value a hair below zero, such as the origin after rounding in the
    // mapping, would read "-0.00".
    if (text == QLatin1String("-0.00"))
        text.remove(0, 1);
    return text;
}

} // namespace

QImage graphPicture(PlotWindow &window)
{
    // The legend starts at the client area's top-left corner, so the picture
    // does too; it ends with the plot area's frame.
    const QRect plot = window.Picture1->geometry();
    return window.grab(QRect(0, 0, plot.right() + 1, plot.bottom() + 1)).toImage();
}

QString coordinateText(const DrawingSurface &surface, QPoint pixel)
{
    const QSize size = surface.surfaceSize();
    if (!surface.hasUserScale() || pixel.x() < 0 || pixel.y() < 0 || pixel.x() >= size.width()
        || pixel.y() >= size.height())
        return QString();
    const QPointF user = surface.toUser(QPointF(pixel));
    return QStringLiteral("x = %1; y = %2").arg(coordinate(user.x()), coordinate(user.y()));
}

QString legendDescription(const QStringList &printedLines)
{
    if (printedLines.isEmpty())
        return QStringLiteral("Графиков пока нет");
    QStringList lines{QStringLiteral("Легенда, по строке на каждый график:")};
    for (const QString &line : printedLines)
        lines.append(line.trimmed());
    return lines.join(QLatin1Char('\n'));
}

PlotAreaTools::PlotAreaTools(PlotWindow &window) : QObject(&window), m_window(window), m_picture(window.Picture1)
{
    auto *copy = new QAction(QStringLiteral("Копировать рисунок"), m_picture);
    // Only while the plot area has the focus: Ctrl+C in a text box still copies its text.
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, &PlotAreaTools::copyGraph);
    m_picture->addAction(copy);
    m_picture->setContextMenuPolicy(Qt::ActionsContextMenu);
    // While a tooltip is up, Qt asks again at every mouse move: the
    // coordinates follow the mouse.
    m_picture->installEventFilter(this);
}

void PlotAreaTools::copyGraph()
{
    QGuiApplication::clipboard()->setImage(graphPicture(m_window));
}

bool PlotAreaTools::eventFilter(QObject *watched, QEvent *event)
{
    // Compares pointers only: the picture still sends events while the
    // window around it is being torn down.
    if (watched != m_picture || event->type() != QEvent::ToolTip)
        return false;
    const auto *help = static_cast<QHelpEvent *>(event);
    const QString text = coordinateText(*m_picture, help->pos() - m_picture->surfaceOrigin());
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), text, m_picture);
    return true;
}

} // namespace linfunc
