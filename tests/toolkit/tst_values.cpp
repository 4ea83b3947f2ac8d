/*
 * Checks the values the toolkit derives from a design: pixels from twips, colours from numbers,
 * fonts from family names, and the program icon at several sizes. Conversions are compared with
 * tables of expected results. Fonts and icons are judged by their pixels, by measuring a drawn
 * glyph or walking through the image. initTestCase() sets up the fonts before the first test. The
 * palette belongs to the whole application, so the test that replaces it has to put it back.
 */
#include "testsupport.h"
#include "toolkit/colorvalue.h"
#include "toolkit/fonts.h"
#include "toolkit/icon.h"
#include "toolkit/twips.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QSet>
#include <QTest>

using namespace linfunc;

class tst_Values : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void twips_data();
    void twips();
    void colourValues_data();
    void colourValues();
    void systemColoursFollowThePalette_data();
    void systemColoursFollowThePalette();
    void fontSubstitutesHaveCyrillic_data();
    void fontSubstitutesHaveCyrillic();
    void icon_data();
    void icon();
    void smoothIcon_data();
    void smoothIcon();
};

// Qt Test calls the slot of this name once, before the other tests, so the fonts are prepared when
// a test first asks for one.
void tst_Values::initTestCase()
{
    test::prepareFonts();
}

// An inch is 1440 twips, so at 96 dpi a pixel is 15 of them: 6945 / 15 = 463. 7 twips are 0.47 of
// a pixel and give 0, 8 are 0.53 and give 1.
void tst_Values::twips_data()
{
    QTest::addColumn<int>("twips");
    QTest::addColumn<int>("pixels");

    QTest::newRow("one pixel") << 15 << 1;
    QTest::newRow("one inch") << 1440 << 96;
    QTest::newRow("nothing") << 0 << 0;
    QTest::newRow("under half a pixel rounds down") << 7 << 0;
    QTest::newRow("over half a pixel rounds up") << 8 << 1;
    QTest::newRow("menu client width") << 6945 << 463;
    QTest::newRow("menu client height") << 6555 << 437;
    QTest::newRow("plot area width") << 8775 << 585;
    QTest::newRow("plot area height") << 8415 << 561;
    QTest::newRow("negative") << -150 << -10;
}

void tst_Values::twips()
{
    QFETCH(int, twips);
    QFETCH(int, pixels);

    // The offscreen screen reports 96 dpi.
    QCOMPARE(logicalDpi(), 96.0);
    QCOMPARE(twipsToPixels(twips), pixels);
    // Each of the four numbers is converted on its own. For 7 twips the rectangle 7, 14, 21, 28
    // becomes 0, 1, 1, 2; a width taken from rounded edges would be 2 instead of 1, since 7 + 21 =
    // 28 twips round to 2.
    QCOMPARE(twipsRect(twips, 2 * twips, 3 * twips, 4 * twips),
             QRect(pixels, twipsToPixels(2 * twips), twipsToPixels(3 * twips), twipsToPixels(4 * twips)));
    QCOMPARE(twipsRect(2880, 2700, twips, 15), QRect(192, 180, pixels, 1));
}

// The bytes run blue, green, red from the third down to the lowest, the reverse of a QRgb.
// 0x00123456 therefore has red 0x56, green 0x34 and blue 0x12, and a swapped pair of channels
// shows up in that row.
void tst_Values::colourValues_data()
{
    QTest::addColumn<quint32>("value");
    QTest::addColumn<QColor>("colour");

    QTest::newRow("menu background") << 0x00FF8080u << QColor(128, 128, 255);
    QTest::newRow("red in the low byte") << 0x000000FFu << QColor(255, 0, 0);
    QTest::newRow("green in the middle byte") << 0x0000FF00u << QColor(0, 255, 0);
    QTest::newRow("blue in the third byte") << 0x00FF0000u << QColor(0, 0, 255);
    QTest::newRow("white") << 0x00FFFFFFu << QColor(255, 255, 255);
    QTest::newRow("black") << 0x00000000u << QColor(0, 0, 0);
    QTest::newRow("three different bytes") << 0x00123456u << QColor(0x56, 0x34, 0x12);
}

void tst_Values::colourValues()
{
    QFETCH(quint32, value);
    QFETCH(QColor, colour);

    QCOMPARE(toQColor(value), colour);
    QCOMPARE(toRgb(value), colour.rgb());
    // The way back must give the same number, so the two directions cannot drift apart.
    QCOMPARE(rgbValue(colour.red(), colour.green(), colour.blue()), value);
}

// With the top bit set, the low byte is the number of a system colour and not a red value. Number
// 8 is expected to follow QPalette::Text, not WindowText.
void tst_Values::systemColoursFollowThePalette_data()
{
    QTest::addColumn<quint32>("value");
    QTest::addColumn<int>("role");

    QTest::newRow("14, text of selected items") << 0x8000000Eu << int(QPalette::HighlightedText);
    QTest::newRow("15, button face: default background") << 0x8000000Fu << int(QPalette::Button);
    QTest::newRow("8, window text: default foreground") << 0x80000008u << int(QPalette::Text);
}

void tst_Values::systemColoursFollowThePalette()
{
    QFETCH(quint32, value);
    QFETCH(int, role);

    const QPalette original = QGuiApplication::palette();
    QCOMPARE(toQColor(value), original.color(QPalette::ColorRole(role)));

    // A palette in which every role has its own colour, none of them what the
    // value's low bytes would read as: the value follows a change of palette.
    QPalette palette;
    // Red alone tells the roles apart, as it is 10 + r. Role 3, for example, gets (13, 109, 197).
    for (int r = 0; r < QPalette::NColorRoles; ++r)
        palette.setColor(QPalette::ColorRole(r), QColor(10 + r, 100 + 3 * r, 200 - r));
    QGuiApplication::setPalette(palette);
    const QColor mapped = toQColor(value);
    const QRgb rgb = toRgb(value);
    // The palette is restored before the comparisons, because a failing QCOMPARE returns from the
    // function at once and would leave the changed palette to the tests that follow.
    QGuiApplication::setPalette(original);

    QCOMPARE(mapped, palette.color(QPalette::ColorRole(role)));
    QCOMPARE(rgb, palette.color(QPalette::ColorRole(role)).rgb());
}

// Each row lists the faces that may stand in for a family, and whether the result must have
// serifs. The test accepts whichever of them is installed.
void tst_Values::fontSubstitutesHaveCyrillic_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QStringList>("faces");
    QTest::addColumn<bool>("serif");

    const QStringList sans{"Liberation Sans", "DejaVu Sans"};
    const QStringList serif{"Liberation Serif", "DejaVu Serif"};
#ifdef Q_OS_WIN
    // Windows' own faces first; the Linux ones for wine without them.
    const QStringList windowsSans = QStringList{"Microsoft Sans Serif", "Tahoma", "Arial"} + sans;
    const QStringList windowsSerif = QStringList{"Times New Roman"} + serif;
    QTest::newRow("MS Sans Serif") << "MS Sans Serif" << windowsSans << false;
    QTest::newRow("Times New Roman") << "Times New Roman" << windowsSerif << true;
    QTest::newRow("Times NR Cyr MT") << "Times NR Cyr MT" << windowsSerif << true;
#else
    QTest::newRow("MS Sans Serif") << "MS Sans Serif" << sans << false;
    QTest::newRow("Times New Roman") << "Times New Roman" << serif << true;
    QTest::newRow("Times NR Cyr MT") << "Times NR Cyr MT" << serif << true;
#endif
}

namespace {

// How much wider the foot of a capital I is than its stem: well above 1 with
// serifs, about 1 without. Judged from the drawn glyph, whatever the face is
// called.
double footOverStem(const QFont &face)
{
    QFont font(face);
    // At this size the stem is many pixels wide, so a pixel of antialiasing hardly moves the
    // ratio.
    font.setPixelSize(120);
    font.setItalic(false);
    const QFontMetrics metrics(font);
    // The extra 20 pixels leave room around the glyph, which is drawn from x = 10, so serifs
    // reaching past its origin are not cut off.
    QImage glyph(2 * metrics.horizontalAdvance(u'I') + 20, metrics.height(), QImage::Format_RGB32);
    glyph.fill(Qt::white);
    {
        // The inner scope ends the painter before the image is read.
        QPainter painter(&glyph);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(10, metrics.ascent(), QStringLiteral("I"));
    }
    const QRect ink = test::inkOtherThan(glyph, qRgb(255, 255, 255)).box;
    const auto width = [&](int row) {
        // Counts the dark pixels of one row. The threshold leaves out the lighter part of the
        // antialiased fringe.
        return test::findInk(glyph, QRect(0, row, glyph.width(), 1), [](QRgb p) { return qGray(p) < 128; }).count;
    };
    const int stem = width(ink.center().y());
    // The foot is measured one row above the lowest ink, since the last row may be a faint fringe.
    // A stem of 12 pixels over a foot of 30 gives 2.5. Without a dark stem the result is 0, which
    // avoids dividing by zero.
    return stem > 0 ? double(width(ink.bottom() - 1)) / stem : 0;
}

} // namespace

void tst_Values::fontSubstitutesHaveCyrillic()
{
    QFETCH(QString, family);
    QFETCH(QStringList, faces);
    QFETCH(bool, serif);

    const QFont font = designFont(family, 18, false, true);
    // QFontInfo tells which face was really chosen, whereas QFont::family() would give back the
    // name that was asked for.
    const QString used = QFontInfo(font).family();
    QVERIFY2(faces.contains(used, Qt::CaseInsensitive), qPrintable(QStringLiteral("%1 became %2").arg(family, used)));
    QVERIFY2(QFontDatabase::writingSystems(used).contains(QFontDatabase::Cyrillic), qPrintable(used));

    const double foot = footOverStem(font);
    // The gap between 1.3 and 1.8 keeps the two kinds apart: a ratio of 1.5 fails as either.
    QVERIFY2(serif ? foot > 1.8 : foot < 1.3,
             qPrintable(QStringLiteral("%1 became %2, foot %3 x its stem").arg(family, used).arg(foot)));

    const QFontMetrics metrics(font);
    QVERIFY(metrics.inFont(QChar(0x0416))); // Ж
    for (const QChar c : QStringLiteral("Выберите вид линейной функции Построить график Очистить"))
        QVERIFY2(metrics.inFont(c), qPrintable(QString(c)));
}

void tst_Values::icon_data()
{
    QTest::addColumn<int>("size");

    QTest::newRow("16 x 16") << 16;
    QTest::newRow("32 x 32") << 32;
}

void tst_Values::icon()
{
    QFETCH(int, size);

    // One fixed format without premultiplied alpha makes the pixels comparable as plain QRgb
    // values.
    const QImage image = iconImage(size).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), QSize(size, size));

    const QRgb white = qRgb(255, 255, 255), cyan = qRgb(0, 255, 255), grey = qRgb(128, 128, 128);
    QSet<QRgb> colours;
    int whites = 0, cyans = 0, greys = 0;
    QPointF whiteSum, greySum;
    // Topmost cyan row in the leftmost and the rightmost cyan column.
    int leftColumn = size, rightColumn = -1, leftTop = 0, rightTop = 0;
    for (int x = 0; x < size; ++x)
        for (int y = 0; y < size; ++y) {
            // Columns are the outer loop and rows run downwards, so the first cyan pixel met in a
            // column is its topmost one. The tests below for a new leftmost or rightmost column
            // rely on this order.
            const QRgb p = image.pixel(x, y);
            if (qAlpha(p) == 0)
                continue;
            // Transparent pixels have been skipped by now, so they do not count towards the 16
            // colours.
            colours.insert(p);
            if (p == white) {
                ++whites;
                whiteSum += QPointF(x, y);
            } else if (p == grey) {
                ++greys;
                greySum += QPointF(x, y);
            } else if (p == cyan) {
                if (cyans++ == 0 || x < leftColumn) {
                    leftColumn = x;
                    leftTop = y;
                }
                if (x > rightColumn) {
                    rightColumn = x;
                    rightTop = y;
                }
            }
        }

    QVERIFY2(colours.size() <= 16, qPrintable(QString::number(colours.size())));
    // At 16 x 16 this asks for more than 32 white pixels, and the check on grey for more than 8.
    // As a failing QVERIFY leaves the function, the divisions for the two centres never see a zero
    // count.
    QVERIFY(whites > size * size / 8);
    QVERIFY(cyans > size);
    QVERIFY(greys > size / 2);
    // Tilted: the title bar's top edge climbs or falls across the icon.
    QVERIFY2(std::abs(leftTop - rightTop) >= size / 16,
             qPrintable(QStringLiteral("%1 and %2").arg(leftTop).arg(rightTop)));
    // The shadow falls to the lower right of the window.
    const QPointF whiteCentre = whiteSum / whites, greyCentre = greySum / greys;
    QVERIFY(greyCentre.x() > whiteCentre.x());
    QVERIFY(greyCentre.y() > whiteCentre.y());

    const QIcon programIconSet = programIcon();
    // The exact size must be in the set, or pixmap() could answer with a scaled image and the
    // comparison below would fail.
    QVERIFY(programIconSet.availableSizes().contains(QSize(size, size)));
    QCOMPARE(programIconSet.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32), image);
}

void tst_Values::smoothIcon_data()
{
    QTest::addColumn<int>("size");

    QTest::newRow("48 x 48") << 48;
    QTest::newRow("64 x 64") << 64;
    QTest::newRow("128 x 128") << 128;
}

void tst_Values::smoothIcon()
{
    QFETCH(int, size);

    const QImage image = iconImage(size).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), QSize(size, size));
    // Places on a 128-unit square, wherever the pixels fall at this size.
    auto at = [&](double x, double y) { return image.pixel(int(x * size / 128), int(y * size / 128)); };

    const QRgb white = qRgb(255, 255, 255), cyan = qRgb(0, 255, 255);
    // A named point on the 128-unit square and the colour expected there. At 48 pixels the point
    // (52, 33) falls on pixel (19, 12).
    struct Place {
        const char *what;
        QPointF unit;
        QRgb colour;
    };
    const Place places[] = {
            {"middle of the title bar", {52, 33}, cyan},
            {"left end of the title bar", {19, 41}, cyan},
            {"right end of the title bar", {85, 25}, cyan},
            // The title bar climbs to the right: level with its left end the
            // right side is already the white client area, and level with its
            // right end the left side is still outside the window.
            {"below the right end", {85, 44}, white},
            {"above the left end", {19, 25}, qRgba(0, 0, 0, 0)},
            {"middle of the window", {60, 66}, white},
            {"top left corner", {3, 3}, qRgba(0, 0, 0, 0)},
            {"top right corner", {125, 3}, qRgba(0, 0, 0, 0)},
            {"bottom left corner", {3, 125}, qRgba(0, 0, 0, 0)},
            {"bottom right corner", {125, 125}, qRgba(0, 0, 0, 0)},
    };
    for (const Place &place : places) {
        const QRgb p = at(place.unit.x(), place.unit.y());
        // Two fully transparent pixels count as equal whatever their colour channels hold.
        QVERIFY2(p == place.colour || (qAlpha(p) == 0 && qAlpha(place.colour) == 0),
                 qPrintable(QStringLiteral("%1: %2").arg(place.what).arg(p, 8, 16, QLatin1Char('0'))));
    }

    // Drawn smoothly rather than enlarged: the edges are antialiased.
    QSet<QRgb> colours;
    int partlyCovered = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            colours.insert(image.pixel(x, y));
            // The condition adds 1 for each pixel that is neither transparent nor opaque.
            partlyCovered += qAlpha(image.pixel(x, y)) > 0 && qAlpha(image.pixel(x, y)) < 255;
        }
    QVERIFY2(colours.size() > 16, qPrintable(QString::number(colours.size())));
    QVERIFY2(partlyCovered > size, qPrintable(QString::number(partlyCovered)));

    // Down from the middle of the window: the white client area, the dark
    // edge, then a shadow that is grey on white and fades out gradually.
    const int column = 66 * size / 128;
    // The three loops below share y, and each goes on where the one before stopped: through the
    // white area, the dark edge and the shadow. Their order must stay as it is.
    int y = 66 * size / 128;
    while (y < size && image.pixel(column, y) == white)
        ++y;
    // The edge and its antialiased fringe are more opaque than any shadow.
    int edge = 255;
    for (; y < size && qAlpha(image.pixel(column, y)) > 160; ++y)
        edge = std::min(edge, qGray(image.pixel(column, y)));
    // If the walk met no edge at all, edge is still 255 and fails here.
    QVERIFY2(edge < 64, qPrintable(QString::number(edge)));
    int darkest = 255, last = 255, fading = 0;
    for (; y < size && qAlpha(image.pixel(column, y)) > 0; ++y) {
        const QRgb p = image.pixel(column, y);
        // The grey seen when the pixel lies on white paper. Black with alpha 128 gives 255 - 128 *
        // 255 / 255 = 127.
        const int onWhite = 255 - qAlpha(p) * (255 - qGray(p)) / 255;
        darkest = std::min(darkest, onWhite);
        // The shadow may darken by at most 2 from one row to the next: after 140, 138 passes and
        // 137 fails. The first row has nothing to compare with, which the starting value 255
        // stands for.
        QVERIFY2(onWhite + 2 >= last || last == 255, qPrintable(QStringLiteral("row %1").arg(y)));
        last = onWhite;
        fading += qAlpha(p) < 100;
    }
    // Stopping before the last row means that a fully transparent pixel ended the shadow, not the
    // border of the image.
    QVERIFY2(y < size, "the shadow reaches the bottom of the icon");
    QVERIFY2(darkest > 96 && darkest < 160, qPrintable(QString::number(darkest)));
    // A blur of 3 units fades over about 10 of them.
    QVERIFY2(fading >= size / 16, qPrintable(QString::number(fading)));

    const QIcon programIconSet = programIcon();
    QVERIFY(programIconSet.availableSizes().contains(QSize(size, size)));
    QCOMPARE(programIconSet.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32), image);
}

// Fonts, the palette and pixmaps need a GUI application, which this macro creates.
QTEST_MAIN(tst_Values)
#include "tst_values.moc"
