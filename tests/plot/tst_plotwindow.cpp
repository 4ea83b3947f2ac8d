/*
 * Builds the plot window for each of the five function kinds and checks its layout, its keyboard
 * behaviour and its two buttons. Expected positions come from tables in twips, and most tests take
 * the window number from rows shared through windowRows. A window has two drawing surfaces, its
 * own client area with the legend and Picture1 with the plot, and the tests of Clear compare both
 * with those of an untouched window. The function given to the PlotWindow constructor stands in
 * for the drawing, so clicks on cmd1 can be counted or made to paint something known.
 */
#include "plot/functionkind.h"
#include "plot/plotwindow.h"
#include "testsupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <vector>

using namespace linfunc;
using linfunc::test::inkOtherThan;
using linfunc::test::pixelAt;
using linfunc::test::px;
using linfunc::test::pxRect;
using linfunc::test::showActive;

namespace {

const QRgb kBackground = qRgb(128, 128, 255);

// Says which text colour layout expects: the desktop's colour for selected text or plain white.
// With None neither the colour nor the focus policy of the control is checked.
enum class Ink { None, SelectedText, White };

// Positions and sizes are in twips, 1440 to the inch. At 96 dots per inch a pixel is 15 twips, so
// a picture of 8775 by 8415 twips takes 585 by 561 pixels.
struct ExpectedControl {
    QString name;
    QString text;
    int left, top, width, height;
    QString family;
    qreal points;
    bool bold;
    bool italic;
    Ink ink;
};

const QString kSans = QStringLiteral("MS Sans Serif");
const QString kSerif = QStringLiteral("Times New Roman");
const QString kInstructions = QStringLiteral("Наберите коэффициенты (дробные - с точкой)");
const QString kBuild = QStringLiteral("Построить график");
const QString kClear = QStringLiteral("Очистка");

// The controls of each window, left, top, width and height in twips. Form1 to Form4
// share one table and leave out the boxes their kind lacks.
std::vector<ExpectedControl> expectedControls(int form, const QString &formula)
{
    // Form5 has a table of its own: its window is wider, it has a third box, and its formula is
    // bold.
    if (form == 5) {
        return {
                {"Picture1", {}, 2400, 120, 8775, 8415, kSans, 8.25, false, false, Ink::None},
                {"Label3", kInstructions, 11280, 2400, 1575, 975, kSans, 9.75, false, false, Ink::White},
                {"Text1", {}, 11760, 3840, 1095, 495, kSans, 13.5, false, false, Ink::None},
                {"Label1(0)", "k=", 11400, 3960, 495, 495, kSans, 13.5, false, false, Ink::SelectedText},
                {"Text2", {}, 11760, 4560, 1095, 495, kSans, 13.5, false, false, Ink::None},
                {"Label1(1)", "b=", 11400, 4680, 495, 495, kSans, 13.5, false, false, Ink::SelectedText},
                {"Text3", {}, 11760, 5280, 1095, 495, kSans, 13.5, false, false, Ink::None},
                {"Label1(2)", "c=", 11400, 5400, 495, 495, kSans, 13.5, false, false, Ink::SelectedText},
                {"cmd1", kBuild, 11640, 6240, 1215, 735, kSans, 9.75, false, false, Ink::None},
                {"Command6", kClear, 11640, 7440, 1215, 495, kSans, 8.25, false, false, Ink::None},
                {"Label2", formula, 5280, 8640, 2895, 615, kSerif, 18, true, true, Ink::White},
        };
    }
    // Form2 draws y = x + b and so has no k, while Form1 draws y = kx and has no b. A box and its
    // caption are present or absent together.
    const bool hasK = form != 2;
    const bool hasB = form != 1;
    std::vector<ExpectedControl> controls{
            {"Picture1", {}, 1320, 120, 8775, 8415, kSans, 8.25, false, false, Ink::None},
            {"Label3", kInstructions, 10200, 2640, 1575, 975, kSans, 9.75, false, false, Ink::White},
    };
    if (hasK) {
        controls.push_back({"Text1", {}, 10560, 3720, 1095, 495, kSans, 13.5, false, false, Ink::None});
        controls.push_back({"Label1(0)", "k=", 10200, 3840, 495, 495, kSans, 13.5, false, false, Ink::SelectedText});
    }
    if (hasB) {
        controls.push_back({"Text2", {}, 10560, 4680, 1095, 495, kSans, 13.5, false, false, Ink::None});
        controls.push_back({"Label1(1)", "b=", 10200, 4800, 495, 495, kSans, 13.5, false, false, Ink::SelectedText});
    }
    controls.push_back({"cmd1", kBuild, 10440, 6600, 1215, 735, kSans, 9.75, false, false, Ink::None});
    // In Form1 this button sits 120 twips, or 8 pixels, lower than in Form2 to Form4.
    controls.push_back(
            {"Command6", kClear, 10440, form == 1 ? 7800 : 7680, 1215, 495, kSans, 8.25, false, false, Ink::None});
    controls.push_back({"Label2", formula, 5040, 8760, 2895, 615, kSerif, 18, false, true, Ink::White});
    return controls;
}

// A widget that is none of these three kinds, such as Picture1, gives an empty text, which equals
// the empty text in its table entry.
QString controlText(const QWidget *control)
{
    if (auto *label = qobject_cast<const QLabel *>(control))
        return label->text();
    if (auto *button = qobject_cast<const QPushButton *>(control))
        return button->text();
    if (auto *box = qobject_cast<const QLineEdit *>(control))
        return box->text();
    return {};
}

// A box the window's kind lacks is a null member and is left out, so callers can use the pointers
// without checking them.
QList<TextBox *> boxesOf(const PlotWindow &window)
{
    QList<TextBox *> boxes;
    for (TextBox *box : {window.Text1, window.Text2, window.Text3})
        if (box)
            boxes.append(box);
    return boxes;
}

// Changes one colour of the application palette for as long as it lives.
class DesktopPalette
{
public:
    // The palette belongs to the whole application. Create this before the window under test, so
    // that the window is built with the changed colour and, as locals die in reverse order, is
    // gone before the old palette returns.
    DesktopPalette(QPalette::ColorRole role, const QColor &colour) : m_saved(QApplication::palette())
    {
        // Changing a copy leaves the other colour roles as the desktop has them.
        QPalette changed = m_saved;
        changed.setColor(role, colour);
        QApplication::setPalette(changed);
    }
    // A failing QVERIFY returns from the test at once. Restoring in the destructor keeps the
    // changed colour out of later tests even then.
    ~DesktopPalette() { QApplication::setPalette(m_saved); }

private:
    QPalette m_saved;
};

} // namespace

class tst_PlotWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void layout_data();
    void layout();
    void labelsShowTheWindowThrough_data() { windowRows(); }
    void labelsShowTheWindowThrough();
    void tabOrder_data() { windowRows(); }
    void tabOrder();
    void enterAndEscapePressNothing_data() { windowRows(); }
    void enterAndEscapePressNothing();
    void clearInFreshWindowChangesNothing_data() { windowRows(); }
    void clearInFreshWindowChangesNothing();
    void clearAfterDrawingWipesBothSurfaces_data() { windowRows(); }
    void clearAfterDrawingWipesBothSurfaces();
    void buildRunsOncePerClick();

private:
    // This must not be among the private slots, or Qt Test would run it as a test of its own.
    void windowRows();
};

void tst_PlotWindow::initTestCase()
{
    linfunc::test::prepareFonts();
    // The expected sizes are given in twips and the fonts in points. Both turn into pixels through
    // this resolution, so checking it first keeps a differently scaled screen from showing up as
    // many layout failures.
    QCOMPARE(QGuiApplication::primaryScreen()->logicalDotsPerInchY(), 96.0);
}

void tst_PlotWindow::cleanup()
{
    // Runs after each row. The windows are locals of the test functions and are destroyed by now,
    // so a top-level widget still alive has been left behind.
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

// Four of the five tests sharing these rows fetch only the form number; the focus column is for
// tabOrder. It lists the controls in the order Tab visits them, which starts at Command6 and takes
// the boxes from the last to the first.
void tst_PlotWindow::windowRows()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<QStringList>("focus");
    QTest::newRow("Form1") << 1 << QStringList{"Command6", "Text1", "Picture1", "cmd1"};
    QTest::newRow("Form2") << 2 << QStringList{"Command6", "Text2", "Picture1", "cmd1"};
    QTest::newRow("Form3") << 3 << QStringList{"Command6", "Text2", "Text1", "Picture1", "cmd1"};
    QTest::newRow("Form4") << 4 << QStringList{"Command6", "Text2", "Text1", "Picture1", "cmd1"};
    QTest::newRow("Form5") << 5 << QStringList{"Command6", "Text3", "Text2", "Text1", "Picture1", "cmd1"};
}

void tst_PlotWindow::layout_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("client"); // twips: screen position and size
    QTest::addColumn<qreal>("fontPoints");
    QTest::addColumn<bool>("fontBold");
    QTest::addColumn<QString>("formula");

    QTest::newRow("Form1") << 1 << "y = kx" << QRect(2700, 2865, 11880, 9495) << 18.0 << true << "y = kx";
    QTest::newRow("Form2") << 2 << "y = x + b" << QRect(2700, 3045, 11880, 9495) << 18.0 << false << "y = x + b";
    QTest::newRow("Form3") << 3 << "y = kx + b" << QRect(2700, 3210, 11880, 9495) << 12.0 << true << "y = kx + b";
    // The title and the formula label are separate texts. Here they differ in the blanks around
    // kx, and Form5 has its name as the title instead of a formula.
    QTest::newRow("Form4") << 4 << "y = |kx| + b" << QRect(2880, 3555, 11880, 9495) << 12.0 << false
                           << "y = | kx | + b";
    QTest::newRow("Form5") << 5 << "Form5" << QRect(2880, 3390, 13050, 9510) << 12.0 << true << "y = | kx + c | + b";
}

void tst_PlotWindow::layout()
{
    QFETCH(int, form);
    QFETCH(QString, caption);
    QFETCH(QRect, client);
    QFETCH(qreal, fontPoints);
    QFETCH(bool, fontBold);
    QFETCH(QString, formula);

    // A desktop whose selected-item text is not white, so that Label1(i)
    // shows whether it follows the desktop or is merely white.
    const DesktopPalette desktop(QPalette::HighlightedText, QColor(255, 255, 0));
    // Built after the palette change above, so that the colours of its labels can be compared with
    // the yellow.
    PlotWindow window(functionKind(form));
    QCOMPARE(window.objectName(), QStringLiteral("Form%1").arg(form));
    QCOMPARE(window.windowTitle(), caption);
    const QRect clientPx = pxRect(client.x(), client.y(), client.width(), client.height());
    QCOMPARE(window.geometry(), clientPx);
    // Equal minimum and maximum sizes mean that the user cannot resize the window.
    QCOMPARE(window.minimumSize(), clientPx.size());
    QCOMPARE(window.maximumSize(), clientPx.size());
    QCOMPARE(window.surfaceSize(), clientPx.size());

    // The legend is printed in the window font.
    for (const QFont &font : {window.font(), window.surfaceFont()}) {
        // QFont::family returns the name that was asked for, not that of the font found, so this
        // holds even where another font is substituted.
        QCOMPARE(font.family(), kSans);
        QCOMPARE(font.pointSizeF(), fontPoints);
        QCOMPARE(font.bold(), fontBold);
        QVERIFY(!font.italic());
    }
    // The last pixel in the bottom right corner shows that the surface is filled with the
    // background right to its edges.
    QCOMPARE(pixelAt(window.image(), clientPx.width() - 1, clientPx.height() - 1), kBackground);
    // Printing starts at the top left corner of the scale, where
    // clearAfterDrawingWipesBothSurfaces expects it to return.
    QCOMPARE(window.CurrentX(), window.ScaleLeft());
    QCOMPARE(window.CurrentY(), window.ScaleTop());

    const std::vector<ExpectedControl> controls = expectedControls(form, formula);
    QStringList expectedNames;
    for (const ExpectedControl &c : controls)
        expectedNames.append(c.name);
    QStringList names;
    // The search takes direct children only, as a control may have child widgets of its own that
    // are not in the table.
    for (const QWidget *child : window.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        names.append(child->objectName());
    // The order of the children does not matter here, so both lists are sorted. Comparing whole
    // lists also finds a control that should not exist, which looking up names one by one would
    // miss.
    names.sort();
    expectedNames.sort();
    QCOMPARE(names, expectedNames);

    for (const ExpectedControl &c : controls) {
        const QWidget *control = window.findChild<QWidget *>(c.name, Qt::FindDirectChildrenOnly);
        // The test has to stop here if the control is absent, because the lines below use the
        // pointer.
        QVERIFY2(control, qPrintable(c.name));
        const QByteArray what = c.name.toUtf8();
        QVERIFY2(control->geometry() == pxRect(c.left, c.top, c.width, c.height), what);
        QVERIFY2(controlText(control) == c.text, what);
        QVERIFY2(control->font().family() == c.family, what);
        QVERIFY2(control->font().pointSizeF() == c.points, what);
        QVERIFY2(control->font().bold() == c.bold, what);
        QVERIFY2(control->font().italic() == c.italic, what);
        if (c.ink != Ink::None) {
            // The yellow is the one DesktopPalette put in as the selected-text colour. A label
            // with a fixed white would fail here.
            const QColor expected = c.ink == Ink::White ? QColor(Qt::white) : QColor(255, 255, 0);
            QVERIFY2(control->palette().color(control->foregroundRole()) == expected, what);
            QVERIFY2(control->focusPolicy() == Qt::NoFocus, what);
        }
        if (auto *button = qobject_cast<const QPushButton *>(control)) {
            // In a dialog Enter presses an autoDefault button. Both flags must be off for Enter to
            // do nothing, which enterAndEscapePressNothing checks with real key presses.
            QVERIFY2(!button->autoDefault(), what);
            QVERIFY2(!button->isDefault(), what);
        }
    }

    // The members name the same controls, and a box the kind lacks is absent.
    QCOMPARE(window.Text1 != nullptr, form != 2);
    QCOMPARE(window.Text2 != nullptr, form != 1);
    QCOMPARE(window.Text3 != nullptr, form == 5);
    for (int i = 0; i < 3; ++i) {
        const auto *box = window.findChild<QWidget *>(QStringLiteral("Text%1").arg(i + 1));
        // Label1 counts from 0 and the boxes from 1, so Label1[1], the "b=" caption, must exist
        // exactly when Text2 does.
        QCOMPARE(window.Label1[size_t(i)] != nullptr, box != nullptr);
    }

    QVERIFY(window.Label3->wordWrap());
    QVERIFY(window.Label3->alignment() & Qt::AlignHCenter);

    // Showing keeps the client area where it was placed.
    window.show();
    // The position is checked only after the window is on screen, since that is when a window
    // system may move it. QWidget::geometry leaves out the frame, so the frame's thickness does
    // not enter the comparison.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.geometry(), clientPx);
}

void tst_PlotWindow::labelsShowTheWindowThrough()
{
    QFETCH(int, form);
    PlotWindow window(functionKind(form));
    // The grab paints the window together with its child widgets, so the window need not be shown
    // first.
    const QImage shot = window.grab().toImage();
    QList<QLabel *> labels{window.Label3, window.Label2};
    for (QLabel *label : window.Label1)
        if (label)
            labels.append(label);
    for (QLabel *label : labels) {
        // The captions are top-aligned, so the bottom row of each label shows
        // only what lies beneath it.
        const QRect r = label->geometry();
        // Every fourth pixel of the row is sampled. QRect::bottom is top + height - 1, so this row
        // still belongs to the label.
        for (int x = r.left(); x <= r.right(); x += 4)
            QVERIFY2(pixelAt(shot, x, r.bottom()) == kBackground, qPrintable(label->objectName()));
        // The caption itself is drawn in the label's colour.
        const QRgb colour = label->palette().color(label->foregroundRole()).rgb();
        QVERIFY2(linfunc::test::inkOf(shot, colour, r).count > 0, qPrintable(label->objectName()));
    }

    // Label3 breaks into lines at blanks, each centred in the rectangle.
    const QRect area = window.Label3->geometry();
    // The smallest rectangle around the pixels that differ from the background, which here means
    // the caption's text.
    const QRect ink = inkOtherThan(shot, kBackground, area).box;
    const int lineHeight = QFontMetrics(window.Label3->font()).height();
    // Two lines of text cannot be taller than twice the line height, so a greater height proves at
    // least three lines.
    QVERIFY2(ink.height() > 2 * lineHeight, qPrintable(QString::number(ink.height())));
    QVERIFY(ink.left() > area.left());
    // The blank margins left and right may differ by 2 pixels, as centring has to round and
    // letters do not fill their cells evenly.
    QVERIFY(qAbs((ink.left() - area.left()) - (area.right() - ink.right())) <= 2);
}

void tst_PlotWindow::tabOrder()
{
    QFETCH(int, form);
    QFETCH(QStringList, focus);
    PlotWindow window(functionKind(form));
    // Without an active window QApplication::focusWidget returns null, and the check below would
    // fail for the wrong reason.
    QVERIFY(showActive(window));
    QCOMPARE(QApplication::focusWidget(), window.Command6);

    QStringList visited;
    // Each pass notes the focused control and then presses Tab. After as many passes as there are
    // names the focus must have come full circle.
    for (qsizetype i = 0; i < focus.size(); ++i) {
        QWidget *current = QApplication::focusWidget();
        QVERIFY(current);
        visited.append(current->objectName());
        // Qt makes an autoDefault button the default one when it gets the focus, so this has to be
        // checked at each stop and not just once.
        QVERIFY(!window.cmd1->isDefault());
        QVERIFY(!window.Command6->isDefault());
        QTest::keyClick(current, Qt::Key_Tab);
    }
    QCOMPARE(visited, focus);
    // Round again to the first.
    QCOMPARE(QApplication::focusWidget(), window.Command6);
}

void tst_PlotWindow::enterAndEscapePressNothing()
{
    QFETCH(int, form);
    int builds = 0;
    // The window calls this function when Build is pressed, so the counter shows whether a key
    // press set it off.
    PlotWindow window(functionKind(form), [&builds](PlotWindow &) { ++builds; });
    QVERIFY(showActive(window));

    for (TextBox *box : boxesOf(window)) {
        box->setFocus(Qt::TabFocusReason);
        // A change of focus may take a few events to arrive, so this waits for it before typing.
        QTRY_COMPARE(QApplication::focusWidget(), box);
        QTest::keyClicks(box, QStringLiteral("2.5"));
        QTest::keyClick(box, Qt::Key_Return);
        // Return and the Enter of the number pad are different keys to Qt, so both are tried.
        QTest::keyClick(box, Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClick(box, Qt::Key_Escape);
        // Lets queued events run, so that a click or a close set off with a delay would have
        // happened before the checks.
        QCoreApplication::processEvents();
        const QByteArray what = box->objectName().toUtf8();
        // Neither Build nor Clear ran, and the window is still there.
        QVERIFY2(builds == 0, what);
        // Clear would have emptied the box, so the text still being there shows that Clear did not
        // run.
        QVERIFY2(box->Text() == QStringLiteral("2.5"), what);
        QVERIFY2(window.isVisible(), what);
        QVERIFY2(!window.cmd1->isDefault() && !window.Command6->isDefault(), what);
    }
    // Escape sent to the window itself, not to a box. A dialog would close on it.
    QTest::keyClick(&window, Qt::Key_Escape);
    QCoreApplication::processEvents();
    QVERIFY(window.isVisible());
    QCOMPARE(builds, 0);
}

void tst_PlotWindow::clearInFreshWindowChangesNothing()
{
    QFETCH(int, form);
    PlotWindow window(functionKind(form));
    QVERIFY(showActive(window));
    // The copies keep their pixels when the surfaces are painted on later, because QImage shares
    // its data only until one side is changed.
    const QImage picture = window.Picture1->image();
    const QImage client = window.image();
    // Command6 has the focus from the start, as tabOrder checks, so clicking it moves no focus
    // frame or text cursor that could make the two grabs differ.
    const QImage before = window.grab().toImage();

    QTest::mouseClick(window.Command6, Qt::LeftButton);
    QCoreApplication::processEvents();

    QCOMPARE(window.grab().toImage(), before);
    QCOMPARE(window.Picture1->image(), picture);
    QCOMPARE(window.image(), client);
    for (TextBox *box : boxesOf(window))
        QVERIFY(box->Text().isEmpty());
}

void tst_PlotWindow::clearAfterDrawingWipesBothSurfaces()
{
    QFETCH(int, form);
    const ColorValue yellow = rgbValue(255, 255, 0);
    // Leaves traces on both surfaces and also changes settings that outlast a drawing: the scale
    // and line width of the picture, the colour and boldness of the window. The checks at the end
    // tell what Clear must wipe from what it must keep.
    const auto draw = [yellow](PlotWindow &w) {
        PictureBox &picture = *w.Picture1;
        // The arguments are left, top, right and bottom. Top is the larger number, so y grows
        // upwards and the top left corner is (-10, 10).
        picture.Scale(-10, 10, 10, -10);
        picture.DrawWidth(3);
        picture.Line(-10, -10, 10, 10, kBlack);
        picture.PSet(5, -5, rgbValue(255, 0, 0));
        picture.Print(QStringLiteral("Ж"));
        w.ForeColor(yellow);
        w.FontBold(true);
        w.Print(QStringLiteral(" k="), QStringLiteral("ЖЖЖ"));
    };
    PlotWindow window(functionKind(form), draw);
    // Never shown and never drawn on, this window supplies the blank surfaces to compare with.
    const PlotWindow fresh(functionKind(form));
    QVERIFY(showActive(window));

    for (TextBox *box : boxesOf(window))
        QTest::keyClicks(box, QStringLiteral("-3"));
    QTest::mouseClick(window.cmd1, Qt::LeftButton);
    QTest::mouseClick(window.cmd1, Qt::LeftButton);
    // Both surfaces carry a picture, and the legend has moved down two lines.
    QVERIFY(window.Picture1->image() != fresh.Picture1->image());
    // These two checks give the later ones their worth: if nothing had been drawn, equal images
    // after Clear would prove nothing.
    QVERIFY(window.image() != fresh.image());
    QVERIFY(window.CurrentY() > window.ScaleTop());

    QTest::mouseClick(window.Command6, Qt::LeftButton);
    QCoreApplication::processEvents();

    for (TextBox *box : boxesOf(window))
        QVERIFY2(box->Text().isEmpty(), qPrintable(box->objectName()));
    QCOMPARE(window.Picture1->image(), fresh.Picture1->image());
    QCOMPARE(window.image(), fresh.image());
    // What the screen shows: the legend strip left of the plot is bare.
    const QImage shot = window.grab().toImage();
    // The strip runs from the window's left edge to the picture and is 60 pixels high. An empty
    // rectangle means that no pixel in it differs from the background.
    QCOMPARE(inkOtherThan(shot, kBackground, QRect(0, 0, window.Picture1->x(), 60)).box, QRect());

    QCOMPARE(window.CurrentX(), window.ScaleLeft());
    QCOMPARE(window.CurrentY(), window.ScaleTop());
    PictureBox &picture = *window.Picture1;
    // Clear takes the picture's print position back to the top left corner of the scale set by
    // draw, which is (-10, 10). The scale itself stays, as the next comparison shows.
    QCOMPARE(picture.CurrentX(), -10.0);
    QCOMPARE(picture.CurrentY(), 10.0);
    QCOMPARE(QRectF(QPointF(picture.ScaleLeft(), picture.ScaleTop()),
                    QPointF(picture.ScaleRight(), picture.ScaleBottom())),
             QRectF(QPointF(-10, 10), QPointF(10, -10)));
    // Clear wipes the drawing but not the settings: the colour and the bold face chosen by draw
    // are still in force.
    QCOMPARE(window.ForeColor(), yellow);
    QVERIFY(window.FontBold());

    // The next legend line lands where the first one of a fresh window does.
    PlotWindow reference(functionKind(form));
    // The reference needs the same colour and boldness, since window has kept both. After that
    // only the print position could make the images differ.
    reference.ForeColor(yellow);
    reference.FontBold(true);
    reference.Print(QStringLiteral(" k="), QStringLiteral("ЖЖЖ"));
    window.Print(QStringLiteral(" k="), QStringLiteral("ЖЖЖ"));
    QCOMPARE(window.image(), reference.image());
    // Guards the comparison above, which would also hold if neither window had printed anything.
    QVERIFY(window.image() != fresh.image());
}

void tst_PlotWindow::buildRunsOncePerClick()
{
    // Keeping the addresses, not just a count, also shows that the function is handed the window
    // whose button was clicked.
    QList<PlotWindow *> calls;
    PlotWindow window(functionKind(3), [&calls](PlotWindow &w) { calls.append(&w); });
    QVERIFY(showActive(window));
    QVERIFY(calls.isEmpty());
    for (int click = 1; click <= 3; ++click) {
        QTest::mouseClick(window.cmd1, Qt::LeftButton);
        // Checked right after the click without processing events, so Build has to run during the
        // click itself and exactly once.
        QCOMPARE(calls.size(), click);
    }
    QCOMPARE(calls, QList<PlotWindow *>(3, &window));
    // Clear is no Build.
    QTest::mouseClick(window.Command6, Qt::LeftButton);
    QCOMPARE(calls.size(), 3);
}

// Widgets need a QApplication, which this main creates before the tests run.
QTEST_MAIN(tst_PlotWindow)
#include "tst_plotwindow.moc"
