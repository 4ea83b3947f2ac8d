/*
 * Puts a window's graph on one page, on paper or in a PDF file. printGraphFromDialog sets up the
 * printer and shows the print dialog; on acceptance the page goes through printOrWarn to
 * printGraph, which does the painting and reports failure by its result. If the dialog is refused
 * and the printer is in PDF format, printToPdf asks for a file and joins the same path. The one
 * QPrinter is passed by reference all the way, so settings made at one step hold for the next.
 */
#include "plot/graphprint.h"

#if defined(QT_PRINTSUPPORT_LIB) && QT_CONFIG(printer)
#include "plot/plotareatools.h"
#include "plot/plotwindow.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#if QT_CONFIG(printdialog)
#include <QPrintDialog>
#endif

namespace linfunc {

bool printGraph(PlotWindow &window, QPrinter &printer)
{
    const QImage picture = graphPicture(window);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // The painter's window is the printable area, in printer pixels; the
    // label's font is in points, so it comes out at its size on paper.
    const QRect page = painter.window();
    painter.setFont(window.Label2->font());
    // Measured with the printer's painter, so the height is in the same printer pixels as the
    // page.
    const int line = painter.fontMetrics().height();
    painter.drawText(QRect(page.left(), page.top(), page.width(), line), Qt::AlignHCenter | Qt::AlignTop,
                     window.Label2->text());
    // The picture starts one and a half lines down: with a line of 100 pixels, at 150.
    const QRect room = page.adjusted(0, line + line / 2, 0, 0);
    // The largest size that fits: 400 by 300 in a room of 1000 by 600 becomes 800 by 600, and the
    // line below centres it with 100 pixels on each side.
    const QSize size = picture.size().scaled(room.size(), Qt::KeepAspectRatio);
    painter.drawImage(QRect(QPoint(room.left() + (room.width() - size.width()) / 2, room.top()), size), picture);
    // The result of end counts too, so a true result needs more than a successful start.
    return painter.end();
}

#if QT_CONFIG(printdialog) && QT_CONFIG(filedialog)
namespace {

void warnNotPrinted(PlotWindow &window, const QString &text)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Рисунок не напечатан"), text, QMessageBox::Ok, &window);
    box.setObjectName(QStringLiteral("graphNotWrittenMessage"));
    box.exec();
}

void printOrWarn(PlotWindow &window, QPrinter &printer)
{
    // An output file name means the page was going to a file, so the message names that; without
    // one it names the printer.
    if (!printGraph(window, printer))
        warnNotPrinted(window,
                       printer.outputFileName().isEmpty()
                               ? QStringLiteral("Не удалось начать печать на принтере «%1».").arg(printer.printerName())
                               : QStringLiteral("Не удалось записать файл «%1».")
                                         .arg(QDir::toNativeSeparators(printer.outputFileName())));
}

// With no printer, Qt prints to PDF, which its own print dialog offers as
// «Печать в файл (PDF)» and the system's dialog refuses: this asks for the
// file instead.
void printToPdf(PlotWindow &window, QPrinter &printer)
{
    QMessageBox question(QMessageBox::Information, QStringLiteral("Печать"),
                         QStringLiteral("Принтер не настроен. Рисунок можно сохранить в файл PDF и напечатать "
                                        "его на компьютере с принтером."),
                         QMessageBox::NoButton, &window);
    question.setObjectName(QStringLiteral("noPrinterMessage"));
    QPushButton *toPdf = question.addButton(QStringLiteral("Сохранить в PDF…"), QMessageBox::AcceptRole);
    question.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole);
    question.setDefaultButton(toPdf);
    question.exec();
    // Closing the box counts as cancelling, since only the PDF button goes on.
    if (question.clickedButton() != toPdf)
        return;

    QFileDialog dialog(&window, QStringLiteral("Сохранить рисунок для печати"),
                       QDir(saveFolder()).filePath(printer.docName() + QStringLiteral(".pdf")),
                       QStringLiteral("Документ PDF (*.pdf)"));
    dialog.setObjectName(QStringLiteral("printPdfDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString fileName = dialog.selectedFiles().constFirst();
    // Stored before printing, so the chosen folder is kept even when the file can't be written.
    saveFolder() = QFileInfo(fileName).absolutePath();
    // Set explicitly, because a name typed with another ending, such as graph.txt, would not
    // select PDF by itself.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fileName);
    printOrWarn(window, printer);
}

} // namespace

void printGraphFromDialog(PlotWindow &window)
{
    // Declared before the dialog, which holds a pointer to it and so has to be destroyed first.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(graphFileBaseName(window.Label2->text()));
    QPrintDialog dialog(&printer, &window);
    dialog.setObjectName(QStringLiteral("printGraphDialog"));
    // One page: no page ranges, selection or current page to choose from.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    // A dialog that opened ends through done(), a refused one without it.
    bool opened = false;
    QObject::connect(&dialog, &QDialog::finished, &dialog, [&opened] { opened = true; });
    // Cancelling an opened dialog matches no branch and ends quietly; only a dialog that never
    // opened leads to the PDF offer or the warning.
    if (dialog.exec() == QDialog::Accepted)
        printOrWarn(window, printer);
    else if (!opened && printer.outputFormat() == QPrinter::PdfFormat)
        printToPdf(window, printer);
    else if (!opened)
        warnNotPrinted(window, QStringLiteral("Окно печати не открылось."));
}
#endif

} // namespace linfunc
#endif
