/*
 * Checks the toolkit's window and controls by showing them and looking at geometry, focus and
 * painted pixels. Positions go in as twips and are compared as pixels, 15 twips to one. The
 * painting tests grab a picture and search it with a colour test: rows with ink are grouped into
 * bands to count text lines, and the outermost ink columns show how a line is aligned. The last
 * test runs a modal window whose checks have to happen inside the blocking call. After each test,
 * cleanup waits until no top-level window is left.
 */
#include "testwindow.h"
#include "toolkit/icon.h"
#include "toolkit/show.h"
#include "toolkit/twips.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace linfunc;
using namespace linfunc::test;

namespace {

QFont controlFont()
{
    return designFont(QStringLiteral("MS Sans Serif"), 9.75);
}

// Controls created out of their focus order, with a label in between.
struct Controls {
    // Stays the first member: the controls after it are its children, and members are destroyed in
    // reverse order. They are thus gone before the window's destructor, which would otherwise try
    // to delete them.
    Window window{testWindowDesign()};
    // The last argument is the place in the focus order: the box has 0, this button 2, the picture
    // 3 and the button created last 1. The label takes none.
    Button second{&window, QStringLiteral("Command2"), QStringLiteral("Второй"), {600, 600, 1800, 600}, controlFont(),
                  2};
    TextBox box{&window, QStringLiteral("Text1"), {600, 1500, 1500, 400}, controlFont(), 0};
    Label label{&window, QStringLiteral("Label1"), QStringLiteral("Подпись"), {3000, 600, 2000, 500}, controlFont(),
                kWhite};
    PictureBox picture{&window, QStringLiteral("Picture1"), {3000, 1500, 3000, 3000}, controlFont(), 3};
    Button first{&window, QStringLiteral("Command1"), QStringLiteral("Первый"), {600, 2400, 1800, 600}, controlFont(),
                 1};
};

// Bands of rows that hold ink, within an area of an image.
QList<QPair<int, int>> inkBands(const QImage &image, const QRect &area, const std::function<bool(QRgb)> &isInk)
{
    // Each pair is the first and last row of a band, both included. Ink in rows 3, 4 and 7 gives
    // {3, 4} and {7, 7}.
    QList<QPair<int, int>> bands;
    bool inBand = false;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        bool ink = false;
        for (int x = area.left(); x <= area.right() && !ink; ++x)
            ink = isInk(image.pixel(x, y));
        if (ink && !inBand)
            bands.append({y, y});
        if (ink)
            bands.last().second = y;
        // One row without ink ends the band, so a mark set apart from its letter by a blank row
        // would count as a band of its own.
        inBand = ink;
    }
    return bands;
}

// Leftmost and rightmost ink column within an area.
QPair<int, int> inkColumns(const QImage &image, const QRect &area, const std::function<bool(QRgb)> &isInk)
{
    const QRect box = findInk(image, area, isInk).box;
    // Without ink the pair comes back reversed: columns 0 to 99 give {100, -1}. Callers check the
    // number of bands first.
    if (box.isNull())
        return {area.right() + 1, area.left() - 1};
    return {box.left(), box.right()};
}

bool dark(QRgb p)
{
    // The limits here and in nearWhite leave the test window's colour out of both: (128, 128, 255)
    // has a grey value of 147. Pale edge pixels of smoothed dark letters drop out too.
    return qGray(p) < 110;
}

bool nearWhite(QRgb p)
{
    return qGray(p) > 235;
}

} // namespace

class tst_Controls : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void windowPlacesItsClientArea();
    void windowPaintsBackgroundAndPicture();
    void everyWindowCarriesTheProgramIcon();
    void focusFollowsTheIndex();
    void buttonsAreNeverDefault();
    void buttonCaptionWraps_data();
    void buttonCaptionWraps();
    void labelNeverTakesFocus();
    void labelIsTransparent_data();
    void labelIsTransparent();
    void textBoxStartsEmpty();
    void pictureBoxIsFramedWithDefaultColours();
    void showModalBlocksAndDestroys();
};

void tst_Controls::initTestCase()
{
    prepareFonts();
    // Windows must carry the icon themselves, not borrow the application's.
    QApplication::setWindowIcon(QIcon());
}

void tst_Controls::cleanup()
{
    // Retries while events run, because a window that is deleted later disappears only once its
    // deferred deletion is handled.
    QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
}

void tst_Controls::windowPlacesItsClientArea()
{
    Window window(testWindowDesign());
    QCOMPARE(window.windowTitle(), QStringLiteral("Проверка рисования"));
    QCOMPARE(window.font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(window.font().pointSizeF(), 12.0);
    QVERIFY(window.font().bold());
    // 10500 and 9000 twips at 15 to the pixel. Equal minimum and maximum sizes are what fixes the
    // window's size.
    QCOMPARE(window.minimumSize(), QSize(700, 600));
    QCOMPARE(window.maximumSize(), QSize(700, 600));

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // 1500 and 1200 twips place the client area, not the frame.
    QCOMPARE(window.geometry(), QRect(100, 80, 700, 600));
    QCOMPARE(window.mapToGlobal(QPoint(0, 0)), QPoint(100, 80));

    // The request goes beyond the maximum size, so the window has to keep its 700 x 600.
    window.resize(900, 800);
    QCoreApplication::processEvents();
    QCOMPARE(window.size(), QSize(700, 600));
}

void tst_Controls::windowPaintsBackgroundAndPicture()
{
    Window window(testWindowDesign());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The comparisons below set the alpha byte on the grabbed pixels, so that only the colours
    // count.
    const QImage shot = window.grab().toImage();
    const QImage picture = cornerPicture();
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            QCOMPARE(shot.pixel(x, y) | 0xFF000000u, picture.pixel(x, y));
    // The first three points touch the 8 x 8 picture on the right, below and at its corner. They
    // would show its pixels if it were tiled or stretched over the window.
    for (const QPoint p : {QPoint(8, 0), QPoint(0, 8), QPoint(8, 8), QPoint(699, 599), QPoint(350, 300)})
        QCOMPARE(shot.pixel(p) | 0xFF000000u, qRgb(128, 128, 255));
}

void tst_Controls::everyWindowCarriesTheProgramIcon()
{
    // Makes sure that no application icon is set, since a window without its own would report that
    // one and pass.
    QVERIFY(QApplication::windowIcon().isNull());
    Window window(testWindowDesign());
    // A design with nothing but a size, to show that the icon doesn't depend on a caption, font or
    // picture.
    WindowDesign plain;
    plain.width = plain.height = 1500;
    Window other(plain);

    for (Window *w : {&window, &other}) {
        const QIcon icon = w->windowIcon();
        for (int size : {16, 32}) {
            // The pixmap call below could scale one size into the other, so both must be present
            // in their own right.
            QVERIFY(icon.availableSizes().contains(QSize(size, size)));
            // Both sides are brought to one format, so that a difference in storage isn't taken
            // for a difference in the picture.
            QCOMPARE(icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32),
                     iconImage(size).convertToFormat(QImage::Format_ARGB32));
        }
    }
}

void tst_Controls::focusFollowsTheIndex()
{
    Controls c;
    QCOMPARE(c.window.focusOrder(), (QList<QWidget *>{&c.box, &c.first, &c.second, &c.picture}));
    c.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&c.window));
    QTRY_COMPARE(QApplication::focusWidget(), &c.box);

    // Starts after the box, which has the focus already, and runs one step past the wrap from
    // picture to box. The focus then rests on the first button, from where Backtab must lead back
    // to the box.
    const QList<QWidget *> cycle{&c.first, &c.second, &c.picture, &c.box, &c.first};
    for (QWidget *next : cycle) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), &c.box);
}

void tst_Controls::buttonsAreNeverDefault()
{
    Controls c;
    QSignalSpy firstClicks(&c.first, &QPushButton::clicked);
    QSignalSpy secondClicks(&c.second, &QPushButton::clicked);
    c.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&c.window));

    // Checked at each stop because Qt can make a button the default when the focus reaches it. The
    // round ends on the text box, where the Enter keys below are pressed.
    for (QWidget *focus : {static_cast<QWidget *>(&c.box), static_cast<QWidget *>(&c.first),
                           static_cast<QWidget *>(&c.picture), static_cast<QWidget *>(&c.box)}) {
        focus->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), focus);
        for (Button *button : {&c.first, &c.second}) {
            QVERIFY(!button->isDefault());
            QVERIFY(!button->autoDefault());
        }
    }
    // Enter in the text box presses nothing.
    QTest::keyClick(&c.box, Qt::Key_Return);
    QTest::keyClick(&c.box, Qt::Key_Enter);
    QCOMPARE(firstClicks.count(), 0);
    QCOMPARE(secondClicks.count(), 0);

    // Shows that the spy does count a real click, which gives the zeros above their meaning.
    QTest::mouseClick(&c.first, Qt::LeftButton);
    QCOMPARE(firstClicks.count(), 1);
}

void tst_Controls::buttonCaptionWraps_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("family");
    QTest::addColumn<qreal>("points");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("lines");

    QTest::newRow("two words wider than 81 pixels")
            << QStringLiteral("Построить график") << QStringLiteral("MS Sans Serif") << 9.75 << 1215 << 735 << 2;
    QTest::newRow("short caption on one line")
            << QStringLiteral("Очистить") << QStringLiteral("MS Sans Serif") << 9.75 << 1215 << 495 << 1;
    QTest::newRow("menu caption with blanks that fits")
            << QStringLiteral("y = |kx+b|+c") << QStringLiteral("Times NR Cyr MT") << 18.0 << 2175 << 615 << 1;
    // 1000 twips are about 67 pixels, too narrow for two of these words side by side.
    QTest::newRow("three words in a narrow button")
            << QStringLiteral("Вид графика функции") << QStringLiteral("MS Sans Serif") << 9.75 << 1000 << 1200 << 3;
}

void tst_Controls::buttonCaptionWraps()
{
    QFETCH(QString, caption);
    QFETCH(QString, family);
    QFETCH(qreal, points);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, lines);

    Window window(testWindowDesign());
    Button button(&window, QStringLiteral("cmd1"), caption, {600, 600, width, height}, designFont(family, points), 0);
    QCOMPARE(button.geometry(), twipsRect(600, 600, width, height));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QImage shot = button.grab().toImage();
    // Inside the bevel.
    const QRect inner = QRect(QPoint(0, 0), button.size()).adjusted(4, 4, -4, -4);
    const auto bands = inkBands(shot, inner, dark);
    // Ink bands stand for text lines here, so this check also makes sure that there is a line to
    // measure below.
    QCOMPARE(bands.size(), lines);
    // Each line is centred and none is cut at the sides.
    for (const auto &[top, bottom] : bands) {
        // Only this band's rows are searched, because a wider neighbouring line would hide one
        // that is off centre. Both end rows belong to the band, hence the + 1.
        const auto [left, right] = inkColumns(shot, QRect(inner.left(), top, inner.width(), bottom - top + 1), dark);
        // Ink in the outermost column would mean that the letters run on under the bevel.
        QVERIFY2(left > inner.left() && right < inner.right(),
                 qPrintable(QStringLiteral("%1..%2").arg(left).arg(right)));
        // Compares the left margin with the right one. Margins of 10 and 12 pixels pass; 10 and 14
        // don't.
        QVERIFY2(std::abs((left - inner.left()) - (inner.right() - right)) <= 3,
                 qPrintable(QStringLiteral("%1..%2").arg(left).arg(right)));
    }
}

void tst_Controls::labelNeverTakesFocus()
{
    Controls c;
    QCOMPARE(c.label.focusPolicy(), Qt::NoFocus);
    c.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&c.window));
    c.first.setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), &c.first);
    QTest::mouseClick(&c.label, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), &c.first);
    // There are four focus stops, so five Tabs go once all the way round and would land on the
    // label if it were one of them.
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != &c.label);
    }
}

void tst_Controls::labelIsTransparent_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("centred");
    QTest::addColumn<int>("lines");

    QTest::newRow("left aligned") << QStringLiteral("Подпись") << 3000 << false << 1;
    QTest::newRow("centred") << QStringLiteral("Подпись") << 3000 << true << 1;
    QTest::newRow("wrapped at the blanks") << QStringLiteral("Построить график функции") << 2000 << false << 3;
}

void tst_Controls::labelIsTransparent()
{
    QFETCH(QString, caption);
    QFETCH(int, width);
    QFETCH(bool, centred);
    QFETCH(int, lines);

    Window window(testWindowDesign());
    Label label(&window, QStringLiteral("Label1"), caption, {1500, 1500, width, 2400},
                designFont(QStringLiteral("Times New Roman"), 18, false, true), kWhite, centred);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QImage shot = window.grab().toImage();
    const QRect area = label.geometry();
    // 1500 twips give 100 pixels and 2400 give 160. The division drops the fraction, so the 2000
    // twips of the wrapped row are expected as 133.
    QCOMPARE(area, QRect(100, 100, width / 15, 160));
    QCOMPARE(inkBands(shot, area, nearWhite).size(), lines);

    // The window's colour shows around the letters.
    const int background = inkOf(shot, qRgb(128, 128, 255), area).count;
    // A 200 x 160 label needs more than 24000 pixels in the window's colour. One that filled its
    // own background would have next to none.
    QVERIFY(background > area.width() * area.height() * 3 / 4);

    // Taken over the whole label, so for the wrapped row this is the outermost ink of its three
    // lines together.
    const auto [left, right] = inkColumns(shot, area, nearWhite);
    if (centred)
        QVERIFY2(std::abs((left - area.left()) - (area.right() - right)) <= 3,
                 qPrintable(QStringLiteral("%1..%2").arg(left).arg(right)));
    else
        QVERIFY2(left - area.left() <= 3, qPrintable(QString::number(left)));
}

void tst_Controls::textBoxStartsEmpty()
{
    Controls c;
    // Text without an argument reads and with one writes. Both are compared with text(), so the
    // two ways of access can't drift apart.
    QCOMPARE(c.box.Text(), QString());
    QCOMPARE(c.box.text(), QString());
    c.box.Text(QStringLiteral("-2,5"));
    QCOMPARE(c.box.text(), QStringLiteral("-2,5"));
    QCOMPARE(c.box.Text(), QStringLiteral("-2,5"));
    // The height of 400 twips is 26.67 pixels and comes out as 27, so sizes are rounded, not cut.
    QCOMPARE(c.box.geometry(), QRect(40, 100, 100, 27));
}

void tst_Controls::pictureBoxIsFramedWithDefaultColours()
{
    Controls c;
    PictureBox &picture = c.picture;
    QCOMPARE(picture.frameShape(), QFrame::Panel);
    QCOMPARE(picture.frameShadow(), QFrame::Sunken);
    QCOMPARE(picture.geometry(), QRect(200, 100, 200, 200));
    // The frame takes 2 pixels on each side of the 200, and the drawing surface must have the same
    // 196 x 196 as what remains.
    QCOMPARE(picture.contentsRect(), QRect(2, 2, 196, 196));
    QCOMPARE(picture.surfaceSize(), QSize(196, 196));
    QCOMPARE(picture.focusPolicy(), Qt::StrongFocus);

    // Not the window's colours: the desktop's.
    QCOMPARE(picture.BackColor(), kDefaultBackColor);
    QCOMPARE(picture.ForeColor(), kDefaultForeColor);
    QCOMPARE(toQColor(kDefaultBackColor), QGuiApplication::palette().color(QPalette::Button));
    QCOMPARE(toQColor(kDefaultForeColor), QGuiApplication::palette().color(QPalette::Text));

    c.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c.window));
    const QImage shot = picture.grab().toImage();
    const QRgb face = QGuiApplication::palette().color(QPalette::Button).rgb();
    // (2, 2) and (197, 197) are the first and last pixels inside the frame, since 2 + 196 - 1 =
    // 197.
    for (const QPoint p : {QPoint(2, 2), QPoint(100, 100), QPoint(197, 197)})
        QCOMPARE(shot.pixel(p) | 0xFF000000u, face);
    // The frame is drawn around the drawing area.
    QVERIFY((shot.pixel(0, 0) | 0xFF000000u) != face);
    QVERIFY((shot.pixel(199, 199) | 0xFF000000u) != face);
}

void tst_Controls::showModalBlocksAndDestroys()
{
    Controls menu;
    QSignalSpy menuClicks(&menu.first, &QPushButton::clicked);
    menu.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&menu.window));

    WindowDesign design = testWindowDesign();
    design.left = 3000;
    // Created with new because closing the form destroys it. A form on the stack would be deleted
    // twice.
    auto *form = new Window(design);
    form->setObjectName(QStringLiteral("Form1"));
    auto *child = new Button(form, QStringLiteral("cmd1"), QStringLiteral("Построить"), {600, 600, 1500, 500},
                             controlFont(), 0);
    // A QPointer turns null when its object is destroyed, which lets the end of the test ask about
    // the form and its button without touching freed memory.
    QPointer<Window> formGuard(form);
    QPointer<Button> childGuard(child);

    bool returned = false;
    bool checkedInside = false;
    bool survivedClosing = false;
    // Has to exist before Show is called: that call blocks, so the checks on the open form can run
    // only from this callback.
    CatchShow catcher(QStringLiteral("Form1"), [&](QWidget *shown) {
        // A failed check returns from the inner lambda only, so the form
        // still closes and Show returns.
        [&] {
            checkedInside = true;
            // The flag is set right after Show, so finding it still false here proves that the
            // call is blocking.
            QVERIFY(!returned);
            QCOMPARE(shown, static_cast<QWidget *>(form));
            QCOMPARE(QApplication::activeModalWidget(), static_cast<QWidget *>(form));
            QCOMPARE(form->windowModality(), Qt::ApplicationModal);
            // Input to the menu is blocked while the form is open. The click
            // goes through the menu's window, as the desktop would send it.
            QTest::mouseClick(menu.window.windowHandle(), Qt::LeftButton, {}, menu.first.geometry().center());
            // Gives the click the chance to arrive before the zero is checked; without this a
            // click still waiting in the queue would pass as blocked.
            QCoreApplication::processEvents();
            QCOMPARE(menuClicks.count(), 0);
        }();
        form->close();
        // Show waits for the window to be destroyed: should closing not do
        // it, end the wait rather than hang.
        QTimer::singleShot(3000, form, [form, &survivedClosing] {
            survivedClosing = true;
            delete form;
        });
    });
    Show(form, 1);
    returned = true;

    QCOMPARE(catcher.caught(), 1);
    QVERIFY(checkedInside);
    QVERIFY(!survivedClosing);
    QVERIFY(formGuard.isNull());
    QVERIFY(childGuard.isNull());
    QVERIFY(menu.window.isVisible());

    // The menu takes input again.
    QTest::mouseClick(menu.window.windowHandle(), Qt::LeftButton, {}, menu.first.geometry().center());
    // Exactly one: the click made while the form was open was dropped, not kept and delivered
    // afterwards.
    QCOMPARE(menuClicks.count(), 1);
}

QTEST_MAIN(tst_Controls)
#include "tst_controls.moc"
