#include "app/application.h"
#include "app/frm1.h"
#include "plot/functionkind.h"
#include "plot/plotwindow.h"
#include "testsupport.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QWindow>

#include <array>
#include <initializer_list>
#include <utility>

using namespace linfunc;
using linfunc::test::CatchShow;
using linfunc::test::inkOtherThan;
using linfunc::test::pixelAt;
using linfunc::test::px;
using linfunc::test::pxRect;
using linfunc::test::showActive;

namespace {

const QRgb kBackground = qRgb(128, 128, 255);
const QRgb kCyan = qRgb(0, 255, 255);
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kSilver = qRgb(192, 192, 192);

bool inRanges(int column, std::initializer_list<std::pair<int, int>> ranges)
{
    for (const auto &[first, last] : ranges)
        if (column >= first && column <= last)
            return true;
    return false;
}

// The background picture, row by row: cyan pairs, a broken black line, then
// every other row black from column 4.
QRgb pictureRule(int row, int column)
{
    if ((row == 0 || row == 1 || row == 5 || row == 6)
        && inRanges(column, {{1, 2}, {4, 5}, {7, 8}, {10, 11}, {13, 14}}))
        return kCyan;
    if (row == 3 && inRanges(column, {{1, 3}, {5, 14}}))
        return kBlack;
    if ((row == 8 || row == 10 || row == 12 || row == 14) && inRanges(column, {{4, 14}}))
        return kBlack;
    return kSilver;
}

// The menu as main() wires it, recording each opening. A click that got
// through while a plot window is open would nest a second modal loop; it is
// recorded and refused instead, so that the test fails rather than hangs.
struct Menu {
    QList<int> opened;
    QList<int> returned;
    QList<int> nested;
    int depth = 0;
    frm1 window{[this](int form) {
        opened.append(form);
        if (depth > 0) {
            nested.append(form);
            return;
        }
        ++depth;
        openPlotWindow(form);
        --depth;
        returned.append(form);
    }};
};

// Destroys any plot window still there after a while, which ends its modal
// loop: a test whose catcher never ran, or whose window survives closing,
// fails instead of waiting for ever.
class ModalWatchdog
{
public:
    ModalWatchdog()
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (qobject_cast<PlotWindow *>(widget)) {
                    m_fired = true;
                    delete widget;
                }
            }
        });
        m_timer.start(10000);
    }
    bool fired() const { return m_fired; }

private:
    QTimer m_timer;
    bool m_fired = false;
};

// Whether the desktop side of a window is blocked by a modal one. While it
// is, Qt drops the window's input and refuses the close box's requests.
class BlockState : public QObject
{
public:
    explicit BlockState(QWindow *window) : m_window(window) { window->installEventFilter(this); }
    ~BlockState() override
    {
        if (m_window)
            m_window->removeEventFilter(this);
    }
    bool blocked() const { return m_blocked; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::WindowBlocked)
            m_blocked = true;
        else if (event->type() == QEvent::WindowUnblocked)
            m_blocked = false;
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWindow> m_window;
    bool m_blocked = false;
};

QPushButton *menuButton(frm1 &menu, int form)
{
    return std::array<QPushButton *, 5>{menu.Command1, menu.Command2, menu.Command3, menu.Command4,
                                        menu.Command5}[size_t(form - 1)];
}

} // namespace

class tst_Frm1 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void window();
    void controls_data();
    void controls();
    void backgroundPicture();
    void label1IsCutOffAtTheRightEdge();
    void tabOrder();
    void buttonsOpenTheirWindowModally_data();
    void buttonsOpenTheirWindowModally();
    void reopenedForm3IsFresh();
    void menuRunsNothingWhileAPlotWindowIsOpen_data();
    void menuRunsNothingWhileAPlotWindowIsOpen();
    void closingTheMenuEndsTheProgram();
    void qtTextsAreRussian();
    void windowsElevenKeepsTheClassicStyle();
};

void tst_Frm1::initTestCase()
{
    prepareApplication();
    QCOMPARE(QGuiApplication::primaryScreen()->logicalDotsPerInchY(), 96.0);
}

void tst_Frm1::cleanup()
{
    // Leftovers are deleted too, so that their queued test code cannot run
    // in a later test.
    const QWidgetList leftovers = QApplication::topLevelWidgets();
    qDeleteAll(leftovers);
    QVERIFY(leftovers.isEmpty());
}

void tst_Frm1::window()
{
    frm1 menu;
    QCOMPARE(menu.objectName(), QStringLiteral("frm1"));
    QCOMPARE(menu.windowTitle(), QStringLiteral("Исследование линейной функции"));
    const QRect client(192, 180, 463, 437);
    QCOMPARE(menu.geometry(), client);
    QCOMPARE(menu.minimumSize(), client.size());
    QCOMPARE(menu.maximumSize(), client.size());
    QCOMPARE(menu.font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(menu.font().pointSizeF(), 18.0);
    QVERIFY(!menu.windowIcon().isNull());

    menu.show();
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    QCOMPARE(menu.geometry(), client);
    const QImage shot = menu.grab().toImage();
    QCOMPARE(shot.size(), client.size());
    // Corners and the gaps between the buttons show the background colour.
    QCOMPARE(pixelAt(shot, 462, 436), kBackground);
    QCOMPARE(pixelAt(shot, 0, 436), kBackground);
    QCOMPARE(pixelAt(shot, 462, 0), kBackground);
    QCOMPARE(pixelAt(shot, 230, 120), kBackground);
}

void tst_Frm1::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("italic");

    const QString buttons = QStringLiteral("Times NR Cyr MT");
    QTest::newRow("Command1") << "Command1"
                              << "y = kx" << QRect(2280, 960, 2175, 615) << buttons << false;
    QTest::newRow("Command2") << "Command2"
                              << "y = x+b" << QRect(2280, 2040, 2175, 615) << buttons << false;
    QTest::newRow("Command3") << "Command3"
                              << "y = kx+b" << QRect(2280, 3120, 2175, 615) << buttons << false;
    QTest::newRow("Command4") << "Command4"
                              << "y = |kx|+b" << QRect(2280, 4200, 2175, 615) << buttons << false;
    QTest::newRow("Command5") << "Command5"
                              << "y = |kx+b|+c" << QRect(2280, 5400, 2175, 615) << buttons << false;
    QTest::newRow("Label1") << "Label1"
                            << "Выберите вид линейной функции" << QRect(1080, 240, 6975, 735) << "Times New Roman"
                            << true;
}

void tst_Frm1::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QRect, twips);
    QFETCH(QString, family);
    QFETCH(bool, italic);

    frm1 menu;
    const QList<QWidget *> children = menu.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(children.size(), 6);
    auto *control = menu.findChild<QWidget *>(name, Qt::FindDirectChildrenOnly);
    QVERIFY(control);
    QCOMPARE(control->geometry(), pxRect(twips.x(), twips.y(), twips.width(), twips.height()));
    QCOMPARE(control->font().family(), family);
    QCOMPARE(control->font().pointSizeF(), 18.0);
    QCOMPARE(control->font().italic(), italic);
    QVERIFY(!control->font().bold());
    if (auto *button = qobject_cast<QPushButton *>(control)) {
        QCOMPARE(button->text(), text);
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
    } else {
        auto *label = qobject_cast<QLabel *>(control);
        QVERIFY(label);
        QCOMPARE(label->text(), text);
        QCOMPARE(label->palette().color(label->foregroundRole()), QColor(Qt::white));
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
    }
}

void tst_Frm1::backgroundPicture()
{
    frm1 menu;
    menu.show();
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    const QImage shot = menu.grab().toImage();
    for (int row = 0; row < 16; ++row)
        for (int column = 0; column < 16; ++column)
            QVERIFY2(pixelAt(shot, column, row) == pictureRule(row, column),
                     qPrintable(QStringLiteral("row %1, column %2").arg(row).arg(column)));
    // Shown once at its natural size: neither stretched nor tiled.
    for (int i = 0; i < 17; ++i) {
        QCOMPARE(pixelAt(shot, 16, i), kBackground);
        QCOMPARE(pixelAt(shot, i, 16), kBackground);
    }
    QCOMPARE(pixelAt(shot, 32, 0), kBackground);
    QCOMPARE(pixelAt(shot, 0, 32), kBackground);
}

void tst_Frm1::label1IsCutOffAtTheRightEdge()
{
    frm1 menu;
    menu.show();
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    QLabel *label = menu.Label1;
    QVERIFY(label->geometry().right() >= menu.width());
    // Only the part inside the client area can be seen.
    QCOMPARE(label->visibleRegion().boundingRect(), QRect(0, 0, menu.width() - label->x(), label->height()));

    const QImage shot = menu.grab().toImage();
    const QRect inside = label->geometry().intersected(menu.rect());
    const QRect ink = inkOtherThan(shot, kBackground, inside).box;
    QVERIFY(!ink.isEmpty());
    // White letters, and around them the window's own colour shows through.
    QVERIFY(linfunc::test::inkOf(shot, qRgb(255, 255, 255), ink).count > 0);
    QCOMPARE(inkOtherThan(shot, kBackground, QRect(inside.left(), inside.bottom() - 1, inside.width(), 1)).box,
             QRect());
}

void tst_Frm1::tabOrder()
{
    frm1 menu;
    QVERIFY(showActive(menu));
    const QList<QPushButton *> order{menu.Command1, menu.Command2, menu.Command3, menu.Command4, menu.Command5};
    QCOMPARE(QApplication::focusWidget(), menu.Command1);
    for (qsizetype step = 1; step <= order.size(); ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), order[step % order.size()]);
        for (QPushButton *button : order)
            QVERIFY2(!button->isDefault(), qPrintable(button->objectName()));
    }
}

void tst_Frm1::buttonsOpenTheirWindowModally_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("caption");
    QTest::newRow("Command1 opens Form1") << 1 << "y = kx";
    QTest::newRow("Command2 opens Form2") << 2 << "y = x + b";
    QTest::newRow("Command3 opens Form3") << 3 << "y = kx + b";
    QTest::newRow("Command4 opens Form4") << 4 << "y = |kx| + b";
    QTest::newRow("Command5 opens Form5") << 5 << "Form5";
}

void tst_Frm1::buttonsOpenTheirWindowModally()
{
    QFETCH(int, form);
    QFETCH(QString, caption);

    Menu menu;
    QVERIFY(showActive(menu.window));
    // Another button than the one pressed: a click on it must open nothing.
    QPushButton *other = menuButton(menu.window, form == 2 ? 3 : 2);
    const BlockState menuBlock(menu.window.windowHandle());

    QPointer<QWidget> plot;
    bool checked = false;
    CatchShow catcher(QStringLiteral("Form%1").arg(form), [&](QWidget *window) {
        plot = window;
        const auto close = qScopeGuard([window] { window->close(); });
        QVERIFY(qobject_cast<PlotWindow *>(window));
        QCOMPARE(window->windowTitle(), caption);
        QCOMPARE(window->windowModality(), Qt::ApplicationModal);
        QVERIFY(!window->windowIcon().isNull());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(QApplication::activeModalWidget(), window);
        // The handler has not returned yet.
        QCOMPARE(menu.opened, QList<int>{form});
        QVERIFY(menu.returned.isEmpty());

        // Input goes in as the desktop delivers it, to the menu's window, so
        // that the modal block applies; the widget overloads would bypass it.
        QWindow *menuWindow = menu.window.windowHandle();
        QTest::mouseClick(menuWindow, Qt::LeftButton, {}, other->geometry().center());
        QCoreApplication::processEvents();
        QCOMPARE(menu.opened, QList<int>{form});
        QTest::keyClick(menuWindow, Qt::Key_Space);
        QCoreApplication::processEvents();
        QCOMPARE(menu.opened, QList<int>{form});
        // Qt also refuses the close box's requests to a window it has blocked.
        QVERIFY(menuBlock.blocked());
        QVERIFY(menu.window.isVisible());
        QVERIFY(window->isVisible());
        checked = true;
    });
    ModalWatchdog watchdog;

    QTest::mouseClick(menuButton(menu.window, form), Qt::LeftButton);

    QCOMPARE(catcher.caught(), 1);
    QVERIFY(!watchdog.fired());
    QVERIFY(checked);
    QVERIFY(menu.nested.isEmpty());
    // Closing returned from the click handler and destroyed the window.
    QCOMPARE(menu.returned, QList<int>{form});
    QVERIFY(plot.isNull());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QVERIFY(!menuBlock.blocked());
    QVERIFY(menu.window.isVisible());
}

void tst_Frm1::reopenedForm3IsFresh()
{
    Menu menu;
    QVERIFY(showActive(menu.window));
    ModalWatchdog watchdog;

    bool built = false;
    {
        CatchShow catcher(QStringLiteral("Form3"), [&](QWidget *widget) {
            auto *window = qobject_cast<PlotWindow *>(widget);
            const auto close = qScopeGuard([widget] { widget->close(); });
            QVERIFY(window);
            const PlotWindow fresh(functionKind(3));
            QTest::keyClicks(window->Text1, QStringLiteral("2"));
            QTest::keyClicks(window->Text2, QStringLiteral("-3"));
            QTest::mouseClick(window->cmd1, Qt::LeftButton);
            // The build drew a plot and printed a legend line.
            QVERIFY(window->Picture1->image() != fresh.Picture1->image());
            QVERIFY(window->image() != fresh.image());
            built = true;
        });
        QTest::mouseClick(menu.window.Command3, Qt::LeftButton);
        QCOMPARE(catcher.caught(), 1);
    }
    QVERIFY(built);

    bool checked = false;
    {
        CatchShow catcher(QStringLiteral("Form3"), [&](QWidget *widget) {
            auto *window = qobject_cast<PlotWindow *>(widget);
            const auto close = qScopeGuard([widget] { widget->close(); });
            QVERIFY(window);
            QVERIFY(QTest::qWaitForWindowExposed(window));
            QVERIFY(window->Text1->Text().isEmpty());
            QVERIFY(window->Text2->Text().isEmpty());
            const PlotWindow fresh(functionKind(3));
            QCOMPARE(window->Picture1->image(), fresh.Picture1->image());
            QCOMPARE(window->image(), fresh.image());
            // No legend in the strip left of the plot, where it would show.
            const QImage shot = window->grab().toImage();
            QCOMPARE(inkOtherThan(shot, kBackground, QRect(0, 0, window->Picture1->x(), 60)).box, QRect());
            checked = true;
        });
        QTest::mouseClick(menu.window.Command3, Qt::LeftButton);
        QCOMPARE(catcher.caught(), 1);
    }
    QVERIFY(checked);
    QVERIFY(!watchdog.fired());
    QCOMPARE(menu.returned, (QList<int>{3, 3}));
}

void tst_Frm1::menuRunsNothingWhileAPlotWindowIsOpen_data()
{
    QTest::addColumn<bool>("pressAction");
    QTest::addColumn<int>("target");
    QTest::newRow("press action on another button") << true << 2;
    QTest::newRow("press action on the open window's button") << true << 3;
    QTest::newRow("click() on another button") << false << 2;
    QTest::newRow("click() on the open window's button") << false << 3;
}

// Paths that bypass the modal block: a screen reader's press action and a
// call of click(). With the real plot windows, so that a second one would
// truly be shown (and is caught and closed at once).
void tst_Frm1::menuRunsNothingWhileAPlotWindowIsOpen()
{
    QFETCH(bool, pressAction);
    QFETCH(int, target);

    QList<int> opened;
    frm1 menu([&opened](int form) {
        opened.append(form);
        openPlotWindow(form);
    });
    QVERIFY(showActive(menu));
    QPushButton *button = menuButton(menu, target);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
    QVERIFY(accessible && accessible->actionInterface());
    QVERIFY(accessible->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // The press action shows the button down for a moment, then clicks.
    const auto press = [&] {
        if (pressAction) {
            accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            QTRY_VERIFY(!button->isDown());
        } else {
            button->click();
        }
        QCoreApplication::processEvents();
    };
    const auto plotWindows = [] {
        int count = 0;
        for (QWidget *widget : QApplication::topLevelWidgets())
            count += qobject_cast<PlotWindow *>(widget) && widget->isVisible();
        return count;
    };
    ModalWatchdog watchdog;

    int shown = 0;
    bool checked = false;
    CatchShow catcher(QStringLiteral("Form3"), [&](QWidget *window) {
        const auto close = qScopeGuard([window] { window->close(); });
        if (++shown > 1)
            return;
        QVERIFY(QTest::qWaitForWindowExposed(window));
        press();
        press();
        QCOMPARE(opened, QList<int>{3});
        QCOMPARE(plotWindows(), 1);
        QCOMPARE(QApplication::activeModalWidget(), window);
        checked = true;
    });
    CatchShow otherCatcher(QStringLiteral("Form2"), [](QWidget *window) { window->close(); });

    QTest::mouseClick(menu.Command3, Qt::LeftButton);
    QVERIFY(checked);
    QCOMPARE(shown, 1);
    QCOMPARE(otherCatcher.caught(), 0);

    // Once the plot window has closed, the same path opens a window again.
    press();
    QTRY_COMPARE(opened, (QList<int>{3, target}));
    QCOMPARE(catcher.caught() + otherCatcher.caught(), 2);
    QVERIFY(!watchdog.fired());
    QCOMPARE(plotWindows(), 0);
}

void tst_Frm1::closingTheMenuEndsTheProgram()
{
    frm1 menu(openPlotWindow);
    QVERIFY(showActive(menu));
    // Through the platform window, the path a close box's request takes.
    QTimer::singleShot(0, &menu, [&menu] { menu.windowHandle()->close(); });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(10000);
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!menu.isVisible());
}

// Qt's own texts are Russian like the rest, whatever the locale: the context
// menu of a coefficient box, opened by a real right-click, with its shortcuts.
void tst_Frm1::qtTextsAreRussian()
{
    PlotWindow window(functionKind(3));
    QVERIFY(showActive(window));
    window.Text1->setText(QStringLiteral("2.5"));
    QTest::mousePress(window.windowHandle(), Qt::RightButton, {}, window.Text1->geometry().center());
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    menu->close();
    QTest::mouseRelease(window.windowHandle(), Qt::RightButton, {}, window.Text1->geometry().center());
    // "&" marks the mnemonic letter; after the tab stands the shortcut.
    const QStringList expected{
            QStringLiteral("&Отменить действие\tCtrl+Z"),
            QStringLiteral("&Повторить действие\tCtrl+Y"),
            QStringLiteral("-"),
            QStringLiteral("&Вырезать\tCtrl+X"),
            QStringLiteral("&Копировать\tCtrl+C"),
            QStringLiteral("В&ставить\tCtrl+V"),
            QStringLiteral("Удалить"),
            QStringLiteral("-"),
            QStringLiteral("Выделить всё\tCtrl+A"),
    };
    QCOMPARE(texts, expected);
    // Key names too, as menus and tool tips write shortcuts.
    QCOMPARE(QKeySequence(Qt::CTRL | Qt::Key_Space).toString(QKeySequence::NativeText), QStringLiteral("Ctrl+Пробел"));
}

void tst_Frm1::windowsElevenKeepsTheClassicStyle()
{
    // Wine reports an older Windows, so the style Qt would pick on Windows 11
    // is asked for here, as Qt itself would.
    if (!QStyleFactory::keys().contains(QStringLiteral("windows11"), Qt::CaseInsensitive))
        QSKIP("this Qt has no Windows 11 style");
    QApplication::setStyle(QStringLiteral("windows11"));
    QCOMPARE(QApplication::style()->name(), QStringLiteral("windows11"));
    prepareApplication();
    QCOMPARE(QApplication::style()->name(), QStringLiteral("windowsvista"));
}

QTEST_MAIN(tst_Frm1)
#include "tst_frm1.moc"
