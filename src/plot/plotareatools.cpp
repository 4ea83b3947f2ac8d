#include "plot/plotareatools.h"

#include "plot/graphprint.h"
#include "plot/plotwindow.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QMessageBox>
#include <QSaveFile>
#include <QStandardPaths>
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

// Empty when the encoder refused the picture: libpng takes no picture wider
// or taller than a million pixels, and memory may run out.
QByteArray pngOf(const QImage &picture)
{
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG"))
        return QByteArray();
    return png;
}

// An unbuffered write stops short, with no error, when the disk fills up in
// the middle of it; the next write then fails with the system's reason.
bool writeAll(QSaveFile &file, const QByteArray &bytes)
{
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 chunk = file.write(bytes.constData() + written, bytes.size() - written);
        if (chunk <= 0)
            return false;
        written += chunk;
    }
    return true;
}

QString saveFailure(const QString &fileName, const QString &reason)
{
    return QStringLiteral("Не удалось сохранить рисунок в файл «%1»: %2.")
            .arg(QDir::toNativeSeparators(fileName), reason);
}

QString saveFailure(const QSaveFile &file, const QString &fileName)
{
    // The C library's own words would come in the desktop's language, or in
    // English; these are the cases a teacher can act on.
    QString reason;
    const QFileInfo folder(QFileInfo(fileName).absolutePath());
    if (file.error() == QFileDevice::ResourceError)
        reason = QStringLiteral("на диске не хватает места");
    else if (!folder.isDir())
        reason = QStringLiteral("такой папки нет");
    else if (!folder.isWritable())
        reason = QStringLiteral("в эту папку нельзя записывать");
    // The copy that is written first has 7 more characters than the file, and
    // file systems take at most 255 in a name.
    else if (QFile::encodeName(QFileInfo(fileName).fileName()).size() + 7 > 255)
        reason = QStringLiteral("имя файла слишком длинное");
    else if (file.error() == QFileDevice::OpenError)
        reason = QStringLiteral("файл с таким именем здесь создать нельзя");
    else
        reason = QStringLiteral("запись на диск не удалась");
    return saveFailure(fileName, reason);
}

} // namespace

QString &saveFolder()
{
    static QString folder;
    if (folder.isEmpty()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        if (!QFileInfo(folder).isDir())
            folder = QDir::homePath();
    }
    return folder;
}

QImage graphPicture(PlotWindow &window)
{
    // The legend starts at the client area's top-left corner, so the picture
    // does too; it ends with the plot area's frame.
    const QRect plot = window.Picture1->geometry();
    return window.grab(QRect(0, 0, plot.right() + 1, plot.bottom() + 1)).toImage();
}

QString graphFileBaseName(const QString &formula)
{
    // Windows forbids | / \ : * ? " < > in names; the formulas use only the
    // bars, which come in pairs around an absolute value.
    QString name;
    bool insideBars = false;
    for (const QChar c : formula) {
        if (c == QLatin1Char('|')) {
            name += insideBars ? QStringLiteral(")") : QStringLiteral("abs(");
            insideBars = !insideBars;
        } else if (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>").contains(c)) {
            name += QLatin1Char('_');
        } else {
            name += c;
        }
    }
    name = name.simplified();
    name.replace(QStringLiteral("( "), QStringLiteral("(")).replace(QStringLiteral(" )"), QStringLiteral(")"));
    return QStringLiteral("График %1").arg(name);
}

QString savePicture(const QImage &picture, const QString &fileName)
{
    const QByteArray png = pngOf(picture);
    if (png.isEmpty())
        return saveFailure(fileName, QStringLiteral("рисунок не удалось перевести в формат PNG"));
    // Into a file beside the old one, renamed over it only once it is whole;
    // a copy left unfinished goes with the QSaveFile. Unbuffered, so that a
    // write that fails (a full disk) fails in write(), where QSaveFile notes
    // it: a buffer flushed only by commit() would lose its error there, and
    // an empty file would replace the old one.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || !writeAll(file, png) || !file.commit())
        return saveFailure(file, fileName);
    return QString();
}

QString saveGraph(PlotWindow &window, const QString &fileName)
{
    return savePicture(graphPicture(window), fileName);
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
    connect(addCommand(QStringLiteral("Копировать рисунок"), QKeySequence::Copy), &QAction::triggered, this,
            &PlotAreaTools::copyGraph);
    connect(addCommand(QStringLiteral("Сохранить рисунок…"), QKeySequence::Save), &QAction::triggered, this,
            &PlotAreaTools::saveGraphAs);
#if defined(QT_PRINTSUPPORT_LIB) && QT_CONFIG(printdialog) && QT_CONFIG(filedialog)
    connect(addCommand(QStringLiteral("Печать…"), QKeySequence::Print), &QAction::triggered, this,
            [this] { printGraphFromDialog(m_window); });
#endif
    m_menu = new QMenu(m_picture);
    m_menu->addActions(m_picture->actions());
    m_picture->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_picture, &QWidget::customContextMenuRequested, this, [this](QPoint pos) {
        // Shown from the event loop, once the press that asked for it is
        // over. In a browser the press's handler runs while the plot window's
        // loop waits, and a window made then never hears its keys; and the
        // browser gives the focus to what was pressed after Qt has seen the
        // press, which would take it from a menu opened meanwhile. Either
        // way Escape would not close the menu.
        const QPoint at = m_picture->mapToGlobal(pos);
        QMetaObject::invokeMethod(
                m_menu, [this, at] { m_menu->popup(at); }, Qt::QueuedConnection);
    });
    // While a tooltip is up, Qt asks again at every mouse move: the
    // coordinates follow the mouse.
    m_picture->installEventFilter(this);
}

QAction *PlotAreaTools::addCommand(const QString &text, QKeySequence::StandardKey key)
{
    auto *action = new QAction(text, m_picture);
    // Only while the plot area has the focus: Ctrl+C in a text box still
    // copies its text.
    action->setShortcut(key);
    action->setShortcutContext(Qt::WidgetShortcut);
    m_picture->addAction(action);
    return action;
}

void PlotAreaTools::copyGraph()
{
    QGuiApplication::clipboard()->setImage(graphPicture(m_window));
}

void PlotAreaTools::saveGraphAs()
{
    const QString name = graphFileBaseName(m_window.Label2->text()) + QStringLiteral(".png");
#ifdef Q_OS_WASM
    // A page has no files of the user's to choose among: the picture is a
    // download, and the browser asks where or puts it in Downloads. No Qt
    // feature tells the two apart; Qt's own file functions ask the platform.
    QFileDialog::saveFileContent(pngOf(graphPicture(m_window)), name);
    return;
#endif
    QFileDialog dialog(&m_window, QStringLiteral("Сохранить рисунок"), QDir(saveFolder()).filePath(name),
                       QStringLiteral("Рисунок PNG (*.png)"));
    dialog.setObjectName(QStringLiteral("saveGraphDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("png"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString fileName = dialog.selectedFiles().constFirst();
    saveFolder() = QFileInfo(fileName).absolutePath();
    const QString failure = saveGraph(m_window, fileName);
    if (!failure.isEmpty())
        warn(QStringLiteral("Рисунок не сохранён"), failure);
}

void PlotAreaTools::warn(const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, &m_window);
    box.setObjectName(QStringLiteral("graphNotWrittenMessage"));
    box.exec();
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
