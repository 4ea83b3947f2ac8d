/*
 * Runs the program's real windows under Qt Test and checks what surrounds the drawing: names and
 * descriptions for screen readers, copying, a text box's menu and coordinate tooltips, then the
 * icon and installer pictures on disk. A slot ending in _data supplies the rows that the slot of
 * the same name fetches; in its form column 0 means frm1 and 1 to 5 a PlotWindow of that function
 * kind. Most window tests follow one path: show the window, wait until it is exposed, click cmd1
 * to build a graph, then act on Picture1. The clipboard and the tooltip belong to the whole
 * process, so init empties the first before each row and cleanup takes down the second after it.
 * Results that come through the event loop are polled with the QTRY macros.
 */
#include "app/frm1.h"
#include "fixedbuild.h"
#include "graph/build.h"
#include "plot/functionkind.h"
#include "plot/plotareatools.h"
#include "plot/plotwindow.h"
#include "plotarea.h"
#include "testsupport.h"
#include "toolkit/icon.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHelpEvent>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>
#include <QTest>
#include <QToolTip>
#include <QXmlStreamReader>
#include <QtEndian>
#include <algorithm>
#include <memory>

using namespace linfunc;
using linfunc::test::fixedBuild;

namespace {

// Windows given fixedBuild() draw the graph and its legend line in this colour, so pixel checks
// can look for one exact value.
const QRgb kCurve = linfunc::test::kFixedCurve;

// Never returns null: qFatal ends the whole run, not just the row, so callers use the result
// unchecked. Qt keeps ownership of the interface; callers must not delete it.
QAccessibleInterface *accessible(QObject *object)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    if (!iface)
        qFatal("no accessible interface for %s", qPrintable(object->objectName()));
    return iface;
}

// One Cyrillic letter is enough. "y = kx" alone gives false, the same formula within a Russian
// sentence gives true, and empty text gives false.
bool hasCyrillic(const QString &text)
{
    for (QChar c : text)
        if (c.script() == QChar::Script_Cyrillic)
            return true;
    return false;
}

// What Qt sends when the mouse rests over a widget.
void askForToolTip(QWidget *widget, QPoint pos)
{
    // The event carries the place both within the widget and on the screen. sendEvent delivers it
    // before returning, so it may live on the stack and no hover delay has to pass.
    QHelpEvent help(QEvent::ToolTip, pos, widget->mapToGlobal(pos));
    QApplication::sendEvent(widget, &help);
}

// False as well when the clipboard offers no data object at all, which is how it may look after
// init has cleared it.
bool clipboardHasImage()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasImage();
}

} // namespace

// Qt Test runs the private slots as tests, apart from initTestCase, init, cleanup and the _data
// slots, which it calls around them. A helper declared among these slots would be run as a test
// too.
class tst_Desktop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void everyControlIsDescribed_data();
    void everyControlIsDescribed();
    void controlNames_data();
    void controlNames();
    void legendIsReadableText();

    void copyPutsLegendAndPlotOnClipboard_data();
    void copyPutsLegendAndPlotOnClipboard();
    void ctrlCElsewhereKeepsItsMeaning();
    void textBoxMenuOpensAfterThePress();

    void tooltipShowsCoordinates_data();
    void tooltipShowsCoordinates();
    void noTooltipWithoutUserCoordinates_data();
    void noTooltipWithoutUserCoordinates();
    void tooltipFollowsTheMouse();

    void iconThemeHoldsTheProgramIcon_data();
    void iconThemeHoldsTheProgramIcon();
    void scalableIconIsTheSmoothDrawing();
    void installerPicturesAreUncompressed24BitBmps_data();
    void installerPicturesAreUncompressed24BitBmps();
};

// Called once, before init and the first test, so the suite has made no window yet when the fonts
// are prepared.
void tst_Desktop::initTestCase()
{
    test::prepareFonts();
}

// Called before each data row. A picture left by an earlier row would satisfy the wait for a
// copied image at once, and would fail the checks that nothing was copied.
void tst_Desktop::init()
{
    QGuiApplication::clipboard()->clear();
}

void tst_Desktop::cleanup()
{
    // Qt hides a tooltip after a short delay, so the next line waits for it. A tooltip still up
    // could pass for one that the next row asked for.
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
    // Each test's windows are destroyed when it returns, so a visible one here was left behind,
    // such as a menu still open. QTipLabel is Qt's private tooltip class, which is why it is
    // excused by name.
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *widget : windows)
        QVERIFY2(!widget->isVisible() || widget->inherits("QTipLabel"), qPrintable(widget->objectName()));
}

void tst_Desktop::everyControlIsDescribed_data()
{
    QTest::addColumn<int>("form");
    QTest::newRow("menu frm1") << 0;
    for (int form = 1; form <= 5; ++form)
        QTest::addRow("Form%d", form) << form;
}

void tst_Desktop::everyControlIsDescribed()
{
    // functionKind is asked for 1 to 5; form 0 takes the frm1 branch before reaching it.
    QFETCH(int, form);
    std::unique_ptr<Window> window;
    if (form == 0)
        window = std::make_unique<frm1>();
    else
        window = std::make_unique<PlotWindow>(functionKind(form));

    // Direct children are the controls themselves; widgets nested inside a control are left out.
    // The minimum of six keeps the loop below from passing on a window with nothing in it.
    const auto controls = window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    QVERIFY(controls.size() >= 6);
    for (QWidget *control : controls) {
        QAccessibleInterface *iface = accessible(control);
        const QString name = iface->text(QAccessible::Name);
        const QString description = iface->text(QAccessible::Description);
        QVERIFY2(!name.trimmed().isEmpty(), qPrintable(control->objectName()));
        // The description must hold Russian words; a bare formula or an object name in Latin
        // letters is not enough.
        QVERIFY2(hasCyrillic(description), qPrintable(control->objectName() + ": " + description));
    }
}

// An empty description column means that the row does not check the description, not that it must
// be empty.
void tst_Desktop::controlNames_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");

    QTest::newRow("menu button opens Form1") << 0 << "Command1"
                                             << "y = kx"
                                             << "Открыть окно графика функции y = kx";
    QTest::newRow("menu button opens Form5") << 0 << "Command5"
                                             << "y = |kx+b|+c"
                                             << "Открыть окно графика функции y = |kx+b|+c";
    QTest::newRow("k box of Form1") << 1 << "Text1"
                                    << "Коэффициент k" << QString();
    QTest::newRow("b box of Form2") << 2 << "Text2"
                                    << "Коэффициент b" << QString();
    QTest::newRow("c box of Form5") << 5 << "Text3"
                                    << "Коэффициент c" << QString();
    QTest::newRow("plot area") << 3 << "Picture1"
                               << "Область графика" << QString();
    QTest::newRow("Build button") << 4 << "cmd1"
                                  << "Построить график"
                                  << "Нарисовать график функции y = | kx | + b и добавить строку легенды";
    QTest::newRow("Clear button") << 3 << "Command6"
                                  << "Очистка" << QString();
}

void tst_Desktop::controlNames()
{
    QFETCH(int, form);
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(QString, description);

    std::unique_ptr<Window> window;
    if (form == 0)
        window = std::make_unique<frm1>();
    else
        window = std::make_unique<PlotWindow>(functionKind(form));
    auto *widget = window->findChild<QWidget *>(control);
    QVERIFY(widget);
    QAccessibleInterface *iface = accessible(widget);
    QCOMPARE(iface->text(QAccessible::Name), name);
    if (!description.isEmpty())
        QCOMPARE(iface->text(QAccessible::Description), description);
}

void tst_Desktop::legendIsReadableText()
{
    PlotWindow window(functionKind(5), fixedBuild());
    QAccessibleInterface *iface = accessible(&window);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("График функции y = | kx + c | + b"));

    // Text1 holds k, Text2 b and Text3 c, while the legend prints k, c, b: entering 1, 1, 2 gives
    // "k= 1 c= 2 b= 1".
    window.Text1->Text(QStringLiteral("1"));
    window.Text2->Text(QStringLiteral("1"));
    window.Text3->Text(QStringLiteral("2"));
    window.cmd1->click();
    window.Text1->Text(QStringLiteral("-0.5"));
    window.Text2->Text(QStringLiteral("3"));
    // An empty box counts as 0, and a fraction loses its leading zero: -0.5, 3 and nothing give
    // "k=-.5 c= 0 b= 3". A space stands where a minus sign would.
    window.Text3->Text(QString());
    window.cmd1->click();

    // The description is one line of Russian words, then one line for each Build, so two builds
    // make three lines. takeFirst removes the words and leaves the legend lines to compare.
    QStringList lines = iface->text(QAccessible::Description).split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 3);
    QVERIFY(hasCyrillic(lines.takeFirst()));
    QCOMPARE(lines, (QStringList{QStringLiteral("k= 1 c= 2 b= 1"), QStringLiteral("k=-.5 c= 0 b= 3")}));

    // Clear must drop the legend lines from the description but leave words in it; a leftover "k="
    // would mean that a screen reader still reads out wiped graphs.
    window.Command6->click();
    const QString cleared = iface->text(QAccessible::Description);
    QVERIFY(hasCyrillic(cleared));
    QVERIFY2(!cleared.contains(QLatin1String("k=")), qPrintable(cleared));
}

void tst_Desktop::copyPutsLegendAndPlotOnClipboard_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<bool>("viaMenu");
    QTest::addColumn<QSize>("size");

    // Legend strip plus the framed plot area: 88 + 585 (160 + 585) by 8 + 561.
    QTest::newRow("Form3, context menu") << 3 << true << QSize(673, 569);
    QTest::newRow("Form3, Ctrl+C") << 3 << false << QSize(673, 569);
    QTest::newRow("Form5, wider legend strip") << 5 << false << QSize(745, 569);
}

void tst_Desktop::copyPutsLegendAndPlotOnClipboard()
{
    QFETCH(int, form);
    QFETCH(bool, viaMenu);
    QFETCH(QSize, size);

    PlotWindow window(functionKind(form), fixedBuild());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // y = 2x - 3 in Form3 and y = |2x| - 3 in Form5 both pass (1, -1).
    window.Text1->Text(QStringLiteral("2"));
    window.Text2->Text(QStringLiteral("-3"));
    window.cmd1->click();

    PictureBox *picture = window.Picture1;
    if (viaMenu) {
        QVERIFY(test::chooseFromContextMenu(picture, QStringLiteral("Копировать рисунок")));
    } else {
        // The key acts on the widget that has the focus, and focus arrives through the event loop,
        // so the key press waits for it.
        picture->setFocus();
        QTRY_VERIFY(picture->hasFocus());
        QTest::keyClick(picture, Qt::Key_C, Qt::ControlModifier);
    }

    QTRY_VERIFY(clipboardHasImage());
    const QImage copied = QGuiApplication::clipboard()->image();
    const qreal dpr = window.devicePixelRatioF();
    // An image's size counts device pixels: 673 x 569 at a ratio of 1 becomes 1346 x 1138 at 2.
    QCOMPARE(copied.size(), size * dpr);

    // toPixel counts from the drawing surface. Adding the frame (surfaceOrigin) and the plot
    // area's place in the window, (88, 8) in Form3, gives the place in the copied picture, which
    // starts at the window's own corner.
    const QPointF dot = picture->toPixel(1, -1) + QPointF(picture->pos() + picture->surfaceOrigin());
    // Setting the alpha byte on the copied side leaves red, green and blue to decide the
    // comparison.
    QCOMPARE(copied.pixel((dot * dpr).toPoint()) | 0xFF000000u, kCurve);
    // The legend line is printed in the curve colour too.
    const QRect strip(0, 0, int(picture->x() * dpr), int(copied.height()));
    // The strip stops where the plot area begins, so the graph's own dots cannot be counted as
    // legend text.
    QVERIFY(test::inkOf(test::devicePixels(copied), kCurve, strip).count > 10);
}

void tst_Desktop::ctrlCElsewhereKeepsItsMeaning()
{
    PlotWindow window(functionKind(3), fixedBuild());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // With a graph built there is a picture that a stray Ctrl+C could copy.
    window.cmd1->click();

    // On a button Ctrl+C does nothing, as it always did.
    window.cmd1->setFocus();
    QTRY_VERIFY(window.cmd1->hasFocus());
    QTest::keyClick(window.cmd1, Qt::Key_C, Qt::ControlModifier);
    // There is no event to wait for when nothing should happen, so pending events are handled
    // first, giving a queued copy its chance to land.
    QCoreApplication::processEvents();
    QVERIFY(!clipboardHasImage());

    // In a text box it copies the selected text.
    window.Text2->setFocus();
    QTRY_VERIFY(window.Text2->hasFocus());
    QTest::keyClicks(window.Text2, QStringLiteral("2.5"));
    window.Text2->selectAll();
    QTest::keyClick(window.Text2, Qt::Key_C, Qt::ControlModifier);

    QTRY_COMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("2.5"));
    // The plot area's command must not have answered the same key and put its picture beside the
    // text.
    QVERIFY(!clipboardHasImage());
    QCOMPARE(window.Text2->Text(), QStringLiteral("2.5"));
}

// A box's own menu of edit commands is shown once the right click that asked
// for it has been handled, and it still acts on the box and closes on Escape.
void tst_Desktop::textBoxMenuOpensAfterThePress()
{
    PlotWindow window(functionKind(3), fixedBuild());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    TextBox *box = window.Text1;
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    QTest::keyClicks(box, QStringLiteral("-1.5"));
    // Starting with nothing selected makes the later selection proof that the menu's entry acted
    // on this box.
    box->deselect();

    // Returns null in three cases: a popup is already up when sendEvent returns, which means it
    // opened inside the event's handler; none appears before the wait runs out; or the popup is
    // not a QMenu.
    const auto openMenu = [&]() -> QMenu * {
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(5, 5), box->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(box, &rightClick);
        // Not while the press is being handled.
        if (QApplication::activePopupWidget())
            return nullptr;
        if (!QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }))
            return nullptr;
        return qobject_cast<QMenu *>(QApplication::activePopupWidget());
    };

    QMenu *menu = openMenu();
    QVERIFY2(menu, "no menu, or one opened during the right click itself");
    QTest::keyClick(menu, Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    // Closing the menu with Escape must not have run any entry that selects text.
    QCOMPARE(box->selectedText(), QString());

    // Asks for a fresh menu instead of reusing the first pointer, since a closed menu may already
    // be deleted.
    menu = openMenu();
    QVERIFY(menu);
    // Qt names the entries in its own language; each ends with its keys.
    const QString keys = QLatin1Char('\t') + QKeySequence(QKeySequence::SelectAll).toString(QKeySequence::NativeText);
    // In an entry's text a tab divides the name from the keys, so tab plus the platform's form of
    // the Select All keys finds the entry whatever language its name is in.
    QAction *selectAll = nullptr;
    for (QAction *action : menu->actions())
        if (action->text().endsWith(keys))
            selectAll = action;
    QVERIFY(selectAll);
    // Return triggers the highlighted entry, so the choice goes through the menu's keyboard
    // handling and closes it.
    menu->setActiveAction(selectAll);
    QTest::keyClick(menu, Qt::Key_Return);
    QTRY_COMPARE(box->selectedText(), QStringLiteral("-1.5"));
}

void tst_Desktop::tooltipShowsCoordinates_data()
{
    // Four numbers in the order that Scale takes them: left, top, right, bottom. An empty list
    // keeps the scale that Build set.
    QTest::addColumn<QList<double>>("scale");
    QTest::addColumn<bool>("cleared");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QString>("text");

    // Build's Scale(-10, 10, 10, -10) on the plot area: 29 pixels to a unit
    // across, 27.8 down.
    using test::plotColumn;
    using test::plotRow;
    const QList<double> build;
    const QPoint oneAndMinusHalf(plotColumn(1), plotRow(-0.5));
    QTest::newRow("x 1, y -0.5") << build << false << oneAndMinusHalf << "x = 1.00; y = -0.50";
    QTest::newRow("origin") << build << false << QPoint(plotColumn(0), plotRow(0)) << "x = 0.00; y = 0.00";
    // 326 / 29 - 10 = 1.241 and 10 - 264 / 27.8 = 0.504, each shown with two decimals.
    QTest::newRow("between grid lines") << build << false << QPoint(326, 264) << "x = 1.24; y = 0.50";
    QTest::newRow("top-left corner") << build << false << QPoint(0, 0) << "x = -10.00; y = 10.00";
    // The scale runs from the first pixel to the last, so the last column is already x = 10: 580
    // columns at 29 to a unit make the 20 units from -10 to 10, and 556 rows at 27.8 do the same
    // downwards.
    QTest::newRow("bottom-right corner") << build << false
                                         << QPoint(test::kPlotArea.width() - 1, test::kPlotArea.height() - 1)
                                         << "x = 10.00; y = -10.00";
    // Column 290 of (-1.0003 .. 1) is x = -0.00015.
    QTest::newRow("a hair below zero reads 0.00")
            << QList<double>{-1.0003, 1, 1, -1} << false << QPoint(290, 0) << "x = 0.00; y = 1.00";
    // Clear wipes the graphs but keeps the scale of the last Build.
    QTest::newRow("after Clear") << build << true << oneAndMinusHalf << "x = 1.00; y = -0.50";
    QTest::newRow("after Clear, a corner") << build << true << QPoint(0, 0) << "x = -10.00; y = 10.00";
}

void tst_Desktop::tooltipShowsCoordinates()
{
    QFETCH(QList<double>, scale);
    QFETCH(bool, cleared);
    QFETCH(QPoint, pixel);
    QFETCH(QString, text);

    PlotWindow window(functionKind(3), fixedBuild());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.cmd1->click();
    if (cleared)
        window.Command6->click();

    PictureBox *picture = window.Picture1;
    // Must follow the click on cmd1: Build sets a scale of its own, which would replace this one.
    if (!scale.isEmpty())
        picture->Scale(scale[0], scale[1], scale[2], scale[3]);
    // The rows count pixels from the drawing surface, but a help event counts from the widget's
    // corner, so the frame is added.
    const QPoint pos = picture->surfaceOrigin() + pixel;
    askForToolTip(picture, pos);
    QTRY_VERIFY(QToolTip::isVisible());
    // Rounding -0.00015 to two decimals would normally give "-0.00"; the expected text has no
    // minus sign.
    QCOMPARE(QToolTip::text(), text);
}

void tst_Desktop::noTooltipWithoutUserCoordinates_data()
{
    QTest::addColumn<bool>("built");
    // Counted from the widget's corner, frame included, unlike the pixel column of
    // tooltipShowsCoordinates; that puts (0, 0) on the frame.
    QTest::addColumn<QPoint>("pos");

    QTest::newRow("before the first Build the scale is twips") << false << QPoint(300, 300);
    QTest::newRow("from the plot onto the frame") << true << QPoint(0, 0);
}

void tst_Desktop::noTooltipWithoutUserCoordinates()
{
    QFETCH(bool, built);
    QFETCH(QPoint, pos);

    PlotWindow window(functionKind(1), fixedBuild());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    PictureBox *picture = window.Picture1;
    if (built) {
        window.cmd1->click();
        // Brings up a tooltip over the origin first (10 x 29 = 290, 10 x 27.8 = 278), so that the
        // step onto the frame has one to take down.
        askForToolTip(picture, picture->surfaceOrigin() + QPoint(290, 278));
        QTRY_VERIFY(QToolTip::isVisible());
    }

    askForToolTip(picture, pos);
    QTRY_VERIFY(!QToolTip::isVisible());
}

void tst_Desktop::tooltipFollowsTheMouse()
{
    PlotWindow window(functionKind(2), fixedBuild());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.cmd1->click();

    PictureBox *picture = window.Picture1;
    askForToolTip(picture, picture->surfaceOrigin() + QPoint(290, 278));
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("x = 0.00; y = 0.00"));

    // No second help event is sent: the mouse move alone has to change the text. 319 / 29 - 10 =
    // 1, and 10 - 292 / 27.8 = -0.504 reads as -0.50.
    QTest::mouseMove(picture, picture->surfaceOrigin() + QPoint(319, 292));
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("x = 1.00; y = -0.50"));
}

void tst_Desktop::iconThemeHoldsTheProgramIcon_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("16x16") << 16;
    QTest::newRow("32x32") << 32;
    QTest::newRow("48x48") << 48;
    QTest::newRow("64x64") << 64;
    QTest::newRow("128x128") << 128;
}

void tst_Desktop::iconThemeHoldsTheProgramIcon()
{
    QFETCH(int, size);
    // Both %1 marks take the same argument, so 48 gives 48x48/apps/linfunc.png under the icon
    // folder.
    const QString path = QStringLiteral(LINFUNC_ICON_DIR "/%1x%1/apps/linfunc.png").arg(size);
    QImage png(path);
    QVERIFY2(!png.isNull(), qPrintable(path));
    QCOMPARE(png.size(), QSize(size, size));
    // QImage's comparison counts a different pixel format as a difference, so both sides are
    // converted to one format and the pixels decide.
    QCOMPARE(png.convertToFormat(QImage::Format_ARGB32), iconImage(size).convertToFormat(QImage::Format_ARGB32));
}

// The SVG is written from the same shapes as the PNGs: each plain filled
// shape shows its own colour at the middle of its bounds in the 128-pixel
// drawing, and the blurred one names a blur that is there.
void tst_Desktop::scalableIconIsTheSmoothDrawing()
{
    QFile file(QStringLiteral(LINFUNC_ICON_DIR "/scalable/apps/linfunc.svg"));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    const QImage drawing = iconImage(128).convertToFormat(QImage::Format_ARGB32);

    QXmlStreamReader svg(&file);
    QVERIFY(svg.readNextStartElement());
    QCOMPARE(svg.name(), QStringLiteral("svg"));
    QCOMPARE(svg.namespaceUri(), QStringLiteral("http://www.w3.org/2000/svg"));
    // With this viewBox one SVG unit is one pixel of the 128-pixel drawing, which lets the path
    // coordinates below serve as pixel positions.
    QCOMPARE(svg.attributes().value(QStringLiteral("viewBox")), QStringLiteral("0 0 128 128"));

    // blurs collects the filters that are defined, written as url(#id) to match the way a path
    // refers to them; blurred collects the references in use.
    QSet<QString> blurs, blurred;
    QSet<QRgb> filled;
    // Takes the numbers and skips the command letters. This suits paths written as absolute x, y
    // pairs; a relative command, or one with a single coordinate, would upset the bounds.
    const QRegularExpression number(QStringLiteral("-?[0-9]+(\\.[0-9]+)?"));
    while (!svg.atEnd()) {
        if (svg.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = svg.attributes();
        if (svg.name() == QStringLiteral("feGaussianBlur"))
            QVERIFY(a.value(QStringLiteral("stdDeviation")).toDouble() > 0);
        if (svg.name() == QStringLiteral("filter"))
            blurs.insert(QStringLiteral("url(#%1)").arg(a.value(QStringLiteral("id"))));
        if (svg.name() != QStringLiteral("path") || a.value(QStringLiteral("fill")) == QStringLiteral("none"))
            continue;
        // A blurred shape has no plain colour to expect at its middle, so just its filter
        // reference is kept for the check after the loop.
        if (a.hasAttribute(QStringLiteral("filter"))) {
            blurred.insert(a.value(QStringLiteral("filter")).toString());
            continue;
        }
        QList<double> xs, ys;
        // A string of its own: the match of a view is deprecated from Qt 6.8.
        auto match = number.globalMatch(a.value(QStringLiteral("d")).toString());
        // Numbers go in turn to xs and ys: equal lengths mean that an x comes next. "M 10 20 L 30
        // 40" gives xs 10, 30 and ys 20, 40.
        while (match.hasNext())
            (xs.size() == ys.size() ? xs : ys).append(match.next().captured().toDouble());
        // Unequal lengths would mean a coordinate without its partner. The check also comes before
        // min_element and max_element are dereferenced, which needs lists that are not empty.
        QVERIFY(xs.size() >= 4 && xs.size() == ys.size());
        const QRectF bounds(QPointF(*std::min_element(xs.begin(), xs.end()), *std::min_element(ys.begin(), ys.end())),
                            QPointF(*std::max_element(xs.begin(), xs.end()), *std::max_element(ys.begin(), ys.end())));
        const QRgb fill = QColor(a.value(QStringLiteral("fill")).toString()).rgb();
        QCOMPARE(drawing.pixel(bounds.center().toPoint()), fill);
        filled.insert(fill);
        // The white window with its outline is all that is opaque.
        if (fill == qRgb(255, 255, 255)) {
            const QRect opaque = test::findInk(drawing, drawing.rect(), [](QRgb p) { return qAlpha(p) == 255; }).box;
            // Each value is how far the opaque box lies inside the path's bounds on one side. A
            // QRect's right and bottom name the last pixel, not the edge after it, hence the -1:
            // pixels 10 to 19 end at edge 20.
            for (double edge : {opaque.left() - bounds.left(), opaque.top() - bounds.top(),
                                bounds.right() - opaque.right() - 1, bounds.bottom() - opaque.bottom() - 1})
                QVERIFY2(std::abs(edge) < 2.5, qPrintable(QString::number(edge)));
        }
    }
    // Broken XML also ends the loop, because atEnd is true after an error, so this has to be asked
    // afterwards.
    QVERIFY2(!svg.hasError(), qPrintable(svg.errorString()));
    // Demands exactly these two fills, so a loop that met no plain shape fails here too.
    QCOMPARE(filled, (QSet<QRgb>{qRgb(255, 255, 255), qRgb(0, 255, 255)}));
    QVERIFY(!blurred.isEmpty());
    // A subset test: each filter that a path uses must be defined, while a defined one may go
    // unused.
    QVERIFY(blurs.contains(blurred));
}

void tst_Desktop::installerPicturesAreUncompressed24BitBmps_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRgb>("background");
    QTest::newRow("welcome and finish pages")
            << QStringLiteral("welcome.bmp") << QSize(164, 314) << qRgb(128, 128, 255);
    QTest::newRow("header") << QStringLiteral("header.bmp") << QSize(150, 57) << qRgb(255, 255, 255);
}

// The installer reads nothing but an uncompressed 24-bit BMP; a Qt that
// wrote another kind would leave the pages without their pictures.
void tst_Desktop::installerPicturesAreUncompressed24BitBmps()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(QRgb, background);
    QFile file(QStringLiteral(LINFUNC_ICON_DIR "/installer/") + name);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    const QByteArray bmp = file.readAll();
    // 14 bytes of file header plus 40 of info header. Passing this check keeps the fixed offsets
    // read below inside the data.
    QVERIFY(bmp.size() > 54);
    // BMP fields are little-endian, and these helpers convert them on any host and at any
    // alignment.
    const auto u16 = [&](int at) { return qFromLittleEndian<quint16>(bmp.constData() + at); };
    const auto u32 = [&](int at) { return qFromLittleEndian<quint32>(bmp.constData() + at); };
    QCOMPARE(bmp.left(2), QByteArray("BM"));
    QCOMPARE(u32(14), 40u); // BITMAPINFOHEADER
    QCOMPARE(qint32(u32(18)), size.width());
    QCOMPARE(qint32(u32(22)), size.height()); // positive: rows bottom-up
    // The count of colour planes, which the format fixes at 1; the bits per pixel follow at 28.
    QCOMPARE(u16(26), quint16(1));
    QCOMPARE(u16(28), quint16(24));
    QCOMPARE(u32(30), 0u); // BI_RGB
    // Each row is padded to a multiple of four bytes: 150 pixels take 450 bytes and are stored as
    // 452, while 164 pixels take 492 and need no padding.
    const int stride = (size.width() * 3 + 3) / 4 * 4;
    // The field at 10 says where the pixels start, and they must reach exactly to the end of the
    // file. Starting at 54, header.bmp comes to 54 + 452 x 57 = 25818 bytes.
    QCOMPARE(qsizetype(u32(10)) + stride * size.height(), bmp.size());

    // The icon's cyan title bar on the picture's ground.
    const QImage picture = QImage::fromData(bmp, "BMP").convertToFormat(QImage::Format_RGB32);
    QCOMPARE(picture.size(), size);
    // Two opposite corners must show the plain ground, so the drawing reaches neither.
    QCOMPARE(picture.pixel(0, 0), background);
    QCOMPARE(picture.pixel(size.width() - 1, size.height() - 1), background);
    // Doubles as the stop flag of both loops: the search ends at the first pure cyan pixel,
    // wherever the icon was placed.
    bool cyan = false;
    for (int y = 0; y < picture.height() && !cyan; ++y)
        for (int x = 0; x < picture.width() && !cyan; ++x)
            cyan = picture.pixel(x, y) == qRgb(0, 255, 255);
    QVERIFY(cyan);
}

// Supplies main with the application object that widgets need. The .moc file is included after it
// because a Q_OBJECT class declared in a .cpp file needs moc's output in the same source.
QTEST_MAIN(tst_Desktop)
#include "tst_desktop.moc"
